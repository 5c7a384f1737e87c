#include "app/MainWindowStart.h"

#include <gtest/gtest.h>

namespace {
using O = CommandLineOptions;
using Show = MainWindowStart::Show;
constexpr std::uint8_t kAll = O::HasX | O::HasY | O::HasW | O::HasH;
}  // namespace

TEST(MainWindowStart, PlacementFromTheGeometry) {
    struct Case {
        const char* what;
        CommandLineOptions options;
        Show show;
        bool locked;
    };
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

TEST(MainWindowStart, ConverterAutoReadAndBatchCommand) {
    using C = MainWindowStart::Command;
    struct Case {
        const char* what;
        CommandLineOptions options;
        std::optional<int> converter;
        std::optional<bool> autoRead;
        C command;
    };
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
