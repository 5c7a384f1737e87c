#include "model/ExitStatus.h"

#include <gtest/gtest.h>

TEST(ExitCode, TwoHundredPlusTheLowestBitSet) {
    struct Case {
        std::uint32_t status;
        int code;
    };
    const Case cases[] = {
        {0, 0},        // nothing recorded: the ordinary code
        {0x01, 200},   {0x02, 201}, {0x04, 202}, {0x08, 203},  {0x10, 204},  {0x20, 205},
        {0x40, 206},   {0x80, 207}, {0x100, 208}, {0x200, 209},
        {0x06, 201},   // the lowest bit decides
        {0x400, 210},  {0x800, 211}, {0x1000, 212}, {0x2000, 213}, {0x4000, 214}, {0x8000, 215},
        {0x10000, 216}, {0x20000, 217},
        {0x60, 205},   {0x180, 207}, {0x3FF, 200},
        {0x2402, 201},  // a batch failure added to the port that did not open keeps 201
        {0x40000, 0},  // no cause has this bit
        {0x80040000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ExitStatus::ExitCode(c.status, 0), c.code);
    }
    EXPECT_EQ(ExitStatus::ExitCode(0, 3), 3);
    EXPECT_EQ(ExitStatus::ExitCode(0x20, 3), 205);
}
