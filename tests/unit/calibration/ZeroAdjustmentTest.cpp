// The zero adjustment's exchanges and messages against registers that record every call: the writes of
// each button in their order with the guard words, the arithmetic of the new offset, refused entries,
// failed reads and writes, a missing guard word, and the polling thread held off exactly while registers
// are exchanged.
#include "calibration/ZeroAdjustment.h"
#include "devices/DeviceCommandWords.h"
#include "fakes/RecordingUserInterface.h"
#include "link/Device.h"
#include "model/AppContext.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Outcome = ZeroAdjustment::Outcome;

constexpr const char* kGuard = "12345";
constexpr const char* kDone = "Операция выполнена успешно";
constexpr const char* kBadEntry = "Введено некорректное значение";
// WriteIntRegister adds a space and the register's name to this, so a test can tell which write's
// error was shown.
constexpr const char* kRefused = "Прибор: недопустимое значение";

struct Call {
    char op;  // 'r' read, 'w' write
    std::string name;
    std::string value;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) { return out << c.op << ' ' << c.name << '=' << c.value; }

// Registers in memory. Each call is recorded before its outcome is decided, so refused ones appear
// in the list too. A refused write leaves the stored value as it was, and a successful one is what
// later reads return.
class RecordedRegisters : public IntRegisters {
public:
    std::map<std::string, std::string> values;
    std::set<std::string> failingReads;
    std::set<std::string> failingWrites;
    std::vector<Call> calls;
    bool pausedThroughout = true;

    RegisterResult ReadIntRegister(const std::string& name) override {
        calls.push_back({'r', name, {}});
        Note();
        if (failingReads.count(name)) return {true, {}, "Таймаут при передаче данных (нет связи)"};
        return {false, values[name], {}};
    }
    RegisterResult WriteIntRegister(const std::string& name, const std::string& value) override {
        calls.push_back({'w', name, value});
        Note();
        if (failingWrites.count(name)) return {true, value, kRefused + std::string(" ") + name};
        values[name] = value;
        return {false, value, {}};
    }
    // One exchange made while g_pauseScan is not exactly 1 turns the flag false for the rest of
    // the test. Comparing with 1 rather than with non-zero also catches a pause taken twice.
    void Note() { pausedThroughout = pausedThroughout && g_pauseScan == 1; }
};

// Polling must have resumed by the time the user reads a message.
class PauseNotingUi : public RecordingUserInterface {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        pausedDuringBox = pausedDuringBox || g_pauseScan != 0;
        return RecordingUserInterface::MessageBox(text, caption, style);
    }
    bool pausedDuringBox = false;
};

class ZeroAdjustmentTest : public testing::Test {
protected:
    void SetUp() override {
        AppContext::Instance().SetUi(&ui);
        AppContext::Instance().SetSettings(&settings);
        settings.Write(SettingsStore::Scope::User, DeviceCommandWords::kGuardWordName, kGuard);
        // A global that outlives the fixture: a value left by an earlier test would falsify the
        // pause checks.
        g_pauseScan = 0;
        registers.values = {{"0x0102", "2480"}, {"0x00A2", "20"}, {"0x0103", "4550"}, {"0x00A5", "0"}};
    }
    void TearDown() override {
        AppContext::Instance().SetUi(nullptr);
        AppContext::Instance().SetSettings(nullptr);
    }

    // Gives each action a new ZeroAdjustment over the same registers. The wait function records
    // the time instead of sleeping, so the tests do not spend it, and calls Note, so the pause
    // must hold through the waits as well as the exchanges.
    ZeroAdjustment Work() {
        return ZeroAdjustment(registers, [this](std::chrono::milliseconds d) {
            waits.push_back(d);
            registers.Note();
        });
    }
    // The protected write of `value` into `offset`.
    static std::vector<Call> Protected(const char* offset, const std::string& value) {
        // Three writes in a fixed order: the guard word to 0x00FF, the offset, the guard word to
        // 0x0011. The tests compare whole lists, so a missing, extra or swapped write fails them.
        return {{'w', "0x00FF", kGuard}, {'w', offset, value}, {'w', "0x0011", kGuard}};
    }
    static std::vector<Call> Reads(const char* measured, const char* offset) {
        return {{'r', measured, {}}, {'r', offset, {}}};
    }
    static std::vector<Call> Join(std::vector<Call> a, const std::vector<Call>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Whatever happened, polling is back and was never paused while a message was up.
    void ExpectPollingBack() {
        EXPECT_EQ(g_pauseScan, 0);
        EXPECT_FALSE(ui.pausedDuringBox);
        EXPECT_TRUE(registers.pausedThroughout);
    }

    PauseNotingUi ui;
    MemorySettingsStore settings;
    RecordedRegisters registers;
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(ZeroAdjustmentTest, ApplyWritesTheCorrectedOffsetBetweenTheGuardWords) {
    struct Case {
        const char* what;
        ZeroAdjustment::Sensor sensor;
        const char* typed;
        const char* measured;
        const char* offset;
        const char* written;
    } cases[] = {
        {"measured 2480, offset 20, entry 25", ZeroAdjustment::Temperature, "25", "2480", "20", "40"},
        {"a comma is the decimal point", ZeroAdjustment::Temperature, "25,5", "2480", "20", "90"},
        {"a point as well", ZeroAdjustment::Temperature, "25.5", "2480", "20", "90"},
        {"25.3 is 2530 hundredths, not the float's 2529", ZeroAdjustment::Temperature, "25.3", "2530", "0", "0"},
        {"negative reference", ZeroAdjustment::Temperature, "-5.25", "0", "0", "-525"},
        {"a negative offset stays when the device is right", ZeroAdjustment::Temperature, "24.8", "2480", "-100",
         "-100"},
        {"letters after the number are ignored", ZeroAdjustment::Temperature, "12abc", "1200", "7", "7"},
        {"blanks around the number", ZeroAdjustment::Temperature, "  30 ", "2900", "0", "100"},
        {"just inside the bounds", ZeroAdjustment::Temperature, "84.99", "0", "0", "8499"},
        {"just inside the lower bound", ZeroAdjustment::Temperature, "-39.99", "0", "0", "-3999"},
        {"humidity", ZeroAdjustment::Humidity, "50", "4550", "0", "450"},
        {"a humidity above the highest temperature", ZeroAdjustment::Humidity, "90", "8800", "0", "200"},
        {"the driest humidity", ZeroAdjustment::Humidity, "0", "150", "10", "-140"},
        {"the wettest humidity", ZeroAdjustment::Humidity, "100", "9950", "0", "50"},
        {"the lowest offset", ZeroAdjustment::Temperature, "-39.99", "28769", "0", "-32768"},
    };
    // The offset written is the reference in hundredths minus the measured value plus the old
    // offset: 2500 - 2480 + 20 = 40 in the first case. When the reference equals the reading, the
    // old offset comes back unchanged, as in 2480 - 2480 - 100 = -100. The last case, -3999 -
    // 28769 = -32768, lands on the lowest value a signed 16-bit register can hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool temperature = c.sensor == ZeroAdjustment::Temperature;
        const char* measured = temperature ? "0x0102" : "0x0103";
        const char* offset = temperature ? "0x00A2" : "0x00A5";
        registers.calls.clear();
        ui.boxes.clear();
        waits.clear();
        // Both registers are set anew each time, because the previous case's write has changed the
        // offset register.
        registers.values[measured] = c.measured;
        registers.values[offset] = c.offset;

        EXPECT_EQ(Work().ApplyZeroCorrection(c.sensor, c.typed), Outcome::Done);
        EXPECT_EQ(registers.calls, Join(Reads(measured, offset), Protected(offset, c.written)));
        // Apply asks for two waits, 300 ms and then 600 ms; the reset, which reads nothing, asks
        // for 300 ms only.
        EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{300ms, 600ms}));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kDone);
        EXPECT_EQ(ui.boxes[0].caption, "Сообщение");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        ExpectPollingBack();
    }
}

TEST_F(ZeroAdjustmentTest, ResetWritesZeroBetweenTheGuardWordsAndSaysNothing) {
    for (auto [sensor, offset] : {std::pair{ZeroAdjustment::Temperature, "0x00A2"},
                                  std::pair{ZeroAdjustment::Humidity, "0x00A5"}}) {
        SCOPED_TRACE(offset);
        registers.calls.clear();
        waits.clear();
        EXPECT_EQ(Work().ResetZeroCorrection(sensor), Outcome::Done);
        // The reset needs no reads, since zero replaces the offset whatever it was. Success shows
        // no box, unlike Apply, and ui.boxes is not cleared in this loop, so a message from either
        // sensor would fail the test.
        EXPECT_EQ(registers.calls, Protected(offset, "0"));
        EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{300ms});
        EXPECT_TRUE(ui.boxes.empty());
        ExpectPollingBack();
    }
}

TEST_F(ZeroAdjustmentTest, BadEntriesSendNothing) {
    // Each sensor has its own range: a temperature within (-40, 85), a humidity within [0, 100].
    const char* unreadable[] = {"1e3", "", "   ", "abc", ",", "-", ".e5", "x12"};
    // The temperature bounds themselves are refused, while 84.99 and -39.99 are accepted above.
    // The humidity bounds 0 and 100 are accepted, so its bad entries start just beyond them, at
    // -0.01 and 100.01.
    const char* badTemperatures[] = {"85", "-40", "85.0", "100", "-273"};
    const char* badHumidities[] = {"-10", "-0.01", "100.01", "-40", "101"};
    std::vector<std::pair<ZeroAdjustment::Sensor, const char*>> entries;
    // 1e3 is a number after all: 1e1 is read as 10 in the last test, so this one is refused for
    // its size, 1000 being outside both ranges. The others do not begin with a number. x12 differs
    // from 12abc, which is accepted above, in having its letter first.
    for (const char* typed : unreadable)
        for (auto sensor : {ZeroAdjustment::Temperature, ZeroAdjustment::Humidity}) entries.emplace_back(sensor, typed);
    for (const char* typed : badTemperatures) entries.emplace_back(ZeroAdjustment::Temperature, typed);
    for (const char* typed : badHumidities) entries.emplace_back(ZeroAdjustment::Humidity, typed);
    for (auto [sensor, typed] : entries) {
        SCOPED_TRACE(std::string("'") + typed + "' sensor " + std::to_string(sensor));
        ui.boxes.clear();
        EXPECT_EQ(Work().ApplyZeroCorrection(sensor, typed), Outcome::BadEntry);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kBadEntry);
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка ввода данных");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
    }
    // Checked once after the loop, as nothing clears these lists in between: no entry may cause
    // even a read.
    EXPECT_TRUE(registers.calls.empty());
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(g_pauseScan, 0);
}

TEST_F(ZeroAdjustmentTest, WithoutAGuardWordNothingIsSent) {
    for (const char* stored : {"", "abc", "65536", "-1", "12 34"}) {
        SCOPED_TRACE(std::string("guard_word '") + stored + "'");
        MemorySettingsStore other;
        // An empty entry is not written, so the setting is missing from the store altogether. The
        // others are present but cannot serve as a 16-bit word: 65536, for one, is just past
        // 65535.
        if (*stored) other.Write(SettingsStore::Scope::User, DeviceCommandWords::kGuardWordName, stored);
        AppContext::Instance().SetSettings(&other);
        ui.boxes.clear();
        // The entry 25 is a valid one, so only the guard word can stop the work. Both actions must
        // refuse before the first exchange: even the two reads of Apply do not happen.
        EXPECT_EQ(Work().ApplyZeroCorrection(ZeroAdjustment::Temperature, "25"), Outcome::NoGuardWord);
        EXPECT_EQ(Work().ResetZeroCorrection(ZeroAdjustment::Humidity), Outcome::NoGuardWord);
        ASSERT_EQ(ui.boxes.size(), 2u);
        for (const auto& box : ui.boxes) EXPECT_NE(box.text.find("guard_word"), std::string::npos) << box.text;
        AppContext::Instance().SetSettings(&settings);
    }
    EXPECT_TRUE(registers.calls.empty());
    EXPECT_EQ(g_pauseScan, 0);
}

TEST_F(ZeroAdjustmentTest, AFailedReadWritesNothing) {
    struct Case {
        const char* failing;
        std::vector<Call> calls;
    } cases[] = {
        {"0x0102", {{'r', "0x0102", {}}}},
        {"0x00A2", Reads("0x0102", "0x00A2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        registers.calls.clear();
        registers.failingReads = {c.failing};
        ui.boxes.clear();
        EXPECT_EQ(Work().ApplyZeroCorrection(ZeroAdjustment::Temperature, "25"), Outcome::ReadFailed);
        // The first failed read ends the work: with 0x0102 failing the offset is not read, and
        // with 0x00A2 failing both reads are recorded and no write follows.
        EXPECT_EQ(registers.calls, c.calls);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, std::string("Не удалось прочитать параметр ") + c.failing + ".");
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка чтения");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        ExpectPollingBack();
    }
}

TEST_F(ZeroAdjustmentTest, AFailedWriteStillClosesTheProtectedWriteAndIsShown) {
    struct Case {
        const char* what;
        std::set<std::string> failing;
        const char* shown;  // the error of the first write that failed
    } cases[] = {
        {"the opening guard word", {"0x00FF"}, "0x00FF"},
        {"the offset", {"0x00A2"}, "0x00A2"},
        {"the closing guard word", {"0x0011"}, "0x0011"},
        {"offset and closing guard word", {"0x00A2", "0x0011"}, "0x00A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registers.failingWrites = c.failing;

        registers.calls.clear();
        ui.boxes.clear();
        // The offset is put back to 20 because, when only a guard word fails, the offset write
        // goes through and leaves 40, and the reset then leaves 0. Without this the next case
        // would not arrive at 2500 - 2480 + 20 = 40.
        registers.values["0x00A2"] = "20";
        EXPECT_EQ(Work().ApplyZeroCorrection(ZeroAdjustment::Temperature, "25"), Outcome::WriteFailed);
        // The three writes are sent whichever of them fails, so a failure on the way does not
        // leave out the closing guard word. When two fail, the first error is the one shown:
        // 0x00A2, not 0x0011.
        EXPECT_EQ(registers.calls, Join(Reads("0x0102", "0x00A2"), Protected("0x00A2", "40")));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kRefused + std::string(" ") + c.shown);
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        ExpectPollingBack();

        // A reset that failed says so too, rather than leaving the old correction to pass for cleared.
        registers.calls.clear();
        ui.boxes.clear();
        EXPECT_EQ(Work().ResetZeroCorrection(ZeroAdjustment::Temperature), Outcome::WriteFailed);
        EXPECT_EQ(registers.calls, Protected("0x00A2", "0"));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, kRefused + std::string(" ") + c.shown);
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
        ExpectPollingBack();
    }
}

// The register holds a signed 16-bit offset; a sum beyond it would arrive as a different offset.
TEST_F(ZeroAdjustmentTest, AnOffsetBeyondTheRegisterIsNotWritten) {
    struct Case {
        const char *typed, *measured, *offset;
        const char* sum;
    } cases[] = {
        {"84", "-4000", "32000", "44400"},
        {"-39.99", "28770", "0", "-32769"},
    };
    // 8400 + 4000 + 32000 = 44400 lies above 32767 and, cut to 16 bits, would read as -21136. The
    // second sum, -3999 - 28770 = -32769, is one below the lowest offset and would read as 32767;
    // with 28769 measured, the same entry is accepted above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        registers.calls.clear();
        ui.boxes.clear();
        registers.values["0x0102"] = c.measured;
        registers.values["0x00A2"] = c.offset;
        EXPECT_EQ(Work().ApplyZeroCorrection(ZeroAdjustment::Temperature, c.typed), Outcome::OffsetOutOfRange);
        // The sum needs both registers, so the refusal comes after the two reads and before the
        // opening guard word.
        EXPECT_EQ(registers.calls, Reads("0x0102", "0x00A2"));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find(c.sum), std::string::npos) << ui.boxes[0].text;
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
        ExpectPollingBack();
    }
}

TEST(ZeroAdjustmentReference, HundredthsOfTheTypedValue) {
    struct Case {
        const char* typed;
        int hundredths;
    } cases[] = {
        {"25.3", 2530}, {"25,5", 2550}, {"-5.25", -525}, {"-0.01", -1}, {"1e1", 1000},
        {"+7", 700}, {".5", 50}, {"33.33", 3333}, {"-39.99", -3999}, {"84.99", 8499},
    };
    // The results must be exact to the last hundredth: -0.01 gives -1, not 0. 33.33 has no exact
    // binary form, so a product cut off instead of rounded could come out one too small.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto t = ZeroAdjustment::ParseReference(ZeroAdjustment::Temperature, c.typed);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(ZeroAdjustment::Hundredths(*t), c.hundredths);
    }
}

}  // namespace
