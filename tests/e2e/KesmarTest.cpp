// The emulator in the maker's ASCII protocol, driven with raw lines: golden answers, the command courses
// taken in turn, the addresses it hears, and the shape each fault gives the answer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "EmulatorProcess.h"

namespace {

// The master's end at 9600 8N1: a request written whole, the answer read up to its carriage return.
class RawLine {
public:
    // O_NONBLOCK keeps open and read from hanging, and O_NOCTTY keeps the pty from becoming the
    // test's controlling terminal.
    explicit RawLine(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (m_fd < 0) throw std::runtime_error("cannot open " + path);
        termios t{};
        tcgetattr(m_fd, &t);
        // Without raw mode the terminal layer could turn the carriage return into a newline, and
        // Exchange() would not find the end of an answer.
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(m_fd, TCSANOW, &t);
    }
    ~RawLine() { close(m_fd); }
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    // What came back within timeoutMs; empty for silence.
    std::string Exchange(const std::string& request, int timeoutMs = 300) {
        // Drops what an earlier exchange left unread, so a late answer is not taken for the answer
        // to this request.
        tcflush(m_fd, TCIFLUSH);
        if (write(m_fd, request.data(), request.size()) != ssize_t(request.size())) return "<not written>";
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (answer.find('\r') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            // Short waits of 20 ms bring the loop back to the deadline check even when nothing
            // arrives.
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[64];
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n > 0) answer.append(buffer, size_t(n));
        }
        // Bytes behind the carriage return that came in the same read are kept, so a surplus makes
        // the comparison fail; an answer cut off by the deadline is returned as far as it came.
        return answer;
    }

private:
    int m_fd;
};

// Command 0x0101 with the data 5A FF to address 16, and the device's answer with the same data.
const std::string kEchoRequest = "#HGHIGHGHLQVVUTRO\r";
// The fault test also cuts this string to get the answer that lacks its start sign.
const std::string kEchoAnswer = "#HGGIGHGHLQVVTTMN\r";

}  // namespace

// Courses are given by command number, in hex or decimal: 513 is 0x0201. The course 00,00,01 gives
// the same answer twice, then another, which stays for all later requests. An unscripted command
// is refused with n.Err 44, while none keeps the device silent.
TEST(Kesmar, EachCommandAnswersByItsCourse) {
    EmulatorProcess emulator({"--protocol", "kesmar", "--command", "0x0101=echo", "--command", "513=00,00,01",
                              "--command", "0x0301=err:47", "--command", "0x0401=none"});
    RawLine line(emulator.Path());
    const struct {
        const char* what;
        std::string request, answer;
    } steps[] = {
        {"echo", kEchoRequest, kEchoAnswer},
        {"a course, first", "#HGHGGIGHSTLP\r", "#HGGHGIGHGGJUTK\r"},
        {"a course, second", "#HGHGGIGHSTLP\r", "#HGGHGIGHGGJUTK\r"},
        {"a course, third", "#HGHGGIGHSTLP\r", "#HGGHGIGHGHRHOJ\r"},
        {"a course's last answer repeats", "#HGHGGIGHSTLP\r", "#HGGHGIGHGHRHOJ\r"},
        {"a refusal: n.Err 47", "#HGHGGJGHMQNG\r", "#HGGHGIJJKNPVVI\r"},
        {"a command without a course: n.Err 44", "#HGHGGPPPTGOG\r", "#HGGHGIJJKKOHLS\r"},
        {"a command scripted to be silent", "#HGHGGKGHGHGH\r", ""},
        {"the command that is never answered", "#HGHGOKGJRKGV\r", ""},
    };
    // All steps share one emulator, which remembers how far a course has gone, so their order is
    // part of the test.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(line.Exchange(s.request), s.answer);
    }
}

// The calibration commands share one id: a course narrowed to the reads, or to the requests with so many
// data bytes, answers those alone, and an answer may stand for several in a row.
TEST(Kesmar, CoursesNarrowedByTheRequestsShape) {
    // The narrower course wins: r1 takes reads with one data byte, r the other reads, w0 writes
    // without data, and the plain command is left with the rest. The course 22,33*2,44 answers
    // five reads with 22, 33, 33, 44, 44. Each course keeps its own place, so the reads in between
    // do not disturb the 11 of the r course.
    EmulatorProcess emulator({"--protocol", "kesmar", "--command", "0x000C=echo", "--command", "0x000C/r=11",
                              "--command", "0x000C/r1=22,33*2,44", "--command", "0x000C/w0=55"});
    RawLine line(emulator.Path());
    const std::string read = "#HGHGGGGSVPRJ\r", readOneByte = "#HGHHGGGSGHIJTV\r", write = "#HGGGGGGSSRVM\r",
                      writeTwoBytes = "#HGGIGGGSGLGMMSGO\r";
    const struct {
        const char* what;
        std::string request, answer;
    } steps[] = {
        {"a read without data: the reads' course", read, "#HGGHGGGSHHRHVS\r"},
        {"a read of one byte: its own course", readOneByte, "#HGGHGGGSIISQUL\r"},
        {"twice the same answer", readOneByte, "#HGGHGGGSJJMMTV\r"},
        {"twice", readOneByte, "#HGGHGGGSJJMMTV\r"},
        {"then the last", readOneByte, "#HGGHGGGSKKJSTN\r"},
        {"which repeats", readOneByte, "#HGGHGGGSKKJSTN\r"},
        {"the reads' course went on by itself", read, "#HGGHGGGSHHRHVS\r"},
        {"a write without data", write, "#HGGHGGGSLLPGUT\r"},
        {"any other write: the command's course", writeTwoBytes, "#HGGIGGGSGLGMMSGO\r"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(line.Exchange(s.request), s.answer);
    }
    const auto log = emulator.LogLines();
    std::string all;
    // The newline after each log line lets a search ask for the end of a line.
    for (const auto& l : log) all += l + "\n";
    EXPECT_NE(all.find("read command 0x000C, data 01"), std::string::npos) << all;
    // The newline in the searched text makes sure the write was logged without data; an entry that
    // goes on with its data would not match.
    EXPECT_NE(all.find("write command 0x000C\n"), std::string::npos) << all;
}

// Address 1001 does not fit in eight bits, so this also covers the wider address form. The second
// request is for the address just below, the third differs from the first in its last letter
// alone, and the fourth lacks the start sign.
TEST(Kesmar, HearsItsOwnAddressAndWholeFramesOnly) {
    EmulatorProcess emulator({"--protocol", "kesmar", "--address-bits", "11", "--address", "1001", "--command",
                              "0x0101=echo"});
    RawLine line(emulator.Path());
    EXPECT_EQ(line.Exchange("#NTJGGHGHVVLK\r"), "#NTIGGHGHSTHH\r");
    EXPECT_EQ(line.Exchange("#NTHGGHGHPRTU\r"), "") << "address 1000";
    EXPECT_EQ(line.Exchange("#NTJGGHGHVVLL\r"), "") << "bad CRC";
    EXPECT_EQ(line.Exchange("NTJGGHGHVVLK\r"), "") << "no start";
    // Silence looks the same whatever its cause, so the log has to show that each request was
    // ignored for the reason meant.
    const auto log = emulator.LogLines();
    std::string all;
    for (const auto& l : log) all += l + "\n";
    EXPECT_NE(all.find("ignored: for address 1000"), std::string::npos) << all;
    EXPECT_NE(all.find("ignored: bad CRC"), std::string::npos) << all;
    EXPECT_NE(all.find("ignored: no frame start"), std::string::npos) << all;
}

// A damaged answer must differ from the echo only as its fault says. For bad-crc the last two
// letters change; for bad-letter one letter changes and the CRC stays as it was; for no-start the
// first character is missing.
TEST(Kesmar, EachFaultShapesTheAnswer) {
    const struct {
        std::vector<std::string> fault;
        std::string answer;
    } cases[] = {
        {{"silence"}, ""},
        {{"bad-crc"}, "#HGGIGHGHLQVVTTJT\r"},
        {{"other-address"}, "#HHGIGHGHLQVVSUJP\r"},
        {{"no-start"}, kEchoAnswer.substr(1)},
        {{"bad-letter"}, "#WGGIGHGHLQVVTTMN\r"},
        // The header claims three data bytes; two came, under a CRC that matches them.
        {{"short"}, "#HGGJGHGHLQVVGHJK\r"},
        {{"exception", "--exception-code", "51"}, "#HGGHGIJJJJTRLK\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.front());
        // The list ends with --fault because the first string of each row is that option's value;
        // further strings, such as the exception code, follow as options of their own.
        std::vector<std::string> options{"--protocol", "kesmar", "--command", "0x0101=echo", "--fault-count", "1",
                                         "--fault"};
        options.insert(options.end(), c.fault.begin(), c.fault.end());
        EmulatorProcess emulator(options);
        RawLine line(emulator.Path());
        EXPECT_EQ(line.Exchange(kEchoRequest), c.answer);
        EXPECT_EQ(line.Exchange(kEchoRequest), kEchoAnswer) << "the fault hit one request only";
    }
}

// Each row must be refused at the start. Several sit just past a limit: 256 needs nine bits, 2048
// needs twelve, and 0x10000 does not fit in 16 bits. Others are incomplete, such as a lone hex
// digit or a repeat sign without a number.
TEST(Kesmar, BadCommandLineStartsNoDevice) {
    const std::vector<std::vector<std::string>> cases{
        {"--fault", "no-start"},
        {"--protocol", "ascii"},
        {"--protocol", "kesmar", "--address", "256"},
        {"--protocol", "kesmar", "--address-bits", "11", "--address", "2048"},
        {"--protocol", "kesmar", "--address-bits", "9"},
        {"--protocol", "kesmar", "--command", "0x0101"},
        {"--protocol", "kesmar", "--command", "0x0101=5"},
        {"--protocol", "kesmar", "--command", "0x0101=00112233445566778899AABBCCDDEEFF"},
        {"--protocol", "kesmar", "--command", "0x0101=err:100"},
        {"--protocol", "kesmar", "--command", "0x10000=echo"},
        {"--protocol", "kesmar", "--command", "0x0101/x=echo"},
        {"--protocol", "kesmar", "--command", "0x0101/r16=echo"},
        {"--protocol", "kesmar", "--command", "0x0101=echo*0"},
        {"--protocol", "kesmar", "--command", "0x0101=echo*"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.back());
        // The braces matter: with parentheses the statement would declare a variable named
        // options, start an emulator without options and throw nothing.
        EXPECT_THROW(EmulatorProcess{options}, std::runtime_error);
    }
}
