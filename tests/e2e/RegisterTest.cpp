// Reading and writing the register image: whole values only, known registers only, refused values answered
// with the Modbus exception a device gives, and accepted writes echoed and kept.
#include <gtest/gtest.h>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

struct ReadCase {
    const char* what;
    // Passed to the emulator as --type. The test restarts the emulator whenever this differs from
    // the row before, so rows of one type are best kept together.
    const char* type;
    uint16_t address;
    int count;
    int error;
};

struct WriteCase {
    const char* what;
    uint16_t address;
    std::vector<uint16_t> values;  // one value: function 6, more: function 16
    int error;
};

class RegisterTest : public ::testing::Test {
protected:
    // Declared before master because members are initialised in this order: the master opens the
    // path that the running emulator supplies. Destruction goes the other way, so the master is
    // gone before the emulator.
    EmulatorProcess emulator{{"--apply-number", "43690", "--guard-word", "12345"}};
    ModbusMaster master{emulator.Path()};

    int Write(const WriteCase& c) {
        return c.values.size() == 1 ? master.Write(c.address, c.values[0]) : master.WriteMany(c.address, c.values);
    }
    // EXPECT_EQ and not ASSERT_EQ, since a fatal assertion cannot be used in a function that
    // returns a value. After a failed read the test goes on with whatever the read left in the
    // vector.
    std::vector<uint16_t> Words(uint16_t address, int count) {
        std::vector<uint16_t> words;
        EXPECT_EQ(master.Read(address, count, words), 0) << std::hex << address;
        return words;
    }
    float Float(uint16_t address) {
        float value = 0;
        EXPECT_EQ(master.ReadFloat(address, value), 0) << std::hex << address;
        return value;
    }
};

// High and Low split a float into its two registers, high word first. 12.5f has the bits
// 0x41480000, so High gives 0x4148 and Low gives 0x0000.
uint16_t High(float value) { return FloatWords(value)[0]; }
uint16_t Low(float value) { return FloatWords(value)[1]; }

}  // namespace

TEST(Registers, ReadsThatTheDeviceRefuses) {
    // One bad register refuses the whole span: four registers from 0x0004 run to 0x0007 and take
    // in 0x0006, the unknown register of the first row. The name takes three registers from
    // 0x0001, so a read of two cuts it. A count of 0 is an illegal value, not an illegal address.
    const ReadCase cases[] = {
        {"unknown register", "zef10", 0x0006, 1, EMBXILADD},
        {"half of a float", "zef10", 0x0017, 1, EMBXILADD},
        {"first half of a float", "zef10", 0x0016, 1, EMBXILADD},
        {"span over a gap", "zef10", 0x0004, 4, EMBXILADD},
        {"name read short", "zef10", 0x0001, 2, EMBXILADD},
        {"no version on the older type", "zef10old", 0x0008, 1, EMBXILADD},
        {"one-register serial on the older type", "zef10old", 0x0009, 2, EMBXILADD},
        {"no dew point on the ZEF10", "zef10", 0x0104, 1, EMBXILADD},
        {"no output trim on the ZEF10", "zef10", 0x0034, 2, EMBXILADD},
        {"no dew point on the older ZEF100", "zef100old", 0x0104, 1, EMBXILADD},
        {"no register at all", "zef10", 0x0000, 0, EMBXILVAL},
    };
    // The type of the emulator now running. It matches no row at first, so the first case starts
    // an emulator.
    std::string type;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<ModbusMaster> master;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (type != c.type) {
            // The old master is open on the path of the emulator about to be replaced, so it has
            // to go first.
            master.reset();
            emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{"--type", c.type});
            master = std::make_unique<ModbusMaster>(emulator->Path());
            type = c.type;
        }
        std::vector<uint16_t> words;
        EXPECT_EQ(ErrorName(master->Read(c.address, c.count, words)), ErrorName(c.error));
    }
}

TEST_F(RegisterTest, SpanOfWholeValuesIsRead) {
    // Both are in hundredths: 2480 is 24.80 degrees and 4550 is 45.50 %.
    EXPECT_EQ(Words(0x0102, 2), (std::vector<uint16_t>{2480, 4550}));
    // The four registers are exactly two floats, at 0x0016 and 0x0018, so the span cuts no value.
    EXPECT_EQ(Words(0x0016, 4).size(), 4u);
}

TEST_F(RegisterTest, WritesAreCheckedAndKept) {
    // The rows run in order on one emulator, and accepted writes stay in force for the rows below.
    // The new address 247 is stored without taking effect, as 0x0011 gets no valid number here, so
    // the master can go on talking to address 16.
    const WriteCase cases[] = {
        {"range number", 0x0015, {3}, 0},
        {"range number too big", 0x0015, {9}, EMBXILVAL},
        {"stop bits 3", 0x0007, {3}, EMBXILVAL},
        {"baud rate that is no rate", 0x0005, {14400}, EMBXILVAL},
        {"baud rate as an index", 0x0005, {3}, EMBXILVAL},
        {"baud rate", 0x0005, {57600}, 0},
        {"address 0", 0x0004, {0}, EMBXILVAL},
        {"address 248", 0x0004, {248}, EMBXILVAL},
        {"address", 0x0004, {247}, 0},
        {"read-only range bound", 0x001A, {High(1), Low(1)}, EMBXILADD},
        {"measured value", 0x0102, {100}, EMBXILADD},
        {"float with function 6", 0x0016, {0x4120}, EMBXILADD},
        {"float", 0x0016, {High(12.5f), Low(12.5f)}, 0},
        {"float out of the sensor's reach", 0x0018, {High(150), Low(150)}, EMBXILVAL},
        {"not a number", 0x0018, {0x7FC0, 0x0000}, EMBXILVAL},
        {"unknown register", 0x0030, {1}, EMBXILADD},
        {"factory template with another value", 0x0106, {5}, EMBXILVAL},
        {"apply register with an unknown number", 0x0011, {1}, EMBXILVAL},
        {"INIT with a value", 0x0000, {1}, EMBXILVAL},
        {"values past the end of a value", 0x0014, {0, 0, 0}, EMBXILADD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> before;
        // The result is kept and not asserted, because some rows cannot be read either. Three
        // registers from 0x0014 end at 0x0016, the first half of a float, so that read is refused
        // just as the write is.
        const int readable = master.Read(c.address, int(c.values.size()), before);
        EXPECT_EQ(ErrorName(Write(c)), ErrorName(c.error));
        std::vector<uint16_t> after;
        // An accepted write must read back as written. A refused one must leave the earlier value,
        // which can be checked where the first read succeeded; for the other rows the error alone
        // counts.
        if (c.error == 0) {
            EXPECT_EQ(Words(c.address, int(c.values.size())), c.values);
        } else if (readable == 0) {
            EXPECT_EQ(Words(c.address, int(c.values.size())), before) << "a refused write changed the value";
        }
    }
}

TEST_F(RegisterTest, WriteOfOneRegisterIsEchoed) {
    std::vector<uint8_t> answer;
    // Function 6 to register 0x0015 with the value 2. The answer has to repeat these six bytes.
    ASSERT_EQ(master.Raw({16, 6, 0x00, 0x15, 0x00, 0x02}, answer), 0);
    const std::vector<uint8_t> expected{16, 6, 0x00, 0x15, 0x00, 0x02};
    // The two extra bytes are the CRC. The size is asserted first so that the comparison below
    // stays inside the answer.
    ASSERT_EQ(answer.size(), expected.size() + 2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), answer.begin()));
}

TEST_F(RegisterTest, WriteOfSeveralRegistersIsAcknowledged) {
    std::vector<uint8_t> answer;
    // Function 16 to 0x0016: two registers, four data bytes, 0x41200000, which is 10.0 as a float.
    // The acknowledgement carries the start address and the register count but no data, so the
    // value is read back separately.
    ASSERT_EQ(master.Raw({16, 16, 0x00, 0x16, 0x00, 0x02, 0x04, 0x41, 0x20, 0x00, 0x00}, answer), 0);
    const std::vector<uint8_t> expected{16, 16, 0x00, 0x16, 0x00, 0x02};
    ASSERT_EQ(answer.size(), expected.size() + 2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), answer.begin()));
    EXPECT_FLOAT_EQ(Float(0x0016), 10.0f);
}

TEST_F(RegisterTest, CommandRegistersReadAsZero) {
    ASSERT_EQ(master.Write(0x00FF, 12345), 0);
    EXPECT_EQ(Words(0x00FF, 1), std::vector<uint16_t>{0}) << "the guard word must not read back";
    // The same register refuses the value 1, but takes the guard word that the emulator was
    // started with.
    ASSERT_EQ(master.Write(0x0011, 12345), 0);
    EXPECT_EQ(Words(0x0011, 1), std::vector<uint16_t>{0});
}

TEST_F(RegisterTest, RangeChangeMovesTheBoundsAndTheOutputScale) {
    ASSERT_EQ(master.Write(0x0014, 1), 0);  // temperature
    ASSERT_EQ(master.Write(0x0015, 3), 0);  // its range 3: 0 .. 80
    EXPECT_FLOAT_EQ(Float(0x001A), 0.0f);
    EXPECT_FLOAT_EQ(Float(0x001C), 80.0f);
    EXPECT_FLOAT_EQ(Float(0x0026), 0.0f);
    EXPECT_FLOAT_EQ(Float(0x0028), 80.0f);
    // The span is 80 - 0 = 80, so a quarter is 20: 20.0 is just accepted and 20.5 is refused. The
    // output scale is likewise held within the range, so 81 is refused and 60 is taken.
    EXPECT_EQ(master.WriteFloat(0x002A, 20.0f), 0) << "a quarter of the span";
    EXPECT_EQ(master.WriteFloat(0x002C, 20.5f), EMBXILVAL);
    EXPECT_EQ(master.WriteFloat(0x0028, 81.0f), EMBXILVAL);
    EXPECT_EQ(master.WriteFloat(0x0028, 60.0f), 0);

    // Stored while range 3 is in force, so the bounds in 0x001A and 0x001C stay as they are until
    // range 8 is chosen.
    ASSERT_EQ(master.WriteFloat(0x0016, -10.0f), 0);
    ASSERT_EQ(master.WriteFloat(0x0018, 30.0f), 0);
    EXPECT_FLOAT_EQ(Float(0x001A), 0.0f) << "the arbitrary bounds count only in range 8";
    ASSERT_EQ(master.Write(0x0015, 8), 0);
    EXPECT_FLOAT_EQ(Float(0x001A), -10.0f);
    EXPECT_FLOAT_EQ(Float(0x001C), 30.0f);
    // The span is now 30 - (-10) = 40 and its quarter is 10, so the 20.0 accepted earlier is cut
    // to 10.0.
    EXPECT_FLOAT_EQ(Float(0x002A), 10.0f) << "allowance limited to the new quarter";
}

TEST_F(RegisterTest, FactoryTemplatesRestoreTheSettings) {
    // These four writes move the settings away from the values expected at the end, so that the
    // templates have something to restore.
    ASSERT_EQ(master.Write(0x0014, 1), 0);
    ASSERT_EQ(master.Write(0x0015, 5), 0);
    ASSERT_EQ(master.WriteFloat(0x0016, 3.0f), 0);
    ASSERT_EQ(master.WriteFloat(0x0028, 50.0f), 0);
    // Each pair is a template register and the value it accepts. The -20 travels as 65516, its
    // 16-bit two's complement, and comes back as the float -20.0 in 0x0016.
    const std::vector<std::pair<uint16_t, uint16_t>> templates{
        {0x0105, 0}, {0x0106, 0}, {0x0107, uint16_t(-20)}, {0x0108, 80}};
    for (const auto& [address, value] : templates) ASSERT_EQ(master.Write(address, value), 0) << std::hex << address;
    EXPECT_EQ(Words(0x0014, 2), (std::vector<uint16_t>{0, 0}));
    EXPECT_FLOAT_EQ(Float(0x0016), -20.0f);
    EXPECT_FLOAT_EQ(Float(0x0018), 80.0f);
    EXPECT_FLOAT_EQ(Float(0x001C), 100.0f);
    EXPECT_FLOAT_EQ(Float(0x0028), 100.0f) << "the output scale is restored with the range";
}

TEST_F(RegisterTest, BroadcastWriteIsDoneAndNotAnswered) {
    master.SetAddress(0);
    // The master waits for an answer even to address 0, so the time-out is the expected result.
    // The read at address 16 then shows that the write was carried out.
    EXPECT_EQ(master.Write(0x0015, 2), ETIMEDOUT);
    master.SetAddress(16);
    EXPECT_EQ(Words(0x0015, 1), std::vector<uint16_t>{2});
}

TEST_F(RegisterTest, UnknownFunctionIsRefused) {
    EXPECT_EQ(master.ReadInput(0x0102, 1), EMBXILFUN);
}

TEST_F(RegisterTest, OtherAddressesAreNotAnswered) {
    master.SetAddress(17);
    std::vector<uint16_t> words;
    EXPECT_EQ(master.Read(0x0001, 3, words), ETIMEDOUT);
    master.SetAddress(16);
    EXPECT_EQ(master.Read(0x0001, 3, words), 0) << "a foreign request must not upset the next one";
}
