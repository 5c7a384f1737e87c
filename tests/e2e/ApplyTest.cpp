// New network settings are kept when written and taken only when the apply number reaches 0x0011 (or at
// a restart by INIT): the answer to that write still goes out under the old settings.
#include <gtest/gtest.h>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

// Must equal the number given to --apply-number in the first test.
constexpr uint16_t kApply = 43690;

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this function, not the
// test that called it.
void WriteNewSettings(ModbusMaster& master) {
    ASSERT_EQ(master.Write(0x0004, 5), 0);
    ASSERT_EQ(master.Write(0x0005, 19200), 0);
    ASSERT_EQ(master.Write(0x0007, 2), 0);
}

// Used as a probe of whether the device answers under the master's settings: 0 when it does,
// otherwise an error number. The words read are dropped.
int ReadName(ModbusMaster& master) {
    std::vector<uint16_t> words;
    return master.Read(0x0001, 3, words);
}

// Has to repeat the values of WriteNewSettings (19200, 2 and 5), or the second master could not
// reach the switched emulator.
const MasterSetup kNew{19200, 2, 5, 300};

}  // namespace

TEST(Apply, ApplyNumberSwitchesToTheWrittenSettings) {
    EmulatorProcess emulator({"--apply-number", "43690"});
    {
        // The inner scope closes this master before another one opens the same path.
        ModbusMaster old(emulator.Path());
        WriteNewSettings(old);
        EXPECT_EQ(ReadName(old), 0) << "written settings wait for the apply command";
        std::vector<uint16_t> words;
        ASSERT_EQ(old.Read(0x0004, 1, words), 0);
        EXPECT_EQ(words[0], 5) << "the written address reads back before it is applied";
        EXPECT_EQ(old.Write(0x0011, kApply), 0) << "answered under the old settings";
        // Silence is the proof of the switch: the same read succeeded before the apply number was
        // written.
        EXPECT_EQ(ReadName(old), ETIMEDOUT);
    }
    ModbusMaster now(emulator.Path(), kNew);
    EXPECT_EQ(ReadName(now), 0);
}

TEST(Apply, OtherNumbersApplyNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        uint16_t value;
    };
    // Each case must leave the settings alone: a number one too high, the usual number when none
    // was configured, and a guard word sent in place of the apply number.
    const Case cases[] = {
        {"wrong number", {"--apply-number", "43690"}, 43691},
        {"no apply number set", {}, 43690},
        {"the guard word", {"--apply-number", "43690", "--guard-word", "12345"}, 12345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorProcess emulator(c.options);
        ModbusMaster master(emulator.Path());
        WriteNewSettings(master);
        const int error = master.Write(0x0011, c.value);
        // The device may accept the write or refuse the value; the test allows both, because what
        // counts is that the old settings still work afterwards.
        EXPECT_TRUE(error == 0 || error == EMBXILVAL) << ErrorName(error);
        EXPECT_EQ(ReadName(master), 0) << "the old settings stay";
    }
}

TEST(Apply, InitRestartsWithTheWrittenSettings) {
    EmulatorProcess emulator;
    {
        ModbusMaster old(emulator.Path());
        WriteNewSettings(old);
        // No apply number is configured here, so only this restart can have brought the new
        // settings into force.
        EXPECT_EQ(old.Write(0x0000, 0), 0);
        EXPECT_EQ(ReadName(old), ETIMEDOUT);
    }
    ModbusMaster now(emulator.Path(), kNew);
    EXPECT_EQ(ReadName(now), 0);
}
