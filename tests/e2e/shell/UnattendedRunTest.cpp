// Batch runs as scripts start them: on a desktop with nobody at it, with a command line that carries a
// value the line cannot use, and with new network settings that the device may not take. A batch run
// never waits for a person and never reaches a device other than the one its settings name.
#include "BatchRunSupport.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class UnattendedOnAScreen : public BatchRun {
protected:
    static void SetUpTestSuite() { s_display = std::make_unique<XvfbDisplay>(); }
    static void TearDownTestSuite() { s_display.reset(); }
    void SetUp() override {
        if (s_display->Name().empty())
            GTEST_SKIP() << "no X server: Xvfb is not installed or did not start (scripts/install-deps installs "
                            "xvfb); a batch run on a screen cannot be tried";
    }
    ZefconfProcess::Launch OnTheScreen() const {
        return {.display = ZefconfProcess::Display::Screen, .screen = s_display->Name()};
    }
    static std::unique_ptr<XvfbDisplay> s_display;
};
std::unique_ptr<XvfbDisplay> UnattendedOnAScreen::s_display;

}  // namespace

// With a display a question would wait for a person for ever: at the end of the run (whether to save the
// document) or after a write that changed the range (whether to read the device again).
TEST_F(UnattendedOnAScreen, ABatchRunEndsWithItsExitCodeAndNobodyAnswering) {
    EmulatorProcess zef100({"--type", "zef100"});
    const std::string good = ReadInto(zef100, "good.zef");
    WriteFile(folder.File("range.zef"), good);
    // The arbitrary range, wide enough for the output scale the file holds.
    EditConfiguration(folder.File("range.zef"), {{"0x0015", "8"}, {"0x0018", "100"}});
    const std::string range = ReadFile(folder.File("range.zef"));
    WriteFile(folder.File("kept.zef"), good);
    // Silent after the name and six parameters.
    EmulatorProcess fallsSilent({"--type", "zef100", "--fault", "silence", "--fault-after", "7"});

    struct Case {
        const char* run;
        std::vector<std::string> arguments;
        int code;
        const char* file;  // a file that must stay byte for byte as it was
        std::string bytes;
    };
    const Case cases[] = {
        {"read whose save fails", {Port(zef100), "/read", "/close", folder.File("no/such/folder/x.zef")}, 209,
         nullptr, {}},
        {"read that fell short", {Port(fallsSilent), "/read", "/close", "kept.zef"}, 213, "kept.zef", good},
        {"write that changed the range", {Port(zef100), "/write", "/close", "range.zef"}, 0, "range.zef", range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        ZefconfProcess program(folder.Path(), c.arguments, OnTheScreen());
        EXPECT_EQ(program.Wait(40), c.code) << "-1: still running after 40 s";
        if (c.file) {
            EXPECT_TRUE(ReadFile(folder.File(c.file)) == c.bytes) << c.file << " was changed";
        }
    }
    EXPECT_TRUE(LogHas(zef100, "rx 10 06 00 15 00 08")) << "the range was not written";
}

// A written address or speed takes effect only when the device applies it. Until then the device answers
// under its old settings, and so must the program, in this run and in the next.
TEST_F(BatchRun, ThePortMovesOnlyWhenTheDeviceAppliedTheNewSettings) {
    struct Case {
        const char* what;
        std::string applyNumber;  // in ZEF.conf; the device takes 43690
        int code;
        std::string address;  // in ZEF.conf afterwards
    };
    const Case cases[] = {
        {"no apply number set: nothing is sent", "", 0, "16"},
        {"the device refuses the apply number", "1234", 213, "16"},
        {"the device applies the settings", "43690", 0, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorProcess emulator({"--type", "zef100", "--apply-number", "43690"});
        WriteSettings(c.applyNumber.empty() ? "" : "apply_number=" + c.applyNumber + "\n");
        ReadInto(emulator, "device.zef");
        EditConfiguration(folder.File("device.zef"), {{"0x0004", "5"}});
        EXPECT_EQ(Run({Port(emulator), "/write", "/close", "device.zef"}), c.code);
        EXPECT_TRUE(LogHas(emulator, "rx 10 06 00 04 00 05")) << "the new address was not written";
        EXPECT_EQ(IniValue(Settings(), "address"), c.address);
        EXPECT_EQ(Run({Port(emulator), "/read", "/close", "again.zef"}), 0) << "the next run lost the device";
    }
}
