// The document's commands (the "Прибор" menu, the modes, the branch commands, help), the connection
// attempt that comes with a new document, and closing.
#include "CKRN6Doc.h"
#include "CommandIds.h"
#include "CommandLineNetOptions.h"
#include "DocumentShell.h"
#include "NetworkSettingsCopy.h"

#include "devices/BaseDevice.h"
#include "devices/modules/OutputModules.h"
#include "link/DeviceOperations.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <atomic>
#include <filesystem>

namespace {

constexpr int kStringNoBranch = 171;  // "Ветвь не определена"
constexpr int kStringNoAttributes = 182;
constexpr const char* kHelpFile = "ZEF10x_ru.chm";
constexpr const char* kHelpMissing = "Файл справки не найден!";
constexpr const char* kApplyRefused =
    "Прибор не принял команду применения сетевых параметров: %s\nНастройки порта программы не изменены.";

std::atomic<CKRN6Doc*> g_currentDocument{nullptr};

DocumentShell& NoShell() {
    static DocumentShell shell;
    return shell;
}

int Box(const std::string& text, unsigned style) { return AppContext::Instance().Ui().MessageBox(text, "", style); }

// A batch run that needs the device: one that reads from or writes into it, or that only tests the
// connection.
bool NeedsDevice() {
    const CommandLineOptions& options = AppContext::Instance().m_options;
    return options.IsBatch() && ((options.flags & (CommandLineOptions::Read | CommandLineOptions::Write)) ||
                                 (options.modes & CommandLineOptions::Test));
}

// Whether the operation is the command of a batch run: read-all for "read", write-all for "write".
bool IsBatchCommand(CKRN6Doc::TreeOperation operation, bool mainTree) {
    const CommandLineOptions& options = AppContext::Instance().m_options;
    if (!options.IsBatch() || !mainTree) return false;
    return (operation == CKRN6Doc::TreeOperation::Read && (options.flags & CommandLineOptions::Read)) ||
           (operation == CKRN6Doc::TreeOperation::Write && (options.flags & CommandLineOptions::Write));
}

// A cause of a failed batch run that only adds to what was recorded before: the code still names the
// first cause when there was one.
void AddExitStatus(std::uint32_t bit) { AppContext::Instance().m_exitStatus |= bit; }

template <typename Visit>
void ForEachParameter(const DescBranch& branch, const Visit& visit) {
    for (const auto& parameter : branch.m_parameters) visit(*parameter);
    for (const auto& child : branch.m_children) ForEachParameter(*child, visit);
}

// Whether the tree holds a value that a write could send.
bool HoldsValues(const DescBranch& tree) {
    const std::string& noData = Resources::String(kStringNoData);
    bool any = false;
    ForEachParameter(tree, [&](const Parameter& p) { any = any || p.m_value != noData; });
    return any;
}

}  // namespace

CKRN6Doc* GetCurrentDocument() { return g_currentDocument; }
void SetCurrentDocument(CKRN6Doc* document) { g_currentDocument = document; }

DocumentShell& CKRN6Doc::Shell() const { return m_shell ? *m_shell : NoShell(); }

std::vector<std::string> CKRN6Doc::ProgramFilePlaces(const std::string& name) const {
    std::vector<std::string> places{AppContext::Instance().m_programFolder + name};
    for (const std::string& folder : Shell().DataFolders()) places.push_back(folder + name);
    return places;
}

BaseDevice::CBaseDevice* CKRN6Doc::CurrentModel() const { return BaseDevice::CBaseDevice::Of(m_deviceModel.get()); }

// ---- the connection attempt of a new document ----

void CKRN6Doc::ConnectOnCreation() {
    AppContext& app = AppContext::Instance();
    const bool batch = app.m_options.IsBatch();
    if (batch && ApplyCommandLineNetOptions(app.m_options, *m_device.m_settings)) m_device.OpenPort(true);
    m_deviceFound = m_device.Connect();
    if (m_deviceFound) return;
    if (batch) {
        // Nothing can be read from or written into a device that is not there, and a test found none.
        if (NeedsDevice()) AddExitStatus(ExitStatus::NoDevice);
        return;
    }
    Shell().CloseBanner();
    if (Shell().RunSetupCarrier(m_device, true) == 2) m_exitFlag = true;
}

// ---- the command table ----

bool CKRN6Doc::HasCommandHandler(int command) const {
    switch (command) {
        case Cmd::ReadAll: case Cmd::WriteAll: case Cmd::WriteChanged: case Cmd::CompareAll:
        case Cmd::ReadBranch: case Cmd::WriteBranch: case Cmd::WriteChangedBranch: case Cmd::CompareBranch:
        case Cmd::AutoReadMode: case Cmd::ImmediateWriteMode: case Cmd::NoAttributesMode:
        case Cmd::CheckConnection: case Cmd::SinglePoint: case Cmd::PortSettings:
        case Cmd::ConverterAuto: case Cmd::ConverterSemiAuto: case Cmd::Calibrate: case Cmd::ResetDefaults:
        case Cmd::ApplyNetworkSettings: case Cmd::TareWeight: case Cmd::Authorization: case Cmd::SendApplyCommand:
        case Cmd::Help: case Cmd::HelpIndex:
            return true;
        default:
            return false;
    }
}

bool CKRN6Doc::OnCommand(int command) {
    switch (command) {
        case Cmd::ReadAll: OnReadAll(); break;
        case Cmd::WriteAll: OnWriteAll(); break;
        case Cmd::WriteChanged: OnWriteChanged(); break;
        case Cmd::CompareAll: OnCompareAll(); break;
        case Cmd::ReadBranch: OnReadBranch(); break;
        case Cmd::WriteBranch: OnWriteBranch(); break;
        case Cmd::WriteChangedBranch: OnWriteChangedBranch(); break;
        case Cmd::CompareBranch: OnCompareBranch(); break;
        case Cmd::AutoReadMode: OnAutoReadMode(); break;
        case Cmd::ImmediateWriteMode: OnImmediateWriteMode(); break;
        case Cmd::NoAttributesMode: OnNoAttributesMode(); break;
        case Cmd::CheckConnection: OnCheckConnection(); break;
        case Cmd::SinglePoint: OnSinglePoint(); break;
        case Cmd::PortSettings: OnPortSettings(); break;
        case Cmd::ConverterAuto: OnConverterAuto(); break;
        case Cmd::ConverterSemiAuto: OnConverterSemiAuto(); break;
        case Cmd::Calibrate: OnCalibrate(); break;
        case Cmd::ResetDefaults: OnResetDefaults(); break;
        case Cmd::ApplyNetworkSettings: OnApplyNetworkSettings(); break;
        case Cmd::TareWeight: OnTareWeight(); break;
        case Cmd::Authorization: OnAuthorization(); break;
        case Cmd::SendApplyCommand: OnSendApplyCommand(); break;
        case Cmd::Help: case Cmd::HelpIndex: OnHelp(); break;
        default: return false;
    }
    return true;
}

// ---- operations on a tree ----

DescBranch* CKRN6Doc::SelectedBranch() const { return dynamic_cast<DescBranch*>(m_selectedBranch); }

void CKRN6Doc::RunTreeOperation(TreeOperation operation, DescBranch* target, bool mainTree) {
    const bool batchCommand = IsBatchCommand(operation, mainTree);
    if (!target) {
        Box(Resources::String(mainTree ? kStringNoTree : kStringNoBranch), Mb::IconStop);
        // The batch would otherwise wait for the end of an exchange that never starts.
        if (batchCommand) EndBatchCommand(ExitStatus::NoDescription);
        return;
    }
    if (batchCommand && !m_deviceFound) {
        EndBatchCommand(ExitStatus::NoDevice);
        return;
    }
    // What it read would have nowhere to go.
    if (batchCommand && operation == TreeOperation::Read && AppContext::Instance().m_commandFile.empty()) {
        EndBatchCommand(ExitStatus::NoCommandFile);
        return;
    }
    // Writing a file that holds no values would change nothing and report success.
    if (batchCommand && operation == TreeOperation::Write && !HoldsValues(*target)) {
        EndBatchCommand(ExitStatus::NothingToWrite);
        return;
    }
    UserInterface& ui = AppContext::Instance().Ui();
    ui.SetWaitCursor(true);
    bool dialogRan = false;
    switch (operation) {
        case TreeOperation::Read: dialogRan = m_device.ReadBranch(target); break;
        case TreeOperation::Write: dialogRan = m_device.WriteBranch(target); break;
        case TreeOperation::WriteChanged: dialogRan = m_device.WriteChangedBranch(target); break;
        case TreeOperation::Compare: dialogRan = m_device.CompareBranch(target); break;
    }
    ui.SetWaitCursor(false);
    // Error texts the file brought along for parameters this run never touched are no failure of it.
    if (dialogRan && batchCommand && m_device.LastOutcome().failed > 0) AddExitStatus(ExitStatus::ParametersRefused);
    if (dialogRan) ui.UpdateAllViews();
}

void CKRN6Doc::EndBatchCommand(std::uint32_t cause) {
    AddExitStatus(cause);
    if (Event* done = AppContext::Instance().m_batchDoneEvent.load()) done->Set();
}

void CKRN6Doc::OnReadAll() { RunTreeOperation(TreeOperation::Read, m_root, true); }
void CKRN6Doc::OnWriteAll() { RunTreeOperation(TreeOperation::Write, m_root, true); }
void CKRN6Doc::OnWriteChanged() { RunTreeOperation(TreeOperation::WriteChanged, m_root, true); }
void CKRN6Doc::OnCompareAll() { RunTreeOperation(TreeOperation::Compare, m_root, true); }
void CKRN6Doc::OnReadBranch() { RunTreeOperation(TreeOperation::Read, SelectedBranch(), false); }
void CKRN6Doc::OnWriteBranch() { RunTreeOperation(TreeOperation::Write, SelectedBranch(), false); }
void CKRN6Doc::OnWriteChangedBranch() { RunTreeOperation(TreeOperation::WriteChanged, SelectedBranch(), false); }
void CKRN6Doc::OnCompareBranch() { RunTreeOperation(TreeOperation::Compare, SelectedBranch(), false); }

// ---- the modes: their check marks are the modes ----

void CKRN6Doc::OnAutoReadMode() {
    UserInterface& ui = AppContext::Instance().Ui();
    ui.SetMenuItemChecked(Cmd::AutoReadMode, !ui.IsMenuItemChecked(Cmd::AutoReadMode));
}

void CKRN6Doc::OnImmediateWriteMode() {
    UserInterface& ui = AppContext::Instance().Ui();
    ui.SetMenuItemChecked(Cmd::ImmediateWriteMode, !ui.IsMenuItemChecked(Cmd::ImmediateWriteMode));
}

void CKRN6Doc::OnNoAttributesMode() {
    UserInterface& ui = AppContext::Instance().Ui();
    if (ui.IsMenuItemChecked(Cmd::NoAttributesMode)) {
        ui.SetMenuItemChecked(Cmd::NoAttributesMode, false);
        return;
    }
    ui.SetMenuItemChecked(Cmd::NoAttributesMode, true);
    Box(Resources::String(kStringNoAttributes), Mb::IconInformation);
}

// ---- the device ----

void CKRN6Doc::OnCheckConnection() { m_device.Identify(true); }
void CKRN6Doc::OnSinglePoint() { Shell().RunSinglePoint(*this); }
void CKRN6Doc::OnPortSettings() { Shell().RunSetupCarrier(m_device, false); }
void CKRN6Doc::OnConverterAuto() { m_device.m_port.m_autoConverter = 1; }
void CKRN6Doc::OnConverterSemiAuto() { m_device.m_port.m_autoConverter = 0; }

void CKRN6Doc::OnCalibrate() {
    BaseDevice::CBaseDevice* model = CurrentModel();
    if (!model) return;
    model->Calibrate();
    AppContext::Instance().Ui().UpdateAllViews();
}

void CKRN6Doc::OnInputOutputState() {
    const BaseDevice::CBaseDevice* model = CurrentModel();
    // The combined module QVC-02 answers none of the window's questions: its state is not shown.
    if (!model || model->IsKindOf(BaseDevice::CQVC02::classCQVC02)) return;
    AppContext::Instance().Ui().OpenDialog(kInputOutputStateDialog);
}

void CKRN6Doc::OnResetDefaults() {
    if (BaseDevice::CBaseDevice* model = CurrentModel()) model->ResetToDefaults();
}

// The port follows the device only once the device has taken its new settings. Until then the device
// answers under the old ones, and so must the program: in this run, and through the stored settings in the
// next one.
void CKRN6Doc::OnApplyNetworkSettings() {
    AppContext& app = AppContext::Instance();
    BaseDevice::CBaseDevice* model = CurrentModel();
    // Without an apply number the model says so itself and gives nothing to send.
    Parameter* apply = model ? model->GetApplyParameter() : nullptr;
    if (!apply) return;
    if (WriteParameterToDevice(apply, 1) != 0) {
        Box(Text::Format(kApplyRefused, apply->m_errorText.c_str()), Mb::IconWarning);
        if (app.m_options.IsBatch()) AddExitStatus(ExitStatus::ParametersRefused);
        return;
    }
    // An address no request may carry is not copied: the apply dialog lists what was refused.
    if (DescBranch* network = m_device.m_networkBranch) Dialogs::CopyNetworkSettings(*network, *m_device.m_settings);
    m_device.OpenPort(true);
    // Its OK would only copy the settings again; in a batch run nobody is there to press it.
    if (!app.m_options.IsBatch()) Shell().RunApplyDialog(*this);
    UserInterface& ui = app.Ui();
    if (ui.HasMainWindow()) ui.UpdateAllViews();
}

void CKRN6Doc::OnTareWeight() { Shell().RunTareWeight(*this); }
void CKRN6Doc::OnAuthorization() { ShowAuthorizationNotice(); }

void CKRN6Doc::OnSendApplyCommand() {
    if (BaseDevice::CBaseDevice* model = CurrentModel())
        if (Parameter* apply = model->GetApplyParameter()) WriteParameterToDevice(apply, 1);
}

void CKRN6Doc::OnHelp() {
    for (const std::string& path : ProgramFilePlaces(kHelpFile)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            Shell().OpenWithDesktop(path);
            return;
        }
    }
    Box(kHelpMissing, Mb::IconWarning);
}

// ---- closing ----

void CKRN6Doc::OnCloseDocument() {
    // Nothing goes to the device: the exchange on closing asked for no register and cost a time-out.
    AppContext& app = AppContext::Instance();
    DeviceModelHooks* own = m_deviceModel.get();
    app.m_currentDevice.compare_exchange_strong(own, nullptr);
    m_deviceModel.reset();
}
