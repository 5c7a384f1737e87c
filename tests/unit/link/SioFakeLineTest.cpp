// The serial port against a fake driver, for what a pseudo-terminal cannot show: RTS, line errors.
#include "FakeSerialBackend.h"
#include "PtyPair.h"
#include "link/Sio.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::vector<std::uint8_t>;

// WithCrc appends two bytes, so the request is 8 bytes long and the reply below 7: address,
// function, byte count 2, two data bytes, CRC.
const Bytes kRequest = WithCrc({0x10, 0x03, 0x00, 0x05, 0x00, 0x01});
const Bytes kReply = WithCrc({0x10, 0x03, 0x02, 0x12, 0x34});

class SioOnFakeLine : public testing::Test {
protected:
    SioOnFakeLine() : port(line) {}

    void SetUp() override {
        port.m_portName = "ttyFake0";
        ASSERT_EQ(port.Open(), 0);
    }

    // Sends kRequest through the port; the answer bytes and their count stay in the fixture for
    // the checks that follow.
    int Transact() { return port.Transact(kRequest, answer, received); }

    // Declared before port, which is constructed from it: members are built in this order and
    // destroyed in reverse, so the backend outlives the port.
    FakeSerialBackend line;
    Sio port;
    std::array<std::uint8_t, Sio::kAnswerBufferSize> answer{};
    int received = 0;
};

TEST_F(SioOnFakeLine, OpenConfiguresTheLineFromTheSettings) {
    struct Case {
        int parity;
        SerialBackend::Parity line;
    } cases[] = {{0, SerialBackend::Parity::None}, {1, SerialBackend::Parity::Even}, {2, SerialBackend::Parity::Mark},
                 {3, SerialBackend::Parity::None}, {4, SerialBackend::Parity::Odd},  {5, SerialBackend::Parity::Space}};
    // SetUp has opened the port already; each Open here applies the members just set. Parity
    // indexes 0 and 3 both give no parity.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parity);
        port.m_parity = c.parity;
        port.m_baudRate = 19200;
        port.m_dataBits = 7;
        port.m_stopBits = 2;
        ASSERT_EQ(port.Open(), 0);
        ASSERT_TRUE(line.configured);
        EXPECT_EQ(*line.configured, (SerialBackend::LineSettings{19200, 7, 2, c.line}));
    }
}

TEST_F(SioOnFakeLine, AutomaticConverterWritesTheRequestInOneCall) {
    port.m_autoConverter = 1;
    line.incoming = {kReply};
    // What was on the line before the request is read and dropped before the request goes out.
    line.onLine = {WithCrc({0x10, 0x03, 0x02, 0x00, 0x09}), {0x10, 0x03}};
    std::size_t leftWhenSent = 0;
    // The hook runs at the write itself and records how much old input was still unread then. A
    // check after Transact could not tell whether the draining came before or after the request.
    line.afterWrite = [&](int) { leftWhenSent = line.onLine.size(); };
    EXPECT_EQ(Transact(), 0);
    ASSERT_EQ(line.writes.size(), 1u);
    EXPECT_EQ(line.writes[0].bytes, kRequest);
    EXPECT_TRUE(line.rts.empty());
    EXPECT_EQ(leftWhenSent, 0u);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + received), kReply);
}

TEST_F(SioOnFakeLine, SemiAutomaticConverterSendsByteByByteUnderRts) {
    port.m_autoConverter = 0;
    line.incoming = {kReply};
    EXPECT_EQ(Transact(), 0);
    // One raise and one drop around all eight bytes, not a pair for each byte.
    EXPECT_EQ(line.rts, (std::vector<bool>{true, false}));
    ASSERT_EQ(line.writes.size(), kRequest.size());
    for (std::size_t i = 0; i < kRequest.size(); ++i) {
        EXPECT_EQ(line.writes[i].bytes, Bytes{kRequest[i]});
        // One character time passes after every byte before the next goes out.
        if (i > 0) {
            const double gapMs = std::chrono::duration<double, std::milli>(line.writes[i].when - line.writes[i - 1].when).count();
            EXPECT_GE(gapMs, port.m_charTimeMs) << i;
        }
    }
}

// A write only hands the byte to the driver. Waiting for each byte to leave the line before its pause
// would stretch every gap inside the frame to a character and the driver's latency, past the one and a
// half characters at which a device ends the frame: the pause follows the hand-over, and only the last
// byte is waited out, before RTS drops.
TEST_F(SioOnFakeLine, SemiAutomaticConverterKeepsTheStreamContinuous) {
    port.m_autoConverter = 0;
    line.incoming = {kReply};
    EXPECT_EQ(Transact(), 0);
    ASSERT_EQ(line.writes.size(), kRequest.size());
    ASSERT_EQ(line.sentAt.size(), 1u);
    EXPECT_GE(line.sentAt[0], line.writes.back().when);
    EXPECT_EQ(line.unsentAtRts, (std::vector<std::size_t>{0, 0}));
}

TEST_F(SioOnFakeLine, AbortWhileSendingLowersRtsFirst) {
    port.m_autoConverter = 0;
    // The abort falls after the second of eight bytes: the third is not written, and RTS must
    // still come down, or the converter would stay switched to sending.
    line.afterWrite = [&](int writes) {
        if (writes == 2) port.m_abortEvent.Set();
    };
    EXPECT_EQ(Transact(), -1);
    EXPECT_EQ(line.writes.size(), 2u);
    EXPECT_EQ(line.rts, (std::vector<bool>{true, false}));
}

TEST_F(SioOnFakeLine, AbortWhileCollecting) {
    port.m_autoConverter = 1;
    line.incoming = {{0x10, 0x03}, {0x02}};
    // The first piece is already taken when the abort comes, so received stays 2 and the piece
    // {0x02} is left unread.
    line.afterRead = [&](int reads) {
        if (reads == 1) port.m_abortEvent.Set();
    };
    EXPECT_EQ(Transact(), -1);
    EXPECT_EQ(received, 2);
}

TEST_F(SioOnFakeLine, LineErrorsEndTheTransferUnlessTheAnswerIsWhole) {
    struct Case {
        const char* what;
        bool countsKept;
        std::vector<Bytes> incoming;
        int result;
    } cases[] = {
        {"framing error in a broken answer", true, {{0x10, 0x03, 0x00}, {0x00}}, 3},
        {"error counted, yet the CRC holds", true, {kReply}, 0},
        {"driver without counts leaves it to the CRC", false, {{0x10, 0x03, 0x00}, {0x00}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake line is shared by the cases, so its input, read count and counters start afresh
        // each time. Counters left empty stand for a driver that keeps none.
        line.incoming.assign(c.incoming.begin(), c.incoming.end());
        line.reads = 0;
        line.counters.reset();
        if (c.countsKept) line.counters = SerialBackend::LineCounters{};
        // Each read raises the framing count. The pieces {10 03 00} and {00} never make a frame
        // with a matching CRC, so the raised count decides and gives 3. For kReply the CRC matches
        // and the count does not matter. Without counters the same broken bytes end as a time-out,
        // 2.
        line.afterRead = [&](int) {
            if (line.counters) ++line.counters->frame;
        };
        port.m_autoConverter = 1;
        EXPECT_EQ(Transact(), c.result);
    }
}

TEST_F(SioOnFakeLine, BreakAndOverrunCountAsLineErrors) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        line.counters = SerialBackend::LineCounters{};
        // A single zero byte forms no frame, so the raised counter decides the result.
        line.incoming = {{0x00}};
        line.afterRead = [&](int) {
            if (which == 0) ++line.counters->breaks;
            if (which == 1) ++line.counters->overrun;
            if (which == 2) ++line.counters->parity;
        };
        EXPECT_EQ(Transact(), 3);
    }
}

TEST_F(SioOnFakeLine, EachSilenceIsBoundedSeparately) {
    // A device that sends one byte at a time keeps the transfer alive: every wait gets the whole
    // answer time-out again. The last wait is the silence that closes the answer.
    port.m_autoConverter = 1;
    port.m_answerTimeoutMs = 5000;
    for (std::uint8_t b : kReply) line.incoming.push_back({b});
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(received, static_cast<int>(kReply.size()));
    ASSERT_EQ(line.readWaitTimeouts.size(), kReply.size() + 1);
    for (std::size_t i = 0; i < kReply.size(); ++i) EXPECT_GE(line.readWaitTimeouts[i], 4900) << i;
    EXPECT_LE(line.readWaitTimeouts.back(), port.InterFrameTime().count() / 1000);
}

TEST_F(SioOnFakeLine, OneByteAtATimeEndsAsRunawayAfter255) {
    port.m_autoConverter = 1;
    // 255 bytes are still no reason to stop; the 256th ends the transfer with 6, and the other 44
    // pieces are not taken.
    for (int i = 0; i < 300; ++i) line.incoming.push_back({0x55});
    EXPECT_EQ(Transact(), 6);
    EXPECT_EQ(received, 256);
}

TEST_F(SioOnFakeLine, HangUpIsALineError) {
    port.m_autoConverter = 1;
    line.hangUpWhenEmpty = true;
    EXPECT_EQ(Transact(), 3);
}

TEST_F(SioOnFakeLine, CloseReleasesThePortEvenWhenThePurgeFails) {
    // A failed flush shows only in the return value of Close; the handle is given back either way,
    // so the device does not stay occupied.
    line.flushSucceeds = false;
    EXPECT_EQ(port.Close(), -1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(line.open);
}

TEST_F(SioOnFakeLine, SettingsChangedInPlace) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop drive the three setters. For SetStopBits the value is
        // a code, not a count: 3 gives two stop bits and 4 is refused.
        int (Sio::*change)(int);
        int value;
        int result;
        SerialBackend::LineSettings after;
    } cases[] = {
        {"data bits", &Sio::SetByteSize, 7, 0, {9600, 7, 1, SerialBackend::Parity::None}},
        {"data bits outside 5..8", &Sio::SetByteSize, 9, -2, {9600, 8, 1, SerialBackend::Parity::None}},
        {"baud rate", &Sio::SetBaudRate, 56000, 0, {56000, 8, 1, SerialBackend::Parity::None}},
        {"a rate the change does not list", &Sio::SetBaudRate, 28800, -2, {9600, 8, 1, SerialBackend::Parity::None}},
        {"two stop bits", &Sio::SetStopBits, 3, 0, {9600, 8, 2, SerialBackend::Parity::None}},
        {"stop-bit code 4", &Sio::SetStopBits, 4, -2, {9600, 8, 1, SerialBackend::Parity::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening again puts the line back to 9600, 8, 1 from the members and so undoes the change
        // of the case before. That works because the setters leave the members alone.
        ASSERT_EQ(port.Open(), 0);
        EXPECT_EQ((port.*c.change)(c.value), c.result);
        EXPECT_EQ(*line.configured, c.after);
        // The settings members stay as they were.
        EXPECT_EQ(port.m_baudRate, 9600);
        EXPECT_EQ(port.m_dataBits, 8);
        EXPECT_EQ(port.m_stopBits, 1);
    }
    port.Close();
    // 8 is a valid width, so the -1 comes from the port being closed; a bad value on an open port
    // gives -2.
    EXPECT_EQ(port.SetByteSize(8), -1);
}

// A setting changed in place changes how long a character takes on the line, and with it how long an
// answer is awaited (and the silence between frames); a refused change leaves the line's timing alone.
TEST_F(SioOnFakeLine, SettingsChangedInPlaceRetimeTheLine) {
    struct Case {
        const char* what;
        int openedAt;
        int (Sio::*change)(int);
        int value;
        float charTimeMs;
        std::uint16_t answerTimeoutMs;
    } cases[] = {
        {"down to 1200 baud", 9600, &Sio::SetBaudRate, 1200, 8.3333f, 760},
        {"up to 115200 baud", 9600, &Sio::SetBaudRate, 115200, 0.0868f, 160},
        {"seven data bits", 9600, &Sio::SetByteSize, 7, 0.9375f, 190},
        {"two stop bits", 1200, &Sio::SetStopBits, 3, 9.1667f, 820},
        {"a refused rate", 9600, &Sio::SetBaudRate, 28800, 1.0417f, 220},
        {"refused data bits", 1200, &Sio::SetByteSize, 4, 8.3333f, 760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.m_baudRate = c.openedAt;
        ASSERT_EQ(port.Open(), 0);
        (port.*c.change)(c.value);
        EXPECT_NEAR(port.m_charTimeMs, c.charTimeMs, 0.0001);
        EXPECT_EQ(port.m_answerTimeoutMs, c.answerTimeoutMs);
    }
}

}  // namespace
