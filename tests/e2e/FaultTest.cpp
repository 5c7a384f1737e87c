// The faults a test can order, from the command line, through the control file while running, and by
// signal: each must show up at the master as the failure it imitates.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

// One row of the table below: the fault's name, options added to the command line after it, and
// the errno the read must give.
struct FaultCase {
    const char* fault;
    std::vector<std::string> more;
    int error;  // -1: any failure
};

// The probe most tests here use: a plain read of registers 1 to 3. The words are dropped, only 0
// or the errno counts.
int ReadName(ModbusMaster& master) {
    std::vector<uint16_t> words;
    return master.Read(0x0001, 3, words);
}

}  // namespace

// Each row gets an emulator of its own, so no fault carries over to the next. "late" ends in a
// time-out because its 800 ms exceed the 300 ms the master waits by default.
TEST(Faults, EachFaultFailsTheExchangeAsItShould) {
    const FaultCase cases[] = {
        {"silence", {}, ETIMEDOUT},
        {"bad-crc", {}, EMBBADCRC},
        {"other-address", {}, EMBBADSLAVE},
        {"late", {"--late-ms", "800"}, ETIMEDOUT},
        {"garbage", {}, -1},
        {"garbage", {"--garbage-bytes", "3"}, -1},
        {"exception", {}, EMBXSBUSY},
        {"exception", {"--exception-code", "4"}, EMBXSFAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.more.empty() ? "" : " " + c.more.back()));
        std::vector<std::string> options{"--fault", c.fault};
        options.insert(options.end(), c.more.begin(), c.more.end());
        EmulatorProcess emulator(options);
        ModbusMaster master(emulator.Path());
        const int error = ReadName(master);
        // Garbage may upset the exchange in more than one way, so these rows only rule out
        // success.
        if (c.error == -1) {
            EXPECT_NE(error, 0);
        } else {
            EXPECT_EQ(ErrorName(error), ErrorName(c.error));
        }
    }
}

TEST(Faults, LateAnswerArrivesWhenWaitedFor) {
    EmulatorProcess emulator({"--fault", "late", "--late-ms", "200"});
    // The 2000 ms the master waits here are well above the 200 ms delay, so the same kind of fault
    // that fails with the default setup now goes unnoticed.
    ModbusMaster master(emulator.Path(), MasterSetup{9600, 1, 16, 2000});
    EXPECT_EQ(ReadName(master), 0);
}

TEST(Faults, CountedFaultHitsOnlyTheNextRequests) {
    EmulatorProcess emulator({"--fault", "silence", "--fault-count", "2"});
    ModbusMaster master(emulator.Path());
    EXPECT_EQ(ReadName(master), ETIMEDOUT);
    EXPECT_EQ(ReadName(master), ETIMEDOUT);
    EXPECT_EQ(ReadName(master), 0);
}

// Six reads, numbered from 1: the command line delays the 2nd, the control file then the 4th and
// 5th. Were the count to restart with the new file, the last three reads would be 1 to 3 and none
// of them late. The list "5,4" also shows that its order does not matter.
TEST(Faults, ChosenRequestsAreAnsweredLate) {
    EmulatorProcess emulator({"--late-requests", "2", "--late-ms", "400"});
    ModbusMaster master(emulator.Path(), MasterSetup{9600, 1, 16, 2000});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadName(master), 0);
    // The numbers count from the start, not from the change of the file.
    emulator.WriteControl("late-requests 5,4\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadName(master), 0);
    // All six reads succeed, so only the log tells which answers were held back: one entry for
    // each answer sent, true where its line names the delay.
    std::vector<bool> late;
    for (const auto& line : emulator.LogLines())
        if (line.find(" tx ") != std::string::npos) late.push_back(line.find("fault late 400 ms") != std::string::npos);
    EXPECT_EQ(late, (std::vector<bool>{false, true, false, true, true, false}));
}

// --fault-after lets that many requests pass before the fault begins, and --fault-count is used up
// only from there: with 1 and 1 the reads give success, time-out, success.
TEST(Faults, FaultBeginsAfterTheFirstRequests) {
    struct Case {
        std::vector<std::string> options;
        std::vector<int> errors;  // of the reads in turn
    };
    const Case cases[] = {
        {{"--fault", "silence", "--fault-after", "2"}, {0, 0, ETIMEDOUT, ETIMEDOUT}},
        {{"--fault", "silence", "--fault-after", "1", "--fault-count", "1"}, {0, ETIMEDOUT, 0}},
        {{"--fault", "exception", "--fault-after", "1"}, {0, EMBXSBUSY}},
    };
    for (const auto& c : cases) {
        // Reads options[3], so each case needs at least four entries.
        SCOPED_TRACE(c.options.front() + " " + c.options[1] + " " + c.options[3]);
        EmulatorProcess emulator(c.options);
        ModbusMaster master(emulator.Path());
        for (int error : c.errors) EXPECT_EQ(ErrorName(ReadName(master)), ErrorName(error));
    }
}

// Tells faults that stop a write from those that only spoil its answer. Register 0x0015 starts at
// 0 and is written with 4: after "silence" and "exception" it still holds 0, while after "bad-crc"
// and "other-address" it holds 4 although the master saw a failure. A master may therefore not
// take every error to mean that nothing was written.
TEST(Faults, OnlyAnUnheardRequestLeavesTheDeviceAsItWas) {
    struct Case {
        const char* fault;
        int error;
        uint16_t rangeAfter;
    };
    const Case cases[] = {
        {"silence", ETIMEDOUT, 0},
        {"exception", EMBXSBUSY, 0},
        {"bad-crc", EMBBADCRC, 4},
        {"other-address", EMBBADSLAVE, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The count of 1 spends the fault on the write, so the read that follows can show what the
        // register holds.
        EmulatorProcess emulator({"--fault", c.fault, "--fault-count", "1"});
        ModbusMaster master(emulator.Path());
        EXPECT_EQ(ErrorName(master.Write(0x0015, 4)), ErrorName(c.error));
        std::vector<uint16_t> words;
        ASSERT_EQ(master.Read(0x0015, 1, words), 0);
        EXPECT_EQ(words[0], c.rangeAfter);
    }
}

// Each WriteControl replaces the whole file, so a setting left out falls back to the command
// line's or the default. The texts also cover the syntax: a # comment, and a name and value with
// or without an equals sign.
TEST(Faults, ControlFileChangesTheDeviceWhileItRuns) {
    EmulatorProcess emulator;
    ModbusMaster master(emulator.Path());
    EXPECT_EQ(ReadName(master), 0);
    emulator.WriteControl("# unplugged for a while\nfault silence\n");
    EXPECT_EQ(ReadName(master), ETIMEDOUT);
    emulator.WriteControl("fault = bad-crc\nfault-count 1\n");
    EXPECT_EQ(ReadName(master), EMBBADCRC);
    EXPECT_EQ(ReadName(master), 0) << "the count ran out";
    emulator.WriteControl("temperature 30.5\nhumidity 12.25\n");
    std::vector<uint16_t> words;
    ASSERT_EQ(master.Read(0x0102, 2, words), 0);
    // The registers hold hundredths: 30.5 is read as 3050 and 12.25 as 1225.
    EXPECT_EQ(words, (std::vector<uint16_t>{3050, 1225}));
    emulator.WriteControl("");
    ASSERT_EQ(master.Read(0x0102, 2, words), 0);
    EXPECT_EQ(words, (std::vector<uint16_t>{2480, 4550})) << "an emptied file gives the command line's values";
}

// The bad line comes first on purpose: humidity 60 must still arrive, as 6000, so one faulty line
// does not end the reading of the file.
TEST(Faults, ControlFileLineNotUnderstoodIsLoggedAndSkipped) {
    EmulatorProcess emulator;
    ModbusMaster master(emulator.Path());
    emulator.WriteControl("fault sometimes\nhumidity 60\n");
    std::vector<uint16_t> words;
    ASSERT_EQ(master.Read(0x0103, 1, words), 0);
    EXPECT_EQ(words[0], 6000);
    bool logged = false;
    for (const auto& line : emulator.LogLines()) logged |= line.find("not understood: fault sometimes") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Faults, SignalsUnplugAndClear) {
    EmulatorProcess emulator({"--fault", "bad-crc"});
    ModbusMaster master(emulator.Path());
    emulator.Signal(SIGUSR1);
    // The signal is taken between two requests; a request that still meets the old fault is a bad CRC.
    int error = 0;
    // At most 20 tries, so a signal that has no effect fails the test instead of hanging it.
    for (int i = 0; i < 20 && error != ETIMEDOUT; ++i) error = ReadName(master);
    EXPECT_EQ(ErrorName(error), ErrorName(ETIMEDOUT));
    emulator.Signal(SIGUSR2);
    // `error` still holds the time-out from the loop above, which is what lets this loop start
    // reading.
    for (int i = 0; i < 20 && error != 0; ++i) error = ReadName(master);
    EXPECT_EQ(error, 0) << "SIGUSR2 plugs the device in and clears the fault";
}

namespace {

// Reads the log anew at each call and keeps its order, so the results can be compared by index.
std::vector<std::string> LinesWith(const EmulatorProcess& emulator, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : emulator.LogLines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// The text before the first space is the time in seconds; stod throws when it is no number.
double Seconds(const std::string& logLine) { return std::stod(logLine.substr(0, logLine.find(' '))); }

}  // namespace

// Three frames are expected in the log: the first answer, its copy, and the answer to the second
// request.
TEST(Faults, TwiceSendsTheAnswerAgainAfterTheCopyDelay) {
    EmulatorProcess emulator({"--fault", "twice", "--copy-ms", "80", "--fault-count", "1"});
    ModbusMaster master(emulator.Path());
    EXPECT_EQ(ReadName(master), 0);
    // The copy is still on the line for whoever reads next; the device answers the next request after it.
    std::vector<uint8_t> answer;
    // The same read as ReadName's, spelled out: address 16, function 3, start 0x0001, three
    // registers.
    ASSERT_EQ(master.Raw({0x10, 0x03, 0x00, 0x01, 0x00, 0x03}, answer), 0);
    // What the master took was the copy; the answer to its request follows.
    ASSERT_TRUE(emulator.AwaitLog([](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find(" tx ") != std::string::npos; }) >= 3;
    }));
    const auto sent = LinesWith(emulator, " tx ");
    ASSERT_EQ(sent.size(), 3u);
    // Cutting at " tx " drops the times, which differ, and leaves the bytes and the note to
    // compare.
    EXPECT_EQ(sent[1].substr(sent[1].find(" tx ")), sent[0].substr(sent[0].find(" tx ")) + " ; fault twice: the copy 80 ms after");
    EXPECT_GE(Seconds(sent[1]) - Seconds(sent[0]), 0.080);
    EXPECT_GE(Seconds(sent[2]), Seconds(sent[1]));
}

// --fault-after 1 lets the write of 17 through and --fault-count 1 spends the replug on the read
// after it. The 17 is the mark by which the device is known again on the new line.
TEST(Faults, ReplugClosesTheLineAndOpensANewOneBehindTheLink) {
    EmulatorProcess emulator({"--type", "zef100", "--fault", "replug", "--fault-count", "1", "--fault-after", "1",
                              "--replug-ms", "200"});
    {
        ModbusMaster master(emulator.LinkPath());
        EXPECT_EQ(master.Write(0x0020, 17), 0);
        // The request that met the fault went unanswered, and the line it came on is gone for good.
        EXPECT_NE(ReadName(master), 0);
        EXPECT_NE(ReadName(master), 0);
    }
    ASSERT_TRUE(emulator.AwaitLogLine("the line is back on"));
    ASSERT_EQ(LinesWith(emulator, "the line went away for 200 ms").size(), 1u);
    ASSERT_EQ(LinesWith(emulator, "the line is back on").size(), 1u);
    // A new master is needed because the old one's descriptor belongs to the line that went away.
    // It opens the link, not Path(), which keeps the name read at the start.
    ModbusMaster again(emulator.LinkPath());
    std::vector<uint16_t> words;
    ASSERT_EQ(again.Read(0x0020, 1, words), 0);
    EXPECT_EQ(words[0], 17) << "the device keeps what it held";
}

// Each call starts a fresh emulator and returns the results of 24 reads in turn, so equal lists
// can only come from the seed. The short 100 ms time-out keeps the silent ones from adding up.
TEST(Faults, ScheduleIsTheSameForTheSameSeed) {
    const auto notes = [](const std::string& seed) {
        EmulatorProcess emulator({"--schedule", seed, "--schedule-percent", "50", "--schedule-faults",
                                  "silence,exception,bad-crc"});
        ModbusMaster master(emulator.Path(), MasterSetup{9600, 1, 16, 100});
        std::vector<int> errors;
        for (int i = 0; i < 24; ++i) errors.push_back(ReadName(master));
        return errors;
    };
    const auto once = notes("7");
    EXPECT_EQ(notes("7"), once);
    EXPECT_NE(notes("8"), once);
    // Some reads must pass and some must fail: a schedule that struck never or every time could
    // satisfy the comparison of equal seeds without choosing anything.
    EXPECT_NE(std::count(once.begin(), once.end(), 0), 0);
    EXPECT_NE(std::count(once.begin(), once.end(), 0), 24);
}
