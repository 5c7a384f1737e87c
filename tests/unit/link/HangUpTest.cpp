// The far end of the line goes away (a USB converter pulled out, the device's pseudo-terminal closed)
// at each point of an exchange, in both converter modes and both protocols: the exchange ends at once as
// a line error, with the line error's resends and exit status and a text that says what to check, and
// never outlives its time-outs.
#include "PtyPair.h"
#include "link/DeviceIO.h"
#include "link/KesmarProtocol.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/Parameter.h"
#include "model/SettingsStore.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kAnswerTimeoutMs = 600;

enum class When { BeforeTheWrite, AfterTheRequest, HalfWayThroughAnAnswer, AfterAResend };
enum class Protocol { Modbus, Kesmar };

struct Case {
    const char* what;
    When when;
    Protocol protocol;
    bool automatic;
};

const char* const kWhen[] = {"before the write", "after the request", "half-way through an answer",
                             "after a resend"};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Protocol protocol : {Protocol::Modbus, Protocol::Kesmar})
        for (bool automatic : {true, false})
            for (When when : {When::BeforeTheWrite, When::AfterTheRequest, When::HalfWayThroughAnAnswer,
                              When::AfterAResend})
                cases.push_back({kWhen[static_cast<int>(when)], when, protocol, automatic});
    return cases;
}

// One request as the device's end sees it: a Modbus frame, or the maker's letters up to their CR.
Bytes ReadOneRequest(PtyPair& pty, Protocol protocol) {
    if (protocol == Protocol::Modbus) return pty.ReadRequest(3000);
    Bytes request;
    while (request.empty() || request.back() != KesmarProtocol::kFrameEnd) {
        const Bytes byte = pty.ReadRequest(3000, 1);
        if (byte.empty()) return request;
        request.insert(request.end(), byte.begin(), byte.end());
    }
    return request;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << (c.protocol == Protocol::Modbus ? "Modbus, " : "the maker's protocol, ")
         << (c.automatic ? "automatic" : "semi-automatic") << " converter, " << c.what;
}

class HangUp : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        AppContext::Instance().SetSettings(&store);
        AppContext::Instance().m_exitStatus = 0;
        ASSERT_TRUE(pty.IsValid());
        io.m_port.m_portName = pty.SlavePath();
        io.m_port.m_baudRate = 9600;
        io.m_port.m_address = 16;
        io.m_port.m_autoConverter = GetParam().automatic ? 1 : 0;
        ASSERT_EQ(io.m_port.Open(), 0);
        io.m_port.m_answerTimeoutMs = kAnswerTimeoutMs;
    }
    void TearDown() override {
        AppContext::Instance().m_exitStatus = 0;
        AppContext::Instance().SetSettings(nullptr);
    }

    // The device's part: the line goes away at the case's moment.
    void PlayTheDevice(PtyPair& p, ScriptedPeer& s) {
        const Case& c = GetParam();
        if (ReadOneRequest(p, c.protocol).empty()) return;
        if (c.when == When::HalfWayThroughAnAnswer) {
            p.Write(c.protocol == Protocol::Modbus ? Bytes{0x10, 0x03, 0x02} : Bytes{'#', 'H', 'G', 'G', 'I'});
            // Long enough for the port to take the first bytes before the line goes.
            s.m_stop.Wait(50);
        }
        if (c.when == When::AfterAResend && ReadOneRequest(p, c.protocol).empty()) return;
        p.CloseMaster();
    }

    // Time-outs the exchange must wait out before the line goes.
    int TimeoutsBeforeTheHangUp() const { return GetParam().when == When::AfterAResend ? 1 : 0; }

    MemorySettingsStore store;
    PtyPair pty;
    DeviceIO io;
};

TEST_P(HangUp, EndsTheExchangeAtOnceAsALineError) {
    const Case& c = GetParam();
    std::unique_ptr<ScriptedPeer> device;
    if (c.when == When::BeforeTheWrite) pty.CloseMaster();
    else device = std::make_unique<ScriptedPeer>(pty, [this](PtyPair& p, ScriptedPeer& s) { PlayTheDevice(p, s); });

    // Should the exchange hang, the abort event ends it, so that the test fails instead of hanging too.
    Event finished{Event::ResetMode::Manual};
    std::thread watchdog([&] {
        if (!finished.Wait(5 * kAnswerTimeoutMs)) io.m_port.m_abortEvent.Set();
    });
    const auto start = Clock::now();
    int result = 0;
    std::string error;
    if (c.protocol == Protocol::Modbus) {
        Parameter name("0x0001");
        name.m_type = "name";
        name.m_registerCount = 3;
        result = io.ReadWriteParameter(name, false);
        error = name.m_errorText;
    } else {
        std::vector<std::uint8_t> answer;
        result = io.KesmarExchange(true, 0x0101, {}, answer, error);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    finished.Set();
    watchdog.join();
    device.reset();

    // No wait outlives its time-out: what the line owes after it went is no more than a moment.
    EXPECT_LT(elapsed.count(), TimeoutsBeforeTheHangUp() * kAnswerTimeoutMs + kAnswerTimeoutMs / 2);
    EXPECT_FALSE(io.m_port.m_abortEvent.IsSet()) << "the exchange hung until it was aborted";
    // The far end of a pseudo-terminal does not come back: the text says what to check.
    EXPECT_EQ(error, DeviceIO::GonePortText(pty.SlavePath()));
    if (c.protocol == Protocol::Modbus) {
        EXPECT_EQ(result, DeviceIO::kFailed);
    } else {
        EXPECT_EQ(result, DeviceIO::kKesmarFailure);
        EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), ExitStatus::LineError);
    }
}

INSTANTIATE_TEST_SUITE_P(FarEndCloses, HangUp, testing::ValuesIn(AllCases()), [](const auto& info) {
    const Case& c = info.param;
    std::string name = std::string(c.protocol == Protocol::Modbus ? "Modbus" : "Kesmar") +
                       (c.automatic ? "Automatic" : "SemiAutomatic");
    bool wordStart = true;
    for (const char* p = c.what; *p; ++p) {
        if (!std::isalpha(static_cast<unsigned char>(*p))) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        wordStart = false;
    }
    return name;
});

}  // namespace
