/*
 * Gathers the texts of the included lists into one table sorted by id, built on first use and not
 * changed afterwards. Lookups by id are binary searches over it, while StringCount and StringIdAt
 * walk the same rows by position. Because the rows never move, a reference returned by String
 * stays good until the table is destroyed at program exit.
 */
#include "StringTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace Resources {

namespace {

struct Entry {
    int id;
    const char* text;
};

// Each area of the program keeps its texts in a file of its own under strings/.
constexpr Entry kEntries[] = {
#include "strings/common.inc"
#include "strings/model.inc"
#include "strings/descriptions.inc"
#include "strings/link.inc"
#include "strings/device.inc"
#include "strings/modules.inc"
#include "strings/shell.inc"
#include "strings/view.inc"
#include "strings/dialogs.inc"
};

struct Table {
    std::vector<std::pair<int, std::string>> rows;

    Table() {
        for (const Entry& e : kEntries) rows.emplace_back(e.id, e.text);
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Sorting has put equal ids side by side, so comparing neighbours finds every duplicate.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].first == rows[i - 1].first) {
                // Two texts under one id would make one of them unreachable: refuse to start.
                std::fprintf(stderr, "string table: id %d defined twice\n", rows[i].first);
                std::abort();
            }
        }
    }
};

// A local static is built once even when several threads ask first, and it is ready for callers
// that run during static initialisation.
const Table& TheTable() {
    static const Table table;
    return table;
}

const std::pair<int, std::string>* Find(int id) {
    const auto& rows = TheTable().rows;
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const auto& row, int key) { return row.first < key; });
    return (it != rows.end() && it->first == id) ? &*it : nullptr;
}

}  // namespace

const std::string& String(int id) {
    // A lasting object is needed here because the function returns a reference even for an unknown
    // id.
    static const std::string empty;
    const auto* row = Find(id);
    return row ? row->second : empty;
}

bool HasString(int id) { return Find(id) != nullptr; }

int StringCount() { return static_cast<int>(TheTable().rows.size()); }

// A position outside 0 to StringCount() - 1 throws std::out_of_range; a negative one turns into a
// huge index and throws too.
int StringIdAt(int position) { return TheTable().rows.at(static_cast<std::size_t>(position)).first; }

}  // namespace Resources
