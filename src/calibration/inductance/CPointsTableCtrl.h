// The point table of the mutual-inductance wizard: 21 rows, one per point of the characteristic, with the
// number, the inductance the device takes as that point ('uU.Pn'), the physical quantity there, and on
// the measuring page a button that has the device measure the row's inductance. The count of points
// decides which rows are enabled and written; the rows and their objects live as long as the table.
#pragma once

#include "controls/grid/CSetupTableCtrl.h"

#include <functional>
#include <vector>

class Parameter;

namespace myClass {

class CPointsTableCtrl : public CSetupTableCtrl {
    Q_OBJECT
public:
    static constexpr int kInductanceColumn = 1;
    static constexpr int kQuantityColumn = 2;
    static constexpr int kMeasureColumn = 3;

    // Called with the row whose measure button was pressed and the row's measuring object.
    using Measure = std::function<void(int row, Parameter& measuring)>;

    explicit CPointsTableCtrl(QWidget* parent = nullptr);

    // The columns and the 21 rows with their cell objects, once; with `measuring` the column of measure
    // buttons as well. The widths follow the client width.
    void CreatePoints(bool measuring);
    void FitColumns();
    // Rows from `count` on are disabled, those before enabled.
    void SetPointCount(int count);
    // The rows up to the first disabled one, at most 21.
    int EnabledPointCount() const;
    std::vector<Parameter*> Inductances(int count) const;
    std::vector<const Parameter*> Quantities(int count) const;

    void SetMeasure(Measure measure) { m_measure = std::move(measure); }

    void OnButtonCell(int row, int column) override;
    // The cell's object takes the text as it takes any typed value, six decimals kept; the cell shows the
    // object's value, the old one when the text was refused.
    void OnEndEdit(const std::string& text) override;
    bool ApplyValue(int row, int column, const std::string& text) override;
    // The point numbers stand centred like every other column of the table.
    Qt::Alignment FirstColumnAlignment() const override { return Qt::AlignHCenter; }

private:
    Parameter* CellParameter(int row, int column) const;

    bool m_measuring = false;
    Measure m_measure;
};

}  // namespace myClass
