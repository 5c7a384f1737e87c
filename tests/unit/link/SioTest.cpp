// The serial port against a pseudo-terminal with a scripted device on the other end.
#include "PtyPair.h"
#include "ScopedVariable.h"
#include "link/ModbusRtuFrame.h"
#include "link/Sio.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kReadRequest = WithCrc({0x10, 0x03, 0x00, 0x05, 0x00, 0x01});

struct LineSettings {
    int baud, dataBits, parity, stopBits;
};

void Apply(Sio& port, const std::string& path, const LineSettings& line) {
    port.m_portName = path;
    port.m_baudRate = line.baud;
    port.m_dataBits = line.dataBits;
    port.m_parity = line.parity;
    port.m_stopBits = line.stopBits;
}

class SioOnPty : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        port.m_portName = pty.SlavePath();
        port.m_autoConverter = 1;
        port.m_baudRate = 115200;
    }

    // Opens the port with a short answer time-out, so that silences end quickly.
    void OpenFast(std::uint16_t answerTimeoutMs = 100) {
        ASSERT_EQ(port.Open(), 0);
        port.m_answerTimeoutMs = answerTimeoutMs;
    }

    int Transact(const Bytes& request = kReadRequest) {
        return port.Transact(request, answer, received);
    }

    Bytes Answer() const { return {answer.begin(), answer.begin() + received}; }

    PtyPair pty;
    Sio port;
    std::array<std::uint8_t, Sio::kAnswerBufferSize> answer{};
    int received = -1;
};

TEST(SioTiming, DerivesCharacterTimeAndTimeouts) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    struct Case {
        LineSettings line;
        float charTimeMs;
        unsigned readInterval, multiplier, answerTimeout;
    } cases[] = {
        {{9600, 8, 3, 1}, 1.0417f, 2, 4, 220},
        {{115200, 8, 0, 1}, 0.0868f, 1, 2, 160},
        {{1200, 8, 3, 1}, 8.3333f, 13, 22, 760},
        {{110, 8, 1, 2}, 109.0909f, 164, 274, 8320},
        {{300, 8, 3, 1}, 33.333f, 50, 84, 2620},  // 1.5 x 33.333 must not round up to 51
        {{14400, 7, 4, 1}, 0.6944f, 2, 3, 190},   // a rate without a Bxxx constant, odd parity
        {{128000, 8, 5, 2}, 0.0938f, 1, 2, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.baud << " baud " << c.line.dataBits << "/" << c.line.parity << "/"
                                        << c.line.stopBits);
        Sio port;
        Apply(port, pty.SlavePath(), c.line);
        ASSERT_EQ(port.Open(), 0);
        EXPECT_NEAR(port.m_charTimeMs, c.charTimeMs, 0.0005);
        EXPECT_EQ(port.m_timeouts.readInterval, c.readInterval);
        EXPECT_EQ(port.m_timeouts.readTotalMultiplier, c.multiplier);
        EXPECT_EQ(port.m_answerTimeoutMs, c.answerTimeout);
        // The line really carries the rate, including those termios has no constant for. (A
        // pseudo-terminal keeps eight data bits and no parity whatever it is told.)
        auto settings = SerialBackend::System().ReadSettings(port.GetHandle());
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->baudRate, c.line.baud);
        EXPECT_EQ(port.Close(), 0);
    }
}

// ZEF_ANSWER_TIMEOUT_MS makes the answer time-out at least that long (the tests against an emulator on a
// loaded machine); a shorter one or no number leaves the time-out the line settings make.
TEST(SioTiming, TheEnvironmentRaisesTheAnswerTimeout) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    struct Case {
        std::optional<std::string> least;
        int baud;
        unsigned answerTimeout;
    } cases[] = {
        {std::nullopt, 9600, 220}, {"2000", 9600, 2000}, {"500", 1200, 760}, {"soon", 9600, 220}, {"-1", 9600, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.least.value_or("unset"));
        ScopedVariable least("ZEF_ANSWER_TIMEOUT_MS", c.least);
        Sio port;
        Apply(port, pty.SlavePath(), {c.baud, 8, 3, 1});
        ASSERT_EQ(port.Open(), 0);
        EXPECT_EQ(port.m_answerTimeoutMs, c.answerTimeout);
        EXPECT_EQ(port.Close(), 0);
    }
}

TEST(SioOpen, RefusesSettingsOutsideTheLists) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    struct Case {
        const char* what;
        LineSettings line;
        int result;
    } cases[] = {
        {"256000 baud", {256000, 8, 3, 1}, -2},
        {"parity index 6", {9600, 8, 6, 1}, -2},
        {"parity index -1", {9600, 8, -1, 1}, -2},
        {"3 stop bits", {9600, 8, 3, 3}, -2},
        {"4 data bits", {9600, 4, 3, 1}, -3},
        {"9 data bits", {9600, 9, 3, 1}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sio port;
        Apply(port, pty.SlavePath(), c.line);
        EXPECT_EQ(port.Open(), c.result);
        // Not left open half configured.
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.m_answerTimeoutMs, 0);
    }
}

TEST(SioOpen, PortsThatAreNoSerialLine) {
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"ttyNoSuchPort", -1},
        {"/nonexistent/ttyUSB0", -1},
        {"", -1},
        {"/dev/null", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sio port;
        port.m_portName = c.name;
        EXPECT_EQ(port.Open(), c.result);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.GetHandle(), -1);
    }
}

TEST(SioOpen, DevicePaths) {
    EXPECT_EQ(Sio::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(Sio::DevicePath("/dev/pts/3"), "/dev/pts/3");
    EXPECT_EQ(Sio::DevicePath("/tmp/link"), "/tmp/link");
}

TEST(SioClosed, RefusesWithoutTouchingAnything) {
    Sio port;
    EXPECT_EQ(port.Close(), -2);
    EXPECT_EQ(port.Purge(2), -2);
    std::array<std::uint8_t, Sio::kAnswerBufferSize> answer;
    answer.fill(0xAA);
    int received = 99;
    EXPECT_EQ(port.Transact(kReadRequest, answer, received), -1);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(answer[0], 0xAA);
}

TEST_F(SioOnPty, ExceptionAnswerEndsAtItsFifthByte) {
    const Bytes exception = WithCrc({0x10, 0x83, 0x02});
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer& s) {
        s.m_requests.push_back(p.ReadRequest());
        p.Write(exception);
        // Whatever comes later is no part of this answer.
        s.m_stop.Wait(2000);
    });
    OpenFast(2000);
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(Answer(), exception);
    peer.m_stop.Set();
    peer.Join();
    ASSERT_EQ(peer.m_requests.size(), 1u);
    EXPECT_EQ(peer.m_requests[0], kReadRequest);
}

TEST_F(SioOnPty, ReadAnswerIsNotTakenBeforeItsByteCount) {
    // Seven bytes 10 03 0A x y + CRC carry a matching CRC, but byte count 10 asks for 15 bytes.
    const Bytes early = WithCrc({0x10, 0x03, 0x0A, 0x01, 0x02});
    Bytes full = {0x10, 0x03, 0x0A, 0x01, 0x02, early[5], early[6], 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    full = WithCrc(full);
    ASSERT_EQ(full.size(), 15u);
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer& s) {
        p.ReadRequest();
        p.Write(Bytes(full.begin(), full.begin() + 7));
        // Let the port see the first piece alone before the rest comes.
        s.m_requestSeen.Set();
        s.m_stop.Wait(50);
        p.Write(Bytes(full.begin() + 7, full.end()));
    });
    OpenFast(2000);
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(Answer(), full);
}

TEST_F(SioOnPty, SilenceIsATimeout) {
    ScriptedPeer peer(pty, [](PtyPair& p, ScriptedPeer& s) {
        s.m_requests.push_back(p.ReadRequest());
        s.m_stop.Wait(2000);
    });
    OpenFast(50);
    EXPECT_EQ(Transact(), 2);
    EXPECT_EQ(received, 0);
}

TEST_F(SioOnPty, GarbageNeverFormingAFrameIsARunawayAnswer) {
    ScriptedPeer peer(pty, [](PtyPair& p, ScriptedPeer&) {
        p.ReadRequest();
        p.Write(Bytes(400, 0x55));
    });
    OpenFast(2000);
    std::array<std::uint8_t, Sio::kAnswerBufferSize + 16> guarded{};
    guarded.fill(0xEE);
    std::span<std::uint8_t> buffer(guarded.data(), Sio::kAnswerBufferSize);
    EXPECT_EQ(port.Transact(kReadRequest, buffer, received), 6);
    EXPECT_GT(received, 255);
    EXPECT_LE(received, Sio::kAnswerBufferSize);
    for (std::size_t i = Sio::kAnswerBufferSize; i < guarded.size(); ++i) EXPECT_EQ(guarded[i], 0xEE) << i;
}

TEST_F(SioOnPty, LateAnswerToAnEarlierRequestIsDropped) {
    const Bytes stale = WithCrc({0x10, 0x03, 0x02, 0x00, 0x01});
    const Bytes fresh = WithCrc({0x10, 0x03, 0x02, 0x00, 0x02});
    OpenFast(2000);
    // The device's late answer is already waiting when the next request is sent.
    ASSERT_TRUE(pty.Write(stale));
    ASSERT_TRUE(pty.SlaveHasInput(2000));
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer&) {
        p.ReadRequest();
        p.Write(fresh);
    });
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(Answer(), fresh);
}

// Hard on the answer (5 ms later, well within the 29 ms between two frames at 1200 baud) comes another
// frame of the same shape, trickling in: the late answer to an earlier request. Two different answers
// that close on each other cannot be told apart, so neither is taken; the next request goes only once
// the line has been quiet, and takes its own answer.
TEST_F(SioOnPty, AnAnswerFollowedAtOnceByAnotherIsNotTaken) {
    const Bytes first = WithCrc({0x10, 0x03, 0x02, 0x00, 0x01});
    const Bytes late = WithCrc({0x10, 0x03, 0x02, 0x00, 0x09});
    const Bytes second = WithCrc({0x10, 0x03, 0x02, 0x00, 0x02});
    const Bytes otherRequest = WithCrc({0x10, 0x03, 0x00, 0x06, 0x00, 0x01});
    port.m_baudRate = 1200;
    OpenFast(200);
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer&) {
        p.ReadRequest();
        p.Write(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        p.Write({late[0], late[1]});
        for (std::size_t i = 2; i < late.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            p.Write({late[i]});
        }
        p.ReadRequest(4000);
        p.Write(second);
    });
    EXPECT_EQ(Transact(), 2);
    EXPECT_EQ(Transact(otherRequest), 0);
    EXPECT_EQ(Answer(), second);
}

// A device that answers twice: the copy that closes on the answer stands for it.
TEST_F(SioOnPty, ACopyHardOnTheAnswerStandsForIt) {
    const Bytes reply = WithCrc({0x10, 0x03, 0x02, 0x00, 0x07});
    port.m_baudRate = 1200;
    OpenFast(2000);
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer&) {
        p.ReadRequest();
        Bytes twice = reply;
        twice.insert(twice.end(), reply.begin(), reply.end());
        p.Write(twice);
    });
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(Answer(), reply);
}

// After one answer, the device's next frame may answer another request: a copy of the answer taken last,
// or a frame of another shape. Either is passed over while this request's own answer comes, about as long
// after as the device's answers take; what comes alone is handed on (the same value again is this
// request's, another shape is for the exchange to tell).
TEST_F(SioOnPty, AFrameOfAnotherRequestNeverStandsForThisOnesAnswer) {
    const Bytes firstAnswer = WithCrc({0x10, 0x03, 0x02, 0x00, 0x07});
    const Bytes ownAnswer = WithCrc({0x10, 0x03, 0x02, 0x00, 0x08});
    const Bytes otherShape = WithCrc({0x10, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02});
    struct Case {
        const char* what;
        std::vector<Bytes> frames;  // after the second request, as late as the first answer, one after another
        Bytes taken;
    } cases[] = {
        {"a copy of the answer before, then the own answer", {firstAnswer, ownAnswer}, ownAnswer},
        {"a frame of another shape, then the own answer", {otherShape, ownAnswer}, ownAnswer},
        {"the same value again, alone", {firstAnswer}, firstAnswer},
        {"a frame of another shape, alone", {otherShape}, otherShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair line;
        ASSERT_TRUE(line.IsValid());
        Sio sio;
        sio.m_portName = line.SlavePath();
        sio.m_autoConverter = 1;
        sio.m_baudRate = 115200;
        ASSERT_EQ(sio.Open(), 0);
        sio.m_answerTimeoutMs = 300;
        ScriptedPeer peer(line, [&](PtyPair& p, ScriptedPeer&) {
            p.ReadRequest();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            p.Write(firstAnswer);
            p.ReadRequest();
            for (const Bytes& frame : c.frames) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                p.Write(frame);
            }
        });
        ModbusRtuFrame first, second;
        ASSERT_EQ(first.BuildRequest(0x10, 3, std::vector<std::uint8_t>{0x00, 0x05, 0x00, 0x01}), 0);
        ASSERT_EQ(second.BuildRequest(0x10, 3, std::vector<std::uint8_t>{0x00, 0x06, 0x00, 0x01}), 0);
        const auto mayAnswer = [&second](std::span<const std::uint8_t> f) { return second.MayAnswer(f); };
        ASSERT_EQ(sio.Transact(first.Request(), answer, received), 0);
        ASSERT_EQ(sio.Transact(second.Request(), answer, received, &Sio::ModbusAnswerEnd, mayAnswer), 0);
        EXPECT_EQ(Answer(), c.taken);
        peer.Join();
    }
}

TEST_F(SioOnPty, AbortEndsATransferOnTheLine) {
    ScriptedPeer peer(pty, [](PtyPair& p, ScriptedPeer& s) {
        s.m_requests.push_back(p.ReadRequest());
        s.m_requestSeen.Set();
        s.m_stop.Wait(5000);
    });
    OpenFast(10000);
    std::thread stopper([&] {
        if (peer.m_requestSeen.Wait(5000)) port.m_abortEvent.Set();
    });
    EXPECT_EQ(Transact(), -1);
    stopper.join();
    EXPECT_EQ(peer.m_requests.size(), 1u);
    // The event stays set: the next transfer ends at its first wait, sending nothing.
    EXPECT_EQ(Transact(), -1);
    peer.m_stop.Set();
    peer.Join();
    EXPECT_EQ(peer.m_requests.size(), 1u);
}

// A stop while the next request waits out the watch for an unanswered one's late answer leaves the watch
// to the request after the stop: the late answer that comes then is no answer to it.
TEST_F(SioOnPty, AStopDuringTheWatchForALateAnswerLeavesTheWatchStanding) {
    const Bytes otherRequest = WithCrc({0x10, 0x03, 0x00, 0x06, 0x00, 0x01});
    const Bytes late = WithCrc({0x10, 0x03, 0x02, 0x00, 0x01});  // the first request's answer
    const Bytes own = WithCrc({0x10, 0x03, 0x02, 0x00, 0x02});
    // The watch lasts five answer time-outs, 1 s: the late answer comes well inside it, and just after
    // the first answer time-out, while a request sent at once would still wait for its own.
    OpenFast(200);
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer& s) {
        p.ReadRequest();
        const auto firstSent = std::chrono::steady_clock::now();
        s.m_requestSeen.Set();
        std::this_thread::sleep_until(firstSent + std::chrono::milliseconds(300));
        p.Write(late);
        s.m_requests.push_back(p.ReadRequest());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        p.Write(own);
    });
    EXPECT_EQ(Transact(), Sio::kTimeout);
    port.m_abortEvent.Set();
    EXPECT_EQ(Transact(otherRequest), Sio::kClosedOrAborted);
    port.m_abortEvent.Reset();
    EXPECT_EQ(Transact(otherRequest), Sio::kOk);
    EXPECT_EQ(Answer(), own);
    peer.Join();
    EXPECT_EQ(peer.m_requests, std::vector<Bytes>{otherRequest});
}

TEST_F(SioOnPty, SemiAutomaticConverterSendsOnAPseudoTerminal) {
    // No RTS here; the request goes out byte by byte all the same.
    const Bytes reply = WithCrc({0x10, 0x03, 0x02, 0x12, 0x34});
    ScriptedPeer peer(pty, [&](PtyPair& p, ScriptedPeer& s) {
        s.m_requests.push_back(p.ReadRequest());
        p.Write(reply);
    });
    port.m_autoConverter = 0;
    OpenFast(2000);
    EXPECT_EQ(Transact(), 0);
    EXPECT_EQ(Answer(), reply);
    peer.Join();
    EXPECT_EQ(peer.m_requests.at(0), kReadRequest);
}

TEST_F(SioOnPty, DeviceGoneIsALineError) {
    OpenFast(2000);
    pty.CloseMaster();
    EXPECT_EQ(Transact(), 3);
}

}  // namespace
