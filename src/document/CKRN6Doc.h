// The document: the link to the device, the program's service parameters, the description's parse-time
// lists and the two parameter trees built from the description (the main tree and the polled-values
// tree), the device-model object, and the configuration file (".zef") that stores the main tree.
//
// Plain C++: the Qt document shell (windows, commands, the connection) builds on it.
#pragma once

#include "NameIndex.h"

#include "link/Device.h"
#include "link/DocumentAccess.h"
#include "model/CommonParams.h"
#include "model/DescBranch.h"
#include "model/DescRecords.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArchiveReader;
class ArchiveWriter;
class DeviceModelFactory;
class DeviceModelHooks;
class DocumentShell;
namespace BaseDevice {
class CBaseDevice;
}

class CKRN6Doc : public DocumentAccess {
public:
    // Name of the description container in the program's folder.
    static constexpr const char* kContainerName = "ZEF10x.dat";
    // Far above any real device, which has a few thousand parameters at most: the copies one branch line
    // makes, the parameters and branches all the lines of a load make together, and the parameters of
    // the polled-values tree (each holds a timer). A line beyond them is refused.
    static constexpr long long kMaxBranchCount = 4096;
    static constexpr std::size_t kMaxDescriptionElements = 1u << 16;
    static constexpr std::size_t kMaxPolledParameters = 256;
    // The user interface's number of the input/output-state dialog.
    static constexpr int kInputOutputStateDialog = 322;

    // The class tag of the configuration file: schema 5.
    static const RuntimeClass classCKRN6Doc;
    // Lets archives find the class by its name (idempotent).
    static void RegisterDocClass();

    // Initialises the elements, registers the device family in the machine-wide settings, and with the
    // "test" option sets the exit flag.
    CKRN6Doc();
    ~CKRN6Doc() override;
    CKRN6Doc(const CKRN6Doc&) = delete;
    CKRN6Doc& operator=(const CKRN6Doc&) = delete;

    void InitElements();

    // ---- the document's life ----
    // Loads the description of the current device type afresh; false with the exit flag set or when the
    // description cannot be loaded.
    bool OnNewDocument();
    // Loads a configuration file: its device type's description, then the stored values. On any failure
    // (a message says which) the document keeps its path, its trees and its values, the device type stays,
    // and a batch run records FileNotLoaded (or ForeignDeviceType). `deviceTypeConfirmed`: the user has
    // already agreed to another device type (ConfigurationFile::PeekBeforeOpen).
    bool OnOpenDocument(const std::string& path, bool deviceTypeConfirmed = false);
    // Writes the configuration atomically: a failed save leaves the previous file as it was, and says why.
    bool OnSaveDocument(const std::string& path);
    // Every value of the main tree back to "Нет данных".
    void DeleteContents();
    // The batch read's save into the command file: no message; a failure records FileNotSaved. A read
    // that missed parameters leaves an existing file as it was (false). After a save the document carries
    // that path and is not modified.
    bool SaveToCommandLineFile();

    // ---- the configuration file ----
    // Header and main tree. Storing throws ArchiveError when a text cannot be written in the file's code
    // page. Loading shows its messages and changes nothing unless the whole file loaded.
    void Serialize(ArchiveWriter& archive) const;
    bool Serialize(ArchiveReader& archive, bool deviceTypeConfirmed = false);

    // ---- path, title, modified flag ----
    const std::string& GetPathName() const { return m_pathName; }
    // The path and, as title, its file name.
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    // Changes the title only when the text differs (exactly), so an unchanged title updates no frame.
    // True when it changed.
    bool SetTitle(const std::string& title);
    bool IsModified() const { return m_modified; }
    // Also called by the device link after each read (from the exchange thread).
    void SetModifiedFlag(bool modified = true) override { m_modified = modified; }
    // Told of every new title (the frame's caption follows it).
    std::function<void(const std::string&)> m_titleChanged;

    // ---- the description ----
    // Loads the description of the current device type from the container, builds the trees and makes the
    // device-model object. False when the type is unknown or the container yields no text; true otherwise,
    // also after a refused line (the lines before it are built). Callers clear the description first.
    bool LoadDescription();
    // The part of the load after the container: a description text as the container holds it (code page
    // 1251) parsed, its trees built and the device-model object made.
    void LoadDescriptionText(std::string bytes);
    // 1 accepted (also for ignored lines), 0 refused. `skip` carries the state of "#if" sections.
    int ParseDescriptionLine(const std::string& line, bool& skip);
    // 1, or 0 after the message for a duplicate name.
    int DefineConst(const std::string& name, const std::string& valueText);
    bool FindConst(const std::string& name, double& value) const;
    // Empties the parse-time lists, deletes both trees, the device model and the view's rows.
    void ClearDescription();

    // The factory of device-model objects; without one, loading makes no model.
    void SetDeviceModelFactory(DeviceModelFactory* factory) { m_deviceModelFactory = factory; }
    DeviceModelHooks* DeviceModel() const { return m_deviceModel.get(); }

    // ---- what the device link and the device model use ----
    DescBranch* MainTree() const override { return m_root; }
    DescBranch* ScannersTree() const override { return m_scanners; }
    const std::vector<DescParameter>& DeclaredParameters() const override { return m_parameters; }
    // Writes the parameter "INIT" (type "void", no value); false with the parameter's error text.
    bool SendInitCommand(std::string& errorText) override;
    // Asks whether to send INIT; sends it, then waits a second for the device to restart.
    void OnInitCommand() override;
    // Appends the branches of the subtree to m_branches, every branch after all of its sub-branches.
    void CollectBranches(DescBranch* branch);

    // ---- the connection, the commands, closing ----
    // The connection attempt of a new document, right after it is made: the port options of a batch run,
    // then Device::Connect; when that fails outside a batch run, the connection-setup dialog, whose
    // "Выход" sets the exit flag.
    void ConnectOnCreation();
    // The commands of the document's table; false for a command it has no handler for.
    bool HasCommandHandler(int command) const;
    bool OnCommand(int command);
    void OnReadAll();
    void OnWriteAll();
    void OnWriteChanged();
    void OnCompareAll();
    void OnReadBranch();
    void OnWriteBranch();
    void OnWriteChangedBranch();
    void OnCompareBranch();
    void OnAutoReadMode();
    void OnImmediateWriteMode();
    void OnNoAttributesMode();
    void OnCheckConnection();
    void OnSinglePoint();
    void OnPortSettings();
    void OnConverterAuto();
    void OnConverterSemiAuto();
    void OnCalibrate();
    // The input/output state of the modules (no command leads here).
    void OnInputOutputState();
    void OnResetDefaults();
    // Command 265 and the exchange end's request after new network settings were written.
    void OnApplyNetworkSettings();
    void OnTareWeight();
    void OnAuthorization();
    void OnSendApplyCommand();
    void OnHelp();
    // Lets go of the device model; sends nothing to the device. The caller has stopped the device's threads.
    void OnCloseDocument();

    // The windows around the document; null works on its own.
    void SetShell(DocumentShell* shell) { m_shell = shell; }
    DocumentShell& Shell() const;
    // The paths a file of the program's own may have, in the order they are looked in: the program's
    // folder first, then the shell's data folders.
    std::vector<std::string> ProgramFilePlaces(const std::string& name) const;
    BaseDevice::CBaseDevice* CurrentModel() const;

    // The operations of the tree commands.
    enum class TreeOperation { Read, Write, WriteChanged, Compare };

    Device m_device;
    // "Сервисные параметры программы": the program's version, legal notice and operating system.
    Elements::CommonParams m_serviceParams;
    std::vector<DescConst> m_consts;
    std::vector<DescType> m_types;
    // Kept after loading: the single-request dialog offers their names, the reset to defaults walks them.
    std::vector<DescParameter> m_parameters;
    // Every branch made by "branch", "scanners" and "root" lines, owned until loading ends.
    std::vector<std::unique_ptr<DescBranch>> m_declaredBranches;
    // The branches of the main tree for the view's search of problem parameters; not owned.
    std::vector<DescBranch*> m_branches;
    // The main tree and the polled-values tree; owned by m_declaredBranches while a description is parsed,
    // by the document afterwards.
    DescBranch* m_root = nullptr;
    DescBranch* m_scanners = nullptr;
    // The object of the row last chosen in the view for a context command: the branch of a branch command
    // or the parameter of a parameter command; not owned, may be null.
    ModelObject* m_selectedBranch = nullptr;
    // The program is to end instead of showing the document ("Выход" of the connection setup, "test").
    bool m_exitFlag = false;
    // The connection attempt at creation found the device.
    bool m_deviceFound = false;

private:
    // What a description load replaces, kept aside until the new one has loaded completely. Not movable:
    // the parameters of its trees point into its own "POUt" slots.
    struct DescriptionState;

    std::unique_ptr<DescriptionState> TakeDescription();
    void RestoreDescription(std::unique_ptr<DescriptionState> state);
    bool LoadFailed();
    bool Save(const std::string& path, bool showMessages);
    // With "aply", the command line's network options go into the device's network branch, which exists
    // only once a description has loaded.
    void EnterNetworkOptions();
    // The device's threads walk the trees; they stop before the trees change, and go on with the kept
    // trees after a failed load (after a successful one the view starts them for the new trees).
    void StopDeviceThreads();
    // A tree command: the main tree's (`mainTree`) or the selected branch's operation through the exchange
    // dialog. As the command of a batch run it ends the batch itself when it cannot run.
    void RunTreeOperation(TreeOperation operation, DescBranch* target, bool mainTree);
    DescBranch* SelectedBranch() const;
    // A batch command that cannot run: the exit status says why, and the batch ends.
    static void EndBatchCommand(std::uint32_t cause);
    void ResumeDeviceThreads();

    enum class BranchKind { Branch, Scanners, Root };

    int ParseConditionLine(const std::vector<std::string>& words, bool& skip) const;
    int ParseTypeLine(const std::vector<std::string>& words);
    int ParseParameterLine(const std::vector<std::string>& words);
    int ParseRuleOrInitLine(const std::vector<std::string>& words, bool rule);
    int ParseBranchLine(const std::vector<std::string>& words, BranchKind kind);
    DescParameter* FindDeclaredParameter(const std::string& name);
    void SettleNetworkBranch();
    void KeepTrees();
    void MakeDeviceModel();

    // The positions in m_consts, m_types, m_parameters and m_declaredBranches by name, while a
    // description is parsed.
    NameIndex m_constNames, m_typeNames, m_parameterNames, m_branchNames;
    void IndexNames();
    void ClearNames();
    // Parameters and branches the branch lines of this load have made, held against kMaxDescriptionElements.
    std::size_t m_declaredElements = 0;
    std::unique_ptr<DescBranch> m_rootTree;
    std::unique_ptr<DescBranch> m_scannersTree;
    std::unique_ptr<DeviceModelHooks> m_deviceModel;
    DeviceModelFactory* m_deviceModelFactory = nullptr;
    DocumentShell* m_shell = nullptr;

    std::string m_pathName;
    std::string m_title;
    std::atomic<bool> m_modified{false};
    // What StopDeviceThreads found running, for ResumeDeviceThreads.
    bool m_resumeTransmit = false;
    bool m_resumeScan = false;
    std::vector<Parameter*> m_resumePolling;
};

// The main window's active document; null without a main window or an active document.
CKRN6Doc* GetCurrentDocument();
// Set by the application when its main window shows a document, and cleared when it goes.
void SetCurrentDocument(CKRN6Doc* document);
