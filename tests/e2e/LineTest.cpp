// The line itself: the frame format the master sets, the link to the pty, the frame log and the
// simulated timing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "EmulatorProcess.h"
#include "LineControl.h"
#include "ModbusMaster.h"

namespace {

int ReadName(ModbusMaster& master) {
    std::vector<uint16_t> words;
    return master.Read(0x0001, 3, words);
}

// from_chars ignores the locale, so the decimal point is read the same everywhere. A line that
// does not begin with a number gives -1.
double Seconds(const std::string& logLine) {
    double value = -1;
    std::from_chars(logLine.data(), logLine.data() + logLine.find(' '), value);
    return value;
}

}  // namespace

// A difference in speed or stop bits must look like an absent device, a time-out and not a garbled
// answer, unless --no-line-check is given.
TEST(Line, MasterWithAnotherFrameFormatIsNotHeard) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        MasterSetup master;
        int error;
    };
    const Case cases[] = {
        {"same format", {}, {9600, 1, 16, 300}, 0},
        {"other speed", {}, {19200, 1, 16, 300}, ETIMEDOUT},
        {"other stop bits", {}, {9600, 2, 16, 300}, ETIMEDOUT},
        {"device at 2 stop bits", {"--stop-bits", "2", "--baud", "4800"}, {4800, 2, 16, 300}, 0},
        {"format not checked", {"--no-line-check"}, {19200, 2, 16, 300}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorProcess emulator(c.options);
        ModbusMaster master(emulator.Path(), c.master);
        EXPECT_EQ(ErrorName(ReadName(master)), ErrorName(c.error));
    }
}

TEST(Line, SpeedSetAsZefconfSetsItIsRecognised) {
    struct Case {
        const char* deviceBaud;
        int lineBaud;
        int error;
    };
    const Case cases[] = {{"19200", 19200, 0}, {"9600", 19200, ETIMEDOUT}, {"1200", 1200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceBaud);
        EmulatorProcess emulator({"--baud", c.deviceBaud});
        // The master opens at 300 baud, which no device here uses, so a read can only succeed if
        // the call below really changed the speed.
        ModbusMaster master(emulator.Path(), MasterSetup{300, 1, 16, 300});
        ASSERT_TRUE(LineControl::SetBaudLikeZefconf(master.Fd(), c.lineBaud));
        EXPECT_EQ(ErrorName(ReadName(master)), ErrorName(c.error));
    }
}

TEST(Line, ClientThatLeftIsForgotten) {
    EmulatorProcess emulator({"--fault", "late", "--late-ms", "300"});
    {
        // Gives up after 50 ms while the answer is due after 300 ms, so the client is gone before
        // it is sent.
        ModbusMaster gone(emulator.Path(), MasterSetup{9600, 1, 16, 50});
        ASSERT_TRUE(LineControl::SetExclusive(gone.Fd()));
        std::vector<uint16_t> words;
        EXPECT_EQ(gone.Read(0x0102, 2, words), ETIMEDOUT);
    }  // closed without giving the line free, before its answer came
    emulator.WriteControl("fault none\n");
    // The late answer falls due with no client on the line.
    ASSERT_TRUE(emulator.AwaitLogLine("dropped: no client has the line open"));

    ModbusMaster next(emulator.Path());
    int exclusive = 1;
    // Polls for about a second, as the emulator frees the line in its own time. An unknown state
    // (-1) ends the loop and fails the check below.
    for (int i = 0; i < 50 && exclusive == 1; ++i) {
        exclusive = LineControl::Exclusive(next.Fd());
        if (exclusive == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(exclusive, 0) << "the exclusive use of the client that left still holds";
    EXPECT_EQ(ReadName(next), 0) << "the answer meant for the client that left reached the next one";
}

TEST(Line, LinkLeadsToThePtyAndGoesAtTheEnd) {
    // A folder apart from the emulator's own: that one is deleted by the destructor, which would
    // hide a link the emulator failed to remove.
    std::string folder = std::filesystem::temp_directory_path() / "zef-e2e-link-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    const std::string link = folder + "/ttyZEF";
    {
        EmulatorProcess emulator({"--link", link});
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), emulator.Path());
        ModbusMaster master(link);
        EXPECT_EQ(ReadName(master), 0);
        // 0 means the emulator exited by itself on SIGTERM. The destructor's later Stop finds no
        // child.
        EXPECT_EQ(emulator.Stop(), 0);
    }
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    std::filesystem::remove_all(folder);
}

TEST(Line, EveryFrameIsLogged) {
    EmulatorProcess emulator;
    {
        ModbusMaster master(emulator.Path());
        ASSERT_EQ(ReadName(master), 0);
        master.SetAddress(17);
        // Meant to fail: no device has address 17, and only the log entry matters.
        ReadName(master);
    }
    std::vector<std::string> frames;
    for (const auto& line : emulator.LogLines()) {
        // Lines with " -- " are not frames and are passed over; the cut after the first space
        // removes the time.
        if (line.find(" -- ") == std::string::npos) frames.push_back(line.substr(line.find(' ') + 1));
    }
    ASSERT_EQ(frames.size(), 3u);
    // Address 16, function 3, start 1, count 3, then the CRC. The answer carries 6 data bytes,
    // "ZEF10" and a zero.
    EXPECT_EQ(frames[0], "rx 10 03 00 01 00 03 57 4A");
    EXPECT_EQ(frames[1], "tx 10 03 06 5A 45 46 31 30 00 70 97");
    EXPECT_EQ(frames[2], "rx 11 03 00 01 00 03 56 9B ; ignored: for address 17");
}

TEST(Line, SimulatedTimingTakesTheBytesTime) {
    // 1200 baud, 11 bits a character: a request of 8 bytes and an answer of 11 take about 174 ms.
    EmulatorProcess emulator({"--timing", "--baud", "1200"});
    ModbusMaster master(emulator.Path(), MasterSetup{1200, 1, 16, 2000});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ReadName(master), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 19 characters x 11 bits / 1200 baud is 174 ms; the lower bound leaves room for timer
    // tolerance.
    EXPECT_GE(elapsed, std::chrono::milliseconds(150));

    std::vector<double> times;
    for (const auto& line : emulator.LogLines()) {
        if (line.find(" rx ") != std::string::npos || line.find(" tx ") != std::string::npos) times.push_back(Seconds(line));
    }
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], 0.090) << "the answer's 11 bytes take 100 ms on the line";
}

// The emulator must refuse each of these by ending without a pty path, which the constructor turns
// into the exception. 248 is just past 247, the highest Modbus device address.
TEST(Line, BadCommandLineStartsNoDevice) {
    const std::vector<std::vector<std::string>> cases{
        {"--address", "248"},
        {"--stop-bits", "3"},
        {"--type", "zef10old", "--baud", "38400"},
        {"--fault", "sometimes"},
        {"--temperature", "24,8"},
        {"--unknown"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front());
        // The braces matter: with parentheses the statement would declare a variable named
        // `options` and start an emulator with no options at all.
        EXPECT_THROW(EmulatorProcess{options}, std::runtime_error);
    }
}
