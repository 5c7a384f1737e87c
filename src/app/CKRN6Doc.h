// The document: the link to the device, the description's parse-time lists and the two parameter trees
// built from the description (the main tree and the polled-values tree), and the device-model object.
//
// Plain C++: the Qt document shell (files, commands, the connection) builds on it.
#pragma once

#include "link/Device.h"
#include "link/DocumentAccess.h"
#include "model/DescBranch.h"
#include "model/DescRecords.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class DeviceModelFactory;
class DeviceModelHooks;

class CKRN6Doc : public DocumentAccess {
public:
    // Name of the description container in the program's folder.
    static constexpr const char* kContainerName = "ZEF10x.dat";

    CKRN6Doc();
    ~CKRN6Doc() override;
    CKRN6Doc(const CKRN6Doc&) = delete;
    CKRN6Doc& operator=(const CKRN6Doc&) = delete;

    // ---- the description ----
    // Loads the description of the current device type from the container, builds the trees and makes the
    // device-model object. False when the type is unknown or the container yields no text; true otherwise,
    // also after a refused line (the lines before it are built). Callers clear the description first.
    bool LoadDescription();
    // 1 accepted (also for ignored lines), 0 refused. `skip` carries the state of "#if" sections.
    int ParseDescriptionLine(const std::string& line, bool& skip);
    // 1, or 0 after the message for a duplicate name.
    int DefineConst(const std::string& name, const std::string& valueText);
    bool FindConst(const std::string& name, double& value) const;
    // Empties the parse-time lists, deletes both trees and the view's rows.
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
    void SetModifiedFlag(bool modified) override { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    Device m_device;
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

private:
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

    std::unique_ptr<DescBranch> m_rootTree;
    std::unique_ptr<DescBranch> m_scannersTree;
    std::unique_ptr<DeviceModelHooks> m_deviceModel;
    DeviceModelFactory* m_deviceModelFactory = nullptr;
    std::atomic<bool> m_modified{false};
};
