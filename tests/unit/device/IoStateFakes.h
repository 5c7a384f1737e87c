// The two parts of the I/O state window that a device model fills, as recording fakes.
#pragma once

#include "devices/IoStateView.h"

#include <string>
#include <vector>

// A grid that records what the model puts into it, cell by cell.
struct RecordingTable : BaseDevice::IoStateTable {
    // Equality goes member by member, so a recorded cell can be compared whole, flags included.
    struct Cell {
        int row, column;
        std::string text;
        unsigned flags;
        bool operator==(const Cell&) const = default;
    };
    void SetFullRowSelectAndInfoTips() override { styled = true; }
    // A fixed width, so that column widths worked out from it are the same in each run.
    int ClientWidth() const override { return 302; }
    void AddColumn(const std::string& title, int width) override {
        columns.push_back(title + ":" + std::to_string(width));
    }
    // Only the widths are kept, in call order; the column number is dropped.
    void SetColumnWidth(int, int width) override { widths.push_back(width); }
    // The result is the position in order of adding, not the index asked for: a first call with
    // index 5 records "5=text" and returns 0.
    int AddRow(int index, const std::string& text) override {
        rows.push_back(std::to_string(index) + "=" + text);
        return static_cast<int>(rows.size()) - 1;
    }
    void SetRowObject(int row, Parameter* parameter, unsigned flags) override {
        objects.push_back({row, parameter, flags});
    }
    void SetCell(int row, int column, const std::string& text, unsigned flags) override {
        cells.push_back({row, column, text, flags});
    }

    bool styled = false;
    std::vector<std::string> columns, rows;
    std::vector<int> widths;
    struct Object {
        int row;
        Parameter* parameter;
        unsigned flags;
        bool operator==(const Object&) const = default;
    };
    std::vector<Object> objects;
    std::vector<Cell> cells;
};

// The indicators of the window over the rows of its inputs grid.
struct RecordingIndicators : BaseDevice::IoStateIndicators {
    int InputRowCount() const override { return static_cast<int>(inputRows.size()); }
    // The row is not range-checked here, so it must lie from 0 to InputRowCount() - 1.
    Parameter* InputRowParameter(int row) const override { return inputRows[static_cast<std::size_t>(row)]; }
    int IndicatorCount() const override { return static_cast<int>(texts.size()); }
    std::string IndicatorText(int indicator) const override { return texts[static_cast<std::size_t>(indicator)]; }
    void SetIndicatorText(int indicator, const std::string& text) override {
        texts[static_cast<std::size_t>(indicator)] = text;
    }
    void RedrawIndicator(int indicator) override { redrawn.push_back(indicator); }

    // Borrowed pointers: the parameters must outlive the fake.
    std::vector<Parameter*> inputRows;
    // Its size is the number of indicators. SetIndicatorText assigns into it and never grows it,
    // so it must be sized beforehand.
    std::vector<std::string> texts;
    std::vector<int> redrawn;
};
