// The two parts of the input/output-state window that a device model fills: the grid of values and the row
// of indicators. The application implements them on its widgets.
#pragma once

#include <string>

class Parameter;

namespace BaseDevice {

// A rectangle in dialog units.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

class IoStateTable {
public:
    enum CellFlags : unsigned { CellReadOnly = 0x01, CellButton = 0x02 };

    virtual ~IoStateTable() = default;
    // Full-row selection and tooltips on the cells.
    virtual void SetFullRowSelectAndInfoTips() = 0;
    virtual int ClientWidth() const = 0;
    // A centred column at the end.
    virtual void AddColumn(const std::string& title, int width) = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    // A row for the value of index `index`, whose first cell shows `text`; returns the row's number.
    virtual int AddRow(int index, const std::string& text) = 0;
    virtual void SetRowObject(int row, Parameter* parameter, unsigned flags) = 0;
    virtual void SetCell(int row, int column, const std::string& text, unsigned flags) = 0;
};

class IoStateIndicators {
public:
    virtual ~IoStateIndicators() = default;
    // The rows of the window's inputs grid and the parameter of a row's first cell (null for none): models
    // whose indicators show the values of the input rows read them here.
    virtual int InputRowCount() const { return 0; }
    virtual Parameter* InputRowParameter(int /*row*/) const { return nullptr; }
    virtual int IndicatorCount() const = 0;
    virtual std::string IndicatorText(int indicator) const = 0;
    virtual void SetIndicatorText(int indicator, const std::string& text) = 0;
    virtual void RedrawIndicator(int indicator) = 0;
};

}  // namespace BaseDevice
