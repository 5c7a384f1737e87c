// DeviceIO's exchange in the maker's ASCII protocol over a fake driver: the addresses on the line, the
// three resend limits with their texts and exit-status bits (line errors are what only a driver can
// report), and what becomes of each kind of answer.
#include "FakeSerialBackend.h"
#include "link/DeviceIO.h"
#include "link/KesmarProtocol.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/SettingsStore.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Answers from address 16: command 0x0101 with 5A FF, without data, and "n.Err" with code 0x33.
const std::string kAnswer = "#HGGIGHGHLQVVTTMN\r";
const std::string kEmptyAnswer = "#HGGGGHGHPPJG\r";
const std::string kNetworkError = "#HGGHGIJJJJTRLK\r";
// Letters that came with a framing error, and a frame that lost its start.
const std::string kBroken = "#HGGIGH";
const std::string kNoStart = kAnswer.substr(1);

std::vector<std::string> Repeat(std::size_t count, const std::string& answer, std::vector<std::string> then = {}) {
    std::vector<std::string> all(count, answer);
    all.insert(all.end(), then.begin(), then.end());
    return all;
}

class KesmarOnFakeLine : public testing::Test {
protected:
    KesmarOnFakeLine() : io(line) {}

    void SetUp() override {
        AppContext::Instance().SetSettings(&store);
        AppContext::Instance().m_exitStatus = 0;
        io.m_port.m_portName = "ttyFake0";
        io.m_port.m_autoConverter = 1;
        io.m_port.m_address = 16;
        ASSERT_EQ(io.m_port.Open(), 0);
        io.m_port.m_answerTimeoutMs = 5;
        line.counters = SerialBackend::LineCounters{};
        // Each request gets the next scripted answer (an empty one is silence); a broken one comes with
        // a framing error.
        line.afterWrite = [this](int) {
            if (next >= answers.size()) return;
            const std::string& a = answers[next++];
            if (a.empty()) return;
            line.incoming.push_back(B(a));
            if (a == kBroken) ++line.counters->frame;
        };
    }
    void TearDown() override {
        AppContext::Instance().m_exitStatus = 0;
        AppContext::Instance().SetSettings(nullptr);
    }

    // The answers the next requests get, on a line with nothing sent or waiting yet.
    void Script(std::vector<std::string> scripted) {
        line.writes.clear();
        line.incoming.clear();
        answers = std::move(scripted);
        next = 0;
    }
    int Exchange(std::uint16_t id = 0x0101, const Bytes& data = {}, int offset = 0) {
        return io.KesmarExchange(true, id, data, answerData, error, offset);
    }
    std::uint32_t ExitStatus() const { return AppContext::Instance().m_exitStatus; }

    MemorySettingsStore store;
    FakeSerialBackend line;
    DeviceIO io;
    std::vector<std::string> answers;
    std::size_t next = 0;
    Bytes answerData;
    std::string error;
};

TEST_F(KesmarOnFakeLine, AddressesOnTheLine) {
    const struct Case {
        const char* what;
        int address, bits, offset;
        Bytes data;
        const char* request;
    } cases[] = {
        {"the port's address", 16, 8, 0, {0x5A, 0xFF}, "#HGHIGHGHLQVVUTRO\r"},
        {"offset -1 is address 255, not 15", 16, 8, -1, {}, "#VVHGGHGHKNQG\r"},
        {"an 11-bit address", 1001, 11, 0, {}, "#NTJGGHGHVVLK\r"},
        {"an 11-bit address reached by its offset", 999, 11, 2, {}, "#NTJGGHGHVVLK\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script({kAnswer});
        io.m_port.m_address = c.address;
        io.m_port.m_addressBits = c.bits;
        EXPECT_EQ(Exchange(0x0101, c.data, c.offset), DeviceIO::kKesmarSuccess) << error;
        ASSERT_EQ(line.writes.size(), 1u);
        EXPECT_EQ(S(line.writes[0].bytes), c.request);
        EXPECT_EQ(answerData, (Bytes{0x5A, 0xFF}));
    }
}

TEST_F(KesmarOnFakeLine, ResendLimitsWithTheirTextsAndExitBits) {
    const std::string ok;
    const struct Case {
        const char* what;
        std::vector<std::string> answers;
        std::uint32_t exitBefore;
        std::size_t requests;
        int result;
        std::string error;
        std::uint32_t exitAfter;
    } cases[] = {
        {"one time-out, then the answer", {"", kAnswer}, 0, 2, 1, ok, 0},
        {"two time-outs", {"", ""}, 0x40, 2, 0, Resources::String(197), ExitStatus::NoAnswer},
        {"two time-outs after a line error was recorded", {"", ""}, ExitStatus::LineError, 2, 0,
         Resources::String(197), ExitStatus::LineError},
        {"an answer after an earlier time-out", {kAnswer}, ExitStatus::NoAnswer, 1, 1, ok, ExitStatus::LineError},
        {"16 line errors, then the answer", Repeat(16, kBroken, {kAnswer}), 0x40, 17, 1, ok, 0x40},
        {"17 line errors", Repeat(17, kBroken), 0x40, 17, 0, "Неверны настройки порта.", ExitStatus::LineError},
        {"10 lost starts, then the answer", Repeat(10, kNoStart, {kAnswer}), 0x40, 11, 1, ok, 0x40},
        {"11 lost starts", Repeat(11, kNoStart), 0x40, 11, 0, "Потеря начала посылки.", ExitStatus::LineError},
        // Ended by its carriage return however short, so it is a lost frame and no silence.
        {"11 answers of start and end only", Repeat(11, "#\r"), 0, 11, 0, "Потеря начала посылки.",
         ExitStatus::LineError},
        // Letters without their carriage return: characters came, so it is no silence but a lost frame.
        {"11 answers cut before their end", Repeat(11, "#HGGIGHG"), 0, 11, 0, "Потеря начала посылки.",
         ExitStatus::LineError},
        // Each limit counts its own kind, however the kinds alternate.
        {"the counts are kept apart", {"", kNoStart, kBroken, ""}, 0, 4, 0, Resources::String(197),
         ExitStatus::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.answers);
        AppContext::Instance().m_exitStatus = c.exitBefore;
        EXPECT_EQ(Exchange(), c.result);
        EXPECT_EQ(line.writes.size(), c.requests);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ExitStatus(), c.exitAfter);
    }
}

// The port's abort event (the threads being stopped) ends the exchange where it is: nothing more is sent,
// and the stop that was recorded stays the run's cause.
TEST_F(KesmarOnFakeLine, AStopIsAStop) {
    const struct Case {
        const char* what;
        bool before;
        std::size_t requests;
    } cases[] = {
        {"set before the exchange", true, 0},
        {"set while the answer comes in", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script({"#HGGIG"});
        AppContext::Instance().m_exitStatus = ExitStatus::Aborted;
        if (c.before) io.m_port.m_abortEvent.Set();
        line.afterRead = [&](int) { io.m_port.m_abortEvent.Set(); };
        EXPECT_EQ(Exchange(), DeviceIO::kKesmarFailure);
        EXPECT_EQ(line.writes.size(), c.requests);
        EXPECT_EQ(error, Resources::String(196));
        EXPECT_EQ(ExitStatus(), ExitStatus::Aborted);
        line.afterRead = nullptr;
        io.m_port.m_abortEvent.Reset();
    }
}

TEST_F(KesmarOnFakeLine, WhatBecomesOfEachAnswer) {
    const struct Case {
        const char* what;
        std::uint16_t id;
        std::string answer;
        int result;
        std::string error;
        Bytes data;
        std::uint32_t exitAfter;
    } cases[] = {
        {"the answer to the command", 0x0101, kAnswer, 1, "", {0x5A, 0xFF}, 0},
        {"an answer without data", 0x0101, kEmptyAnswer, 1, "", {}, 0},
        {"the network-error answer", 0x0101, kNetworkError, 0, Resources::String(243), {0x33}, ExitStatus::DeviceError},
        {"the network-error answer without its code", 0x0101, "#HGGGGIJJGRLI\r", 0, Resources::String(196), {}, 0},
        {"an answer to another command", 0x0102, kAnswer, 0,
         "Пришла посылка с кодом команды, отличным от посланной и от n.Err.\n", {0x5A, 0xFF}, 0},
        // A whole frame with a bad CRC is not resent: the device heard the command.
        {"a broken CRC", 0x0101, "#HGGIGHGHLQVVTTMO\r", 0, "Ошибка в контрольной сумме ответа", {}, 0},
        // The command without an answer does not look at what comes back.
        {"the command without an answer, silence", KesmarProtocol::kNoAnswerId, "", 1, "", {}, 0},
        {"the command without an answer, garbage", KesmarProtocol::kNoAnswerId, kNoStart, 1, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script({c.answer});
        AppContext::Instance().m_exitStatus = 0;
        answerData = {0xEE, 0xEE};
        EXPECT_EQ(Exchange(c.id), c.result);
        EXPECT_EQ(line.writes.size(), 1u);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(answerData, c.data);
        EXPECT_EQ(ExitStatus(), c.exitAfter);
    }
}

TEST_F(KesmarOnFakeLine, NothingIsSentThatCannotBeSent) {
    const struct Case {
        const char* what;
        int address, bits;
        Bytes data;
        bool open;
        std::string error;
    } cases[] = {
        {"16 data bytes", 16, 8, Bytes(16, 1), true, "Посылка не может нести 16 байт данных (не более 15)"},
        {"an address above 8 bits", 300, 8, {}, true, "Адрес 300 не помещается в посылку (длина адреса 8 бит)"},
        {"an address above 11 bits", 2048, 11, {}, true, "Адрес 2048 не помещается в посылку (длина адреса 11 бит)"},
        {"the port closed", 16, 8, {}, false, "Ошибка открытия порта"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.writes.clear();
        if (!c.open) io.m_port.Close();
        io.m_port.m_address = c.address;
        io.m_port.m_addressBits = c.bits;
        answerData = {0xEE};
        EXPECT_EQ(Exchange(0x0101, c.data), DeviceIO::kKesmarFailure);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(line.writes.empty());
        EXPECT_TRUE(answerData.empty());
        EXPECT_EQ(ExitStatus(), 0u);
    }
}

}  // namespace
