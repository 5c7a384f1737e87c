// The files around a batch run: the target of a read, the settings and the error log. A run replaces only
// what the user may write, as the save's rules say, and no file that is not a regular one holds it up.
#include "BatchRunSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kPrevious = std::string("\xFF\xFF\x05\x00\x08\x00" "CKRN6Doc\x01", 15) + "what it held before";

bool IsConfiguration(const std::string& bytes) {
    return bytes.starts_with(std::string("\xFF\xFF\x05\x00\x08\x00" "CKRN6Doc", 14));
}

}  // namespace

// A link is followed: its target is replaced (or made) and the link stays. A file the user may not write
// is not replaced, as opening it for writing would fail; the run says so with 209.
TEST_F(BatchRun, AReadReplacesItsTargetOnlyAsTheSaveRulesSay) {
    if (!ZefconfProcess::CanDropWriteOverride())
        GTEST_SKIP() << "the superuser here cannot give up its right to write any file: write protection cannot "
                        "be tried";
    EmulatorProcess emulator({"--type", "zef100"});
    WriteFile(folder.File("protected.zef"), kPrevious);
    chmod(folder.File("protected.zef").c_str(), 0444);
    fs::create_symlink("protected.zef", folder.File("to-protected.zef"));
    fs::create_symlink("made-through-link.zef", folder.File("dangling.zef"));
    fs::create_symlink("no/such/folder/x.zef", folder.File("dangling-nowhere.zef"));
    struct Case {
        const char* target;
        int code;
        const char* file;  // what the target names in the end
        bool saved;        // it holds what was read; else what it held before, or nothing
    };
    const Case cases[] = {
        {"protected.zef", 209, "protected.zef", false},
        {"to-protected.zef", 209, "protected.zef", false},
        {"dangling.zef", 0, "made-through-link.zef", true},
        {"dangling-nowhere.zef", 209, "no/such/folder/x.zef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ZefconfProcess program(folder.Path(), {Port(emulator), "/read", "/close", c.target},
                               ZefconfProcess::Launch{.ordinaryWriteRights = true});
        EXPECT_EQ(program.Wait(), c.code);
        const std::string bytes = ReadFile(folder.File(c.file));
        if (c.saved) {
            EXPECT_TRUE(IsConfiguration(bytes));
        } else {
            EXPECT_TRUE(!fs::exists(folder.File(c.file)) || bytes == kPrevious) << c.file << " was changed";
        }
        if (c.target != std::string(c.file)) {
            EXPECT_TRUE(fs::is_symlink(folder.File(c.target))) << "the link went";
        }
    }
    struct stat info {};
    ASSERT_EQ(stat(folder.File("protected.zef").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// A FIFO with no writer holds up whoever opens it to read, one with no reader whoever opens it to write.
// The settings and the error log are taken from regular files only: the run says so and goes on without
// them, and the FIFO stays as it is.
TEST_F(BatchRun, AFifoInPlaceOfTheSettingsOrTheErrorLogHoldsNothingUp) {
    EmulatorProcess emulator({"--type", "zef100"});
    fs::create_directories(folder.File("config/KESMAR"));
    struct Case {
        const char* fifo;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"config/KESMAR/ZEF.conf", {}},
        {"config/KESMAR/Devices.conf", {}},
        {"config/KESMAR/Configurator.conf", {}},
        {"errors.fifo", {"/elog:errors.fifo"}},
    };
    const std::string errors = folder.File("errors.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        const std::string fifo = folder.File(c.fifo);
        // In place of what the runs before made.
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        std::vector<std::string> arguments{Port(emulator), "/read", "/close", "out.zef"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ZefconfProcess program(folder.Path(), arguments, ZefconfProcess::Launch{.errorFile = errors});
        EXPECT_EQ(program.Wait(30), 0) << "-1: still running after 30 s";
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_NE(ReadFile(errors).find(fs::path(c.fifo).filename().string()), std::string::npos)
            << "no message names it: " << ReadFile(errors);
        EXPECT_TRUE(IsConfiguration(ReadFile(folder.File("out.zef"))));
        fs::remove(fifo);
        fs::remove(folder.File("out.zef"));
    }
}

// A stored port setting the command line would refuse makes every run fail, and written back as it was
// (a negative number as a huge one) it stays. It is said once, its default is used, and the default is
// what the run stores.
TEST_F(BatchRun, AStoredPortSettingOutOfRangeIsReplacedByItsDefault) {
    EmulatorProcess emulator({"--type", "zef100"});
    struct Case {
        const char* stored;
        const char* name;
        const char* byDefault;
    };
    const Case cases[] = {
        {"baud_rate=-9600", "baud_rate", "9600"}, {"byte_size=0", "byte_size", "8"},
        {"byte_size=99", "byte_size", "8"},       {"stop_bits=9", "stop_bits", "1"},
        {"address=-1", "address", "16"},          {"address=4294967295", "address", "16"},
    };
    const std::string errors = folder.File("errors.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettings(std::string(c.stored) + "\n");
        ZefconfProcess program(folder.Path(), {Port(emulator), "/read", "/close", "out.zef"},
                               ZefconfProcess::Launch{.errorFile = errors});
        EXPECT_EQ(program.Wait(), 0);
        const std::string said = ReadFile(errors);
        const auto first = said.find(c.name);
        EXPECT_NE(first, std::string::npos) << "nothing said: " << said;
        EXPECT_EQ(said.find(c.name, first + 1), std::string::npos) << "said more than once: " << said;
        EXPECT_EQ(IniValue(Settings(), c.name), c.byDefault);
    }
}
