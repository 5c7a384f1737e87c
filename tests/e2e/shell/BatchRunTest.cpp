// zefconf in batch runs against the device emulator on a pseudo-terminal: a read saved into the command
// file, a write of a changed file that the device's frame log shows, and the exit code of every cause
// from a real run.
#include "BatchRunSupport.h"

#include "model/Text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

TEST_F(BatchRun, ReadSavesTheDeviceIntoTheCommandFile) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string bytes = ReadInto(emulator, "out.zef");
    // The configuration file of a ZEF100: the document's class tag, then the device type.
    ASSERT_GE(bytes.size(), 15u);
    EXPECT_EQ(bytes.substr(0, 15), std::string("\xFF\xFF\x05\x00\x08\x00" "CKRN6Doc\x01", 15));
    std::string copy = bytes;
    EXPECT_EQ(StoredValue(copy, "0x0001"), "ZEF100");
    EXPECT_EQ(StoredValue(copy, "0x0020"), "5");
    EXPECT_EQ(StoredValue(copy, "0x0004"), "16");
    // Closing sends nothing: no request for register 0 with a count of 0 after the read.
    EXPECT_FALSE(LogHas(emulator, "rx 10 03 00 00 00 00"));
}

TEST_F(BatchRun, WriteSendsTheFilesValuesToTheDevice) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string read = ReadInto(emulator, "out.zef");
    WriteFile(folder.File("changed.zef"), WithValue(read, "0x0020", "17"));
    EXPECT_EQ(Run({Port(emulator), "/write", "/close", "changed.zef"}), 0);
    // Function 6 to register 0x0020 with 17, answered.
    EXPECT_TRUE(LogHas(emulator, "rx 10 06 00 20 00 11"));
    const std::string again = ReadInto(emulator, "again.zef");
    std::string copy = again;
    EXPECT_EQ(StoredValue(copy, "0x0020"), "17");
}

// The parameter a request of the frame log reads: "10 03 00 15 00 01 ..." reads "0x0015".
std::string ParameterOf(const std::string& request) { return "0x" + request.substr(6, 2) + request.substr(9, 2); }

// Answers later than the time-out: the first sending of a request and its resend both answered late (just
// past the 220 ms time-out, past both sendings, past their time-outs four times over), while the device
// goes on answering in turn. A parameter may miss its value, but none may hold another register's.
TEST_F(BatchRun, LateAnswersAreNeverTakenForTheNextRequests) {
    EmulatorProcess reference({"--type", "zef100", "--timing"});
    std::string expected = ReadInto(reference, "reference.zef");
    const std::vector<std::string> order = Requests(reference);
    struct Case {
        const char* what;
        const char* lateRequest;  // the first of the two late requests
        const char* lateMs;
    } cases[] = {
        // 0x0015 is one register; the floats of the range follow it.
        {"one register before floats", "10 03 00 15 00 01", "300"},
        {"one register before floats", "10 03 00 15 00 01", "900"},
        // Measured values: one register each, one after another.
        {"one register before one register", "10 03 01 02 00 01", "300"},
        {"one register before one register", "10 03 01 02 00 01", "500"},
        // Floats of the analogue output, one after another.
        {"a float before floats", "10 03 00 28 00 02", "230"},
        {"a float before floats", "10 03 00 28 00 02", "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.lateMs + " ms late");
        const auto at = std::find_if(order.begin(), order.end(),
                                     [&](const std::string& r) { return r.starts_with(c.lateRequest); });
        ASSERT_NE(at, order.end());
        const int number = static_cast<int>(at - order.begin()) + 1;
        EmulatorProcess late({"--type", "zef100", "--timing", "--late-ms", c.lateMs, "--late-requests",
                              std::to_string(number) + "," + std::to_string(number + 1)});
        // A file of its own: one that exists is kept by a read that missed a parameter.
        const std::string file = "late-" + std::to_string(&c - cases) + ".zef";
        const int code = Run({Port(late), "/read", "/close", file});
        EXPECT_TRUE(code == 0 || code == 213) << code;
        std::string bytes = ReadFile(folder.File(file));
        for (const std::string& request : order) {
            const std::string name = ParameterOf(request);
            const std::string value = StoredValue(bytes, name);
            if (value != kNoData) {
                EXPECT_EQ(value, StoredValue(expected, name)) << name;
            }
        }
        EXPECT_EQ(code == 0, StoredValue(bytes, ParameterOf(*at)) != kNoData);
        EXPECT_TRUE(LogHas(late, std::string("fault late ") + c.lateMs + " ms"));
    }
}

// A device that sends every answer twice, the copy up to 120 ms after the first: every value read lands
// under its own register, and written back every value reaches its own register. A device that thinks
// before it answers sends the copy of one answer while the next request waits for its own: the copy then
// comes alone, well before the answer, in the shape the next request expects or in another; either is
// passed over and the request's own answer taken.
TEST_F(BatchRun, AnswersThatComeTwiceNeverShiftTheExchange) {
    EmulatorProcess reference({"--type", "zef100", "--timing"});
    std::string expected = ReadInto(reference, "reference.zef");
    const std::vector<std::string> order = Requests(reference);

    struct Case {
        const char* what;
        const char* copyMs;
        const char* thinkMs;
    } cases[] = {
        {"the copy hard on the next answer", "1-120", "0"},
        {"the copy alone, the next answer long after it", "20-40", "60"},
        {"the copy while the device still thinks", "1-120", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorProcess twice({"--type", "zef100", "--timing", "--fault", "twice", "--copy-ms", c.copyMs,
                               "--answer-delay-ms", c.thinkMs});
        EXPECT_EQ(Run({Port(twice), "/read", "/close", "twice.zef"}), 0);
        std::string read = ReadFile(folder.File("twice.zef"));
        for (const std::string& request : order) {
            const std::string name = ParameterOf(request);
            const std::string value = StoredValue(read, name);
            EXPECT_EQ(value, StoredValue(expected, name)) << name;
        }

        std::string changed = WithValue(expected, "0x0020", "17");
        WriteFile(folder.File("changed.zef"), changed);
        EXPECT_EQ(Run({Port(twice), "/write", "/close", "changed.zef"}), 0);
        twice.WriteControl("fault none\n");
        std::string after = ReadInto(twice, "after.zef");
        for (const std::string& request : order) {
            const std::string name = ParameterOf(request);
            const std::string value = StoredValue(after, name);
            EXPECT_EQ(value, StoredValue(changed, name)) << name;
        }
    }
}

// Seconds since the emulator's start, and the bytes, of a frame line of its log.
double LogSeconds(const std::string& line) { return std::stod(line.substr(0, line.find(' '))); }
int LogBytes(const std::string& line, std::string::size_type at) {
    const std::string bytes = line.substr(at + 4, line.find(';') - at - 4);
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), ' ') + (bytes.back() == ' ' ? 0 : 1));
}

// A request leaves only after the line has been quiet for three and a half characters (never less than
// 1.75 ms) since the device's last byte, also after an answer that ran away. The emulator logs an answer
// when its last byte has crossed the line and a request when its last byte has, so the request's own
// time is taken off; what the log shows can only be longer than the silence zefconf kept.
TEST_F(BatchRun, RequestsKeepTheSilenceBetweenFrames) {
    struct Case {
        const char* what;
        int baud;
        std::vector<std::string> fault;
    } cases[] = {
        {"9600 baud", 9600, {}},
        // The floor of 1.75 ms. (The device's baud-rate register cannot hold 115200: that read fails.)
        {"115200 baud", 115200, {}},
        {"after an answer that ran away", 9600, {"--fault", "garbage", "--garbage-bytes", "300", "--fault-count", "1",
                                                 "--fault-after", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options{"--type", "zef100", "--timing", "--any-rate", "--baud", std::to_string(c.baud)};
        options.insert(options.end(), c.fault.begin(), c.fault.end());
        EmulatorProcess emulator(options);
        const int code = Run({Port(emulator) + "/bps:" + std::to_string(c.baud), "/read", "/close", "gaps.zef"});
        if (c.baud == 9600) {
            EXPECT_EQ(code, c.fault.empty() ? 0 : 213);
        }
        const double charMs = 11.0 * 1000.0 / c.baud;
        const double dueMs = std::max(3.5 * 10.0 * 1000.0 / c.baud, 1.75);
        double answerEnd = -1;
        int gaps = 0;
        for (const std::string& line : emulator.LogLines()) {
            if (line.find(" tx ") != std::string::npos) answerEnd = LogSeconds(line);
            const auto rx = line.find(" rx ");
            if (rx == std::string::npos) continue;
            if (answerEnd >= 0) {
                const double gapMs = (LogSeconds(line) - LogBytes(line, rx) * charMs / 1000.0 - answerEnd) * 1000.0;
                EXPECT_GE(gapMs, dueMs) << line;
                ++gaps;
            }
            answerEnd = -1;
        }
        EXPECT_GT(gaps, 20);
    }
}

TEST_F(BatchRun, CloseAloneStartsAndEnds) {
    EmulatorProcess emulator({"--type", "zef100"});
    EXPECT_EQ(Run({Port(emulator), "/close"}), 0);
}

TEST_F(BatchRun, RunsWithoutADisplay) {
    EmulatorProcess emulator({"--type", "zef100"});
    ZefconfProcess program(folder.Path(), {Port(emulator), "/read", "/close", "out.zef"}, {},
                           ZefconfProcess::Display::None);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("out.zef")));
}

// A network value the line cannot use refuses the run: left on the stored settings, it would reach the
// device at the stored address, on a bus of many devices another one. Nothing is sent, and the settings
// stay as they were, so the next run works as well.
TEST_F(BatchRun, AnUnusableNetworkValueRefusesTheRunAndSendsNothing) {
    EmulatorProcess emulator({"--type", "zef100"});
    ReadInto(emulator, "good.zef");
    const int requests = RequestCount(emulator);
    const std::string settings = Settings();
    const char* const options[] = {
        "/addr:300", "/addr:1x", "/addr:", "/addr:248", "/addr:-1", "/addr:0", "/bps:12", "/bps:1",
        "/bps:2147483647", "/sbit:3", "/len:9", "/prty:xyz", "/port:0",
    };
    const std::string errors = folder.File("errors.txt");
    for (const char* option : options) {
        SCOPED_TRACE(option);
        ZefconfProcess program(folder.Path(), {Port(emulator), option, "/write/close", "good.zef"},
                               ZefconfProcess::Launch{.errorFile = errors});
        EXPECT_EQ(program.Wait(), 217);
        EXPECT_NE(ReadFile(errors).find(std::string(option) + " "), std::string::npos) << ReadFile(errors);
        EXPECT_EQ(Settings(), settings);
    }
    EXPECT_EQ(RequestCount(emulator), requests);
    EXPECT_EQ(Run({Port(emulator), "/read", "/close", "again.zef"}), 0);
}

// ---- exit codes ----

TEST_F(BatchRun, ExitCodes) {
    EmulatorProcess zef100({"--type", "zef100"});
    const std::string good = ReadInto(zef100, "good.zef");
    WriteFile(folder.File("refused.zef"), WithValue(good, "0x0020", "99"));
    WriteFile(folder.File("garbage.zef"), "not a configuration");
    SaveEmptyConfiguration(folder.File("empty.zef"));
    std::string empty = ReadFile(folder.File("empty.zef"));
    ASSERT_EQ(StoredValue(empty, "0x0020"), kNoData);
    EmulatorProcess other({"--type", "QVX99"});
    EmulatorProcess silent({"--type", "zef100", "--fault", "silence"});
    EmulatorProcess zef10({"--type", "zef10"});
    EmulatorProcess unnamed({"--type", "zef100"});

    struct Case {
        const char* cause;
        std::vector<std::string> arguments;
        int code;
    };
    const Case cases[] = {
        {"write of a missing file", {Port(zef100), "/write", "/close", "missing.zef"}, 200},
        {"write of an empty file", {Port(zef100), "/write", "/close", "zero.zef"}, 200},
        {"port that does not open", {"/port:" + folder.File("no-such-port"), "/read", "/close", "x.zef"}, 201},
        {"unknown device", {Port(other), "/read", "/close", "x.zef"}, 206},
        {"file of another device type", {Port(zef10), "/write", "/close", "good.zef"}, 207},
        {"file that is no configuration", {Port(zef100), "/write", "/close", "garbage.zef"}, 208},
        {"save that fails", {Port(zef100), "/read", "/close", folder.File("no/such/folder/x.zef")}, 209},
        {"read without a device", {Port(silent), "/read", "/close", "x.zef"}, 210},
        {"read that may not open the port", {Port(zef100), "/read", "/silent", "/close", "x.zef"}, 210},
        {"write of a file without values", {Port(zef100), "/write", "/close", "empty.zef"}, 212},
        {"parameter the device refused", {Port(zef100), "/write", "/close", "refused.zef"}, 213},
        {"calibrate", {Port(zef100), "/calibrate"}, 214},
        {"read that names no file", {Port(unnamed), "/read", "/close"}, 215},
        {"test without a device", {Port(silent), "/test"}, 210},
        {"test that may not open the port", {Port(zef100), "/test", "/silent"}, 210},
        {"test with a device", {Port(zef100), "/test"}, 0},
    };
    WriteFile(folder.File("zero.zef"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        EXPECT_EQ(Run(c.arguments), c.code);
    }
    // The refused write went out and was answered with an exception.
    EXPECT_TRUE(LogHas(zef100, "rx 10 06 00 20 00 63"));
    // A read that found no device saved nothing.
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.zef")));
    // A read that names no file asked the device for its name only.
    EXPECT_EQ(RequestCount(unnamed), 1);
}

TEST_F(BatchRun, AnErrorLogOnTheConfigurationFileRefusesTheRunAndKeepsTheFile) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string good = ReadInto(emulator, "good.zef");
    const int before = RequestCount(emulator);
    EXPECT_EQ(Run({Port(emulator), "/elog:./good.zef", "/write", "/close", "good.zef"}), 216);
    EXPECT_TRUE(ReadFile(folder.File("good.zef")) == good) << "the configuration file was changed";
    // Refused before the port was opened.
    EXPECT_EQ(RequestCount(emulator), before);
}

TEST_F(BatchRun, ExitCodeWithoutDescription) {
    EmulatorProcess emulator({"--type", "zef100"});
    // The program in a folder of its own, without the description container beside it.
    const std::string program = folder.File("zefconf");
    std::filesystem::copy_file(ZEFCONF_PATH, program);
    ZefconfProcess run(folder.Path(), {Port(emulator), "/read", "/close", "x.zef"}, program);
    EXPECT_EQ(run.Wait(), 211);
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.zef")));
}

TEST_F(BatchRun, FiveFailedWritesInARow) {
    // The device thinks long enough for the test to unplug it between its name and the first write.
    EmulatorProcess emulator({"--type", "zef100", "--answer-delay-ms", "60"});
    const std::string good = ReadInto(emulator, "good.zef");
    const int before = RequestCount(emulator);
    ZefconfProcess program(folder.Path(), {Port(emulator), "/write", "/close", "good.zef"});
    ASSERT_TRUE(WaitFor(program, [&] { return RequestCount(emulator) > before; }));
    emulator.Signal(SIGUSR1);
    EXPECT_EQ(program.Wait(), 202);
    EXPECT_TRUE(LogHas(emulator, "not answered: unplugged"));
}

TEST_F(BatchRun, ExternalExitEventAlreadySetEndsTheRunAtOnce) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string name = Text::Format("zefe2e_%d", static_cast<int>(getpid()));
    sem_unlink(("/" + name).c_str());
    sem_t* event = sem_open(("/" + name).c_str(), O_CREAT, 0600, 0);
    ASSERT_NE(event, SEM_FAILED);
    sem_post(event);
    EXPECT_EQ(Run({Port(emulator), "/exitevent:" + name}), 205);
    sem_close(event);
    sem_unlink(("/" + name).c_str());
}

TEST_F(BatchRun, TerminatedReadEndsWith205AndKeepsTheFile) {
    // Slow answers keep the read going while the run is stopped.
    EmulatorProcess emulator({"--type", "zef100", "--answer-delay-ms", "30"});
    WriteFile(folder.File("out.zef"), "what the file held before");
    ZefconfProcess program(folder.Path(), {Port(emulator), "/read", "/close", "out.zef"});
    // The read has begun once requests beyond the device's name go out.
    ASSERT_TRUE(WaitFor(program, [&] { return RequestCount(emulator) > 3; }));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 205);
    // A read that was stopped holds only part of the device's values: the file keeps what it held.
    EXPECT_EQ(ReadFile(folder.File("out.zef")), "what the file held before");
}

TEST_F(BatchRun, TerminatedWhileConnectingEndsWith205) {
    // A silent device keeps the connection attempt going while the run is stopped.
    EmulatorProcess emulator({"--type", "zef100", "--fault", "silence"});
    ZefconfProcess program(folder.Path(), {Port(emulator), "/read", "/close", "out.zef"});
    ASSERT_TRUE(WaitFor(program, [&] { return RequestCount(emulator) > 0; }));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 205);
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.zef")));
}

// The device's end of the line goes away while an answer is awaited (a USB converter pulled out): the run
// ends by itself, as with a line that fails, and what the file held stays.
TEST_F(BatchRun, ARunWhoseLineGoesAwayEndsByItself) {
    struct Case {
        const char* when;
        std::vector<std::string> device;
        int requestsBefore;  // requests the device takes before it goes
        int code;
    } cases[] = {
        {"while connecting", {"--type", "zef100", "--answer-delay-ms", "400"}, 1, 210},
        {"in the middle of the read", {"--type", "zef100", "--timing", "--baud", "1200"}, 6, 213},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        EmulatorProcess emulator(c.device);
        WriteFile(folder.File("out.zef"), "what the file held before");
        ZefconfProcess program(folder.Path(), {Port(emulator) + "/bps:" + (c.device.size() > 4 ? "1200" : "9600"),
                                               "/read", "/close", "out.zef"});
        ASSERT_TRUE(WaitFor(program, [&] { return RequestCount(emulator) >= c.requestsBefore; }));
        emulator.Signal(SIGKILL);
        EXPECT_EQ(program.Wait(30), c.code);
        EXPECT_EQ(ReadFile(folder.File("out.zef")), "what the file held before");
    }
}

// Without options the run is the user's: its start-up messages wait for a person even offscreen. The stop
// must end that wait as well.
TEST_F(BatchRun, TerminatedWhileAStartUpMessageWaitsEndsWith205) {
    // A plain file in place of the port: it opens, is no serial line, and the message that the port does
    // not open comes.
    const std::string port = folder.File("not-a-port");
    WriteFile(port, "");
    std::filesystem::create_directories(folder.File("config/KESMAR"));
    WriteFile(folder.File("config/KESMAR/ZEF.conf"), "[General]\nport_name=" + port + "\n");
    FileClosed tried(port);
    ZefconfProcess program(folder.Path(), {});
    // Once the port has been tried the message is up, or about to be: a stop then must end its wait.
    ASSERT_TRUE(WaitFor(program, [&] { return tried(); }));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20), 205);
}

// ---- reads that miss parameters ----

constexpr const char* kTimeoutText = "\xd2\xe0\xe9\xec\xe0\xf3\xf2";  // "Таймаут" in code page 1251

// The device misbehaves from the eighth request on: the name and six parameters have been read by then.
struct MissedRead {
    const char* how;
    std::vector<std::string> fault;
};
const MissedRead kMissedReads[] = {
    {"falls silent: five time-outs in a row", {"--fault", "silence"}},
    {"garbage", {"--fault", "garbage", "--fault-count", "2"}},
    {"bad CRCs", {"--fault", "bad-crc", "--fault-count", "2"}},
    {"an exception", {"--fault", "exception", "--fault-count", "1"}},
};

std::vector<std::string> MisbehavingZef100(const MissedRead& read) {
    std::vector<std::string> options{"--type", "zef100", "--fault-after", "7"};
    options.insert(options.end(), read.fault.begin(), read.fault.end());
    return options;
}

TEST_F(BatchRun, AReadThatMissedParametersNeverReplacesAnExistingFile) {
    const std::string previous = std::string("\xFF\xFF\x05\x00\x08\x00" "CKRN6Doc\x01", 15) + "what it held before";
    for (const MissedRead& read : kMissedReads) {
        SCOPED_TRACE(read.how);
        EmulatorProcess emulator(MisbehavingZef100(read));
        WriteFile(folder.File("kept.zef"), previous);
        EXPECT_EQ(Run({Port(emulator), "/read", "/close", "kept.zef"}), 213);
        // Compared whole, not shown: the bytes of a configuration say little in a failure message.
        EXPECT_TRUE(ReadFile(folder.File("kept.zef")) == previous);
    }
}

TEST_F(BatchRun, AReadThatMissedParametersSavesWhatItReadIntoANewFile) {
    for (const MissedRead& read : kMissedReads) {
        SCOPED_TRACE(read.how);
        EmulatorProcess emulator(MisbehavingZef100(read));
        const std::string name = std::string("new-") + read.fault[1] + ".zef";
        EXPECT_EQ(Run({Port(emulator), "/read", "/close", name}), 213);
        std::string saved = ReadFile(folder.File(name));
        EXPECT_EQ(StoredValue(saved, "0x0001"), "ZEF100");
        EXPECT_EQ(StoredValue(saved, "0x0004"), "16");
    }
}

// A file whose read-only range limits carry the time-outs of the read that made it: the write leaves them
// alone, so they are no failure of the write.
TEST_F(BatchRun, AWriteIsJudgedByWhatItExchangedNotByTheFilesOldErrors) {
    std::string partial;
    {
        // Silent from !0x001A on: the name, the identification, the network and four range parameters
        // answered.
        EmulatorProcess failing({"--type", "zef100", "--fault", "silence", "--fault-after", "12"});
        ASSERT_EQ(Run({Port(failing), "/read", "/close", "partial.zef"}), 213);
        partial = ReadFile(folder.File("partial.zef"));
    }
    ASSERT_NE(partial.find(kTimeoutText), std::string::npos);
    ASSERT_EQ(StoredValue(partial, "0x001A"), kNoData);
    ASSERT_EQ(StoredValue(partial, "0x0015"), "0");
    EmulatorProcess healthy({"--type", "zef100"});
    EXPECT_EQ(Run({Port(healthy), "/write", "/close", "partial.zef"}), 0);
    EXPECT_TRUE(LogHas(healthy, "rx 10 06 00 04 00 10"));
}

// ---- the exit event ----

TEST_F(BatchRun, TheExitEventsPostEndsOneRunAndASemaphoreTheRunMadeGoes) {
    EmulatorProcess emulator({"--type", "zef100"});
    const std::string name = Text::Format("zefe2e_post_%d", static_cast<int>(getpid()));
    const std::string systemName = "/" + name;
    sem_unlink(systemName.c_str());

    // The run makes the semaphore; the calling program opens it by name and posts it.
    {
        ZefconfProcess program(folder.Path(), {Port(emulator), "/exitevent:" + name});
        sem_t* caller = SEM_FAILED;
        ASSERT_TRUE(WaitFor(program, [&] { return (caller = sem_open(systemName.c_str(), 0)) != SEM_FAILED; }));
        sem_post(caller);
        sem_close(caller);
        EXPECT_EQ(program.Wait(), 205);
    }
    EXPECT_EQ(sem_open(systemName.c_str(), 0), SEM_FAILED);

    // A semaphore of the calling program stays, without the post the run ended on: the next run works.
    sem_t* own = sem_open(systemName.c_str(), O_CREAT, 0600, 0);
    ASSERT_NE(own, SEM_FAILED);
    sem_post(own);
    EXPECT_EQ(Run({Port(emulator), "/exitevent:" + name}), 205);
    int count = -1;
    sem_getvalue(own, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Run({Port(emulator), "/exitevent:" + name, "/read", "/close", "x.zef"}), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("x.zef")));
    sem_close(own);
    sem_unlink(systemName.c_str());
}
