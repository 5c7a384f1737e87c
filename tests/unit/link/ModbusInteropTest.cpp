// The parameter exchange against an independent Modbus implementation: a libmodbus RTU slave on the
// other end of a pseudo-terminal answers reads and writes of parameters of every type word.
#include "LibmodbusSlave.h"
#include "PtyPair.h"
#include "link/DeviceIO.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSlaveAddress = 16;
constexpr int kRegisters = LibmodbusSlave::kRegisters;

class LibmodbusInterop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(slave.IsValid());
        io.m_port.m_portName = pty.SlavePath();
        io.m_port.m_baudRate = 115200;
        io.m_port.m_autoConverter = 1;
        io.m_port.m_address = kSlaveAddress;
        ASSERT_EQ(io.m_port.Open(), 0);
        // Set after Open(), which derives the time-out from the line settings and would overwrite
        // an earlier value, with 160 ms at 115200 baud.
        io.m_port.m_answerTimeoutMs = 2000;
    }

    static std::unique_ptr<Parameter> Make(int reg, const char* type, int registers, int decimals = 0) {
        auto p = std::make_unique<Parameter>(static_cast<std::uint16_t>(reg), static_cast<std::uint8_t>(registers),
                                             std::uint8_t{3});
        p->m_type = type;
        p->m_decimals = decimals;
        return p;
    }

    PtyPair pty;
    // Takes the pair's master descriptor, so pty must be declared first; destruction in reverse
    // order then ends the slave before the pair.
    LibmodbusSlave slave{pty.Master()};
    DeviceIO io;
};

// Registers holding no usable number still read with result 0 and no error text: 0x7F80 0x0000,
// float infinity, gives a message as the value.
TEST_F(LibmodbusInterop, ReadsArriveAsTyped) {
    struct Case {
        const char* type;
        int registers;
        // In address order. An int or float over two registers has its high word first, so 0x0001
        // 0x0000 is 65536, while sint16 takes the first register alone and ignores 0x1234. A
        // string comes out with all its bytes reversed: 0x4142 0x4344 gives DCBA.
        std::initializer_list<std::uint16_t> stored;
        // CLK_frm counts minutes: 0x02F2 is 754, or 12 x 60 + 34. A list of names is indexed from
        // zero, so 2 picks the third. int16 is signed in one register but not in two, where 0xFFFF
        // 0xFFFF is 4294967295.
        const char* value;
        // Scales the stored_dot number without setting how many digits are shown: 0xFF38 is -200,
        // which one decimal turns into -20.00.
        int decimals = 0;
    } cases[] = {
        {"float", 2, {0x4120, 0x0000}, "10.000"},
        {"float", 2, {0xC2F6, 0xE979}, "-123.456"},
        {"float", 2, {0x7F80, 0x0000}, "недопустимое значение"},
        {"int", 1, {0x04D2}, "1234"},
        {"int", 1, {0xFFFE}, "-2"},
        {"int", 2, {0x0001, 0x0000}, "65536"},
        {"INT16", 1, {0x8000}, "-32768"},
        {"int16", 2, {0xFFFF, 0xFFFF}, "4294967295"},
        {"sint", 1, {0xFFFE}, "-2"},
        {"sint16", 2, {0xFFFE, 0x1234}, "-2"},
        {"CLK_frm", 1, {0x02F2}, "12:34"},
        {"CLK_frm", 2, {0x0E10, 0x0000}, "60:00"},
        {"stored_dot", 1, {0x04D2}, "12.34", 2},
        {"STORED_DOT", 1, {0xFF38}, "-20.00", 1},
        {"string", 2, {0x4142, 0x4344}, "DCBA"},
        {"ASCI", 1, {0x4F4B}, "KO"},
        {"name", 2, {0x4E02, 0x1714}, "AB.1 "},
        {"Выкл:Вкл:Авто", 1, {0x0002}, "Авто"},
        // A command read through a register carries no value, whatever the register holds.
        {"void", 1, {0x0000}, "Нет данных"},
        {"void", 1, {0x0003}, "Нет данных"},
    };
    int reg = 0x10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " x" << c.registers);
        slave.Set(reg, c.stored);
        auto p = Make(reg, c.type, c.registers, c.decimals);
        EXPECT_EQ(io.ReadWriteParameter(*p, false), 0) << p->m_errorText;
        EXPECT_EQ(p->m_value, c.value);
        EXPECT_EQ(p->m_errorText, "");
        reg += 4;
    }
}

TEST_F(LibmodbusInterop, WritesArriveInTheDevicesLayout) {
    struct Case {
        const char* type;
        int registers;
        const char* value;
        // In stored_dot the sign and the number of decimals share a byte, 0x80 + 0x10 = 0x90 for
        // -12.5. Over two registers that byte comes first and the mantissa fills the three after
        // it: 500000 is 0x07A120, stored as 0x0007 0xA120. In one register the mantissa byte 0x7D
        // comes first instead.
        std::initializer_list<std::uint16_t> stored;
        int decimals = 0;
        // False where the write must be refused: result 2, the registers untouched and the
        // parameter still marked as changed.
        bool sent = true;
    } cases[] = {
        {"float", 2, "10", {0x4120, 0x0000}},
        {"float", 2, "-123.456", {0xC2F6, 0xE979}},
        // "int" is encoded low byte first and goes swapped: the register holds the number.
        {"int", 1, "1234", {0x04D2}},
        {"int", 1, "-2", {0xFFFE}},
        // "int16" is encoded high byte first and also goes swapped: the device reads it low byte first.
        {"int16", 1, "1", {0x0100}},
        // "int16" is two bytes: two registers would get half a value and zeros, so nothing is sent.
        {"int16", 2, "4660", {0xAAAA, 0xAAAA}, 0, false},
        {"CLK_frm", 1, "12:34", {0x02F2}},
        // The sign/point/mantissa form as wide as the registers: sign bit, one decimal, mantissa 125.
        {"stored_dot", 1, "-12.5", {0x7D90}},
        {"stored_dot", 2, "-12.5", {0x9000, 0x007D}},
        {"stored_dot", 2, "500000", {0x0007, 0xA120}},
        {"name", 2, "ab.1", {0x4E02, 0x1714}},
        {"Выкл:Вкл:Авто", 1, "Авто", {0x0002}},
        {"void", 1, "", {0x0000}},
        {"void", 2, "", {0x0000, 0x0000}},
    };
    int reg = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " x" << c.registers << " " << c.value);
        // A pattern that no write here produces tells a written register from one left alone,
        // above all for void, which must write zeros.
        slave.Set(reg, {0xAAAA, 0xAAAA});
        auto p = Make(reg, c.type, c.registers, c.decimals);
        p->m_value = c.value;
        p->m_changed = 1;
        EXPECT_EQ(io.ReadWriteParameter(*p, true), c.sent ? 0 : 2) << p->m_errorText;
        EXPECT_EQ(slave.Get(reg, static_cast<int>(c.stored.size())), std::vector<std::uint16_t>(c.stored));
        EXPECT_EQ(p->IsChanged(), !c.sent);
        reg += 4;
    }
}

TEST_F(LibmodbusInterop, WrittenValuesReadBackAsWritten) {
    struct Case {
        const char* type;
        int registers;
        const char* written;
        const char* readBack;
    } cases[] = {
        {"float", 2, "2.5", "2.500"},
        {"int", 1, "-300", "-300"},
        {"CLK_frm", 1, "05:07", "05:07"},
        {"name", 2, "ZEF", "ZEF "},
        {"Выкл:Вкл:Авто", 1, "Вкл", "Вкл"},
    };
    int reg = 0x80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto writer = Make(reg, c.type, c.registers);
        writer->m_value = c.written;
        ASSERT_EQ(io.ReadWriteParameter(*writer, true), 0) << writer->m_errorText;
        // A second parameter does the reading, so the value can only come from the slave, not from
        // what the writer still holds.
        auto reader = Make(reg, c.type, c.registers);
        ASSERT_EQ(io.ReadWriteParameter(*reader, false), 0) << reader->m_errorText;
        EXPECT_EQ(reader->m_value, c.readBack);
        reg += 4;
    }
}

TEST_F(LibmodbusInterop, ExceptionAnswersAreFailures) {
    // Past the slave's registers: libmodbus answers "illegal data address".
    for (bool write : {false, true}) {
        SCOPED_TRACE(write);
        auto p = Make(kRegisters + 5, "int", 1);
        p->m_value = "7";
        EXPECT_EQ(io.ReadWriteParameter(*p, write), 2);
        EXPECT_EQ(p->m_errorText, Resources::String(196));
        EXPECT_EQ(p->m_value, "7");
    }
}

TEST_F(LibmodbusInterop, AnotherAddressGetsNoAnswer) {
    io.m_port.m_address = kSlaveAddress + 1;
    io.m_port.m_answerTimeoutMs = 30;
    auto p = Make(0x10, "int", 1);
    EXPECT_EQ(io.ReadWriteParameter(*p, false), 2);
    // Silence and an exception answer both return 2; only the error text, 197 here and 196 there,
    // tells them apart.
    EXPECT_EQ(p->m_errorText, Resources::String(197));
}

TEST_F(LibmodbusInterop, BroadcastReachesTheSlave) {
    io.m_port.m_answerTimeoutMs = 30;
    slave.Set(0x30, {0});
    auto p = Make(0x30, "int", 1);
    p->m_value = "77";
    // The port keeps address 16; the tag of 255 makes this write a broadcast and is back at 0
    // afterwards. Modbus broadcasts are not answered, so result 0 cannot show that the value
    // arrived: the slave's register has to.
    p->m_tag = 255;
    EXPECT_EQ(io.ReadWriteParameter(*p, true), 0);
    EXPECT_EQ(p->m_tag, 0);
    EXPECT_EQ(slave.Get(0x30, 1), std::vector<std::uint16_t>{77});
}

}  // namespace
