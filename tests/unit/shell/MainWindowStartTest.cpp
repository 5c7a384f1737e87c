/*
 * Checks how command-line options become the main window's start settings: how it is shown and
 * where, the converter mode, auto-read and one batch command. FromOptions works these out without
 * a window, so the tests are tables of options and expected results. ClampTo is a second step on
 * that result, because it needs the area of the screens, which the options do not hold.
 */
#include "app/MainWindowStart.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using O = CommandLineOptions;
using Show = MainWindowStart::Show;
// These bits tell which values were given; a 0 with its bit set differs from a value left out.
constexpr std::uint8_t kAll = O::HasX | O::HasY | O::HasW | O::HasH;
}  // namespace

TEST(MainWindowStart, PlacementFromTheGeometry) {
    struct Case {
        const char* what;
        CommandLineOptions options;
        Show show;
        bool locked;
    };
    // Width and height decide first. Unless both are given, the window is normal; given as 0 and 0
    // it is minimised, even with x and y; otherwise having both x and y makes it placed, and
    // lacking one makes it maximised. So w 800 with h 0 and no position is maximised.
    const Case cases[] = {
        {"nothing given", {}, Show::Normal, false},
        {"w without h", {.geometry = O::HasW, .w = 800}, Show::Normal, false},
        {"x, y and w", {.geometry = O::HasX | O::HasY | O::HasW, .x = 1, .y = 2, .w = 800}, Show::Normal, false},
        {"w 0 and h 0", {.geometry = O::HasW | O::HasH}, Show::Minimised, false},
        {"all four with w 0 and h 0", {.geometry = kAll, .x = 10, .y = 20}, Show::Minimised, false},
        {"w and h without x and y", {.geometry = O::HasW | O::HasH, .w = 800, .h = 600}, Show::Maximised, false},
        {"w and h without y", {.geometry = O::HasX | O::HasW | O::HasH, .w = 800, .h = 600}, Show::Maximised, false},
        {"h 0 alone is not minimised", {.geometry = O::HasW | O::HasH, .w = 800}, Show::Maximised, false},
        {"all four", {.geometry = kAll, .x = 10, .y = 20, .w = 800, .h = 600}, Show::Placed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MainWindowStart start = MainWindowStart::FromOptions(c.options);
        EXPECT_EQ(start.show, c.show);
        EXPECT_EQ(start.placementLocked, c.locked);
        if (c.show == Show::Placed) {
            EXPECT_EQ(start.x, 10);
            EXPECT_EQ(start.y, 20);
            EXPECT_EQ(start.w, 800);
            EXPECT_EQ(start.h, 600);
        }
    }
}

TEST(MainWindowStart, APlacedWindowIsClampedToTheScreens) {
    struct Case {
        const char* what;
        std::int32_t x, y, w, h;
        std::int32_t toX, toY, toW, toH;
    };
    // Screens of 1920 by 1080 beginning at (100, 50).
    const MainWindowStart::Area screens{100, 50, 1920, 1080};
    // The results follow from limiting the size first and then moving the window until its far
    // edge fits. For 800 by 600 at (2000, 1100) the right edge is 100 + 1920 = 2020, so x becomes
    // 2020 - 800 = 1220, and y becomes 1130 - 600 = 530. In the 32-bit row x + w does not fit in
    // 32 bits, so that sum must not be formed in the fields' own type.
    const Case cases[] = {
        {"inside: as asked", 200, 100, 800, 600, 200, 100, 800, 600},
        {"the whole area", 100, 50, 1920, 1080, 100, 50, 1920, 1080},
        {"bigger than the screens", 0, 0, 100000, 100000, 100, 50, 1920, 1080},
        {"beyond the right and bottom edges", 2000, 1100, 800, 600, 1220, 530, 800, 600},
        {"before the left and top edges", -500, -20, 800, 600, 100, 50, 800, 600},
        {"the ends of the 32-bit range", INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 100, 50, 1920, 1080},
        {"negative sizes", 300, 300, -5, INT32_MIN, 300, 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowStart start = MainWindowStart::FromOptions({.geometry = kAll, .x = c.x, .y = c.y, .w = c.w, .h = c.h});
        ASSERT_EQ(start.show, Show::Placed);
        start.ClampTo(screens);
        EXPECT_EQ(start.x, c.toX);
        EXPECT_EQ(start.y, c.toY);
        EXPECT_EQ(start.w, c.toW);
        EXPECT_EQ(start.h, c.toH);
        EXPECT_TRUE(start.placementLocked);
    }
    // Without a placement nothing is clamped.
    MainWindowStart maximised = MainWindowStart::FromOptions({.geometry = O::HasW | O::HasH, .w = 100000, .h = 100000});
    maximised.ClampTo(screens);
    EXPECT_EQ(maximised.show, Show::Maximised);
}

TEST(MainWindowStart, ConverterAutoReadAndBatchCommand) {
    using C = MainWindowStart::Command;
    struct Case {
        const char* what;
        CommandLineOptions options;
        std::optional<int> converter;
        std::optional<bool> autoRead;
        C command;
    };
    // An empty optional means that no option chose the setting. On wins over off for auto-read,
    // and of several batch commands just one is kept, in the order write, calibrate, read.
    const Case cases[] = {
        {"nothing", {}, {}, {}, C::None},
        {"rs485 off: automatic", {.flags = O::Batch, .rs485 = 2}, 1, {}, C::None},
        {"rs485 auto: semi-automatic", {.flags = O::Batch, .rs485 = 1}, 0, {}, C::None},
        {"rs485 on: semi-automatic", {.flags = O::Batch, .rs485 = 3}, 0, {}, C::None},
        {"autoread on wins", {.flags = O::Batch, .modes = O::AutoReadOn | O::AutoReadOff}, {}, true, C::None},
        {"silent turns auto-read off", {.flags = O::Batch, .modes = O::AutoReadOff | O::Silent}, {}, false, C::None},
        {"write first", {.flags = O::Batch | O::Write | O::Read | O::Calibrate}, {}, {}, C::WriteAll},
        {"then calibrate", {.flags = O::Batch | O::Read | O::Calibrate}, {}, {}, C::Calibrate},
        {"then read", {.flags = O::Batch | O::Read}, {}, {}, C::ReadAll},
        {"no command without batch mode", {.flags = O::Write}, {}, {}, C::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MainWindowStart start = MainWindowStart::FromOptions(c.options);
        EXPECT_EQ(start.converterMode, c.converter);
        EXPECT_EQ(start.autoRead, c.autoRead);
        EXPECT_EQ(start.batchCommand, c.command);
        EXPECT_EQ(start.batch, (c.options.flags & O::Batch) != 0);
    }
}
