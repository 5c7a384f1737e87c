// DeviceIO's exchange in the maker's ASCII protocol against zef-emulator's own implementation of it, over
// a pseudo-terminal: good exchanges, the resend limits with their texts and exit bits, the network-error
// answer, and every malformed answer refused. (Line errors need a driver that reports them; the fake line
// of the unit tests shows that limit.)
#include "EmulatorProcess.h"
#include "link/DeviceIO.h"
#include "link/KesmarProtocol.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/SettingsStore.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs DeviceIO's Kesmar exchange against a live emulator process and checks result, answer bytes,
// error text, exit bits and the number of requests that reached the device. Start pairs a new
// emulator with a new DeviceIO opened on its path; Exchange then sends through that pair and
// leaves its output in answer and error, so Start must come first. Exit bits live in the
// AppContext singleton and outlast both objects, which is why the fixture and the table loops
// clear them. The request count comes from the emulator's log and begins again with each Start.
class KesmarOnEmulator : public testing::Test {
protected:
    void SetUp() override {
        AppContext::Instance().SetSettings(&store);
        AppContext::Instance().m_exitStatus = 0;
    }
    void TearDown() override {
        io.reset();
        AppContext::Instance().m_exitStatus = 0;
        // AppContext outlives the fixture, which gtest destroys after TearDown, so the address of
        // store must not stay registered there.
        AppContext::Instance().SetSettings(nullptr);
    }

    // The emulator in the maker's protocol with these options, and the port on its line.
    DeviceIO& Start(std::vector<std::string> options, int address = 16, int addressBits = 8) {
        options.insert(options.begin(), {"--protocol", "kesmar"});
        // A second Start in one test drops the old DeviceIO before its emulator is replaced, so
        // the port object does not outlive the process behind its line.
        io.reset();
        emulator = std::make_unique<EmulatorProcess>(options);
        io = std::make_unique<DeviceIO>();
        io->m_port.m_portName = emulator->Path();
        io->m_port.m_autoConverter = 1;
        io->m_port.m_address = address;
        io->m_port.m_addressBits = addressBits;
        // An ASSERT macro needs a function returning void; here a failed open is recorded and the
        // test goes on.
        EXPECT_EQ(io->m_port.Open(), 0);
        return *io;
    }
    int Exchange(std::uint16_t id, const Bytes& data = {}, int offset = 0) {
        return io->KesmarExchange(true, id, data, answer, error, offset);
    }
    // Requests the emulator took off the line.
    long Requests() const {
        const auto lines = emulator->LogLines();
        // Counts every request logged since this emulator started, resends included.
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find(" rx ") != std::string::npos; });
    }
    std::uint32_t ExitStatus() const { return AppContext::Instance().m_exitStatus; }

    MemorySettingsStore store;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<DeviceIO> io;
    Bytes answer;
    std::string error;
};

TEST_F(KesmarOnEmulator, GoodExchanges) {
    // The list after 0x0102= holds three answers given in turn, the first of them empty: 0, 1 and
    // 15 bytes.
    Start({"--command", "0x0101=echo", "--command", "0x0102=,07,00112233445566778899AABBCCDDEE"});
    EXPECT_EQ(Exchange(0x0101, {0x5A, 0xFF}), DeviceIO::kKesmarSuccess) << error;
    EXPECT_EQ(answer, (Bytes{0x5A, 0xFF}));
    EXPECT_EQ(error, "");
    // Answers of every length the header can carry.
    for (const Bytes& expected : {Bytes{}, Bytes{0x07}, Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                                             0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}}) {
        SCOPED_TRACE(expected.size());
        EXPECT_EQ(Exchange(0x0102), DeviceIO::kKesmarSuccess) << error;
        EXPECT_EQ(answer, expected);
    }
    // The command without an answer is over after one request.
    EXPECT_EQ(Exchange(KesmarProtocol::kNoAnswerId), DeviceIO::kKesmarSuccess);
    // One echo, three calls of 0x0102 and the command without an answer: 1 + 3 + 1 = 5, so nothing
    // was resent.
    EXPECT_EQ(Requests(), 5);
    EXPECT_EQ(ExitStatus(), 0u);
}

TEST_F(KesmarOnEmulator, ElevenBitAddressesAndTheirOffset) {
    Start({"--address-bits", "11", "--address", "1001", "--command", "0x0101=echo"}, 1000, 11);
    // The port holds address 1000 and the offset 1 is added for this exchange only, which reaches
    // the device at 1001.
    EXPECT_EQ(Exchange(0x0101, {0x42}, 1), DeviceIO::kKesmarSuccess) << error;
    EXPECT_EQ(answer, Bytes{0x42});
    // The device at 1001 does not hear address 1000.
    EXPECT_EQ(Exchange(0x0101, {0x42}), DeviceIO::kKesmarFailure);
    EXPECT_EQ(error, Resources::String(197));
}

TEST_F(KesmarOnEmulator, ResendLimitsWithTheirTextsAndExitBits) {
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        int result;
        std::string error;
        std::uint32_t exit;
        // Silence allows one resend, 2 requests in all; a frame without its start allows ten, 11
        // in all. With the fault limited to 10 frames the 11th is good, and the exchange succeeds
        // with no text or exit bit left.
        long requests;
    } cases[] = {
        {"silence once", {"--fault", "silence", "--fault-count", "1"}, 1, "", 0, 2},
        {"silence", {"--fault", "silence"}, 0, Resources::String(197), ExitStatus::NoAnswer, 2},
        {"ten frames without their start", {"--fault", "no-start", "--fault-count", "10"}, 1, "", 0, 11},
        {"frames without their start", {"--fault", "no-start"}, 0, "Потеря начала посылки.", ExitStatus::LineError, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = c.options;
        options.insert(options.end(), {"--command", "0x0101=echo"});
        Start(options);
        // Clears the bits a previous row left, so the check below sees this row's exchange alone.
        AppContext::Instance().m_exitStatus = 0;
        EXPECT_EQ(Exchange(0x0101, {0x5A}), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ExitStatus(), c.exit);
        EXPECT_EQ(Requests(), c.requests);
        if (c.result == DeviceIO::kKesmarSuccess) { EXPECT_EQ(answer, Bytes{0x5A}); }
    }
}

TEST_F(KesmarOnEmulator, NetworkErrorAnswer) {
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string error;
    } cases[] = {
        {"a course that refuses", {"--command", "0x0101=err:33"}, Resources::String(243)},
        {"the exception fault", {"--command", "0x0101=echo", "--fault", "exception", "--exception-code", "59"},
         Resources::String(249) + "3"},
        {"a command the device does not know", {}, "Программе неизвестна запрошенная функция"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.options);
        AppContext::Instance().m_exitStatus = 0;
        EXPECT_EQ(Exchange(0x0101, {0x5A}), DeviceIO::kKesmarFailure);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(ExitStatus(), ExitStatus::DeviceError);
        // A network error is a valid reply, so one request settles the exchange and nothing is
        // resent.
        EXPECT_EQ(Requests(), 1);
    }
}

TEST_F(KesmarOnEmulator, MalformedAnswersAreRefused) {
    const struct Case {
        const char* fault;
        std::string error;
        std::uint32_t exit;
        long requests;
    } cases[] = {
        {"no-start", "Потеря начала посылки.", ExitStatus::LineError, 11},
        {"bad-letter", "Потеря начала посылки.", ExitStatus::LineError, 11},
        {"short", "Потеря начала посылки.", ExitStatus::LineError, 11},
        // A whole frame whose CRC is wrong is not asked again.
        {"bad-crc", "Ошибка в контрольной сумме ответа", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Without --fault-count the fault spoils every answer, so the resends run out instead of
        // recovering.
        Start({"--command", "0x0101=echo", "--fault", c.fault});
        AppContext::Instance().m_exitStatus = 0;
        // A leftover byte put in beforehand makes the final check prove that a refused exchange
        // empties answer, rather than merely not filling it.
        answer = {0xEE};
        EXPECT_EQ(Exchange(0x0101, {0x5A, 0xFF}), DeviceIO::kKesmarFailure);
        EXPECT_EQ(error, c.error);
        // A wrong CRC is reported by its text alone: the expected exit status stays 0, while the
        // lost starts set LineError.
        EXPECT_EQ(ExitStatus(), c.exit);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_TRUE(answer.empty());
    }
}

// The first sending of a command answered past the time-out, the resend answered in turn: one of the
// two answers is the command's, the other must not be taken for the next command, though the device
// gives both commands the same id.
TEST_F(KesmarOnEmulator, TheOtherAnswerOfAResendNeverMeetsTheNextCommand) {
    Start({"--timing", "--late-requests", "1", "--late-ms", "320", "--command", "0x000C/r0=1111,2222", "--command",
           "0x000C/r1=3333"});
    EXPECT_EQ(Exchange(0x000C), DeviceIO::kKesmarSuccess) << error;
    EXPECT_TRUE(answer == (Bytes{0x11, 0x11}) || answer == (Bytes{0x22, 0x22}));
    EXPECT_EQ(Exchange(0x000C, {0x01}), DeviceIO::kKesmarSuccess) << error;
    EXPECT_EQ(answer, (Bytes{0x33, 0x33}));
    EXPECT_EQ(Requests(), 3);
    EXPECT_EQ(ExitStatus(), 0u);
}

}  // namespace
