// The program tells the device types apart by registers 1-3 (and, for the older types, by register
// 0x0107): the emulator must answer each type with exactly the bytes that identification keys on.
#include <gtest/gtest.h>

#include <array>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

struct IdentityCase {
    const char* type;
    std::array<uint8_t, 6> name;  // the answer's bytes; bytes that nothing reads are 0xAA here
    int register0107;             // -1: not looked at
};

bool Matches(const std::array<uint8_t, 6>& expected, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < 6; ++i) {
        const uint8_t actual = uint8_t(i % 2 ? words[i / 2] & 0xFF : words[i / 2] >> 8);
        if (expected[i] != 0xAA && expected[i] != actual) return false;
    }
    return true;
}

}  // namespace

TEST(Identification, EachTypeAnswersTheBytesItIsKnownBy) {
    const IdentityCase cases[] = {
        {"zef10", {'Z', 'E', 'F', '1', '0', 0x00}, -1},
        {"zef100", {'Z', 'E', 'F', '1', '0', '0'}, -1},
        {"zef10old", {0x56, 0xBD, 0xAA, 0xAA, 0xAA, 0xAA}, 0xFFEC},
        {"zef100old", {0x56, 0xBD, 0xAA, 0xAA, 0xAA, 0xAA}, 0xFFD8},
        {"QVP01", {'Q', 'V', 'P', '0', '1', 0x00}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EmulatorProcess emulator({"--type", c.type});
        ModbusMaster master(emulator.Path());
        std::vector<uint16_t> words;
        ASSERT_EQ(master.Read(0x0001, 3, words), 0);
        EXPECT_TRUE(Matches(c.name, words)) << std::hex << words[0] << " " << words[1] << " " << words[2];
        if (c.register0107 >= 0) {
            ASSERT_EQ(master.Read(0x0107, 1, words), 0);
            EXPECT_EQ(words[0], c.register0107);
        }
    }
}

TEST(Identification, NameCannotBeWritten) {
    EmulatorProcess emulator;
    ModbusMaster master(emulator.Path());
    EXPECT_EQ(master.WriteMany(0x0001, {0x4142, 0x4344, 0x4546}), EMBXILADD);
    std::vector<uint16_t> words;
    ASSERT_EQ(master.Read(0x0001, 3, words), 0);
    EXPECT_EQ(words[0], 0x5A45);
}
