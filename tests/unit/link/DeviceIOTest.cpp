// The parameter exchange: requests as golden bytes, resends, the answer checks, broadcast, opening the
// port, and the result texts.
#include "FakeSerialBackend.h"
#include "PtyPair.h"
#include "fakes/RecordingUserInterface.h"
#include "link/DeviceIO.h"
#include "link/FrameCodec.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives upper-case pairs with one space between them and none at the ends, {0x10, 0x03} as "10
// 03"; the golden strings below must be written in just this form. No bytes give an empty string.
std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The register count is narrowed to a byte, so it must stay within 0 to 255. Reads leave the value
// empty; the change mark and tag keep their defaults unless a test sets them.
std::unique_ptr<Parameter> MakeParameter(const std::string& name, const std::string& type, int registers,
                                         const std::string& value = "") {
    auto p = std::make_unique<Parameter>(name);
    p->m_type = type;
    p->m_registerCount = static_cast<std::uint8_t>(registers);
    p->m_value = value;
    return p;
}

// A fresh settings store for each test, so that the port settings a test saves never reach another.
class ScopedMemorySettings {
public:
    // The context gets a plain pointer to store. The destructor body takes it out again before the
    // member itself is destroyed, so the context is not left pointing at a dead store.
    ScopedMemorySettings() { AppContext::Instance().SetSettings(&store); }
    ~ScopedMemorySettings() { AppContext::Instance().SetSettings(nullptr); }
    MemorySettingsStore store;
};

// The exchange over a fake driver: what goes on the line, and scripted answers per request.
class ExchangeOnFakeLine : public testing::Test {
protected:
    ExchangeOnFakeLine() : io(line) {}

    void SetUp() override {
        io.m_port.m_portName = "ttyFake0";
        io.m_port.m_autoConverter = 1;
        // 16 is 0x10, the first byte of the golden requests and of the scripted answers that are
        // meant to be accepted.
        io.m_port.m_address = 16;
        // The port is opened before the answer hook is installed, so nothing written while opening
        // can use up a scripted answer. A failure here ends the test before its body runs.
        ASSERT_EQ(io.m_port.Open(), 0);
        // Each request gets the next scripted answer (an empty one is silence).
        line.afterWrite = [this](int) {
            // An empty entry also takes its turn, which is how a time-out is scripted between two
            // answers. Once the script has run out, the line stays silent.
            if (next < answers.size()) {
                if (!answers[next].empty()) line.incoming.push_back(answers[next]);
                ++next;
            }
        };
    }

    std::vector<Bytes> Requests() const {
        std::vector<Bytes> r;
        for (const auto& w : line.writes) r.push_back(w.bytes);
        return r;
    }

    // Members are built in this order and destroyed in reverse: the settings store is installed
    // for the whole life of io, and line exists before io is given a reference to it.
    ScopedMemorySettings settings;
    FakeSerialBackend line;
    DeviceIO io;
    std::vector<Bytes> answers;
    // Index of the answer to the next write. It must go back to 0 whenever answers is replaced, or
    // the new script is entered in the middle.
    std::size_t next = 0;
};

// In the first write, 1234 is 0x04D2, so the register carries 04 D2 after address 10, function 06
// and register 00 05. In the last one, 10 as a float is 41 20 00 00, preceded by the register
// count 00 02 and the byte count 04. The last two bytes are the CRC, low byte first.
TEST_F(ExchangeOnFakeLine, RequestsAsGoldenBytes) {
    struct Case {
        const char* what;
        const char* name;
        const char* type;
        int registers;
        bool write;
        const char* value;
        const char* request;
        Bytes answer;
    } cases[] = {
        {"read one register", "0x0005", "int", 1, false, "", "10 03 00 05 00 01 97 4A",
         WithCrc({0x10, 0x03, 0x02, 0x25, 0x80})},
        {"the number after '!'", "Abc!0x0007", "int", 1, false, "", "10 03 00 07 00 01 36 8A",
         WithCrc({0x10, 0x03, 0x02, 0x00, 0x01})},
        {"read two registers", "0x0020", "float", 2, false, "", "10 03 00 20 00 02 C6 80",
         WithCrc({0x10, 0x03, 0x04, 0x41, 0x20, 0x00, 0x00})},
        // One register: the encoder's two bytes (low byte first for "int") go swapped.
        {"write one register", "0x0005", "int", 1, true, "1234", "10 06 00 05 04 D2 18 17",
         WithCrc({0x10, 0x06, 0x00, 0x05, 0x04, 0xD2})},
        // Two registers: function 16 with the encoder's four bytes as they are.
        {"write two registers", "0x0020", "float", 2, true, "10", "10 10 00 20 00 02 04 41 20 00 00 B4 7D",
         WithCrc({0x10, 0x10, 0x00, 0x20, 0x00, 0x02})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one line, so the writes of the case before would spoil the count below.
        line.writes.clear();
        answers = {c.answer};
        next = 0;
        auto p = MakeParameter(c.name, c.type, c.registers, c.value);
        EXPECT_EQ(io.ReadWriteParameter(*p, c.write), 0) << p->m_errorText;
        // A fatal check, because the next line indexes the first write.
        ASSERT_EQ(line.writes.size(), 1u);
        EXPECT_EQ(Hex(line.writes[0].bytes), c.request);
    }
}

// The two kinds of failure have separate limits. Silence is resent once, so the good third answer
// of "two time-outs" is never fetched. Line errors allow sixteen resends, 17 requests in all;
// twenty broken answers are scripted so that the limit ends the exchange and not the end of the
// script.
TEST_F(ExchangeOnFakeLine, ResendsAfterTimeoutsAndLineErrors) {
    const Bytes good = WithCrc({0x10, 0x03, 0x02, 0x00, 0x07});
    const Bytes broken = {0x10, 0x03, 0x02};
    struct Case {
        const char* what;
        std::vector<Bytes> answers;
        bool lineErrors;
        std::size_t requests;
        int result;
        std::string error;
    } cases[] = {
        {"one time-out, then the answer", {{}, good}, false, 2, 0, ""},
        {"two time-outs", {{}, {}, good}, false, 2, 2, Resources::String(197)},
        {"line errors, then the answer", {broken, broken, broken, good}, true, 4, 0, ""},
        {"seventeen line errors", std::vector<Bytes>(20, broken), true, 17, 2, Resources::String(224)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.writes.clear();
        // A case that gives up may leave bytes unread, and they would be taken for the first
        // answer of the next case.
        line.incoming.clear();
        answers = c.answers;
        next = 0;
        // Without counters and without the read hook a case sees no line errors, so a short answer
        // or silence counts as what it is, whatever the order of the cases.
        line.counters.reset();
        line.afterRead = nullptr;
        if (c.lineErrors) {
            line.counters = SerialBackend::LineCounters{};
            // Every broken answer arrives with a framing error.
            line.afterRead = [&](int) {
                // The write hook has already moved next on, so next - 1 is the answer being read.
                // The error is added once that answer has left the queue, and the good answer adds
                // none.
                if (line.incoming.empty() && next <= answers.size() && answers[next - 1] == broken) ++line.counters->frame;
            };
        }
        // Silent answers are waited out in real time, so a short time-out keeps the test quick.
        io.m_port.m_answerTimeoutMs = 5;
        auto p = MakeParameter("0x0005", "int", 1);
        EXPECT_EQ(io.ReadWriteParameter(*p, false), c.result);
        EXPECT_EQ(line.writes.size(), c.requests);
        EXPECT_EQ(p->m_errorText, c.error);
        if (c.result == 0) { EXPECT_EQ(p->m_value, "7"); }
    }
}

// An answer can arrive whole, with a valid CRC, and still be refused: for an exception, a foreign
// address, or an echo that does not match. These are reported with the one text 196 and result 2.
TEST_F(ExchangeOnFakeLine, AnswersThatCarryNothingUsable) {
    // An exception repeats the function with its high bit set: 0x06 becomes 0x86, and 0x03 in the
    // read case becomes 0x83. The byte after it is the exception code.
    const Bytes exception = WithCrc({0x10, 0x86, 0x02});
    struct Case {
        const char* what;
        const char* name;
        const char* type;
        int registers;
        bool write;
        Bytes answer;
        int result;
    } cases[] = {
        {"exception to a read", "0x0005", "int", 1, false, WithCrc({0x10, 0x83, 0x02}), 2},
        {"answer from another address", "0x0005", "int", 1, false, WithCrc({0x11, 0x03, 0x02, 0x00, 0x01}), 2},
        // A "void" command is done only when the device really took it.
        {"exception to a void write", "0x0009", "void", 1, true, exception, 2},
        {"void write echoed", "0x0009", "void", 1, true, WithCrc({0x10, 0x06, 0x00, 0x09, 0x00, 0x00}), 0},
        {"exception to an APLY write", "APLY", "void", 1, true, WithCrc({0x10, 0x86, 0x01}), 2},
        // The echo of a multiple write must name the request's register and count.
        {"echo of another register", "0x0020", "float", 2, true, WithCrc({0x10, 0x10, 0x00, 0x21, 0x00, 0x02}), 2},
        {"echo of another count", "0x0020", "float", 2, true, WithCrc({0x10, 0x10, 0x00, 0x20, 0x00, 0x01}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers = {c.answer};
        next = 0;
        // The float cases are writes and need a value that can be encoded, or they would fail
        // before anything is sent and the echo would not be tested.
        auto p = MakeParameter(c.name, c.type, c.registers, c.type == std::string("float") ? "10" : "");
        const std::string valueBefore = p->m_value;
        EXPECT_EQ(io.ReadWriteParameter(*p, c.write), c.result);
        EXPECT_EQ(p->m_errorText, c.result ? Resources::String(196) : "");
        // A failed exchange leaves the value alone; a write's echo is never taken for a value.
        if (c.result != 0 || c.registers == 2) { EXPECT_EQ(p->m_value, valueBefore); }
    }
}

// The echo of a one-register write repeats the request; decoded by the parameter's type it would turn
// into another value (the bytes go swapped on the line), so it is only compared, and the value typed stays.
TEST_F(ExchangeOnFakeLine, TheEchoOfAOneRegisterWriteIsNoValue) {
    // 258 shows the danger well because its two bytes differ: it is 0x0102, and with the bytes
    // swapped it would read as 0x0201, which is 513.
    struct Case {
        const char* what;
        const char* name;
        const char* type;
        const char* value;
        bool echoAsSent;
        int result;
    } cases[] = {
        {"stored_dot", "0x0030", "stored_dot", "-12.5", true, 0},
        {"int16", "0x0030", "int16", "258", true, 0},
        {"echo of another value", "0x0030", "int", "7", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the fixture's script: the answer is built from the request just written, so
        // answers and next play no part in this test.
        line.afterWrite = [&](int) {
            // The first six bytes are address, function, register and value, the request without
            // its CRC.
            Bytes echo(line.writes.back().bytes.begin(), line.writes.back().bytes.begin() + 6);
            // Changes the low byte of the value, 00 07 into 00 08. The CRC is computed afterwards,
            // so the frame itself is valid and the write fails on the comparison alone.
            if (!c.echoAsSent) ++echo[5];
            line.incoming.push_back(WithCrc(echo));
        };
        auto p = MakeParameter(c.name, c.type, 1, c.value);
        p->m_changed = 1;
        EXPECT_EQ(io.ReadWriteParameter(*p, true), c.result);
        EXPECT_EQ(p->m_value, c.value);
        EXPECT_EQ(p->m_errorText, c.result ? Resources::String(196) : "");
        // A confirmed write clears the change mark; a failed one keeps it, so the edit still
        // counts as not written.
        EXPECT_EQ(p->IsChanged(), c.result != 0);
    }
}

TEST_F(ExchangeOnFakeLine, AbortedTransferIsAFailureEvenForVoid) {
    // The event is set before the exchange starts and stays set until Reset, so the transfer is
    // aborted whatever the line does. A void command has no value that could show the loss, hence
    // the check of the result and text.
    io.m_port.m_abortEvent.Set();
    auto p = MakeParameter("0x0009", "void", 1);
    EXPECT_EQ(io.ReadWriteParameter(*p, true), 2);
    EXPECT_EQ(p->m_errorText, Resources::String(196));
    io.m_port.m_abortEvent.Reset();
}

TEST_F(ExchangeOnFakeLine, BroadcastSucceedsWithoutAnswer) {
    io.m_port.m_answerTimeoutMs = 5;
    answers = {{}, {}};
    auto p = MakeParameter("0x0004", "int", 1, "17");
    // Tag 255 sends this one write to address 0, although the port's address is 16. The exchange
    // sets the tag back to 0, so the broadcast is not repeated by a later write of the same
    // parameter.
    p->m_tag = 255;
    p->m_changed = 1;
    EXPECT_EQ(io.ReadWriteParameter(*p, true), 0);
    EXPECT_EQ(p->m_tag, 0);
    EXPECT_FALSE(p->IsChanged());
    ASSERT_EQ(line.writes.size(), 2u);  // it waits for an answer like any request
    EXPECT_EQ(line.writes[0].bytes[0], 0x00);
}

// Each case spoils one thing and leaves the rest usable: 300 does not fit the one-byte address,
// and "d" is not in the list a:b:c. The refusal must come before the write, with some reason in
// the error text and the value untouched.
TEST_F(ExchangeOnFakeLine, NothingIsSentThatCannotBeSent) {
    struct Case {
        const char* what;
        int addressBits;
        int address;
        const char* type;
        int registers;
        bool write;
        const char* value;
    } cases[] = {
        {"11-bit addresses", 11, 16, "int", 1, false, ""},
        {"address beyond Modbus", 8, 300, "int", 1, false, ""},
        {"value not among the items", 8, 16, "a:b:c", 1, true, "d"},
        {"three registers to write", 8, 16, "int", 3, true, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.writes.clear();
        io.m_port.m_addressBits = c.addressBits;
        io.m_port.m_address = c.address;
        auto p = MakeParameter("0x0005", c.type, c.registers, c.value);
        EXPECT_EQ(io.ReadWriteParameter(*p, c.write), 2);
        EXPECT_FALSE(p->m_errorText.empty());
        EXPECT_EQ(p->m_value, c.value);
        EXPECT_TRUE(line.writes.empty());
    }
    io.m_port.m_addressBits = 8;
    io.m_port.m_address = 16;
}

// A value goes in exactly the registers of its parameter; a form that is wider or narrower than them is
// refused with the reason, and nothing goes on the line.
TEST_F(ExchangeOnFakeLine, AValueTakesExactlyItsRegisters) {
    // An item goes as its place in the list counted from zero, so "c" of a:b:c is 00 02. 2.5 as a
    // float is 40 20 00 00. 500000 is 0x07A120, three bytes, which one register of two bytes
    // cannot hold.
    struct Case {
        const char* what;
        const char* name;
        const char* type;
        int registers;
        const char* value;
        const char* request;  // empty: refused, nothing sent
    } cases[] = {
        {"stored_dot in the four-byte form", "0x0030", "stored_dot", 2, "-12.5", "10 10 00 30 00 02 04 90 00 00 7D 4D A6"},
        {"r.oe: three bytes and a zero", "r.oe", "float", 2, "2.5", "10 10 00 00 00 02 04 40 20 00 00 B7 99"},
        {"an item in one register", "0x0030", "a:b:c", 1, "c", "10 06 00 30 00 02 0B 45"},
        {"float in one register", "0x0030", "float", 1, "10", ""},
        {"int in two registers", "0x0030", "int", 2, "5", ""},
        {"int16 in two registers", "0x0030", "int16", 2, "5", ""},
        {"CLK_frm in two registers", "0x0030", "CLK_frm", 2, "12:34", ""},
        {"an item in two registers", "0x0030", "a:b:c", 2, "b", ""},
        {"stored_dot of three bytes in one register", "0x0030", "stored_dot", 1, "500000", ""},
        {"a network name in one register", "0x0030", "name", 1, "ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.writes.clear();
        const bool sent = *c.request != '\0';
        // The first six bytes of a request are the right echo for both write functions: address,
        // function and register, then the value for function 6 or the register count for function
        // 16. One hook therefore serves both widths.
        line.afterWrite = [&](int) {
            const Bytes& request = line.writes.back().bytes;
            line.incoming.push_back(WithCrc(Bytes(request.begin(), request.begin() + 6)));
        };
        auto p = MakeParameter(c.name, c.type, c.registers, c.value);
        EXPECT_EQ(io.ReadWriteParameter(*p, true), sent ? 0 : 2) << p->m_errorText;
        if (sent) {
            ASSERT_EQ(line.writes.size(), 1u);
            EXPECT_EQ(Hex(line.writes[0].bytes), c.request);
        } else {
            EXPECT_TRUE(line.writes.empty());
            // The reason differs from case to case, so only the phrase saying that nothing was
            // sent to the device is looked for.
            EXPECT_NE(p->m_errorText.find("в прибор ничего не передано"), std::string::npos) << p->m_errorText;
        }
        EXPECT_EQ(p->m_value, c.value);
    }
}

// The generic exchange through the frame codec: the port's address before the frame, framed in the
// codec's mode, resent as any request, the answer unframed and handed on after its address.
TEST_F(ExchangeOnFakeLine, ExchangeFrameThroughTheCodec) {
    const Bytes read{0x03, 0x00, 0x05, 0x00, 0x01};
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::vector<Bytes> answers;
        int result;
        const char* request;
        std::size_t requests;
        const char* answer;
    } cases[] = {
        {"Modbus RTU", ProtocolMode::ModbusRtu, {WithCrc({0x10, 0x03, 0x02, 0x25, 0x80})}, 0,
         "10 03 00 05 00 01 97 4A", 1, "03 02 25 80"},
        {"answer from another address", ProtocolMode::ModbusRtu, {WithCrc({0x11, 0x03, 0x02, 0x25, 0x80})},
         DeviceIO::kOtherAddress, "10 03 00 05 00 01 97 4A", 1, ""},
        {"time-out, resent once", ProtocolMode::ModbusRtu, {{}, {}}, Sio::kTimeout, "10 03 00 05 00 01 97 4A", 2,
         ""},
        {"after a time-out the answer", ProtocolMode::ModbusRtu, {{}, WithCrc({0x10, 0x03, 0x02, 0x00, 0x07})}, 0,
         "10 03 00 05 00 01 97 4A", 2, "03 02 00 07"},
        // ':' "100300050001" LRC E7, CR LF; an answer in this form never meets the Modbus RTU end rule.
        {"Modbus ASCII", ProtocolMode::ModbusAscii, {{':', '1', '0', '\r', '\n'}, {}}, Sio::kTimeout,
         "3A 31 30 30 33 30 30 30 35 30 30 30 31 45 37 0D 0A", 2, ""},
    };
    io.m_port.m_answerTimeoutMs = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.writes.clear();
        answers = c.answers;
        next = 0;
        io.m_port.m_protocolMode = c.mode;
        Bytes answer{0xEE};
        EXPECT_EQ(io.ExchangeFrame(read, answer), c.result);
        EXPECT_EQ(Hex(answer), c.answer);
        ASSERT_EQ(line.writes.size(), c.requests);
        for (const auto& w : line.writes) EXPECT_EQ(Hex(w.bytes), c.request);
    }
}

TEST(DeviceIO, PortNotOpen) {
    ScopedMemorySettings settings;
    DeviceIO io;
    auto p = MakeParameter("0x0005", "int", 1);
    // -1 sets a port that is not open apart from the 2 of an exchange that failed.
    EXPECT_EQ(io.ReadWriteParameter(*p, false), -1);
    EXPECT_EQ(p->m_errorText, "Ошибка открытия порта");
}

// Results 2 to 6 have a text. For the others the function returns false and also empties the
// string, which the "old" put in beforehand shows.
TEST(DeviceIO, TransportErrorTexts) {
    struct Case {
        int result;
        int id;
    } cases[] = {{2, 197}, {3, 224}, {4, 222}, {5, 221}, {6, 223}, {0, 0}, {-1, 0}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        std::string text = "old";
        EXPECT_EQ(DeviceIO::TransportErrorText(c.result, text), c.id != 0);
        EXPECT_EQ(text, c.id ? Resources::String(c.id) : "");
        // If the string table lacked an entry, the comparison above could pass with two empty
        // strings.
        if (c.id) { EXPECT_FALSE(text.empty()); }
    }
}

// The first byte is the code, and the 0x55 after it must not matter. In the group around text 249
// the digit is the code less 0x38, so 0x3B ends in 3. An unknown code is printed as a signed byte,
// 0x80 as -128.
TEST(DeviceIO, DeviceErrorTexts) {
    struct Case {
        std::uint8_t code;
        std::string text;
    } cases[] = {
        {0x00, Resources::String(225)},
        {0x08, Resources::String(232)},
        {0x29, "Не найдена сетевая функция, хотя дескриптор найден!!!\t\t\t\t\t\t\t  В нормальном приборе эта ошибка "
               "встречаться НЕ ДОЛЖНА!!!"},
        {0x30, Resources::String(245)},
        {0x31, Resources::String(241)},
        {0x35, Resources::String(246)},
        {0x36, Resources::String(246)},
        {0x37, "Данный код не используется (прибор отверг записываемое значение)"},
        {0x39, Resources::String(249) + "1"},
        {0x3B, Resources::String(249) + "3"},
        {0x3F, Resources::String(249) + "7"},
        {0x4B, "Ошибка выполнения функции PrevWriteActions()"},
        {0x01, "Не найдено значение ошибки. (Код 1)"},
        {0x80, "Не найдено значение ошибки. (Код -128)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        // Starting from 0x02 shows that the status is replaced: adding a bit would give 0x12, not
        // the expected 0x10.
        AppContext::Instance().m_exitStatus = 0x02;
        std::string text;
        const Bytes data{c.code, 0x55};
        EXPECT_EQ(DeviceIO::DeviceErrorText(data, text), 1);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0x10u);
    }
    // Empty data means there is no code to report, so the result is 0 and both the text and the
    // status stay as they were.
    AppContext::Instance().m_exitStatus = 0x02;
    std::string untouched = "old";
    EXPECT_EQ(DeviceIO::DeviceErrorText({}, untouched), 0);
    EXPECT_EQ(untouched, "old");
    EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0x02u);
    AppContext::Instance().m_exitStatus = 0;
}

TEST(DeviceIO, ReverseBytes) {
    // The fifth byte lies beyond the count of 4 and must stay in place. The first two bytes are
    // then 04 03, read high byte first as 0x0403.
    std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    ReverseBytes(bytes, 4);
    EXPECT_EQ(Hex({bytes, bytes + 5}), "04 03 02 01 05");
    EXPECT_EQ(DeviceIO::GetWordBE(bytes), 0x0403);
}

// Opening the port from the program's settings.
class OpenPortTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        io.m_settings->InitParameters();
        // Options and exit status live in the AppContext singleton, so they are reset before and
        // after each test to keep one from changing the outcome of another.
        AppContext::Instance().m_options.Clear();
        AppContext::Instance().m_exitStatus = 0;
    }
    void TearDown() override {
        AppContext::Instance().m_options.Clear();
        AppContext::Instance().m_exitStatus = 0;
    }

    // The store and the user interface are declared before io, so they are installed when it is
    // built and still there when it is destroyed.
    ScopedMemorySettings settings;
    ScopedUserInterface ui;
    PtyPair pty;
    DeviceIO io;
};

TEST_F(OpenPortTest, LoadsTheSettingsIntoThePort) {
    struct Case {
        std::string parity;
        int portParity;
    } cases[] = {{"Отсутствует", 3}, {"Нечетность", 4}, {"Четность", 1}, {"<неверное значение>", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parity);
        io.m_settings->SetValue("Port", pty.SlavePath());
        // The settings are found by name: "0x0005" ends up in m_baudRate, "LEn" in m_dataBits and
        // "Sbit" in m_stopBits.
        io.m_settings->SetValue("0x0005", "19200");
        io.m_settings->SetValue("Addr", "17");
        io.m_settings->SetValue("LEn", "7");
        io.m_settings->SetValue("Sbit", "2");
        io.m_settings->SetValue("PrtY", c.parity);
        // Set by hand so that the 0 expected below shows that opening the port clears it.
        g_networkParamWritten = 1;
        // From the second case on the port is still open from the one before, so this also covers
        // opening it again with new settings.
        EXPECT_EQ(io.OpenPort(true), 0);
        EXPECT_TRUE(io.m_port.IsOpen());
        EXPECT_EQ(io.m_port.m_portName, pty.SlavePath());
        EXPECT_EQ(io.m_port.m_baudRate, 19200);
        EXPECT_EQ(io.m_port.m_address, 17);
        EXPECT_EQ(io.m_port.m_dataBits, 7);
        EXPECT_EQ(io.m_port.m_stopBits, 2);
        EXPECT_EQ(io.m_port.m_addressBits, 8);
        // An invalid parity text leaves the port's parity as it was (even, from the case before).
        EXPECT_EQ(io.m_port.m_parity, c.portParity);
        EXPECT_EQ(io.m_settings->GetChangeState(), 0);
        EXPECT_EQ(g_networkParamWritten.load(), 0);
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(OpenPortTest, FailureSetsTheExitBitAndTellsTheUser) {
    io.m_settings->SetValue("Port", "ttyNoSuchPort9");
    // 0x40 stands for a bit set by something else. Failure adds 0x02 and must keep it, giving
    // 0x42.
    AppContext::Instance().m_exitStatus = 0x40;
    EXPECT_EQ(io.OpenPort(true), -1);
    EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0x42u);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text,
              "Не удается открыть порт ttyNoSuchPort9. Связь с сетью отсутствует. Проверьте сетевые параметры.");
    EXPECT_EQ(ui.ui.boxes[0].caption, Resources::String(163));
    EXPECT_EQ(ui.ui.boxes[0].style, Mb::TopMost | Mb::Ok | Mb::NoOwner);

    // Settings the line does not take: reported the same way, and the port is not left open.
    io.m_settings->SetValue("Port", pty.SlavePath());
    io.m_settings->SetValue("LEn", "9");
    // The port exists but refuses nine data bits, hence -3 and not the -1 of a missing port. The
    // user gets a second box.
    EXPECT_EQ(io.OpenPort(true), -3);
    EXPECT_FALSE(io.m_port.IsOpen());
    EXPECT_EQ(ui.ui.boxes.size(), 2u);

    // A later success clears only its own bit.
    io.m_settings->SetValue("LEn", "8");
    EXPECT_EQ(io.OpenPort(false), 0);
    EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0x40u);
}

TEST_F(OpenPortTest, QuietInBatchRunsAndSilentMode) {
    io.m_settings->SetValue("Port", "ttyNoSuchPort9");
    // A batch run has nobody to answer a box, so the failure shows only in the result and the exit
    // bit.
    AppContext::Instance().m_options.flags |= CommandLineOptions::Batch;
    EXPECT_EQ(io.OpenPort(true), -1);
    EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0x02u);
    EXPECT_TRUE(ui.ui.boxes.empty());

    // Silent: the port stays closed and the exit status is not touched, even for a port that exists.
    AppContext::Instance().m_exitStatus = 0;
    // Silent is a bit of modes, not of flags, and Batch is still set at this point.
    AppContext::Instance().m_options.modes |= CommandLineOptions::Silent;
    io.m_settings->SetValue("Port", pty.SlavePath());
    EXPECT_EQ(io.OpenPort(true), -1);
    EXPECT_FALSE(io.m_port.IsOpen());
    EXPECT_EQ(AppContext::Instance().m_exitStatus.load(), 0u);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The text of the first message box OpenPort(true) shows in a process of a user without rights to any
// device: the test's own user, or "nobody" in a child when the test runs as root, since root opens
// every port.
std::string OpenPortAsAnUnprivilegedUser(DeviceIO& io, const RecordingUserInterface& ui, std::string& user) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() == 0 && !nobody) return "no user nobody";
    user = geteuid() == 0 ? nobody->pw_name : getpwuid(geteuid())->pw_name;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(2);
        io.OpenPort(true);
        const std::string text = ui.boxes.empty() ? "no message" : ui.boxes[0].text;
        const bool written = write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 3);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

// A port refused for lack of rights says so, and names the group that may use it with the command that
// lets the user join, so that the next try works; a group without those rights is not named.
TEST_F(OpenPortTest, APortRefusedForLackOfRightsNamesTheGroupThatMayUseIt) {
    // Root may give the port to Debian's serial-line group; another user only to a group of its own.
    const group* portGroup = geteuid() == 0 ? getgrnam("dialout") : getgrgid(getegid());
    ASSERT_NE(portGroup, nullptr);
    const std::string groupName = portGroup->gr_name;
    ASSERT_EQ(chown(pty.SlavePath().c_str(), static_cast<uid_t>(-1), portGroup->gr_gid), 0);
    const std::string generic = Text::Format(Resources::String(164).c_str(), pty.SlavePath().c_str());
    struct Case {
        const char* what;
        mode_t mode;
        bool namesTheGroup;
    } cases[] = {{"the group may read and write", 0060, true},
                 {"nobody may", 0000, false},
                 {"the group may only read", 0040, false}};
    io.m_settings->SetValue("Port", pty.SlavePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(pty.SlavePath().c_str(), c.mode), 0);
        std::string user;
        const std::string text = OpenPortAsAnUnprivilegedUser(io, ui.ui, user);
        EXPECT_TRUE(text.starts_with(generic)) << text;
        EXPECT_NE(text.find("Нет прав"), std::string::npos) << text;
        const std::string join = "sudo adduser " + user + " " + groupName;
        EXPECT_EQ(text.find(join) != std::string::npos, c.namesTheGroup) << text;
    }
}

// Two threads exchanging at once never mix their frames on the line.
TEST(DeviceIOOnPty, PortLockKeepsFramesWhole) {
    ScopedMemorySettings settings;
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ScriptedPeer device(pty, [](PtyPair& p, ScriptedPeer& s) {
        while (!s.m_stop.IsSet()) {
            const Bytes request = p.ReadRequest(200, 8);
            if (request.empty()) continue;
            // A read request has exactly eight bytes: address, function, two for the register, two
            // for the count and two for the CRC. Anything else is kept as evidence and gets no
            // answer.
            if (request.size() != 8 || !ModbusRtuFrame::HasValidCrc(request)) {
                s.m_requests.push_back(request);  // a mixed-up frame
                continue;
            }
            // Answer with the register number, so each caller can tell its own answer.
            p.Write(WithCrc({0x10, 0x03, 0x02, 0x00, request[3]}));
        }
    });
    DeviceIO io;
    io.m_port.m_portName = pty.SlavePath();
    io.m_port.m_autoConverter = 1;
    ASSERT_EQ(io.m_port.Open(), 0);
    io.m_port.m_answerTimeoutMs = 2000;
    // Register 0x11 is answered with 17 and 0x22 with 34, so a caller that got the other's answer
    // counts a failure. Each thread has a counter of its own, read after the join.
    auto worker = [&](const char* name, const char* expected, int& failures) {
        for (int i = 0; i < 25; ++i) {
            auto p = MakeParameter(name, "int", 1);
            if (io.ReadWriteParameter(*p, false) != 0 || p->m_value != expected) ++failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread a(worker, "0x0011", "17", std::ref(failuresA));
    std::thread b(worker, "0x0022", "34", std::ref(failuresB));
    a.join();
    b.join();
    // The peer must be stopped and joined before m_requests is read, since its script may still be
    // adding to the list.
    device.m_stop.Set();
    device.Join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
    EXPECT_TRUE(device.m_requests.empty());
}

// A device later than the answer time-out: the resend is answered with the first sending's answer, and
// the resend's own answer follows well after the time between two frames. It must not become the
// answer to the next request, though it has that request's shape.
TEST(DeviceIOOnPty, TheOtherAnswerOfAResendNeverMeetsTheNextRequest) {
    ScopedMemorySettings settings;
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ScriptedPeer device(pty, [](PtyPair& p, ScriptedPeer&) {
        const Bytes late = WithCrc({0x10, 0x03, 0x02, 0x00, 0x11});
        // Both sendings are taken before anything is answered, so the first one is sure to run
        // into the 200 ms time-out.
        p.ReadRequest();
        p.ReadRequest();  // the resend
        p.Write(late);    // the first sending's answer
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        p.Write(late);    // the resend's
        const Bytes request = p.ReadRequest();
        if (request.size() == 8) p.Write(WithCrc({0x10, 0x03, 0x02, 0x00, request[3]}));
    });
    DeviceIO io;
    io.m_port.m_portName = pty.SlavePath();
    io.m_port.m_autoConverter = 1;
    // At this speed a character takes about 0.1 ms, so the 60 ms before the second answer are far
    // longer than the pause between two frames.
    io.m_port.m_baudRate = 115200;
    ASSERT_EQ(io.m_port.Open(), 0);
    io.m_port.m_answerTimeoutMs = 200;
    auto first = MakeParameter("0x0011", "int", 1);
    EXPECT_EQ(io.ReadWriteParameter(*first, false), 0) << first->m_errorText;
    EXPECT_EQ(first->m_value, "17");
    auto next = MakeParameter("0x0022", "int", 1);
    EXPECT_EQ(io.ReadWriteParameter(*next, false), 0) << next->m_errorText;
    // The late frame carries 0x11, so taking it for this answer would give 17.
    EXPECT_EQ(next->m_value, "34");
}

}  // namespace
