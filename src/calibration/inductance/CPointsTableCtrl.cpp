#include "CPointsTableCtrl.h"

#include "InductanceCalibration.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <array>

namespace myClass {

namespace {

constexpr const char* kMeasureText = "Измерение";

}  // namespace

CPointsTableCtrl::CPointsTableCtrl(QWidget* parent) : CSetupTableCtrl(parent) {}

void CPointsTableCtrl::CreatePoints(bool measuring) {
    // Existing columns mean the table is built; a second call would otherwise add them again and
    // replace the cell objects.
    if (GetColumnCount() > 0) return;
    m_measuring = measuring;
    InsertColumn(0, "№", Qt::AlignCenter);
    InsertColumn(kInductanceColumn, "Индуктивность", Qt::AlignCenter);
    InsertColumn(kQuantityColumn, "Физ. величина", Qt::AlignCenter);
    if (measuring) InsertColumn(kMeasureColumn, "", Qt::AlignCenter);
    for (int row = 0; row < CalibrationMI::kMaxPoints; ++row) {
        InsertItem(row, Text::Format("%d", row + 1));
        SetRowData(row, 0, nullptr, CellReadOnly);
        auto inductance = CalibrationMI::MakeInductanceCell(row);
        auto quantity = CalibrationMI::MakeQuantityCell();
        // The texts are taken while the smart pointers still hold the objects: after release()
        // below they are null, and the table owns the objects through CellOwnsObject.
        SetItemText(row, kInductanceColumn, inductance->m_value);
        SetItemText(row, kQuantityColumn, quantity->m_value);
        SetRowData(row, kInductanceColumn, inductance.release(), CellOwnsObject | CellNoHint);
        SetRowData(row, kQuantityColumn, quantity.release(), CellOwnsObject | CellNoHint);
        if (measuring) {
            SetItemText(row, kMeasureColumn, kMeasureText);
            SetRowData(row, kMeasureColumn, CalibrationMI::MakeMeasuringCell().release(), CellOwnsObject | CellButton);
        }
    }
    FitColumns();
}

void CPointsTableCtrl::FitColumns() {
    const int w = GetClientWidth() - 2;
    if (m_measuring) {
        // Tenths of the width, 1 + 3 + 3 + 3: a client width of 702 leaves w = 700 and gives 70,
        // 210, 210 and 210. Integer division rounds down, so the columns never add up to more than
        // w.
        const std::array<int, 4> widths{w / 10, 3 * w / 10, 3 * w / 10, 3 * w / 10};
        SetColumnWidths(widths);
    } else {
        const std::array<int, 3> widths{w / 7, 3 * w / 7, 3 * w / 7};
        SetColumnWidths(widths);
    }
}

void CPointsTableCtrl::SetPointCount(int count) {
    // The mark is kept under column -1, where EnabledPointCount looks for it. A count of 3 enables
    // rows 0 to 2 and disables the rest; values in disabled rows stay and reappear when the count
    // grows.
    for (int row = 0; row < GetItemCount(); ++row) SetCellFlags(row, -1, row >= count ? CellDisabled : 0, CellDisabled);
    viewport()->update();
}

int CPointsTableCtrl::EnabledPointCount() const {
    int count = 0;
    while (count < GetItemCount() && count < CalibrationMI::kMaxPoints && !(GetCellFlags(count, -1) & CellDisabled))
        ++count;
    return count;
}

Parameter* CPointsTableCtrl::CellParameter(int row, int column) const {
    // Null for a cell without an object, such as the number column, and for an object that is not
    // a Parameter.
    return dynamic_cast<Parameter*>(GetCellObject(row, column));
}

// The pointers stay owned by the table and follow the row order, so entry n here belongs with
// entry n of Quantities for the same count.
std::vector<Parameter*> CPointsTableCtrl::Inductances(int count) const {
    std::vector<Parameter*> points;
    for (int row = 0; row < count; ++row) points.push_back(CellParameter(row, kInductanceColumn));
    return points;
}

std::vector<const Parameter*> CPointsTableCtrl::Quantities(int count) const {
    std::vector<const Parameter*> points;
    for (int row = 0; row < count; ++row) points.push_back(CellParameter(row, kQuantityColumn));
    return points;
}

void CPointsTableCtrl::OnButtonCell(int row, int /*column*/) {
    // Without the measuring column there is no object to measure with, and a press does nothing.
    Parameter* measuring = m_measuring ? CellParameter(row, kMeasureColumn) : nullptr;
    if (measuring && m_measure) m_measure(row, *measuring);
}

void CPointsTableCtrl::OnEndEdit(const std::string& text) {
    const int row = GetEditRow();
    const int column = GetEditColumn();
    if (row >= 0 && column >= 0) ApplyValue(row, column, text);
}

bool CPointsTableCtrl::ApplyValue(int row, int column, const std::string& text) {
    Parameter* p = CellParameter(row, column);
    if (!p) return true;
    p->SetValueFromText(text, true);
    // Shows the object's value and not the typed text, so the cell cannot differ from what will be
    // stored.
    SetItemText(row, column, p->m_value);
    return true;
}

}  // namespace myClass
