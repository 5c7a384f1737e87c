// The main menu, the accelerators and the toolbar of the main window as data; the frame builds its widgets
// from them.
#pragma once

#include <span>

namespace MainMenuTable {

// One row of the main menu, in menu order. Level 0 rows are the menu bar's entries, level 1 the items of
// their drop-down menus, level 2 the items of a drop-down inside one.
struct Row {
    static constexpr int kPopup = -1;
    static constexpr int kSeparator = 0;
    int level;
    int id;  // the command, kPopup for an entry that opens a drop-down, kSeparator for a separator
    const char* text;
};

struct Accelerator {
    const char* keys;  // in QKeySequence's portable form
    int command;
};

std::span<const Row> Menu();
// Every accelerator, including those of commands without a handler.
std::span<const Accelerator> Accelerators();
// The toolbar's buttons in order, kSeparator between groups.
std::span<const int> ToolbarButtons();

// The number of a drop-down item's icon: 0 none, n the picture n - 1 of the menu icons.
int MenuIconIndex(int command);
inline constexpr int kMenuIconCount = 22;

// Commands that have a handler somewhere in the program; accelerators of the others do nothing, so their
// keys are left to the widget that has the focus.
bool HasHandler(int command);

}  // namespace MainMenuTable
