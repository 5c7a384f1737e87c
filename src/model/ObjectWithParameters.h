// A container of parameters with the operations that act on all of them at once: find by name, get and
// set by name, read, write and compare all, fill tree rows, reset, and a common linear index for the
// indexed copies of a branch. Base of the elements and of the description's branches.
#pragma once

#include "ModelObject.h"
#include "Parameter.h"
#include "TreeRows.h"

#include <memory>
#include <string>
#include <vector>

class ArchiveReader;
class ArchiveWriter;
class DeviceLink;

class ObjectWithParameters : public ModelObject {
public:
    static const RuntimeClass classObjectWithParameters;  // schema 3

    // Counts of a bulk operation: parameters passed completely, and those that failed.
    struct Counts {
        int processed = 0;
        int failed = 0;
        bool operator==(const Counts&) const = default;
    };

    ObjectWithParameters();
    ~ObjectWithParameters() override;
    ObjectWithParameters(const ObjectWithParameters&) = delete;
    ObjectWithParameters& operator=(const ObjectWithParameters&) = delete;

    const RuntimeClass& GetRuntimeClass() const override { return classObjectWithParameters; }

    // Each parameter's record in array order.
    virtual void Serialize(ArchiveWriter& archive) const;
    virtual void Serialize(ArchiveReader& archive);

    // Deletes every parameter; the element classes then create their fixed ones.
    virtual void InitParameters();

    virtual std::string GetValue(const std::string& name) const;
    // 1 when the parameter exists (its change flag is set when the text differs without regard to case);
    // 0 when there is none. No check of the value.
    virtual int SetValue(const std::string& name, const std::string& text);

    virtual Counts CompareWithDevice(DeviceLink& device);
    virtual Counts ReadFromDevice(DeviceLink& device);
    // mode > 0 every editable parameter, 0 the changed ones, < 0 those with an initial value.
    virtual Counts WriteToDevice(DeviceLink& device, int mode);

    virtual TreeList::Item FillTree(TreeList::TreeRows& rows, TreeList::Item parent, int rowLimit, bool showIndex);

    virtual int GetLinearIndex();
    virtual void SetLinearIndex(int index);
    // 2 when any parameter carries a change flag, else 0.
    virtual int GetChangeState() const;
    virtual void ResetValues();

    // Whether this container is a branch of a description tree (whose rows turn red on a mismatch).
    virtual bool IsBranch() const { return false; }
    // Whether loading a record keeps the current values (the program's own port settings, which come
    // from the stored settings rather than from a file).
    virtual bool KeepsValuesOnLoad() const { return false; }

    Parameter* FindParameter(const std::string& name) const;
    void ClearChangeFlags();
    void UpdateBranchRow(TreeList::TreeRows& rows, TreeList::Item row, bool showIndex);
    // Inserts the rows that FillTree left out because of its row limit.
    void FillRemainingRows(TreeList::TreeRows& rows, TreeList::Item parent, bool showIndex);
    bool HasExchangeErrors(bool anyNote) const;

    // Whether a write in `mode` selects the parameter (editable, and changed or with an initial value).
    static bool SelectedForWrite(const Parameter& parameter, int mode);

    std::vector<std::unique_ptr<Parameter>> m_parameters;
    int m_linearIndex = -1;
    int m_rowsShown = 0;
};
