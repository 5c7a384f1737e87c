// The document's configuration file, its path and title, and new documents.
#include "CKRN6Doc.h"
#include "CommandLineNetOptions.h"
#include "ConfigurationFile.h"
#include "FillText.h"
#include "SaveFile.h"

#include "model/AppContext.h"
#include "model/Archive.h"
#include "model/DeviceModelHooks.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <filesystem>
#include <utility>

namespace {

constexpr int kStringOpenFileCaption = 166;
constexpr int kStringOutdatedFile = 167;
constexpr int kStringDamagedFile = 168;
constexpr int kStringWrongFormat = 169;
constexpr int kStringUntitled = 57345;
constexpr int kStringSaveFailed = 901;
constexpr int kStringTextNotStorable = 902;

int ShowBox(int textId, int captionId, unsigned style) {
    return AppContext::Instance().Ui().MessageBox(Resources::String(textId),
                                                  captionId ? Resources::String(captionId) : "", style);
}

void ShowFileBox(int textId) { ShowBox(textId, kStringOpenFileCaption, Mb::IconWarning | Mb::SystemModal); }

// Hands the "POUt" slots over and points their parameters at the new place.
void MoveSlots(DescBranch::PoutTable& from, DescBranch::PoutTable& to) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        to[i] = from[i];
        from[i] = nullptr;
        if (to[i]) to[i]->m_poutSlot = &to[i];
    }
}

}  // namespace

const RuntimeClass CKRN6Doc::classCKRN6Doc{"CKRN6Doc", 5, nullptr, nullptr};

void CKRN6Doc::RegisterDocClass() { RuntimeClass::Register(classCKRN6Doc); }

// Declared in the order of destruction backwards: the device model (which may hold pointers into the
// trees) goes first, the slots last.
struct CKRN6Doc::DescriptionState {
    DescBranch::PoutTable pout{};
    std::vector<DescParameter> parameters;
    std::vector<DescBranch*> branches;
    std::unique_ptr<DescBranch> rootTree;
    std::unique_ptr<DescBranch> scannersTree;
    DescBranch* root = nullptr;
    DescBranch* scanners = nullptr;
    DescBranch* networkBranch = nullptr;
    std::unique_ptr<DeviceModelHooks> deviceModel;
};

std::unique_ptr<CKRN6Doc::DescriptionState> CKRN6Doc::TakeDescription() {
    auto state = std::make_unique<DescriptionState>();
    MoveSlots(m_device.m_poutTable, state->pout);
    state->parameters = std::move(m_parameters);
    state->branches = std::move(m_branches);
    state->rootTree = std::move(m_rootTree);
    state->scannersTree = std::move(m_scannersTree);
    state->root = std::exchange(m_root, nullptr);
    state->scanners = std::exchange(m_scanners, nullptr);
    state->networkBranch = std::exchange(m_device.m_networkBranch, nullptr);
    // Still the current device model until a load makes another.
    state->deviceModel = std::move(m_deviceModel);
    m_parameters.clear();
    m_branches.clear();
    m_consts.clear();
    m_types.clear();
    m_declaredBranches.clear();
    ClearNames();
    return state;
}

void CKRN6Doc::RestoreDescription(std::unique_ptr<DescriptionState> state) {
    // What a failed load made goes without touching the view, which still shows the kept trees.
    std::unique_ptr<DescriptionState> failed = TakeDescription();
    AppContext::Instance().m_currentDevice = state->deviceModel.get();
    MoveSlots(state->pout, m_device.m_poutTable);
    m_parameters = std::move(state->parameters);
    m_branches = std::move(state->branches);
    m_rootTree = std::move(state->rootTree);
    m_scannersTree = std::move(state->scannersTree);
    m_root = state->root;
    m_scanners = state->scanners;
    m_device.m_networkBranch = state->networkBranch;
    m_deviceModel = std::move(state->deviceModel);
}

// ---- storing and loading ----

void CKRN6Doc::Serialize(ArchiveWriter& archive) const {
    archive.WriteClassTag(classCKRN6Doc);
    archive.WriteByte(static_cast<std::uint8_t>(AppContext::Instance().m_deviceType.load()));
    if (m_root) m_root->Serialize(archive);
}

bool CKRN6Doc::LoadFailed() {
    AppContext& app = AppContext::Instance();
    if (app.m_options.IsBatch()) app.m_exitStatus = ExitStatus::FileNotLoaded;
    return false;
}

bool CKRN6Doc::Serialize(ArchiveReader& archive, bool deviceTypeConfirmed) {
    AppContext& app = AppContext::Instance();
    ConfigurationFile::Header header;
    try {
        header = ConfigurationFile::ReadHeader(archive);
    } catch (const ArchiveError&) {
        ShowBox(kStringNotAConfiguration, 0, Mb::IconStop);
        return LoadFailed();
    }
    if (header.schema == 1) {
        ShowFileBox(kStringOutdatedFile);
        return LoadFailed();
    }
    if (header.schema < 3 || header.schema > 5 || (header.schema == 5 && !IsKnownDeviceType(header.deviceType))) {
        ShowFileBox(kStringDamagedFile);
        return LoadFailed();
    }
    // The older schemas store no device type: they load as the current one, so without one they cannot.
    const int fileType = header.schema == 5 ? header.deviceType : app.m_deviceType.load();
    if (!IsKnownDeviceType(fileType)) {
        ShowFileBox(kStringWrongFormat);
        return LoadFailed();
    }
    if (!deviceTypeConfirmed && !ConfigurationFile::AcceptDeviceType(fileType)) return false;

    StopDeviceThreads();
    std::unique_ptr<DescriptionState> previous = TakeDescription();
    const int previousType = app.m_deviceType;
    app.m_deviceType = fileType;
    // The loader's own messages say why a description did not load.
    bool loaded = LoadDescription() && m_root;
    if (loaded) {
        try {
            m_root->Serialize(archive);
        } catch (const ArchiveError&) {
            // Cut short or damaged: nothing of it is taken, so no half-loaded values can reach the device.
            ShowFileBox(kStringWrongFormat);
            loaded = false;
        }
    }
    if (!loaded) {
        RestoreDescription(std::move(previous));
        app.m_deviceType = previousType;
        ResumeDeviceThreads();
        return LoadFailed();
    }
    // The view's rows, its selection and the polled results still queued for it belong to the trees that
    // go now.
    app.Ui().ClearParameterView();
    app.m_scanResultQueue.DeleteAll();
    m_selectedBranch = nullptr;
    previous.reset();
    EnterNetworkOptions();
    return true;
}

// ---- the document's life ----

bool CKRN6Doc::OnNewDocument() {
    StopDeviceThreads();
    ClearDescription();
    if (m_exitFlag) return false;
    m_pathName.clear();
    SetTitle(Resources::String(kStringUntitled));
    SetModifiedFlag(false);
    if (!LoadDescription()) return false;
    EnterNetworkOptions();
    // Clearing the port settings' change flags and opening the port come with the device object.
    return true;
}

bool CKRN6Doc::OnOpenDocument(const std::string& path, bool deviceTypeConfirmed) {
    std::string bytes;
    if (!ConfigurationFile::ReadAll(path, bytes)) {
        ShowBox(kStringNotAConfiguration, 0, Mb::IconStop);
        return LoadFailed();
    }
    ArchiveReader archive(bytes);
    if (!Serialize(archive, deviceTypeConfirmed)) return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

void CKRN6Doc::DeleteContents() {
    if (m_root) m_root->ResetValues();
}

void CKRN6Doc::EnterNetworkOptions() {
    const CommandLineOptions& options = AppContext::Instance().m_options;
    if ((options.flags & CommandLineOptions::Apply) && m_device.m_networkBranch)
        CommandLineNetOptions::Enter(options, *m_device.m_networkBranch, false);
}

bool CKRN6Doc::Save(const std::string& path, bool showMessages) {
    ArchiveWriter archive;
    std::string reason;
    try {
        Serialize(archive);
    } catch (const ArchiveError&) {
        reason = Resources::String(kStringTextNotStorable);
    }
    if (reason.empty() && SaveFile::Write(path, archive.Bytes(), reason)) {
        SetModifiedFlag(false);
        return true;
    }
    if (showMessages) {
        AppContext::Instance().Ui().MessageBox(FillText(Resources::String(kStringSaveFailed), {path, reason}), "",
                                               Mb::IconStop);
    }
    return false;
}

bool CKRN6Doc::OnSaveDocument(const std::string& path) { return Save(path, true); }

bool CKRN6Doc::SaveToCommandLineFile() {
    AppContext& app = AppContext::Instance();
    const std::string path = app.m_commandFile;
    // A batch read that names no file has nothing to save.
    if (path.empty()) return true;
    // A read that missed parameters holds "Нет данных" and error texts where the file has values: it
    // never replaces a file. A new file may take what was read. The exit code says that parameters failed.
    std::error_code error;
    if (!m_device.LastOutcome().Complete() && std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return false;
    if (!Save(path, false)) {
        app.m_exitStatus = ExitStatus::FileNotSaved;
        return false;
    }
    SetPathName(path);
    return true;
}

// ---- path and title ----

void CKRN6Doc::SetPathName(const std::string& path) {
    m_pathName = path;
    SetTitle(std::filesystem::path(path).filename().string());
}

bool CKRN6Doc::SetTitle(const std::string& title) {
    if (title == m_title) return false;
    m_title = title;
    if (m_titleChanged) m_titleChanged(m_title);
    return true;
}
