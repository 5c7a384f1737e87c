// The polling thread of a wizard: while a page needs live values, it reads the parameters of its reading
// list one after the other, hands what each read brought to the page, and pauses 200 ms after each pass.
//
// It never reads into the parameters themselves, which the user-interface thread shows and reads: when the
// thread starts, each listed parameter is copied (on the user-interface thread), the thread reads into its
// copies only, and a reading carries value texts, never a parameter. A failed read leaves its copy's value
// as the previous read left it, as a read of the parameter itself would.
//
// Stopping is cooperative: the thread looks at its stop request before every read and waits its pause on
// the stop request and on the port's abort event together, so it ends after the read in progress; that
// read ends by its own time-out or at once when the port is aborted (when the program stops the device
// threads). Stop joins the thread; no thread is ever killed.
#pragma once

#include "platform/Event.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DeviceLink;
class Parameter;

namespace CalibrationPH {

// A record of a wizard's reading list: the parameter to read and the page's field that shows its value
// (0: none, the page only looks at the value).
struct CReading {
    int field = 0;
    Parameter* parameter = nullptr;
};

}  // namespace CalibrationPH

namespace Wizard {

// What one read of a listed parameter brought, handed to the page.
struct Reading {
    int field = 0;
    // The listed parameter, to tell records apart; never read or written through this pointer.
    const Parameter* source = nullptr;
    std::string name;
    // The value text after the read, and its error text when it failed (result other than 0).
    std::string value;
    std::string errorText;
    int result = 0;
    // The raw bytes of a "float" answer, when the last successful read decoded one.
    std::optional<std::array<std::uint8_t, 4>> rawFloat;
    // Which run of the thread made it.
    unsigned run = 0;
};

class PollingReader {
public:
    static constexpr std::chrono::milliseconds kPause{200};

    // `deliver` is called on the polling thread, once per read, in the order of the list; it must return
    // at once (the sheet queues the reading for the user-interface thread). `portAbort` (may be null) is
    // the port's abort event.
    PollingReader(DeviceLink& link, std::function<void(Reading)> deliver, Waitable* portAbort = nullptr,
                  std::chrono::milliseconds pause = kPause);
    // Stops the thread.
    ~PollingReader();
    PollingReader(const PollingReader&) = delete;
    PollingReader& operator=(const PollingReader&) = delete;

    // The reading list. A change while the thread runs takes effect at its next start.
    void AddReading(const CalibrationPH::CReading& record);
    void RemoveAllReadings() { m_readings.clear(); }
    const std::vector<CalibrationPH::CReading>& Readings() const { return m_readings; }

    // Starts a new run over the list as it is now; nothing while a run goes on. Records without a
    // parameter are left out.
    void Start();
    // Asks the run to end and joins it; nothing when none runs.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // Whether the reading comes from the run that goes on now: one made by a run that was stopped since is
    // stale, however late it reaches the page.
    bool IsCurrent(const Reading& reading) const { return IsCurrent(reading.run); }
    bool IsCurrent(unsigned run) const { return IsRunning() && run == m_run; }

private:
    struct Polled {
        CalibrationPH::CReading record;
        std::unique_ptr<Parameter> copy;
    };
    void Run(unsigned run, std::vector<Polled>& polled);

    DeviceLink& m_link;
    std::function<void(Reading)> m_deliver;
    Waitable* m_portAbort;
    std::chrono::milliseconds m_pause;
    std::vector<CalibrationPH::CReading> m_readings;
    unsigned m_run = 0;
    Event m_stop{Event::ResetMode::Manual, false};
    std::thread m_thread;
};

}  // namespace Wizard
