// The exchange dialog's side of the device object: the launchers, the dialog's start and abort, the log
// lines and the end of an operation.
#include "Device.h"

#include "DeviceOperations.h"
#include "DocumentAccess.h"
#include "ExchangeOperation.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceModelHooks.h"
#include "model/ExitStatus.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <chrono>

namespace {

constexpr int kStringDifferences = 153;
constexpr int kStringFirstTen = 154;
constexpr int kStringNoDifferences = 152;
constexpr int kStringCompareResultCaption = 160;
constexpr const char* kDoneText = "Задание выполнено";
constexpr const char* kClosingText = ". Окно будет закрыто автоматически.";
constexpr const char* kAuthorizationNotice =
    "Авторизация относится к устаревшим функциям.\nВ этой версии конфигуратора 'опасные операции'\n"
    "(инициализация прибора и доступ к специальным атрибутам)\nавтоматически доступны на максимальном уровне "
    "доступа.";

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ElapsedText(std::int64_t ms) {
    const std::int64_t seconds = ms > 0 ? ms / 1000 : 0;
    return Text::Format("%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                        static_cast<int>(seconds % 60));
}

UserInterface& Ui() { return AppContext::Instance().Ui(); }

// The last line of an operation: done, and what was not (short enough to be read without scrolling).
std::string DoneLine(int failed, int total, int skipped) {
    std::string line = kDoneText;
    if (failed > 0) line += Text::Format("; ошибок обмена: %i из %i", failed, total);
    if (skipped > 0) line += Text::Format("; без данных, не записано: %i", skipped);
    return line + kClosingText;
}

}  // namespace

// ---- launchers ----

void InitProgress(const DescBranch* branch, int mode) {
    g_progressTotal = branch ? branch->CountForProgress(mode) : 0;
    g_progressDone = 0;
}

bool Device::LaunchBranch(DescBranch* branch, int progressMode, int operation) {
    g_pendingBranch = branch;
    InitProgress(branch, progressMode);
    return RunExchangeDialog(operation);
}

bool Device::ReadBranch(DescBranch* branch) { return LaunchBranch(branch, 1, ExchangeOperation::ReadBranch); }

bool Device::WriteBranch(DescBranch* branch) { return LaunchBranch(branch, 1, ExchangeOperation::WriteAll); }

bool Device::WriteChangedBranch(DescBranch* branch) {
    return LaunchBranch(branch, 0, ExchangeOperation::WriteChanged);
}

bool Device::CompareBranch(DescBranch* branch) {
    m_diffCount = 0;
    {
        std::lock_guard lock(m_reportLock);
        m_compareReport.clear();
    }
    if (!LaunchBranch(branch, 1, ExchangeOperation::Compare)) return false;
    std::string message;
    if (const int count = m_diffCount; count != 0) {
        message = Text::Format("%s: %i", Resources::String(kStringDifferences).c_str(), count);
        if (count > 10) message += Resources::String(kStringFirstTen);
        message += ":\n" + CompareReport();
    } else {
        message = Resources::String(kStringNoDifferences);
    }
    Ui().MessageBox(message, Resources::String(kStringCompareResultCaption), Mb::IconInformation);
    return true;
}

bool Device::InitialiseBranch(DescBranch* branch) {
    g_pendingBranch = branch;
    InitProgress(branch, -1);
    if (!m_canInitialise) {
        // The job target stays for nobody: the next operation sets its own.
        g_pendingBranch = nullptr;
        ShowAuthorizationNotice();
        return true;
    }
    return RunExchangeDialog(ExchangeOperation::Initialise);
}

void ShowAuthorizationNotice() { Ui().MessageBox(kAuthorizationNotice, "", Mb::IconInformation); }

bool Device::RunExchangeDialog(int operation) {
    UserInterface& ui = Ui();
    if (!ui.HasMainWindow()) return false;
    const ExchangeOperationRow* row = FindExchangeOperation(operation);
    const std::string title = row ? Resources::String(row->titleString) : std::string();
    UserInterface::ExchangeDialogCalls calls;
    calls.opened = [this, operation] { OnDialogOpened(operation); };
    calls.abort = [this] { OnAbort(); };
    // The operation has the trees for as long as its dialog is open.
    AppContext& app = AppContext::Instance();
    const ScanResultHold hold(app.m_scanResultQueue, app.m_viewWindow);
    const bool shown = ui.RunExchangeDialog(operation, title, calls);
    m_dialogOpen = false;
    return shown;
}

// ---- the dialog ----

void Device::OnDialogOpened(int operation) {
    m_stopEvent.Reset();
    // Until the operation has run, it has gone through nothing.
    m_lastFailed = 0;
    m_lastStopped = true;
    m_skippedWrites = 0;
    m_abortCloses = true;
    m_dialogOpen = true;
    m_logLines = 0;
    m_startTime = NowMs();
    UserInterface::ExchangeDialogState state;
    state.total = g_progressTotal;
    state.position = 0;
    Ui().UpdateExchangeDialog(state);

    const ExchangeOperationRow* row = FindExchangeOperation(operation);
    if (!row) return;
    if (operation == ExchangeOperation::ReadGroup) m_groupMode = 1;
    if (operation == ExchangeOperation::WriteGroup) m_groupMode = 2;
    // An operation that no thread will run is never signalled: it would run, stale, when a thread starts.
    // Only the abort button ends an operation that the thread does not run.
    m_abortCloses = !m_transmitThread.joinable() || row->end == ExchangeOperationRow::End::NotEnded;
    if (!m_transmitThread.joinable()) return;
    if (Event* event = EventOfWaitIndex(row->waitIndex)) event->Set();
}

// The button only asks: the running operation sees the stop request between two parameters, and its own
// end closes the dialog and runs the follow-ups once. Only when no operation will end does the button
// close the dialog itself; the stop request then stays set until the next dialog opens.
void Device::OnAbort() {
    m_stopEvent.Set();
    AppContext::Instance().m_exitStatus = ExitStatus::Aborted;
    if (m_abortCloses) FinishExchange(0, false);
}

void Device::ExchangeLog(const std::string& line) { AddLogLine(line, false); }

void Device::AddLogLine(const std::string& line, bool scrollToEnd) {
    if (!m_dialogOpen) return;
    UserInterface& ui = Ui();
    const int lines = ++m_logLines;
    ui.ExchangeDialogAddLine(line, scrollToEnd || lines % 5 == 0);
    UserInterface::ExchangeDialogState state;
    state.elapsed = ElapsedText(NowMs() - m_startTime);
    if (const int total = g_progressTotal; total != 0) {
        const int done = g_progressDone;
        state.counter = Text::Format("%i из %i", done, total);
        state.position = done;
    }
    ui.UpdateExchangeDialog(state);
}

void ExchangeLog(const std::string& text) {
    if (Device* device = g_device) device->ExchangeLog(text);
}

void Device::AddProgressDone(int count) { g_progressDone += count; }

// ---- the end of an operation ----

void Device::ExchangeDone(int flag) { FinishExchange(flag, true); }

void ExchangeDone(int flag) {
    if (Device* device = g_device) device->ExchangeDone(flag);
}

void Device::FinishExchange(int flag, bool resetStop) {
    AppContext& app = AppContext::Instance();
    UserInterface& ui = app.Ui();
    AddLogLine("", false);
    AddLogLine(DoneLine(m_failedExchanges, g_progressTotal, m_skippedWrites), true);
    if (ui.SomeoneSeesTheDialog()) WaitAny({&m_stopEvent, &m_port.m_abortEvent}, m_closingPauseMs);
    // Once the dialog has gone, the user-interface thread refreshes the views from the trees. The follow-ups
    // that talk to the device (INIT, the new range's bounds read again into the tree) therefore run while
    // it is still open; their log lines no longer reach it.
    const bool dialogWasOpen = m_dialogOpen.exchange(false);

    // While the threads are being stopped nobody is there to answer: the follow-ups that ask or tell the
    // user are left out.
    const bool stopping = m_port.m_abortEvent.IsSet();
    const bool networkWritten = g_networkParamWritten.exchange(0);
    if (!networkWritten && flag == 1 && !stopping) {
        if (DocumentAccess* document = m_document) {
            std::string error;
            if (!document->SendInitCommand(error))
                ui.MessageBox(Resources::String(kStringInitFailed) + error, "", Mb::Ok);
        }
    }
    if (g_rangeParamWritten.exchange(0) && !stopping)
        if (DeviceModelHooks* model = app.m_currentDevice.load()) model->OnRangeChanged();
    if (dialogWasOpen) ui.CloseExchangeDialog();

    ShowHeldMessages(stopping);
    if (networkWritten && !stopping) ui.ApplyNetworkSettings();
    if (app.m_options.IsBatch()) {
        if ((app.m_options.flags & CommandLineOptions::Read) && !stopping) ui.SaveToCommandFile();
        if (Event* done = app.m_batchDoneEvent.load()) done->Set();
    }
    if (resetStop) m_stopEvent.Reset();
}
