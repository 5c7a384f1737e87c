// The rows a module shows under its status parameter: one bit of the status word each, with its name and
// the texts for the bit set and clear.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace BaseDevice {

struct StatusBitRow {
    const char* name;
    unsigned bit;
    const char* set;
    const char* clear;
};

// The name of row `row`; none past the last, so the tree stops adding rows there.
inline std::optional<std::string> StatusBitName(std::span<const StatusBitRow> rows, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
    return rows[static_cast<std::size_t>(row)].name;
}

// The text of row `row` for the 32-bit status word; empty past the last row.
inline std::string StatusBitText(std::span<const StatusBitRow> rows, int row, int status) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
    const StatusBitRow& r = rows[static_cast<std::size_t>(row)];
    return static_cast<unsigned>(status) & r.bit ? r.set : r.clear;
}

}  // namespace BaseDevice
