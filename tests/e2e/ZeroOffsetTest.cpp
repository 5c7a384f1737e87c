// Zero adjustment: the measured values are the sensor's plus the zero offsets, and the offsets are
// written only between the guard word in 0x00FF and the guard word in 0x0011.
#include <gtest/gtest.h>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

// Must equal the --guard-word option given to the emulators below, or the protected writes are
// refused.
constexpr uint16_t kGuard = 12345;

struct Sensor {
    const char* name;
    uint16_t offset;
    uint16_t measured;
    // The value before any offset. 2460 comes from the --temperature option; no humidity is
    // passed, so 4550 is the emulator's own default.
    int sensorHundredths;  // --temperature 24.6 / --humidity 45.5
};

const Sensor kSensors[] = {
    {"temperature", 0x00A2, 0x0102, 2460},
    {"humidity", 0x00A5, 0x0103, 4550},
};

// The register is unsigned on the line, and the cast restores the sign: an offset of -100 arrives
// as 65436.
int16_t Measured(ModbusMaster& master, uint16_t address) {
    std::vector<uint16_t> words;
    EXPECT_EQ(master.Read(address, 1, words), 0);
    return int16_t(words[0]);
}

// The order matters: 0x00FF opens the write, the offset follows, and 0x0011 closes it. An ASSERT
// that fails here leaves this helper, not the test that called it.
void ProtectedWrite(ModbusMaster& master, uint16_t address, int16_t value) {
    ASSERT_EQ(master.Write(0x00FF, kGuard), 0);
    ASSERT_EQ(master.Write(address, uint16_t(value)), 0);
    ASSERT_EQ(master.Write(0x0011, kGuard), 0);
}

}  // namespace

TEST(ZeroOffset, OffsetIsAddedToTheMeasuredValue) {
    EmulatorProcess emulator({"--guard-word", "12345", "--temperature", "24.6"});
    ModbusMaster master(emulator.Path());
    for (const auto& s : kSensors) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Measured(master, s.measured), s.sensorHundredths);
        ProtectedWrite(master, s.offset, 20);
        // A new offset replaces the old one and does not add to it, so each expectation starts
        // from the sensor's own value.
        EXPECT_EQ(Measured(master, s.measured), s.sensorHundredths + 20);
        // The adjustment's own example: measured 2480 with offset 20, entry 25 gives offset 40.
        ProtectedWrite(master, s.offset, int16_t(20 + 2500 - Measured(master, s.measured)));
        // Temperature: 20 + 2500 - 2480 = 40, and 2460 + 40 = 2500. Humidity: 20 + 2500 - 4570 =
        // -2050, and 4550 - 2050 = 2500.
        EXPECT_EQ(Measured(master, s.measured), 2500);
        ProtectedWrite(master, s.offset, -100);
        EXPECT_EQ(Measured(master, s.measured), s.sensorHundredths - 100);
        EXPECT_EQ(Measured(master, s.offset), -100) << "the offset reads back";
    }
}

TEST(ZeroOffset, OffsetIsRefusedOutsideAProtectedWrite) {
    EmulatorProcess emulator({"--guard-word", "12345", "--apply-number", "43690"});
    ModbusMaster master(emulator.Path());
    EXPECT_EQ(master.Write(0x00A2, 50), EMBXSFAIL) << "no guard word yet";
    EXPECT_EQ(master.Write(0x00FF, kGuard + 1), EMBXILVAL) << "wrong guard word";
    // The refused guard word has opened nothing, so the offset is still turned away.
    EXPECT_EQ(master.Write(0x00A2, 50), EMBXSFAIL);
    ProtectedWrite(master, 0x00A2, 50);
    EXPECT_EQ(master.Write(0x00A5, 50), EMBXSFAIL) << "the closing guard word ends the protected write";
    EXPECT_EQ(Measured(master, 0x00A2), 50);
    EXPECT_EQ(Measured(master, 0x00A5), 0);
}

TEST(ZeroOffset, WithoutGuardWordTheOffsetsAreOpen) {
    EmulatorProcess emulator;
    ModbusMaster master(emulator.Path());
    // No --guard-word option was given, so the write needs no opening. The -30 goes out as 65506.
    EXPECT_EQ(master.Write(0x00A5, uint16_t(-30)), 0);
    EXPECT_EQ(Measured(master, 0x0103), 4550 - 30);
}

TEST(ZeroOffset, DewPointFollowsTheCorrectedValues) {
    EmulatorProcess emulator({"--type", "zef100", "--temperature", "20", "--humidity", "50"});
    ModbusMaster master(emulator.Path());
    const int before = Measured(master, 0x0104);
    EXPECT_NEAR(before, 930, 10);  // 9.3 degrees C at 20 degrees C and 50 %
    ASSERT_EQ(master.Write(0x00A5, 2000), 0);  // 70 %
    EXPECT_GT(Measured(master, 0x0104), before);
}
