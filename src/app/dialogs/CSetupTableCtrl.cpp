/*
 * Stores an ended edit in the cell's parameter and then shows what the parameter holds.
 */
#include "CSetupTableCtrl.h"

#include "DeviceAddress.h"

#include "model/Parameter.h"
#include "model/Text.h"

namespace myClass {

CSetupTableCtrl::CSetupTableCtrl(QWidget* parent) : CTableCtrl(parent) { SetCellAdapter(&m_adapter); }

void CSetupTableCtrl::OnEndEdit(const std::string& text) {
    const int row = GetEditRow();
    const int column = GetEditColumn();
    if (row < 0 || column < 0) return;
    auto* parameter = dynamic_cast<Parameter*>(GetCellObject(row, column));
    if (!parameter) return;
    const bool address = Text::EqualsNoCase(parameter->m_name, "Addr");
    // The address is checked first, so an unusable one never reaches the parameter.
    const bool stored = (!address || PreStart::UsableDeviceAddress(text)) && m_adapter.SetValueFromText(*parameter, text);
    // Showing m_value and not the typed text restores the old value after a refusal and shows the
    // stored form after a success.
    SetItemText(row, column, parameter->m_value);
    if (stored) emit ValueChanged(row);
}

int CSetupTableCtrl::FindRow(const ModelObject* object) const {
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetCellObject(row, 0) == object) return row;
    return -1;
}

}  // namespace myClass
