// A named group of parameters: the base of the description's branches and of the program's own elements.
#pragma once

#include "ObjectWithParameters.h"

#include <string>

namespace Elements {

struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class InvisibleElement : public ObjectWithParameters {
public:
    static const RuntimeClass classInvisibleElement;  // schema 3

    InvisibleElement();

    const RuntimeClass& GetRuntimeClass() const override { return classInvisibleElement; }

    // The element record: class tag of InvisibleElement (whatever the actual class), name, parameter
    // count, then every parameter's record. Loading reads one record for each parameter the element holds.
    void Serialize(ArchiveWriter& archive) const override;
    void Serialize(ArchiveReader& archive) override;

    // The key "Название" renames the element and returns 3.
    int SetValue(const std::string& key, const std::string& text) override;

    // One line in the exchange log, then the operation on the element's parameters.
    Counts CompareWithDevice(DeviceLink& device) override;
    Counts ReadFromDevice(DeviceLink& device) override;
    Counts WriteToDevice(DeviceLink& device, int mode) override;
    // The element's own row under `parent`, then its parameters' rows under it; returns the element's row.
    TreeList::Item FillTree(TreeList::TreeRows& rows, TreeList::Item parent, int rowLimit, bool showIndex) override;

    virtual Bounds GetBounds() const { return {}; }
    virtual int GetImageIndex() const { return 0; }
    virtual int GetSelectedImageIndex() const { return 0; }
    virtual std::string GetKindName() const;
    virtual int GetElementCode() const { return -999; }
    virtual std::string GetDisplayName() const;

    std::string m_name;
};

}  // namespace Elements
