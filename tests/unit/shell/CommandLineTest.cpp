/*
 * Feeds argument lists to the command line parser and checks what they leave behind. Parsing
 * writes the options, command file, error log path and exit event into the process-wide
 * AppContext, while the opened file, the shell command and the refusals stay in the returned
 * CmyCommandLineInfo. PlanFirstDocument then turns that result into what the run opens first, or
 * into an immediate end with an exit status. Because AppContext outlives a parse, the tables clear
 * it before each case. Error log and exit event options act during the parse itself, so those
 * tests use real files and a real semaphore. The program folder test at the end stands apart and
 * needs none of this state.
 */
#include "app/CmyCommandLineInfo.h"
#include "app/ProgramFolder.h"

#include "descriptions/ContainerFiles.h"
#include "descriptions/TempFolder.h"

#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <semaphore.h>
#include <unistd.h>
#include <vector>

namespace {

using O = CommandLineOptions;
using Shell = CmyCommandLineInfo::ShellCommand;

// Turns the options into one line of text, so that a single comparison covers these fields and a
// failure prints both sides in full. An option field left out here would go unchecked in the
// tables below.
std::string Describe(const CommandLineOptions& o) {
    return Text::Format("flags=%#x geometry=%#x modes=%#x port='%s' bps=%d parity=%d addr='%s' len=%d sbit='%s' "
                        "alen=%d rs485=%d x=%d y=%d w=%d h=%d",
                        o.flags, o.geometry, o.modes, o.port.c_str(), o.bps, o.parity, o.addr.c_str(), o.len,
                        o.sbit.c_str(), o.alen, o.rs485, o.x, o.y, o.w, o.h);
}

// Puts back the AppContext members that these tests read after a parse. A member that a new option
// writes to has to be cleared here too, or its value carries over into the next case.
void ResetApp() {
    AppContext& app = AppContext::Instance();
    app.m_options.Clear();
    app.m_commandFile.clear();
    app.m_errorLogPath.clear();
    app.m_externalExitEvent.reset();
    app.m_exitStatus = 0;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { ResetApp(); }
    // Clearing again afterwards keeps a parsed option or an open exit event from reaching tests of
    // other fixtures in the same process.
    void TearDown() override { ResetApp(); }

    CmyCommandLineInfo Parse(const std::vector<std::string>& arguments) {
        // The first entry stands for the program name: the case without arguments expects no file,
        // so this entry is not taken for one.
        std::vector<const char*> argv{"zefconf"};
        // Only pointers are stored, so the strings must outlive the parse; they belong to the
        // caller's vector, which does.
        for (const std::string& a : arguments) argv.push_back(a.c_str());
        CmyCommandLineInfo info;
        info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        return info;
    }

    TempFolder folder;
};

}  // namespace

TEST_F(CommandLine, OptionsValuesAndFileArguments) {
    // The log has to lie in the temporary folder, since parsing creates or empties it on the spot.
    // Its path also contains slashes, which shows that a value runs on until a slash followed by
    // an option name, such as "/read".
    const std::string log = folder / "e.log";
    struct Case {
        std::vector<std::string> arguments;
        // Fields that a case does not name keep their defaults, so each case also claims that
        // nothing else was set. With "/bps:abc" only the Batch flag is left: a rejected value
        // still marks the run as batch but does not count as a network setting.
        CommandLineOptions options;
        std::string fileName;  // the file opened at start
        std::string commandFile;
        std::string errorLog;
    };
    // Port numbers count from one and may be hexadecimal: 3 gives ttyS2, and 0x10 is 16 and gives
    // ttyS15, while 0 and 256 give no port. A rate may be hexadecimal as well: 0x2580 is 9600.
    // Option names and keyword values ignore case, but a port name keeps its own. When an option
    // is repeated the later value wins, so odd followed by No ends as parity 3.
    const Case cases[] = {
        {{}, {}, "", "", ""},
        // Paths begin with "/" too: an argument is an option argument only by its first word.
        {{"/home/u/a.zef"}, {}, "/home/u/a.zef", "/home/u/a.zef", ""},
        {{"relative.zef"}, {}, "relative.zef", "relative.zef", ""},
        {{"/"}, {}, "/", "/", ""},
        {{"-write-close"}, {}, "-write-close", "-write-close", ""},
        {{"/write"}, {.flags = O::Write | O::Batch}, "", "", ""},
        {{"-write"}, {.flags = O::Write | O::Batch}, "", "", ""},
        {{"/WRITE/Close"}, {.flags = O::Write | O::Close | O::Batch}, "", "", ""},
        {{"/read/close", "/tmp/Out File.zef"}, {.flags = O::Read | O::Close | O::Batch}, "/tmp/Out File.zef",
         "/tmp/Out File.zef", ""},
        // A "/" followed by no option name is part of what comes before it.
        {{"/write/bogus"}, {.flags = O::Write | O::Batch}, "", "", ""},
        {{"/write//close/"}, {.flags = O::Write | O::Close | O::Batch}, "", "", ""},
        {{"/aply/calibrate"}, {.flags = O::Apply | O::Calibrate | O::Batch}, "", "", ""},
        {{"/test"}, {.flags = O::Batch, .modes = O::Test}, "", "", ""},
        {{"/silent"}, {.flags = O::Batch, .modes = O::AutoReadOff | O::AutoWriteOff | O::Silent}, "", "", ""},
        // Several options in one argument, with paths as values.
        {{"/port:/dev/ttyUSB0/bps:19200/elog:" + log + "/read"},
         {.flags = O::NetworkGiven | O::Batch | O::Read, .port = "/dev/ttyUSB0", .bps = 19200}, "", "", log},
        {{"/elog:\"" + log + "\""}, {.flags = O::Batch}, "", "", log},
        {{"/port:/dev/ttyUSB0//bps:9600"}, {.flags = O::NetworkGiven | O::Batch, .port = "/dev/ttyUSB0", .bps = 9600},
         "", "", ""},
        {{"/PORT:ttyUSB0"}, {.flags = O::NetworkGiven | O::Batch, .port = "ttyUSB0"}, "", "", ""},
        {{"/port:TTYacm1"}, {.flags = O::NetworkGiven | O::Batch, .port = "TTYacm1"}, "", "", ""},
        {{"/port:3"}, {.flags = O::NetworkGiven | O::Batch, .port = "ttyS2"}, "", "", ""},
        {{"/port:0x10"}, {.flags = O::NetworkGiven | O::Batch, .port = "ttyS15"}, "", "", ""},
        {{"/port:0"}, {.flags = O::Batch}, "", "", ""},
        {{"/port:256"}, {.flags = O::Batch}, "", "", ""},
        {{"/port:-1"}, {.flags = O::Batch}, "", "", ""},
        {{"/port:tty/../x"}, {.flags = O::Batch}, "", "", ""},
        {{"/port:"}, {.flags = O::Batch}, "", "", ""},
        {{"/bps:0x2580"}, {.flags = O::NetworkGiven | O::Batch, .bps = 9600}, "", "", ""},
        {{"/bps:abc"}, {.flags = O::Batch}, "", "", ""},
        {{"/bps:-9600"}, {.flags = O::Batch}, "", "", ""},
        {{"/prty:EVEN"}, {.flags = O::NetworkGiven | O::Batch, .parity = 1}, "", "", ""},
        {{"/prty:odd/prty:No"}, {.flags = O::NetworkGiven | O::Batch, .parity = 3}, "", "", ""},
        {{"/port:3/prty:xyz"}, {.flags = O::NetworkGiven | O::Batch, .port = "ttyS2"}, "", "", ""},
        {{"/addr:16"}, {.flags = O::NetworkGiven | O::Batch, .addr = "16"}, "", "", ""},
        {{"/addr:"}, {.flags = O::Batch}, "", "", ""},
        {{"/addr:123456"}, {.flags = O::Batch}, "", "", ""},
        {{"/sbit:2"}, {.flags = O::NetworkGiven | O::Batch, .sbit = "2"}, "", "", ""},
        {{"/sbit:12345"}, {.flags = O::Batch}, "", "", ""},
        {{"/len:7/alen:11"}, {.flags = O::NetworkGiven | O::Batch, .len = 7, .alen = 11}, "", "", ""},
        {{"/len:0"}, {.flags = O::Batch}, "", "", ""},
        {{"/len:264"}, {.flags = O::Batch}, "", "", ""},
        {{"/rs485:Auto"}, {.flags = O::Batch, .rs485 = 1}, "", "", ""},
        {{"/rs485:off"}, {.flags = O::Batch, .rs485 = 2}, "", "", ""},
        {{"/rs485:ON"}, {.flags = O::Batch, .rs485 = 3}, "", "", ""},
        {{"/rs485:maybe"}, {.flags = O::Batch}, "", "", ""},
        {{"/autoread:On"}, {.flags = O::Batch, .modes = O::AutoReadOn}, "", "", ""},
        {{"/autoread:off/autowrite:on"}, {.flags = O::Batch, .modes = O::AutoReadOff | O::AutoWriteOn}, "", "", ""},
        {{"/autowrite:OFF/autoread:x"}, {.flags = O::Batch, .modes = O::AutoWriteOff}, "", "", ""},
        {{"/x:10/y:20/w:800/h:600"},
         {.flags = O::Batch, .geometry = O::HasX | O::HasY | O::HasW | O::HasH, .x = 10, .y = 20, .w = 800, .h = 600},
         "", "", ""},
        {{"/x:-5", "/y"}, {.flags = O::Batch, .geometry = O::HasX, .x = -5}, "", "", ""},
        {{"/h:abc"}, {.flags = O::Batch}, "", "", ""},
        // A file among options; with several, the first is opened and the last is the command file.
        {{"a.zef", "/write", "b.zef"}, {.flags = O::Write | O::Batch}, "a.zef", "b.zef", ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        // The brackets show where one argument ends, which matters for a path with a space in it.
        for (const auto& a : c.arguments) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        ResetApp();
        const CmyCommandLineInfo info = Parse(c.arguments);
        const AppContext& app = AppContext::Instance();
        EXPECT_EQ(Describe(app.m_options), Describe(c.options));
        EXPECT_EQ(info.m_fileName, c.fileName);
        // The parser asks for an open whenever there is a file argument, even with "/read"; it is
        // PlanFirstDocument that later turns this into a new document.
        EXPECT_EQ(info.m_shellCommand, c.fileName.empty() ? Shell::FileNew : Shell::FileOpen);
        EXPECT_EQ(app.m_commandFile, c.commandFile);
        EXPECT_EQ(app.m_errorLogPath, c.errorLog);
    }
}

// A network value the line cannot carry would leave the run on the stored settings, which may name
// another device: it is refused, with a message that names it, and the run ends before it begins.
TEST_F(CommandLine, NetworkValuesTheLineCannotUseAreRefusedWithAMessage) {
    struct Case {
        std::string argument;
        // A refused option does not undo its neighbours: "/port:3/bps:1/prty:even" still sets port
        // ttyS2 and parity 1, and only the rate stays unset.
        CommandLineOptions options;
        std::string refused;  // the option the message names; empty when none is refused
    };
    // The accepted rates form a list, not a range: 110 and 128000 pass, but 9601 between them does
    // not. Addresses run from 1 to 247, with 0 and 248 tested just outside. An address must be
    // decimal: 0x10 would be 16 and in range, yet it is refused for its form.
    const Case cases[] = {
        {"/bps:1", {.flags = O::Batch}, "/bps:1"},
        {"/bps:2147483647", {.flags = O::Batch}, "/bps:2147483647"},
        {"/bps:9601", {.flags = O::Batch}, "/bps:9601"},
        {"/bps:abc", {.flags = O::Batch}, "/bps:abc"},
        {"/bps:110", {.flags = O::NetworkGiven | O::Batch, .bps = 110}, ""},
        {"/bps:128000", {.flags = O::NetworkGiven | O::Batch, .bps = 128000}, ""},
        {"/sbit:3", {.flags = O::Batch}, "/sbit:3"},
        {"/sbit:0", {.flags = O::Batch}, "/sbit:0"},
        {"/sbit:1x", {.flags = O::Batch}, "/sbit:1x"},
        {"/sbit:1", {.flags = O::NetworkGiven | O::Batch, .sbit = "1"}, ""},
        {"/addr:0", {.flags = O::Batch}, "/addr:0"},
        {"/addr:248", {.flags = O::Batch}, "/addr:248"},
        {"/addr:-1", {.flags = O::Batch}, "/addr:-1"},
        {"/addr:0x10", {.flags = O::Batch}, "/addr:0x10"},
        {"/addr:1", {.flags = O::NetworkGiven | O::Batch, .addr = "1"}, ""},
        {"/addr:247", {.flags = O::NetworkGiven | O::Batch, .addr = "247"}, ""},
        {"/len:6", {.flags = O::Batch}, "/len:6"},
        {"/len:9", {.flags = O::Batch}, "/len:9"},
        {"/len:8", {.flags = O::NetworkGiven | O::Batch, .len = 8}, ""},
        // The address length of the maker's other device families changes nothing here: no value of it
        // refuses a run.
        {"/alen:0", {.flags = O::Batch}, ""},
        {"/alen:x/port:/dev/ttyUSB0", {.flags = O::NetworkGiven | O::Batch, .port = "/dev/ttyUSB0"}, ""},
        {"/prty:xyz", {.flags = O::Batch}, "/prty:xyz"},
        {"/port:0", {.flags = O::Batch}, "/port:0"},
        // The refused value is named alone.
        {"/port:3/bps:1/prty:even", {.flags = O::NetworkGiven | O::Batch, .port = "ttyS2", .parity = 1}, "/bps:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ResetApp();
        const CmyCommandLineInfo info = Parse({c.argument});
        EXPECT_EQ(Describe(AppContext::Instance().m_options), Describe(c.options));
        // Stops the test on a wrong count, because front() below needs an element.
        ASSERT_EQ(info.m_refusals.size(), c.refused.empty() ? 0u : 1u);
        if (!c.refused.empty()) {
            // The added space makes the match end with the value: "/bps:1" would otherwise also be
            // found in a message that ran on into "/prty:even".
            EXPECT_NE(info.m_refusals.front().find(c.refused + " "), std::string::npos) << info.m_refusals.front();
        }
        EXPECT_EQ(info.PlanFirstDocument().endAtOnce, !c.refused.empty());
        // The status is read after PlanFirstDocument, so this holds whether the parse or the plan
        // sets it.
        EXPECT_EQ(AppContext::Instance().m_exitStatus, c.refused.empty() ? 0u : ExitStatus::NetworkOptionRefused);
    }
}

TEST_F(CommandLine, TheErrorLogIsEmptiedAtOnceAndKeptWhenItCannotBeMade) {
    const std::string log = folder / "old.log";
    // The file starts with text in it, so a size of zero afterwards can only come from the parse.
    ContainerFiles::WriteFile(log, "lines of an earlier run\n");
    Parse({"/elog:" + log});
    EXPECT_EQ(AppContext::Instance().m_errorLogPath, log);
    EXPECT_EQ(std::filesystem::file_size(log), 0u);

    // The folder "missing" is never created, so the log cannot be opened. AppContext is not reset
    // in between, so the check also shows the new path replacing the earlier one.
    const std::string unreachable = folder / "missing/e.log";
    Parse({"/elog:" + unreachable});
    EXPECT_EQ(AppContext::Instance().m_errorLogPath, unreachable);
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

// An error log on the run's own configuration file would empty it at start: the run is refused before
// anything is opened, and the file keeps what it holds, however the two paths name it.
TEST_F(CommandLine, AnErrorLogOnTheRunsConfigurationFileRefusesTheRun) {
    const std::string config = folder / "a.zef";
    const std::string held = "the configuration";
    // The folder must really exist, since the system resolves "sub/../a.zef" by walking through
    // it.
    std::filesystem::create_directory(folder / "sub");
    // The link may be made before its target; the loop writes the target ahead of each parse.
    std::filesystem::create_symlink(config, folder / "link.zef");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    // The last case names a file that does not exist yet, so the conflict must be found from the
    // paths, without two existing files to compare.
    const Case cases[] = {
        {"the same path", {"/write/elog:" + config, config}},
        {"the log after the file", {config, "/write/close/elog:" + config}},
        {"another spelling of the path", {"/elog:" + (folder / "sub/../a.zef"), "/write", config}},
        {"a link to the file", {"/elog:" + (folder / "link.zef"), "/write", config}},
        {"the command file of a read", {"/read/close/elog:" + (folder / "new.zef"), folder / "sub/../new.zef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetApp();
        // Written anew for each case, so one that emptied the file cannot make the following ones
        // fail.
        ContainerFiles::WriteFile(config, held);
        const CmyCommandLineInfo info = Parse(c.arguments);
        EXPECT_EQ(ContainerFiles::ReadFile(config), held);
        EXPECT_FALSE(std::filesystem::exists(folder / "new.zef"));
        // A refused log path is dropped, unlike one that merely cannot be opened, which is kept.
        EXPECT_EQ(AppContext::Instance().m_errorLogPath, "");
        ASSERT_EQ(info.m_refusals.size(), 1u);
        EXPECT_NE(info.m_refusals.front().find("/elog:"), std::string::npos) << info.m_refusals.front();
        EXPECT_TRUE(info.PlanFirstDocument().endAtOnce);
        EXPECT_EQ(AppContext::Instance().m_exitStatus, ExitStatus::ErrorLogOnConfiguration);
    }

    // A log beside the file is no conflict.
    ResetApp();
    // The file needs content here: with "/write", an empty one would end the run at once for a
    // different reason.
    ContainerFiles::WriteFile(config, held);
    const CmyCommandLineInfo info = Parse({"/write/elog:" + (folder / "a.log"), config});
    EXPECT_EQ(AppContext::Instance().m_errorLogPath, folder / "a.log");
    EXPECT_TRUE(std::filesystem::exists(folder / "a.log"));
    EXPECT_TRUE(info.m_refusals.empty());
    EXPECT_FALSE(info.PlanFirstDocument().endAtOnce);
}

TEST_F(CommandLine, TheExitEventIsANamedSemaphoreOfTheNameAsTyped) {
    // Semaphore names are shared across the system, so the process id keeps simultaneous test runs
    // apart.
    const std::string name = Text::Format("ZefTest_Exit_%d", static_cast<int>(getpid()));
    // Placed between two options, the name must end at "/close" and keep its capitals.
    Parse({"/write/exitevent:" + name + "/close"});
    AppContext& app = AppContext::Instance();
    EXPECT_EQ(app.m_options.flags, O::Write | O::Close | O::Batch);
    ASSERT_NE(app.m_externalExitEvent, nullptr);
    EXPECT_EQ(app.m_externalExitEvent->Name(), "/" + name);
    EXPECT_FALSE(app.m_externalExitEvent->IsSet());

    // The calling program posts the semaphore it named.
    sem_t* caller = sem_open(("/" + name).c_str(), 0);
    // Opened without the create flag, the semaphore is found only if the parse has already made
    // it.
    ASSERT_NE(caller, SEM_FAILED);
    // The post is stored in the semaphore and remains after this handle is closed.
    sem_post(caller);
    sem_close(caller);
    EXPECT_TRUE(app.m_externalExitEvent->IsSet());

    // A name the system refuses leaves no event: the run cannot be stopped from outside, nothing more.
    Parse({"/exitevent:/a/b"});
    EXPECT_EQ(app.m_externalExitEvent, nullptr);
    // A named semaphore lives on after the process until its name is unlinked.
    sem_unlink(("/" + name).c_str());
}

TEST_F(CommandLine, TheFirstDocument) {
    const std::string existing = folder / "a.zef";
    const std::string empty = folder / "empty.zef";
    const std::string missing = folder / "missing.zef";
    ContainerFiles::WriteFile(existing, "x");
    ContainerFiles::WriteFile(empty, "");
    struct Case {
        std::vector<std::string> arguments;
        Shell command;
        std::string path;
        // adoptPath marks a new document that takes over the given path, as happens when the file
        // is absent or empty. With "/write" the same two files end the run instead, as there is
        // nothing to write to the device.
        bool adoptPath, endAtOnce;
        std::uint32_t exitStatus;
    };
    const Case cases[] = {
        {{}, Shell::FileNew, "", false, false, 0},
        {{existing}, Shell::FileOpen, existing, false, false, 0},
        {{"/write", existing}, Shell::FileOpen, existing, false, false, 0},
        // A batch read does not load its file: it saves into it.
        {{"/read", existing}, Shell::FileNew, "", false, false, 0},
        {{missing}, Shell::FileNew, missing, true, false, 0},
        {{empty}, Shell::FileNew, empty, true, false, 0},
        {{"/write", missing}, Shell::FileNew, "", false, true, ExitStatus::WriteFileMissing},
        {{"/write", empty}, Shell::FileNew, "", false, true, ExitStatus::WriteFileMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
        ResetApp();
        // The plan is held by value, because the parse result it comes from is gone after this
        // statement.
        const CmyCommandLineInfo::FirstDocument plan = Parse(c.arguments).PlanFirstDocument();
        EXPECT_EQ(plan.command, c.command);
        EXPECT_EQ(plan.path, c.path);
        EXPECT_EQ(plan.adoptPath, c.adoptPath);
        EXPECT_EQ(plan.endAtOnce, c.endAtOnce);
        EXPECT_EQ(AppContext::Instance().m_exitStatus, c.exitStatus);
    }
}

TEST(ProgramFolder, TheExecutablesFolderWithATrailingSlash) {
    // On Linux this link points to the running executable, so the expected folder does not depend
    // on the working directory.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(GetProgramFolder(), folder);
    EXPECT_EQ(GetProgramFolder("ZEF10x.dat"), folder + "ZEF10x.dat");
}
