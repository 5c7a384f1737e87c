// The run of one factory calibration of an analog input module, without its widgets: each press of
// "Продолжить" takes the next step over the module's calibration commands in the maker's ASCII protocol —
// start the process, poll its state until the measurements have ended, test the coefficients found and
// read them, store them — and the end command closes the process on every way out.
//
// A valve-position calibration (type 4) runs twice, with the valve closed and then open. The engineer is
// asked through the application's user interface whether to repeat a command that failed, and whether to
// calibrate again when the store was refused or a coefficient failed its test.
#pragma once

#include "KesmarLink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace InputCalibration {

// What the run dialog shows.
struct RunScreen {
    std::string caption;
    std::string mainText;
    std::string statusLine;
    bool continueShown = true;
    bool continueEnabled = true;
    bool operator==(const RunScreen&) const = default;
};

class RunView {
public:
    virtual ~RunView() = default;
    // The screen as it is now; the view paints it at once, also in the middle of a step.
    virtual void Show(const RunScreen& screen) = 0;
    // Whether the engineer has cancelled while the step runs; asked after each pause and each command,
    // and the step then ends at once, cancelled.
    virtual bool StopRequested() { return false; }
};

// How a step leaves the dialog, and what opens when it has closed.
struct StepResult {
    enum class End { StayOpen, Done, Cancelled };
    enum class Then { Nothing, NewChoice, NewRun };
    End end = End::StayOpen;
    Then then = Then::Nothing;
    bool operator==(const StepResult&) const = default;
};

// A coefficient as the module reads it out: its value, or none (an answer of two bytes), or an answer of a
// size that carries no value either.
struct Coefficient {
    std::optional<float> value;
    bool wrongSize = false;
};

class Run {
public:
    // The steps, as their numbers.
    enum Step { StartStep = 0, TestStep = 1, StoreStep = 2, FinishStep = 4, FailedStep = 5 };

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // `instruction` is the first text of a type 1 run (the others have their own); `channel` the input of
    // a valve-position run. `wait` is the pause between polls and before the test.
    Run(KesmarLink& link, RunView& view, int type, std::string instruction, int channel, Wait wait);
    // The end command once more, unless the device link has gone.
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // "Продолжить": the next step.
    StepResult Continue();
    // "Отмена", Escape or the window's close button: the end command, and the dialog ends cancelled.
    StepResult Cancel();

    const RunScreen& Screen() const { return m_screen; }
    int CurrentStep() const { return m_step; }
    int Type() const { return m_type; }
    const std::string& Instruction() const { return m_instruction; }
    int Channel() const { return m_channel; }

    // The text of a status byte (each ends with a line break), and of the lowest set bit of a process flag.
    static const char* StatusText(std::int8_t status);
    static const char* FlagText(std::uint8_t flag);
    // A coefficient as the texts show it: "%f" of its value, or why there is none.
    static std::string ValueText(const Coefficient& coefficient);

private:
    enum class Command { Start, State, Test, Read, Store, End };

    StepResult Start();
    StepResult Test();
    StepResult Store();
    StepResult Finish();
    StepResult Failed();
    // The test found no coefficients to store: `text` and what to check, and "Продолжить" ends the run.
    StepResult Refused(const std::string& text);

    // One command; its answer's status byte (and process flag) taken. False with m_errorText on failure.
    bool Exchange(Command command, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& answer);
    bool SendAbort();
    bool ReadCoefficient(int number, Coefficient& coefficient);
    // Until `attempt` works or the engineer gives up or cancels (then the run is cancelled): false.
    bool Retry(const std::function<bool()>& attempt, const char* context);
    enum class Polled { Ended, TimedOut, Stopped };
    // Polls the state until the measurements have ended; TimedOut after the last poll without that (the
    // error text is then that poll's), Stopped when the engineer cancelled.
    Polled PollState();
    // Whether the engineer cancelled during the step; the step then cancels the run.
    bool Stopped();
    void ShowExchangeError(const char* context);
    bool Ask(const std::string& text, const char* caption, unsigned style);
    void Show() { m_view.Show(m_screen); }

    KesmarLink& m_link;
    RunView& m_view;
    Wait m_wait;
    RunScreen m_screen;
    int m_step = StartStep;
    std::string m_instruction;
    bool m_errorFlag = false;
    std::string m_statusText;
    std::string m_flagText;
    std::int8_t m_status = 0;
    std::uint8_t m_processFlag = 0;
    int m_type;
    bool m_secondPass = false;
    int m_channel;
    std::string m_errorText;
};

}  // namespace InputCalibration
