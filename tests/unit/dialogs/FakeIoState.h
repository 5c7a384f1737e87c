// Fakes for the input/output-state dialog's work: a device link scripted per parameter object that notes
// whether each exchange held the exchange lock, a device model with switchable sides, and an observer
// that writes down what the dialog would show.
#pragma once

#include "app/dialogs/IoStateObserver.h"
#include "devices/BaseDevice.h"
#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace IoStateFakes {

inline constexpr std::chrono::seconds kPatience{10};

// Whether another thread holds the application's exchange lock (it is recursive: asking on the holding
// thread would always succeed).
inline bool ExchangeLockHeldElsewhere() {
    bool taken = false;
    std::thread probe([&] {
        auto& lock = AppContext::Instance().m_deviceLock;
        if (lock.try_lock()) {
            lock.unlock();
        } else {
            taken = true;
        }
    });
    probe.join();
    return taken;
}

inline std::string NameOf(const Parameter& p) { return p.m_name + ":" + std::to_string(p.m_linearIndex); }

class ScriptedLink : public DeviceLink {
public:
    // What a read puts into the parameter; a parameter without a script keeps its value.
    void ReadGives(const Parameter& p, const std::string& value) {
        std::lock_guard hold(m_lock);
        m_values[&p] = value;
    }
    // The exchange fails with this error text.
    void Fails(const Parameter& p, const std::string& error) {
        std::lock_guard hold(m_lock);
        m_errors[&p] = error;
    }
    // Reads wait in the link until Release.
    void HoldReads() {
        std::lock_guard hold(m_lock);
        m_holding = true;
    }
    void Release() {
        std::lock_guard hold(m_lock);
        m_holding = false;
        m_changed.notify_all();
    }
    bool WaitForReads(std::size_t count) {
        std::unique_lock hold(m_lock);
        return m_changed.wait_for(hold, kPatience, [&] { return m_reads >= count; });
    }

    // "read rEAd:1", "write r.oe:0=1"; a "!" after the verb when the exchange lock was not held.
    std::vector<std::string> Calls() const {
        std::lock_guard hold(m_lock);
        return m_calls;
    }

    bool IsStopRequested() const override { return false; }
    int ReadParameterFromDevice(Parameter& p, bool) override {
        const bool locked = ExchangeLockHeldElsewhere();
        std::unique_lock hold(m_lock);
        m_calls.push_back(std::string("read") + (locked ? " " : "! ") + NameOf(p));
        ++m_reads;
        m_changed.notify_all();
        m_changed.wait_for(hold, kPatience, [this] { return !m_holding; });
        return Answer(p, true);
    }
    int WriteParameterToDevice(Parameter& p, int) override {
        const bool locked = ExchangeLockHeldElsewhere();
        std::lock_guard hold(m_lock);
        m_calls.push_back(std::string("write") + (locked ? " " : "! ") + NameOf(p) + "=" + p.m_value);
        return Answer(p, false);
    }
    int CompareParameterWithDevice(Parameter&) override { return 0; }
    int ReadWriteParameter(Parameter&, bool) override { return 0; }
    void ExchangeLog(const std::string&) override {}
    void AddProgressDone(int) override {}

private:
    int Answer(Parameter& p, bool read) {
        if (auto e = m_errors.find(&p); e != m_errors.end()) {
            p.m_errorText = e->second;
            return 2;
        }
        p.m_errorText.clear();
        if (auto v = m_values.find(&p); read && v != m_values.end()) p.m_value = v->second;
        return 0;
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_holding = false;
    std::size_t m_reads = 0;
    std::map<const Parameter*, std::string> m_values;
    std::map<const Parameter*, std::string> m_errors;
    std::vector<std::string> m_calls;
};

class FakeModel : public BaseDevice::CBaseDevice {
public:
    FakeModel(bool inputs, bool outputs) : CBaseDevice(nullptr), m_inputs(inputs), m_outputs(outputs) {}
    bool HasInputs() const override { return m_inputs; }
    bool HasOutputs() const override { return m_outputs; }
    void RefreshInputIndicators(BaseDevice::IoStateIndicators& window) override {
        refreshes.push_back(ExchangeLockHeldElsewhere() ? "refresh" : "refresh!");
        refreshedCount = window.IndicatorCount();
    }
    std::vector<std::string> refreshes;
    int refreshedCount = -1;

private:
    bool m_inputs;
    bool m_outputs;
};

// The current device model for the lifetime of a test.
class ScopedModel {
public:
    explicit ScopedModel(BaseDevice::CBaseDevice* model) { AppContext::Instance().m_currentDevice = model; }
    ~ScopedModel() { AppContext::Instance().m_currentDevice = nullptr; }
};

class RecordingObserver : public IoState::IoStateObserver {
public:
    // "in 0 = 1", "out 1 green", "in 2 black", "out indicator 0", "handed back", "close".
    std::vector<std::string> Take() {
        std::lock_guard hold(m_lock);
        return std::exchange(m_events, {});
    }
    bool WaitForClose() {
        std::unique_lock hold(m_lock);
        return m_closed.wait_for(hold, kPatience, [this] { return m_closes > 0; });
    }
    int Closes() const {
        std::lock_guard hold(m_lock);
        return m_closes;
    }

    void ShowValue(IoState::Side side, int row, const std::string& text) override {
        Note(Text::Format("%s %d = %s", Name(side), row, text.c_str()));
    }
    void SetRowColour(IoState::Side side, int row, std::uint32_t colour) override {
        const char* name = colour == 0 ? "black" : colour == 0x00B400 ? "green" : "other";
        Note(Text::Format("%s %d %s", Name(side), row, name));
    }
    void RepaintIndicator(IoState::Side side, int indicator) override {
        Note(Text::Format("%s indicator %d", Name(side), indicator));
    }
    // Runs the call at once, as the dialog's thread would later.
    void RunOnDialogThread(std::function<void()> call) override {
        Note("handed back");
        call();
    }
    void PostClose() override {
        std::lock_guard hold(m_lock);
        m_events.push_back("close");
        ++m_closes;
        m_closed.notify_all();
    }

private:
    static const char* Name(IoState::Side side) { return side == IoState::Side::Inputs ? "in" : "out"; }
    void Note(std::string event) {
        std::lock_guard hold(m_lock);
        m_events.push_back(std::move(event));
    }

    mutable std::mutex m_lock;
    std::condition_variable m_closed;
    int m_closes = 0;
    std::vector<std::string> m_events;
};

}  // namespace IoStateFakes
