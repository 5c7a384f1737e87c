// What the command line asks of the main window once the first document exists: how the window is
// placed, the converter mode, the auto-read check mark and the batch command. Decided here, applied by
// the Qt frame.
#pragma once

#include "model/CommandLineOptions.h"

#include <cstdint>
#include <optional>

struct MainWindowStart {
    enum class Show {
        Normal,     // "w" and "h" not both given
        Minimised,  // both given and both 0
        Maximised,  // both given, not both 0, "x" or "y" missing
        Placed,     // all four given: moved to (x, y), sized w by h, and locked until the batch ends
    };
    // Commands posted to the main window by a batch run.
    enum Command : int { None = 0, ReadAll = 139, WriteAll = 140, Calibrate = 303 };
    // The menu item whose check mark is the auto-read mode.
    static constexpr int kAutoReadItem = 134;

    Show show = Show::Normal;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool placementLocked = false;

    // The device's converter mode (Sio::m_autoConverter): 1 automatic for "off", 0 semi-automatic for
    // "auto" and "on"; none when "rs485" was not given.
    std::optional<int> converterMode;
    // The auto-read check mark; "on" wins over "off".
    std::optional<bool> autoRead;

    bool batch = false;
    // The first of write, calibrate and read; None leaves the batch-done event set.
    Command batchCommand = None;

    static MainWindowStart FromOptions(const CommandLineOptions& options);

    // The area the screens offer, in the coordinates the placement uses.
    struct Area {
        std::int32_t x = 0, y = 0, w = 0, h = 0;
    };
    // A placed window no bigger than the area and lying on it, as near to where it was asked for as that
    // allows; the other ways of showing are left as they are.
    void ClampTo(const Area& screens);
};
