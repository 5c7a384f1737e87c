/*
 * Turns the parsed options into a plain description of how the main window starts, and can then
 * fit a placed window onto the screens. Settings that were not given keep their defaults or stay
 * empty.
 */
#include "MainWindowStart.h"

#include <algorithm>

MainWindowStart MainWindowStart::FromOptions(const CommandLineOptions& o) {
    using G = CommandLineOptions::Geometry;
    using F = CommandLineOptions::Flag;
    using M = CommandLineOptions::Mode;
    MainWindowStart start;

    const bool hasW = o.geometry & G::HasW, hasH = o.geometry & G::HasH;
    const bool hasX = o.geometry & G::HasX, hasY = o.geometry & G::HasY;
    // The order of the tests matters: two zero sizes mean minimised even when x and y are given.
    if (!hasW || !hasH) {
        start.show = Show::Normal;
    } else if (o.w == 0 && o.h == 0) {
        start.show = Show::Minimised;
    } else if (!hasX || !hasY) {
        start.show = Show::Maximised;
    } else {
        start.show = Show::Placed;
        start.x = o.x;
        start.y = o.y;
        start.w = o.w;
        start.h = o.h;
        start.placementLocked = true;
    }

    if (o.rs485 == 2) start.converterMode = 1;
    else if (o.rs485 == 1 || o.rs485 == 3) start.converterMode = 0;

    if (o.modes & M::AutoReadOn) start.autoRead = true;
    else if (o.modes & M::AutoReadOff) start.autoRead = false;

    start.batch = o.IsBatch();
    if (start.batch) {
        if (o.flags & F::Write) start.batchCommand = WriteAll;
        else if (o.flags & F::Calibrate) start.batchCommand = Calibrate;
        else if (o.flags & F::Read) start.batchCommand = ReadAll;
    }
    return start;
}

void MainWindowStart::ClampTo(const Area& screens) {
    if (show != Show::Placed) return;
    // The size is settled first because the furthest allowed position depends on it.
    w = std::clamp(w, 0, std::max(screens.w, 0));
    h = std::clamp(h, 0, std::max(screens.h, 0));
    // In 64 bits: the command line's numbers reach the ends of the 32-bit range.
    const auto along = [](std::int32_t at, std::int32_t size, std::int32_t start, std::int32_t length) {
        const long long last = static_cast<long long>(start) + length - size;
        // A window 800 wide asked for at 1500 on an area from 0 to 1920 moves to 1120. The inner
        // max keeps the bounds in order, as std::clamp requires, when the length is negative.
        return static_cast<std::int32_t>(std::clamp<long long>(at, start, std::max<long long>(last, start)));
    };
    x = along(x, w, screens.x, screens.w);
    y = along(y, h, screens.y, screens.h);
}
