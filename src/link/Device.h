// The link to the device, a member of the document: the parameter exchange of DeviceIO plus the two
// threads that work for it and the operations the rest of the program calls.
//
// TransmitThread runs one exchange operation at a time (read, write, compare or initialise a branch; read
// or write one parameter or a group) when the exchange dialog signals the operation's event. ScanThread
// services the polled parameters of the polled-values tree, each on its own timer. Both hold the
// application's exchange lock while they talk to the device, so operations, polling and the connection
// never overlap on the line; the exchange lock is always taken before the port lock.
//
// Two stop signals: m_stopEvent stops branch walks and bulk operations between parameters; the port's
// abort event (Sio::m_abortEvent), set only by StopThreads, ends a transfer on the line at once and wakes
// every wait of both threads. Threads are never killed: StopThreads wakes and joins them, so no lock is
// ever left held.
#pragma once

#include "DeviceIO.h"
#include "model/DeviceLink.h"
#include "platform/Event.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DescBranch;
class DocumentAccess;
class Parameter;
struct ExchangeOperationRow;

class Device : public DeviceIO, public DeviceLink {
public:
    // Results of Identify.
    static constexpr int kIdentified = 3;
    static constexpr int kUnknownDevice = 2;
    static constexpr int kNoAnswer = 0;

    // Becomes the current device link (g_device).
    explicit Device(SerialBackend& backend = SerialBackend::System());
    // Stops both threads first.
    ~Device() override;

    // ---- DeviceLink: the single-parameter operations ----
    bool IsStopRequested() const override { return m_stopEvent.IsSet(); }
    // 0, 2 failed (the error text says why), 6 no linear index. With `stopAfterTimeouts` the fifth
    // time-out in a row tells the user and sets the stop event.
    int ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) override;
    // Mode < 0 writes the initial value. 0, 2 failed, -1 port not open, 5 value "Нет данных", 6 no linear
    // index. The fifth failed write in a row sets the stop event.
    int WriteParameterToDevice(Parameter& parameter, int mode) override;
    // Reads the device's value into a temporary parameter and notes a difference in the parameter's error
    // text. 0, 2 read failed, 3 stop requested, 6 no linear index.
    int CompareParameterWithDevice(Parameter& parameter) override;
    int ReadWriteParameter(Parameter& parameter, bool write) override {
        return DeviceIO::ReadWriteParameter(parameter, write);
    }
    // A line in the open exchange dialog, with the elapsed time and the progress; nothing without one.
    void ExchangeLog(const std::string& line) override;
    void AddProgressDone(int count) override;

    // ---- operations on the user-interface thread ----
    // The launchers: set the job target and the progress, run the exchange dialog; false without a main
    // window.
    bool ReadBranch(DescBranch* branch);
    bool WriteBranch(DescBranch* branch);
    bool WriteChangedBranch(DescBranch* branch);
    // Then tells the user what differed.
    bool CompareBranch(DescBranch* branch);
    // Without the right to initialise only tells the user so (and returns true).
    bool InitialiseBranch(DescBranch* branch);
    // Runs the exchange dialog with an operation code; the caller has set the targets and the progress.
    bool RunExchangeDialog(int operation);

    // The end of an operation: the closing text, a pause, the dialog closed, then the follow-ups (apply
    // new network settings or, with flag 1, INIT; the range recomputation; the batch notifications).
    void ExchangeDone(int flag);

    // Reads the device's name: kIdentified (and the device type is set), kUnknownDevice, kNoAnswer.
    int Identify(bool showMessages);
    // Opens the port and identifies the device, switching the converter mode between tries.
    bool Connect();

    // ---- threads ----
    // The exchange thread, started by the view when it has shown the tree; false when it cannot be made.
    bool StartTransmitThread();
    // 0 when the polling thread runs or was started; 1 when it cannot be made (after a message).
    int StartScanThread(DocumentAccess& document);
    // Wakes both threads with the abort event and joins them; also with none running. Returns true.
    bool StopThreads();
    bool IsTransmitThreadRunning() const { return m_transmitThread.joinable(); }
    // The exchange thread has taken an operation and not yet finished its end (the follow-ups included).
    bool IsOperationRunning() const { return m_operationRunning; }
    bool IsScanThreadRunning() const { return m_scanThread.joinable(); }

    // ---- the events of the exchange thread, in member order ----
    Event m_readBranchEvent{Event::ResetMode::Manual};
    Event m_readOneEvent{Event::ResetMode::Manual};
    Event m_spareWriteEvent2{Event::ResetMode::Manual};
    Event m_spareWriteEvent1{Event::ResetMode::Manual};
    Event m_writeAllEvent{Event::ResetMode::Manual};
    Event m_writeOneEvent{Event::ResetMode::Auto};
    Event m_writeChangedEvent{Event::ResetMode::Manual};
    Event m_compareEvent{Event::ResetMode::Manual};
    Event m_initialiseEvent{Event::ResetMode::Manual};
    Event m_readStructureEvent{Event::ResetMode::Manual};
    Event m_reservedEvent{Event::ResetMode::Manual};
    Event m_groupEvent{Event::ResetMode::Manual};
    // Manual reset: the stop request of the running operation.
    Event m_stopEvent{Event::ResetMode::Manual};
    Event m_quitEvent{Event::ResetMode::Manual};

    // The parameters of a group operation (not owned); 1 read them, 2 write them, 0 none.
    std::vector<Parameter*> m_groupList;
    std::atomic<int> m_groupMode{0};
    // Target of the read-one and write-one operations; null when none.
    std::atomic<Parameter*> m_singleParameter{nullptr};
    // Differences found by the running comparison and their report (the first ten).
    std::atomic<int> m_diffCount{0};
    std::string CompareReport() const;

    // What the last operation of the exchange dialog did, as its end found it: how many of its exchanges
    // failed, and whether it was stopped (or, its dialog open, has not run yet) before it had gone through
    // its parameters. Parameters it left out for want of a value are no failure.
    struct Outcome {
        int failed = 0;
        bool stopped = false;
        bool Complete() const { return failed == 0 && !stopped; }
    };
    Outcome LastOutcome() const { return {m_lastFailed, m_lastStopped}; }

    // The device's network-parameters branch inside the main tree, or null.
    DescBranch* m_networkBranch = nullptr;
    // The "POUt" parameters by linear index (slots 0 to 7), filled when the trees are built.
    std::array<Parameter*, 8> m_poutTable{};
    // The owning document; null until set.
    std::atomic<DocumentAccess*> m_document{nullptr};
    // The device's software version compared by "#if" lines; never known (-1.-1).
    int m_versionMajor = -1;
    int m_versionMinor = -1;

    // How long the closing text stays in the dialog before it closes (ms); the abort button ends it early.
    int m_closingPauseMs = 2000;

private:
    void TransmitThread();
    // Runs the operation under the exchange lock; returns the flag its end is to be called with.
    int RunOperation(const ExchangeOperationRow& row, DescBranch* target);
    void ScanThread(std::vector<Parameter*> scanners);
    void ScanLoop(const std::vector<Parameter*>& scanners);

    bool LaunchBranch(DescBranch* branch, int progressMode, int operation);
    void OnDialogOpened(int operation);
    void OnAbort();
    void AddLogLine(const std::string& line, bool scrollToEnd);
    void FinishExchange(int flag, bool resetStop);
    void ShowTimeoutStop();
    // A message of a running operation. The exchange thread holds the exchange lock while it runs one and
    // must not wait for the user-interface thread then: its messages wait for the operation's end. From
    // any other thread the message shows at once.
    void TellUser(const std::string& text, unsigned style);
    void ShowHeldMessages(bool stopping);
    void NoteDifference(Parameter& parameter, const Parameter& fromDevice);
    Event* EventOfWaitIndex(int index);

    std::thread m_transmitThread;
    std::thread m_scanThread;
    // The exchange dialog is open.
    std::atomic<bool> m_dialogOpen{false};
    std::atomic<bool> m_operationRunning{false};
    // The open dialog's operation is not run by the exchange thread: the abort button closes the dialog.
    std::atomic<bool> m_abortCloses{false};
    std::atomic<int> m_logLines{0};
    // Failed exchanges since the running operation began, and the outcome of the last one.
    std::atomic<int> m_failedExchanges{0};
    std::atomic<int> m_lastFailed{0};
    std::atomic<bool> m_lastStopped{false};
    // Writes the open dialog's operation left out because the value was "Нет данных".
    std::atomic<int> m_skippedWrites{0};
    // Start of the running operation (steady clock, ms).
    std::atomic<std::int64_t> m_startTime{0};
    mutable std::mutex m_reportLock;
    std::string m_compareReport;
    struct HeldMessage {
        std::string text;
        unsigned style;
    };
    std::mutex m_heldLock;
    std::vector<HeldMessage> m_heldMessages;
};

// ---- the globals of the device link ----
// The document's device link; set by its constructor, null after its destructor.
extern std::atomic<Device*> g_device;
// Job target of the next branch operation; taken and cleared by the exchange thread.
extern std::atomic<DescBranch*> g_pendingBranch;
// Parameters processed by the running operation, and how many it will process.
extern std::atomic<int> g_progressDone;
extern std::atomic<int> g_progressTotal;
// Consecutive time-outs of single-parameter reads and writes.
extern std::atomic<int> g_timeoutCount;
// The polling thread must end / services no timer while set (the zero adjustment talks to the device).
extern std::atomic<std::uint8_t> g_stopScan;
extern std::atomic<std::uint8_t> g_pauseScan;
