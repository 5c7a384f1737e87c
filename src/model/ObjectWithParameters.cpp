/*
 * Implements the operations that run over an owned list of parameters: lookup by name, transfer to
 * and from a device, tree rows, a shared linear index and change state. Most of them are a loop in
 * list order that hands the single step to the parameter or to the device link. The transfers ask
 * for a stop request before the first parameter and again between parameters, and return what was
 * counted so far. FillTree and FillRemainingRows share m_rowsShown, so the second continues where
 * the first ended.
 */
#include "ObjectWithParameters.h"

#include "AppContext.h"
#include "Archive.h"
#include "DeviceLink.h"
#include "Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {
}  // namespace

ObjectWithParameters::ObjectWithParameters() = default;

// The qualified call runs this class's own version; the derived parts of the object are already
// gone at this point.
ObjectWithParameters::~ObjectWithParameters() { ObjectWithParameters::InitParameters(); }

void ObjectWithParameters::Serialize(ArchiveWriter& archive) const {
    for (const auto& p : m_parameters) p->SerializeRecord(archive);
}

// The list writes neither a count nor a separator, so the same parameters must already exist in
// the same order as when the archive was written.
void ObjectWithParameters::Serialize(ArchiveReader& archive) {
    for (const auto& p : m_parameters) p->SerializeRecord(archive, KeepsValuesOnLoad());
}

void ObjectWithParameters::InitParameters() { m_parameters.clear(); }

// Returns the first match in list order. The list keeps ownership, so the pointer is dead once
// InitParameters has cleared the list; appending parameters does not invalidate it.
Parameter* ObjectWithParameters::FindParameter(const std::string& name) const {
    for (const auto& p : m_parameters)
        if (Text::EqualsNoCase(p->m_name, name)) return p.get();
    return nullptr;
}

std::string ObjectWithParameters::GetValue(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    // A missing parameter gives the same text as one without data; a caller that must tell them
    // apart uses FindParameter.
    return p ? p->m_value : Resources::String(kStringNoData);
}

int ObjectWithParameters::SetValue(const std::string& name, const std::string& text) {
    Parameter* p = FindParameter(name);
    if (!p) return 0;
    // The comparison needs the old text, so it comes before SetValueText. A change of case alone,
    // "ON" to "on", is stored without raising the flag, and a flag that is already set stays set.
    if (!Text::EqualsNoCase(p->m_value, text)) p->m_changed = 1;
    p->SetValueText(text);
    return 1;
}

// ---- bulk operations ----

ObjectWithParameters::Counts ObjectWithParameters::ReadFromDevice(DeviceLink& device) {
    Counts counts;
    if (device.IsStopRequested()) return counts;
    for (const auto& p : m_parameters) {
        if (device.ReadParameterFromDevice(*p, true) != 0) {
            ++counts.failed;
            // A parameter that fails because of a stop counts as failed but not as processed; an
            // ordinary failure counts as both. Three parameters with one ordinary failure give
            // processed 3 and failed 1.
            if (device.IsStopRequested()) break;
        }
        ++counts.processed;
    }
    return counts;
}

ObjectWithParameters::Counts ObjectWithParameters::CompareWithDevice(DeviceLink& device) {
    Counts counts;
    if (device.IsStopRequested()) return counts;
    for (const auto& p : m_parameters) {
        if (device.CompareParameterWithDevice(*p) != 0) ++counts.failed;
        device.AddProgressDone(1);
        // The parameter at which a stop is noticed is left out of processed, even if its
        // comparison succeeded.
        if (device.IsStopRequested()) break;
        ++counts.processed;
    }
    return counts;
}

bool ObjectWithParameters::SelectedForWrite(const Parameter& parameter, int mode) {
    if (!parameter.m_editable) return false;
    if (mode > 0) return true;
    if (mode == 0) return parameter.IsChanged();
    return !parameter.m_initialValue.empty();
}

ObjectWithParameters::Counts ObjectWithParameters::WriteToDevice(DeviceLink& device, int mode) {
    Counts counts;
    if (device.IsStopRequested()) return counts;
    for (const auto& p : m_parameters) {
        if (!SelectedForWrite(*p, mode)) continue;
        // Counted before the write, unlike in the read and the comparison, so a stop still leaves
        // the last attempted parameter in the count.
        ++counts.processed;
        if (device.WriteParameterToDevice(*p, mode) != 0) ++counts.failed;
        if (device.IsStopRequested()) break;
    }
    return counts;
}

// ---- rows ----

TreeList::Item ObjectWithParameters::FillTree(TreeList::TreeRows& rows, TreeList::Item parent, int rowLimit,
                                              bool showIndex) {
    UpdateBranchRow(rows, parent, showIndex);
    m_rowsShown = static_cast<int>(m_parameters.size());
    if (m_rowsShown == 0) return parent;
    // A negative limit means no limit. With 120 parameters and a limit of 50, rows 0 to 49 are
    // inserted here and FillRemainingRows starts at 50.
    if (rowLimit >= 0) m_rowsShown = std::min(m_rowsShown, rowLimit);
    for (int i = 0; i < m_rowsShown; ++i) {
        Parameter& p = *m_parameters[static_cast<std::size_t>(i)];
        p.InsertIntoView(rows, parent, p.GetImageIndex(), p.GetImageIndex(), showIndex);
    }
    return parent;
}

void ObjectWithParameters::FillRemainingRows(TreeList::TreeRows& rows, TreeList::Item parent, bool showIndex) {
    for (std::size_t i = static_cast<std::size_t>(std::max(m_rowsShown, 0)); i < m_parameters.size(); ++i) {
        Parameter& p = *m_parameters[i];
        p.InsertIntoView(rows, parent, p.GetImageIndex(), p.GetImageIndex(), showIndex);
    }
    m_rowsShown = static_cast<int>(m_parameters.size());
}

void ObjectWithParameters::UpdateBranchRow(TreeList::TreeRows& rows, TreeList::Item row, bool showIndex) {
    if (!row) return;
    int index = GetLinearIndex();
    if (index >= 0) rows.SetItemText(row, 1, showIndex ? Text::Format("(%i)", index) : std::string());
    auto* object = dynamic_cast<ObjectWithParameters*>(rows.GetItemObject(row));
    if (object && object->IsBranch())
        rows.SetItemColor(row, rows.BranchHasMismatch(*object) ? TreeList::Colours::Red : TreeList::Colours::Black,
                          false);
}

// ---- linear index ----

int ObjectWithParameters::GetLinearIndex() {
    if (m_parameters.empty()) return m_linearIndex;
    // While the index is -1 it is taken from the first indexed parameter and kept. Later calls
    // compare the indexed parameters with it and show one warning for each that differs, so this
    // getter can open message boxes.
    if (m_linearIndex == -1) {
        for (const auto& p : m_parameters) {
            if (p->m_indexed) {
                m_linearIndex = p->m_linearIndex;
                return m_linearIndex;
            }
        }
        return -1;
    }
    for (const auto& p : m_parameters) {
        if (p->m_indexed && p->m_linearIndex != m_linearIndex)
            AppContext::Instance().Ui().MessageBox(
                "Параметр '" + p->m_name + "' (" + p->m_comment + ") имеет подозрительный линейный индекс.",
                "Предупреждение", Mb::IconWarning);
    }
    return m_linearIndex;
}

void ObjectWithParameters::SetLinearIndex(int index) {
    // Parameters that are not indexed keep their own number; the container takes the new one even
    // when it holds no indexed parameter.
    for (const auto& p : m_parameters)
        if (p->m_indexed) p->m_linearIndex = index;
    m_linearIndex = index;
}

// ---- state ----

int ObjectWithParameters::GetChangeState() const {
    for (const auto& p : m_parameters)
        if (p->IsChanged()) return 2;
    return 0;
}

// Returns the values and attributes to the state of a fresh parameter, while type, comment and
// initial value stay.
void ObjectWithParameters::ResetValues() {
    for (const auto& p : m_parameters) {
        p->m_value = Resources::String(kStringNoData);
        p->m_errorText.clear();
        p->m_editAttr = 1;
        p->m_ownerAttr = 0;
        p->ClearChangeFlags();
    }
}

void ObjectWithParameters::ClearChangeFlags() {
    for (const auto& p : m_parameters) p->ClearChangeFlags();
}

bool ObjectWithParameters::HasExchangeErrors(bool anyNote) const {
    const std::string& note = Resources::String(kStringCompareNote);
    // With anyNote false, a text that begins with the comparison note is passed over, so a mere
    // difference found by a comparison is not reported as an error.
    for (const auto& p : m_parameters)
        if (!p->m_errorText.empty() && (anyNote || !p->m_errorText.starts_with(note))) return true;
    return false;
}
