// The input modules' calibration without its dialogs, on a scripted link of the maker's protocol and an
// injected clock: the tables the engineer chooses from, the access codes with their count of wrong ones,
// the sensor code written and read back, the notes by model, and the edges of the run — polling that
// ends without the measurements, repeats, answers too short to hold a status, the store with its longer
// time-out, and the end command on the way out while the link is there.
#include "calibration/input/InputCalibrationChoice.h"
#include "calibration/input/InputCalibrationRun.h"
#include "calibration/input/InputCalibrationTables.h"
#include "devices/modules/InputModules.h"
#include "fakes/FakeKesmarLink.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace InputCalibration;
using Strings = std::vector<std::string>;
using CalibrationRun = InputCalibration::Run;

// The calibration commands on the line (they share one id).
const std::string kState = "r000C", kStore = "w000C", kEnd = "w000C";
// Puts the type into a one-byte argument, so type 1 gives "w000C 01". The literal zero makes two
// digits only for types below 10, which holds for types 1 to 4.
std::string Start(int type) { return "w000C 0" + std::to_string(type); }

// The run shows this text in a second box of its own, after the box with the error. The mode
// choice instead joins its repeat question to the error in a single box.
constexpr const char* kRepeatCommand =
    "Для повтора предыдущей команды нажмите кнопку Да, или можете выйти из процесса юстировки.";

// A fixture member handed to each run by reference, so what it records outlives the run that
// showed it.
class RecordingView : public RunView {
public:
    // Stores a copy, so later changes to the run's own screen leave the recorded ones as they
    // were.
    void Show(const RunScreen& screen) override { screens.push_back(screen); }
    std::vector<RunScreen> screens;
};

// The runs are locals of the test bodies and so are destroyed before these members. That order
// matters because a run's destructor may still send the end command through the link.
class InputCalibrationTest : public testing::Test {
protected:
    // Puts the fixture's own settings behind the application-wide context, so the access codes
    // come from memory. A test that needs other settings must put these back before its own store
    // is destroyed.
    void SetUp() override {
        AppContext::Instance().SetSettings(&settings);
        // Only the first element names its type; the others take std::pair<int, const char*> from
        // it. The codes are written explicitly, so most tests here do not rest on the defaults.
        for (auto [type, code] : {std::pair{1, "109"}, {2, "113"}, {3, "121"}, {4, "119"}})
            settings.Write(SettingsStore::Scope::User, AccessCodeSettingName(type), code);
        // The count is a global that outlives each ModeChoice. Left over from another test, it
        // would make the closing fourth wrong code come too early.
        g_wrongCodeCount = 0;
    }
    // The context holds a bare pointer to the settings member, which is destroyed after this call;
    // without the reset the pointer would dangle.
    void TearDown() override { AppContext::Instance().SetSettings(nullptr); }

    // Stands in for sleeping: it adds the requested pause to waited and returns at once. A run of
    // twelve polls thus shows 13 seconds of waiting while the test takes none.
    CalibrationRun::Wait Clock() {
        return [this](std::chrono::milliseconds ms) { waited += ms; };
    }
    // The instruction is text 0 whatever the type, as the tests of the run do not check it. The
    // channel counts from 0, so the default appears in the run's messages as "Вход 1".
    std::unique_ptr<CalibrationRun> MakeRun(int type, int channel = 0) {
        return std::make_unique<CalibrationRun>(link, view, type, InstructionText(0), channel, Clock());
    }
    // A reference to the live list, so clearing it between the cases of a loop really drops the
    // recorded boxes.
    std::vector<RecordingUserInterface::Box>& Boxes() { return ui.ui.boxes; }

    ScopedUserInterface ui;
    MemorySettingsStore settings;
    FakeKesmarLink link;
    RecordingView view;
    std::chrono::milliseconds waited{0};
};

// ---- the tables ----

TEST_F(InputCalibrationTest, EachSensorOfTypeOneLeadsByItsCodeToItsInstruction) {
    // The order is that of the list the engineer sees, and a choice is passed on as an index into
    // it. Reordering the list therefore changes which code an index sends: index 1 is code 5.
    const int codes[] = {2,  5,  10, 6,  8,  17, 9,  18, 1,  19, 15, 20, 3,  21, 4,  22, 16, 23,
                         24, 25, 11, 12, 13, 7,  14, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    // Runs parallel to the codes above: index 5 pairs code 17 with instruction 5, and the last
    // five entries pair codes 36 to 40 with instruction 10.
    const int instructions[] = {0, 3, 0, 3, 0, 5, 0, 4, 2, 4, 2, 3, 2, 3, 2, 4, 1, 4,
                                4, 4, 6, 6, 7, 3, 8, 2, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10};
    const auto sensors = Sensors(Characteristic);
    // Must stop the test on a mismatch, because the loop indexes both arrays by the size of the
    // list and would read past their ends if the list grew.
    ASSERT_EQ(sensors.size(), std::size(codes));
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        SCOPED_TRACE(sensors[i].text);
        EXPECT_EQ(sensors[i].code, codes[i]);
        EXPECT_EQ(InstructionOfCode(sensors[i].code), instructions[i]);
    }
    // Code 41 is not in the list of type 1 but in that of type 4, and still has an instruction.
    // The codes next to the ends, 0 and 42, give -1 for none.
    EXPECT_EQ(InstructionOfCode(41), 10);
    EXPECT_EQ(InstructionOfCode(0), -1);
    EXPECT_EQ(InstructionOfCode(42), -1);
    // A number from the text ties the index to its content, so two instructions that changed
    // places would be noticed even though the code table still agreed.
    EXPECT_NE(std::string(InstructionText(1)).find("53,000 Ом"), std::string::npos);
    EXPECT_NE(std::string(InstructionText(3)).find("40,30 мВ"), std::string::npos);
}

TEST_F(InputCalibrationTest, TheTypesShowTheirListsAndKeepTheirLetters) {
    // The flags say which controls a type needs: a sensor list, an input list and the access code.
    // Type 3 needs the code alone, and the row for no choice needs nothing.
    const struct {
        int type;
        std::vector<int> codes;
        bool sensors, inputs, code;
    } cases[] = {
        {NotChosen, {}, false, false, false},
        {Characteristic, {}, true, false, true},
        {ColdJunction, {5, 21, 6, 22, 17, 23, 18, 24, 19, 25, 20}, true, false, true},
        {Complex, {}, false, false, true},
        {ValvePosition, {26, 41, 27, 28}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeRow& row = TypeOf(c.type);
        EXPECT_EQ(row.sensors, c.sensors);
        EXPECT_EQ(row.inputs, c.inputs);
        EXPECT_EQ(row.code, c.code);
        // The codes of type 1 have a test of their own, so the empty list in its row above is a
        // placeholder and must not be compared.
        if (c.type == Characteristic) continue;
        std::vector<int> codes;
        for (const SensorRow& s : Sensors(c.type)) codes.push_back(s.code);
        EXPECT_EQ(codes, c.codes);
    }
    // Latin letters among the Cyrillic: the thermocouples' "T", type 4's last "a"; one thermocouple of type 2
    // is all Cyrillic.
    const std::size_t prefix = std::strlen("Термопара ");
    // The offsets count bytes of UTF-8, where a Latin "T" takes one byte and the Cyrillic letter
    // of the same look takes two. Hence the length 1 here and 2 for the all-Cyrillic name below.
    EXPECT_EQ(std::string(Sensors(Characteristic)[1].text).substr(prefix, 1), "T");
    EXPECT_EQ(std::string(Sensors(ColdJunction)[4].text), "Термопара ТПР (В) ");
    EXPECT_EQ(std::string(Sensors(ColdJunction)[4].text).substr(prefix, 2), "Т");
    // The literal is split so that the Latin "a" stands apart from the Cyrillic letters before it;
    // the compiler joins both parts into one string.
    EXPECT_EQ(std::string(TypeOf(ValvePosition).item), "Юстировк" "a \"тип 4\"");
    // Inputs are indexed from 0 but shown from 1, so index 7 is the eighth input.
    EXPECT_EQ(InputItem(0), "Вход №1");
    EXPECT_EQ(InputItem(7), "Вход №8");
}

// ---- "Продолжить" of the mode dialog ----

TEST_F(InputCalibrationTest, TheSensorCodeIsWrittenAndReadBackOverTheSameProtocol) {
    // sensor and input are list indexes, with -1 for nothing chosen. Index 4 of type 2 is code 17,
    // sent as hexadecimal 11. Index 2 of type 4 is code 27, sent as 1B, and its input index 2 goes
    // out as the last byte 02.
    const struct {
        const char* what;
        int type, sensor, input;
        Strings requests;
        Choice::Next next;
        std::string instruction;
    } cases[] = {
        {"type 1, ТХК (L)", Characteristic, 1, -1, {"w0000 05 00 00", "r0000"}, Choice::Next::Run, InstructionText(3)},
        {"type 2, ТПР (В)", ColdJunction, 4, -1, {"w0000 11 00 00", "r0000"}, Choice::Next::Run, InstructionText(0)},
        {"type 4, 0..20 мА on input 3", ValvePosition, 2, 2, {"w0000 1B 00 02", "r0000"}, Choice::Next::Run,
         InstructionText(0)},
        {"type 3 writes nothing", Complex, -1, -1, {}, Choice::Next::Run, InstructionText(0)},
        {"type 1 without a sensor", Characteristic, -1, -1, {}, Choice::Next::Stay, ""},
        {"type 4 without an input", ValvePosition, 0, -1, {}, Choice::Next::Stay, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new link for each case keeps its requests apart. The read-back gives 05 even where 11
        // or 1B was written, and the choice still goes on: it needs a code in the answer, not the
        // same code.
        FakeKesmarLink module({"0x0000/w=", "0x0000/r=05"});
        ModeChoice choice(module);
        // Indexed by the type's own value, so the empty first entry keeps type 1 at index 1.
        const char* codes[] = {"", "109", "113", "121", "119"};
        const Choice result = choice.Continue(c.type, c.sensor, c.input, codes[c.type]);
        EXPECT_EQ(module.Requests(), c.requests);
        EXPECT_EQ(result.next, c.next);
        // When the choice stays, only the step and the requests matter; the type, instruction and
        // channel are compared only for a choice that leads to a run.
        if (c.next != Choice::Next::Run) continue;
        EXPECT_EQ(result.type, c.type);
        EXPECT_EQ(result.instruction, c.instruction);
        EXPECT_EQ(result.channel, c.input);
    }
    // A missing sensor or input keeps the dialog open without a message, unlike a wrong access
    // code.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(InputCalibrationTest, EveryFourthWrongCodeClosesAndTheWholeNumberCounts) {
    // The steps build on each other, so their order matters. The right code in the third step
    // clears two wrong ones; then "", "12" and "1210" count up to 3, and "-121" as the fourth
    // closes the dialog and sets the count back to 0. "0121" is accepted because the number is
    // compared, not the text.
    const struct {
        const char* typed;
        Choice::Next next;
        int count;
    } steps[] = {
        {"122", Choice::Next::Stay, 1},
        // 121 + 256: the lowest byte agrees with the right code.
        {"377", Choice::Next::Stay, 2},
        {"0121", Choice::Next::Run, 0},
        {"", Choice::Next::Stay, 1},
        {"12", Choice::Next::Stay, 2},
        {"1210", Choice::Next::Stay, 3},
        {"-121", Choice::Next::Cancel, 0},
        {"121", Choice::Next::Run, 0},
    };
    ModeChoice choice(link);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        Boxes().clear();
        EXPECT_EQ(choice.Continue(Complex, -1, -1, s.typed).next, s.next);
        EXPECT_EQ(g_wrongCodeCount, s.count);
        // The box is checked for both wrong outcomes: the fourth wrong code shows the same message
        // as the first three before it closes.
        if (s.next == Choice::Next::Run) continue;
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Неправильно введен код");
        EXPECT_EQ(Boxes()[0].caption, "Ошибка");
    }

    // No type chosen, and a type whose code in ZEF.conf is no number: said, and not counted.
    Boxes().clear();
    // An empty value counts as present, so it replaces the valid code from SetUp instead of
    // bringing back the default.
    settings.Write(SettingsStore::Scope::User, AccessCodeSettingName(ColdJunction), "");
    EXPECT_EQ(choice.Continue(NotChosen, -1, -1, "121").next, Choice::Next::Stay);
    // The typed 113 is the default of this type, yet it does not help: the stored value is judged
    // before the typed one is compared, and such a refusal is not counted as a wrong code.
    EXPECT_EQ(choice.Continue(ColdJunction, 0, -1, "113").next, Choice::Next::Stay);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "Выберите тип юстировки для прохода в следующее меню.");
    EXPECT_EQ(Boxes()[1].text, "Код доступа юстировки \"тип 2\" (значение input_calibration_code_2 в ZEF.conf) - не "
                               "число из одной, двух или трех десятичных цифр: \"\".\nЮстировка невозможна.");
    EXPECT_EQ(g_wrongCodeCount, 0);
    EXPECT_TRUE(link.Requests().empty());
}

// Each type's code is a setting with a default of its own; what ZEF.conf holds overrides it, and is taken
// only as one to three decimal digits.
TEST_F(InputCalibrationTest, EachTypesCodeHasItsDefaultWhichZefConfOverrides) {
    const std::string wrong = "Неправильно введен код";
    // The text names type 3 and its setting, so it fits only the cases with the Complex type.
    const auto refused = [](const char* stored) {
        return "Код доступа юстировки \"тип 3\" (значение input_calibration_code_3 в ZEF.conf) - не число из одной, "
               "двух или трех десятичных цифр: \"" + std::string(stored) + "\".\nЮстировка невозможна.";
    };
    // Null and an empty string differ: null leaves the setting unwritten and the default applies,
    // while an empty one is refused. The typed "1210" equals the stored value and is still
    // refused, as four digits are too many. " 042 " is read as 42.
    const struct {
        const char* what;
        int type;
        const char* stored;  // null: ZEF.conf has no value
        const char* typed;
        std::string box;     // empty: the code was right
    } cases[] = {
        {"type 1 by default", Characteristic, nullptr, "109", ""},
        {"type 2 by default", ColdJunction, nullptr, "113", ""},
        {"type 3 by default", Complex, nullptr, "121", ""},
        {"type 4 by default", ValvePosition, nullptr, "119", ""},
        {"another type's default", Complex, nullptr, "109", wrong},
        {"ZEF.conf's code", Complex, "200", "200", ""},
        {"the default once ZEF.conf has its own", Complex, "200", "121", wrong},
        {"blanks and leading zeros", Complex, " 042 ", "42", ""},
        {"four digits", Complex, "1210", "1210", refused("1210")},
        {"not a number", Complex, "12a", "12a", refused("12a")},
        {"a sign", Complex, "-12", "-12", refused("-12")},
        {"empty", Complex, "", "121", refused("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A store made for one case starts without the codes of SetUp, which is what lets the
        // defaults show, and passes nothing on to the next case.
        MemorySettingsStore zefConf;
        if (c.stored) zefConf.Write(SettingsStore::Scope::User, AccessCodeSettingName(c.type), c.stored);
        AppContext::Instance().SetSettings(&zefConf);
        Boxes().clear();
        g_wrongCodeCount = 0;
        // No sensor chosen: a right code of types 1, 2 and 4 stays without a word and sends nothing.
        const Choice choice = ModeChoice(link).Continue(c.type, -1, -1, c.typed);
        // Has to come before the end of the loop body, where zefConf is destroyed while the
        // context would still point to it.
        AppContext::Instance().SetSettings(&settings);
        // The condition groups as (no box and type 3), then Run or Stay. Type 1 with its right
        // code 109 stays because no sensor was chosen; type 3 needs none and goes on.
        EXPECT_EQ(choice.next, c.box.empty() && c.type == Complex ? Choice::Next::Run : Choice::Next::Stay);
        if (c.box.empty()) {
            // The streamed text is evaluated only when the check fails, that is when there is a
            // box, so indexing the first one is no problem on an empty list.
            EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, c.box);
        }
        // Only a typed code that differs from a valid stored one or from the default is counted; a
        // refused setting leaves the count at 0.
        EXPECT_EQ(g_wrongCodeCount, c.box == wrong ? 1 : 0);
    }
    EXPECT_TRUE(link.Requests().empty());
}

TEST_F(InputCalibrationTest, AFailedSensorCodeWriteIsRepeatedOrEndsTheChoice) {
    const std::string repeat =
        "\nДля повтора предыдущей команды нажмите кнопку Да, или можете выйти из процесса юстирвки.";
    // A course lists the answers in turn, separated by commas. "none," leaves the first write
    // unanswered and takes the second with an empty answer, which is why the write appears twice
    // in the requests. An empty answer is enough for a write, but as a read-back it lacks the code
    // and fails.
    const struct {
        const char* what;
        Strings courses;
        std::deque<int> answers;
        Strings requests;
        Choice::Next next;
        Strings boxes;
    } cases[] = {
        {"no answer to the write, repeated", {"0x0000/w=none,", "0x0000/r=05"}, {Mb::IdYes},
         {"w0000 05 00 00", "w0000 05 00 00", "r0000"}, Choice::Next::Run, {FakeKesmarLink::kNoAnswer + repeat}},
        {"no answer to the read-back, given up", {"0x0000/w=", "0x0000/r=none"}, {Mb::IdNo},
         {"w0000 05 00 00", "r0000"}, Choice::Next::Cancel, {FakeKesmarLink::kNoAnswer + repeat}},
        {"a read-back without the code", {"0x0000/w=", "0x0000/r="}, {Mb::IdNo}, {"w0000 05 00 00", "r0000"},
         Choice::Next::Cancel, {"Прибор не вернул код датчика (in-t)" + repeat}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes().clear();
        ui.ui.answers = c.answers;
        FakeKesmarLink module(c.courses);
        EXPECT_EQ(ModeChoice(module).Continue(Characteristic, 1, -1, "109").next, c.next);
        EXPECT_EQ(module.Requests(), c.requests);
        Strings boxes;
        for (const auto& box : Boxes()) {
            boxes.push_back(box.text);
            EXPECT_EQ(box.caption, "Ошибка обмена с прибором (запись)");
            EXPECT_EQ(box.style, Mb::YesNo);
        }
        // Comparing the whole list also catches a box too many, for instance a question asked
        // again after the answer No.
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(InputCalibrationTest, TheNotesAroundTheRunFollowTheModel) {
    BaseDevice::CQVI01 qvi01;
    BaseDevice::CQVI04 qvi04;
    BaseDevice::CQVI03 other;
    // Shared by types 1 and 3 of QVI-01; types 2 and 4 of the same model get only the short note
    // about the power.
    const std::string longAfter = "Выключите питание прибора и подождите 10 секунд.\nЗатем установите на лицевой панели "
                                  "прибора ЗЕФ100 переключатель \"3\" в положение \"OFF\" и закройте заглушку "
                                  "(подробнее см. руководство по эксплуатации прибора).";
    const struct {
        const char* what;
        const DeviceModelHooks* model;
        int type;
        std::string before, after;
    } cases[] = {
        {"QVI-01, type 1", &qvi01, Characteristic, "Для начала юстировки нажмите кнопку \"OK\".", longAfter},
        {"QVI-01, type 3", &qvi01, Complex, "Для начала юстировки нажмите кнопку \"OK\".", longAfter},
        {"QVI-01, type 2", &qvi01, ColdJunction, "Для начала юстировки нажмите кнопку \"OK\".",
         "Выключите питание прибора на несколько секунд."},
        {"QVI-01, type 4", &qvi01, ValvePosition, "Для начала юстировки нажмите кнопку \"OK\".",
         "Выключите питание прибора на несколько секунд."},
        {"QVI-04", &qvi04, ColdJunction, "", "Установите на лицевой панели прибора ЗЕФ100 переключатель \"3\" в "
                                              "положение \"OFF\" и закройте заглушку (подробнее см. руководство по "
                                              "эксплуатации прибора)."},
        {"another model", &other, Characteristic, "", ""},
        {"no model", nullptr, Characteristic, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunNotes notes = NotesFor(c.model, 1, c.type);
        // The note before the run is long for this model, so only a fragment is looked for. The
        // empty text in its row is not compared.
        if (c.model == &qvi04) {
            EXPECT_NE(notes.before.find("память модуля ЗЕФ100 выключите"), std::string::npos) << notes.before;
        } else {
            EXPECT_EQ(notes.before, c.before);
        }
        EXPECT_EQ(notes.after, c.after);
    }
}

// ---- the run ----

TEST_F(InputCalibrationTest, TheStatusAndFlagTexts) {
    // The status is a signed byte, so 0x80 is -128 and needs the cast, since braces do not allow
    // the narrowing. The neighbours 35 and 36 show that the known codes are not one closed range.
    const struct {
        std::int8_t status;
        const char* text;
    } statuses[] = {
        {0, "Процесс завершен успешно.\n"},
        {15, "Возникла ошибка при записи результатов юстировки в EEPROM.\n"},
        {32, "Не готовы юстировочные коэффициенты.\n"},
        {36, "В результате юстировки вычисляется не более 4 коэффициентов.\n"},
        {35, "Неизвестная ошибка кода статуса.\n"},
        {16, "Неизвестная ошибка кода статуса.\n"},
        {static_cast<std::int8_t>(0x80), "Неизвестная ошибка кода статуса.\n"},
    };
    // Compares the characters, not the pointers. The int in the message makes a failing status
    // print as a number instead of a character.
    for (const auto& s : statuses) EXPECT_STREQ(CalibrationRun::StatusText(s.status), s.text) << int{s.status};
    // The bits overlap, so the order of the checks counts: 0xC0 contains 0x80 but must give the
    // text of the successful write, not that of the finished measurements.
    const struct {
        std::uint8_t flag;
        const char* text;
    } flags[] = {
        {0x01, "Биты первоначальных измерений.\n"},
        {0x02, "Биты первоначальных измерений.\n"},
        {0x0C, "Ошибка на линии DRDY АЦП.\n"},
        {0xC0, "Флаг успешной записи юстировочных коэффициентов.\n"},
        {0x80, "Флаг завершения юстировочных измерений.\n"},
        {0x00, "Неизвестное значение флага процесса.\n"},
    };
    for (const auto& f : flags) EXPECT_STREQ(CalibrationRun::FlagText(f.flag), f.text) << int{f.flag};
}

// The polling ends with the measurements only when a poll itself says so; otherwise the run has found
// nothing, whatever the start answered.
TEST_F(InputCalibrationTest, PollingThatFindsNoEndOfTheMeasurementsFails) {
    const std::string failed = "Процесс поиска измерения юстировки завершен неудачно: ";
    const std::string timeout = "CLB.S: ошибка: таймаут\n";
    // An answer holds the flag byte and then the status byte, so 8000 is the end without an error
    // and 8007 the end with status 7. "0000*11,8000" gives eleven empty answers and the flag on
    // the twelfth, the last poll that is made. A course's last answer repeats, so "0000" serves
    // all twelve.
    const struct {
        const char* what;
        std::string start, polls;
        int requests;
        std::string mainText;
    } cases[] = {
        {"the flag on the twelfth poll", "0000", "0000*11,8000", 12, ""},
        {"twelve polls without it", "0000", "0000", 12, failed + timeout},
        {"no poll answered, though the start showed the flag", "8000", "none", 12,
         failed + timeout + FakeKesmarLink::kNoAnswer + "\n"},
        {"the measurements ended with an error", "0000", "0000,8007", 2, failed + "Обрыв датчика при юстировке.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start, the polls and the end command share one id, so each gets its own course: w1
        // for the start, r0 for the polls, w0 for the end.
        link = FakeKesmarLink({"0x000C/w1=" + c.start, "0x000C/r0=" + c.polls, "0x000C/w0=0000"});
        view.screens.clear();
        waited = {};
        auto run = MakeRun(Characteristic);
        // An empty result means the process goes on. Failed measurements do not end it by
        // themselves; the run stays on its error screen until it is cancelled.
        EXPECT_EQ(run->Continue(), StepResult{});
        EXPECT_EQ(link.Requests().size(), 1u + c.requests);
        // One second for each poll and one more besides: 13 seconds for twelve polls, 3 for the
        // two of the last case.
        EXPECT_EQ(waited, std::chrono::milliseconds(1000 + 1000 * c.requests));
        const RunScreen& screen = run->Screen();
        EXPECT_TRUE(screen.continueShown);
        if (c.mainText.empty()) {
            EXPECT_EQ(screen.statusLine, "Измерения завершены...");
            EXPECT_TRUE(screen.continueEnabled);
            continue;
        }
        EXPECT_EQ(screen.mainText, c.mainText);
        EXPECT_EQ(screen.statusLine, "Ошибка");
        EXPECT_FALSE(screen.continueEnabled);
        // Only "Отмена" is left, and it ends the process.
        EXPECT_EQ(run->Cancel().end, StepResult::End::Cancelled);
        EXPECT_EQ(link.Requests().back(), kEnd);
    }
}

TEST_F(InputCalibrationTest, AFailedCommandIsRepeatedOrTheRunEnds) {
    // Two answers for each case, one for each box: OK closes the error, then Yes or No decides
    // about the repeat. After Yes the start goes out again, and a single poll follows because its
    // answer 8000 already ends the measurements.
    const struct {
        const char* what;
        std::string start;
        std::deque<int> answers;
        StepResult result;
        Strings requests;
        Strings boxes;
    } cases[] = {
        {"no answer, repeated", "none,0000", {Mb::IdOk, Mb::IdYes}, {}, {Start(1), Start(1), kState},
         {FakeKesmarLink::kNoAnswer, kRepeatCommand}},
        {"no answer, given up", "none", {Mb::IdOk, Mb::IdNo}, {StepResult::End::Cancelled}, {Start(1), kEnd},
         {FakeKesmarLink::kNoAnswer, kRepeatCommand}},
        // One byte holds no status: it is no answer to the start.
        {"an answer too short", "00", {Mb::IdOk, Mb::IdNo}, {StepResult::End::Cancelled}, {Start(1), kEnd},
         {"Квитанция на команду CLB.I короче 2 байт", kRepeatCommand}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link = FakeKesmarLink({"0x000C/w1=" + c.start, "0x000C/r0=8000", "0x000C/w0=0000"});
        Boxes().clear();
        ui.ui.answers = c.answers;
        auto run = MakeRun(Characteristic);
        EXPECT_EQ(run->Continue(), c.result);
        // Compared while the run is still alive; its destructor would add another end command to
        // the log.
        EXPECT_EQ(link.Requests(), c.requests);
        Strings boxes;
        for (const auto& box : Boxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, c.boxes);
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[0].caption, "Ошибка (Запуск процессa юстировки)");
        EXPECT_EQ(Boxes()[1].caption, "Ошибка юстировки");
    }
}

TEST_F(InputCalibrationTest, TheStoreRunsUnderALongerReadTimeoutRestoredOnEveryWayOut) {
    // Status 0F is a refusal to store. Three of them are repeated without asking, and the fourth
    // brings the question. Yes there does not go back within this run: it ends as cancelled and
    // asks for a new choice. A missing answer is not repeated silently but asked about after the
    // first request.
    const struct {
        const char* what;
        std::string stores;
        std::deque<int> answers;
        StepResult result;
        int storeRequests;
    } cases[] = {
        {"stored", "0000", {}, {}, 1},
        {"refused three times, then stored", "000F*3,0000", {}, {}, 4},
        {"refused four times, calibrated again", "000F", {Mb::IdYes}, {StepResult::End::Cancelled,
                                                                       StepResult::Then::NewChoice}, 4},
        {"refused four times, left", "000F", {Mb::IdNo}, {StepResult::End::Cancelled}, 4},
        {"no answer, left", "none", {Mb::IdOk, Mb::IdNo}, {StepResult::End::Cancelled}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store and the end command are the same request and draw on the same course. In the
        // last case the end command therefore goes unanswered too, and the run still ends as
        // cancelled.
        link = FakeKesmarLink({"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979",
                               "0x000C/w0=" + c.stores});
        auto run = MakeRun(Characteristic);
        run->Continue();
        run->Continue();
        ASSERT_EQ(run->CurrentStep(), CalibrationRun::StoreStep);
        // Drops the measuring and coefficient steps from the log, so the comparison below covers
        // the store step alone.
        link.log.clear();
        ui.ui.answers = c.answers;
        EXPECT_EQ(run->Continue(), c.result);
        Strings expected;
        // Each attempt sets and restores the time-out for itself. The end command comes after the
        // last "timeout back" and so runs under the normal time-out; as its text equals that of
        // the store, only this bracket tells the two apart in the log.
        for (int i = 0; i < c.storeRequests; ++i) expected.insert(expected.end(), {"timeout 300", kStore, "timeout back"});
        if (c.result.end == StepResult::End::Cancelled) expected.push_back(kEnd);
        EXPECT_EQ(link.log, expected);
        EXPECT_EQ(link.readTimeoutConstant, 100u);
    }
}

TEST_F(InputCalibrationTest, TheEndCommandGoesWhileTheLinkIsThereAndNeverAfter) {
    link = FakeKesmarLink({"0x000C/w=0000"});
    {
        auto run = MakeRun(Characteristic);
        EXPECT_EQ(run->Cancel().end, StepResult::End::Cancelled);
    }
    // One command comes from Cancel and the second from the destructor, which sends its own even
    // after a cancelled run.
    EXPECT_EQ(link.Requests(), (Strings{kEnd, kEnd}));

    // The link has gone while the dialog was open: its destruction sends nothing (the fake throws).
    link.log.clear();
    {
        auto run = MakeRun(Characteristic);
        link.alive = false;
    }
    EXPECT_TRUE(link.log.empty());
}

TEST_F(InputCalibrationTest, ACoefficientWithoutAValueShowsThatItHasNone) {
    const std::string succeeded = "\n\nЮстировка прошла успешно\n\nНажмите на кнопку «Продолжить»";
    // Five bytes are the leading 01 and a big-endian float: 42F6E979 is 123.456001 at six
    // decimals. Two bytes mean that there is no value, which still counts as success and leads to
    // the store. Three bytes fit neither size, so the run goes to its failed step.
    const struct {
        const char* answer;
        std::string shown;
        int step;
    } cases[] = {
        {"0142F6E979", "123.456001" + succeeded, CalibrationRun::StoreStep},
        {"0100", "нет значения" + succeeded, CalibrationRun::StoreStep},
        // An answer of a size the module never sends: nothing to store.
        {"0100FF",
         "нет значения: Размер квитанции на команду CLB.G не равер ни 2 ни 5!\n\nНажмите на кнопку «Продолжить»\n\n"
         "Коэффициент юстировки не соответствует заданным требованиям. Проверьте величину сигнала на контактах.Вход 1, "
         "а также правильность подключения источника сигналов. После устранения замечаний юстировку повторите.",
         CalibrationRun::FailedStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        link = FakeKesmarLink({"0x000C/w1=0000", "0x000C/r0=8000,000000", std::string("0x000C/r1=") + c.answer,
                               "0x000C/w0=0000"});
        auto run = MakeRun(Characteristic);
        // The first call makes the measurements, the second reads the coefficient and fills the
        // screen checked below.
        run->Continue();
        run->Continue();
        EXPECT_EQ(run->Screen().mainText, "Значение коэффициента:  " + c.shown);
        EXPECT_EQ(run->CurrentStep(), c.step);
    }
}

}  // namespace
