/*
 * Adds two special cases to the parameter grid, picked by the parameter's name without regard to
 * case: "Port" gets a typable list of ports, "Addr" an address check. OnEndEdit tests the text,
 * stores it through the adapter, rewrites the cell and then signals the change.
 */
#include "CSetupTableCtrl.h"

#include "document/DeviceAddress.h"
#include "model/Parameter.h"
#include "model/Text.h"

namespace myClass {

namespace {

bool IsPort(const ModelObject& object) {
    const auto* p = dynamic_cast<const Parameter*>(&object);
    return p && Text::EqualsNoCase(p->m_name, "Port");
}

}  // namespace

CellEditInfo CSetupTableCtrl::Adapter::Describe(const ModelObject& object) const {
    CellEditInfo info = CParameterCellAdapter::Describe(object);
    info.typable = IsPort(object);
    return info;
}

std::vector<std::string> CSetupTableCtrl::Adapter::DropDownItems(const ModelObject& object) const {
    if (!IsPort(object)) return CParameterCellAdapter::DropDownItems(object);
    return PreStart::PortChoices(ValueText(object), sources);
}

CSetupTableCtrl::CSetupTableCtrl(QWidget* parent) : CTableCtrl(parent) { SetCellAdapter(&m_adapter); }

void CSetupTableCtrl::OnEndEdit(const std::string& text) {
    const int row = GetEditRow();
    const int column = GetEditColumn();
    if (row < 0 || column < 0) return;
    auto* parameter = dynamic_cast<Parameter*>(GetCellObject(row, column));
    if (!parameter) return;
    const bool address = Text::EqualsNoCase(parameter->m_name, "Addr");
    const bool port = IsPort(*parameter);
    const std::string taken = port ? Text::Trim(text) : text;
    // An address must pass its own check and a port must not be blank: "  " is trimmed to "" and
    // refused. Other parameters rely on SetValueFromText alone.
    const bool usable = address ? PreStart::UsableDeviceAddress(taken).has_value() : !port || !taken.empty();
    // Copied now because a successful store replaces m_value, and the old port is needed below.
    const std::string before = parameter->m_value;
    const bool stored = usable && m_adapter.SetValueFromText(*parameter, taken);
    // Runs after a refusal too: a drop-down has already put its text into the cell, and this
    // brings the parameter's value back.
    SetItemText(row, column, parameter->m_value);
    // The port given up stays on offer as well: nothing else may know it.
    if (stored && port) {
        PreStart::RememberTypedPort(before, m_adapter.sources);
        PreStart::RememberTypedPort(taken, m_adapter.sources);
    }
    if (stored) emit ValueChanged(row);
}

int CSetupTableCtrl::FindRow(const ModelObject* object) const {
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetCellObject(row, 0) == object) return row;
    return -1;
}

}  // namespace myClass
