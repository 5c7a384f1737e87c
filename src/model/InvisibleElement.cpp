/*
 * Gives a named parameter container its archive record, its heading lines in the exchange log and
 * its tree row. The bulk operations write their heading here and leave the exchange itself to
 * ObjectWithParameters, whose counts they return. Saving and loading go through class tag, name,
 * count and parameter records in the same order, so the two must change together.
 */
#include "InvisibleElement.h"

#include "Archive.h"
#include "DeviceLink.h"
#include "Text.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace Elements {

namespace {
constexpr int kStringReadBranch = 283;
constexpr int kStringCompareBranch = 285;
constexpr int kStringWriteBranch = 286;
}  // namespace

// The qualified call is bound to this class: while the base is being constructed, an override in a
// derived class cannot be reached.
InvisibleElement::InvisibleElement() : m_name(InvisibleElement::GetKindName()) {}

std::string InvisibleElement::GetKindName() const { return "Невизуальный элемент"; }

std::string InvisibleElement::GetDisplayName() const { return m_name + " (" + GetKindName() + ")"; }

int InvisibleElement::SetValue(const std::string& key, const std::string& text) {
    if (key == "Название") {
        m_name = text;
        return 3;
    }
    return ObjectWithParameters::SetValue(key, text);
}

void InvisibleElement::Serialize(ArchiveWriter& archive) const {
    archive.WriteClassTag(classInvisibleElement);
    archive.WriteText(m_name);
    archive.WriteInt32(static_cast<std::int32_t>(m_parameters.size()));
    for (const auto& p : m_parameters) p->SerializeRecord(archive);
}

void InvisibleElement::Serialize(ArchiveReader& archive) {
    // With another schema only the tag has been consumed; the name and the parameters keep their
    // present values.
    if (archive.ReadClassTag(classInvisibleElement) != classInvisibleElement.schema) return;
    m_name = archive.ReadText();
    archive.ReadInt32();  // the element's own parameters decide how many records follow
    // Resetting has to come before the records are read, or it would wipe the values just loaded.
    if (!KeepsValuesOnLoad()) ResetValues();
    for (const auto& p : m_parameters) p->SerializeRecord(archive, KeepsValuesOnLoad());
}

ObjectWithParameters::Counts InvisibleElement::CompareWithDevice(DeviceLink& device) {
    if (device.IsStopRequested()) return {};
    device.ExchangeLog(Text::Format("%s '%s'", Resources::String(kStringCompareBranch).c_str(), m_name.c_str()));
    return ObjectWithParameters::CompareWithDevice(device);
}

ObjectWithParameters::Counts InvisibleElement::ReadFromDevice(DeviceLink& device) {
    if (device.IsStopRequested()) return {};
    device.ExchangeLog(Text::Format("%s '%s'", Resources::String(kStringReadBranch).c_str(), m_name.c_str()));
    return ObjectWithParameters::ReadFromDevice(device);
}

ObjectWithParameters::Counts InvisibleElement::WriteToDevice(DeviceLink& device, int mode) {
    // Drops the heading when mode is 0 or below and no parameter is selected. An element without
    // parameters, or a positive mode, still gets its heading.
    bool nothingToWrite = mode <= 0 && !m_parameters.empty() &&
                          std::none_of(m_parameters.begin(), m_parameters.end(),
                                       [mode](const auto& p) { return SelectedForWrite(*p, mode); });
    if (!nothingToWrite)
        device.ExchangeLog(Text::Format("%s '%s'", Resources::String(kStringWriteBranch).c_str(), m_name.c_str()));
    return ObjectWithParameters::WriteToDevice(device, mode);
}

TreeList::Item InvisibleElement::FillTree(TreeList::TreeRows& rows, TreeList::Item parent, int rowLimit,
                                          bool showIndex) {
    TreeList::Item row =
        rows.InsertItemFast(this, m_name, GetImageIndex(), GetSelectedImageIndex(), false, false, parent);
    // Without a row of its own the element adds no parameter rows, as they would have no parent.
    if (!row) return row;
    return ObjectWithParameters::FillTree(rows, row, rowLimit, showIndex);
}

}  // namespace Elements
