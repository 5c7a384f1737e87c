// The pH wizard's work against a scripted link and a small document: the check of the temperature source
// and the electrode pair (and what stops it), the modes, every instruction text, the buffer values and
// their parameters, the status word's bits, and the store with its slope report, read from the device's
// 'U.Apl' rather than from the echo of the store.
#include "FakeDocument.h"
#include "ScriptedLink.h"
#include "calibration/ph/PhCalibration.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <gtest/gtest.h>

namespace {

using namespace CalibrationPH;
using Exchange = ScriptedLink::Exchange;

// The items of the source parameter, separated by a colon. Their positions match the m_tempSource
// the tests expect: 0 for the measured temperature, 1 for the set one.
constexpr const char* kSources = "измеряемая:задаваемая";

// Gives each test its own document, link and message-box recorder. Wizards made by Ph share them,
// so the exchanges of several wizards in one test gather in one list, in the order they were made.
class PhCalibrationTest : public testing::Test {
protected:
    void SetUp() override {
        AppContext::Instance().SetUi(&ui);
        // The source starts without data, so a check that skipped reading it could not tell which
        // temperature applies. The pointer is kept because one test changes the parameter's item
        // list.
        source = document.AddMain("tco.t", kSources, "Нет данных", "Температурная компенсация");
        document.AddMain("TSe.T", "Pt100:Pt1000", "Pt100", "Тип датчика температуры");
        document.AddMain("C.Tem", "float", "25.0", "Заданная температура");
        // The starting value differs from the -24.5 the link answers later, so the text of the
        // message box shows whether the value was read or just taken from the document.
        document.AddMain("E.Crd", "float", "-25.0", "Координата изопотенциальной точки E");
        document.AddMain("p.Crd", "float", "7.00", "Координата изопотенциальной точки pH");
        document.AddPolled("Rd.Rs", "float", "Нет данных");
        document.AddPolled("Rd.Tm", "float", "Нет данных");
        status = document.AddPolled("Rd.St", "int", "Нет данных");
    }
    // The recorder is a member of the fixture and dies with it, while the AppContext instance
    // lives on, so the pointer has to be taken back after each test.
    void TearDown() override { AppContext::Instance().SetUi(nullptr); }

    // Setting m_mode directly spares the tests a call of ChooseMode. Modes run from 0 to 3: 0 and
    // 1 are pH with one and two points, 2 and 3 the same for ORP.
    PhCalibration Ph(int mode = 0) {
        PhCalibration ph(link, &document);
        ph.m_mode = mode;
        return ph;
    }
    // Keeps the order of the reads and repeated names, so comparing the result checks the sequence
    // as well as the set of parameters.
    std::vector<std::string> ReadNames() const {
        std::vector<std::string> names;
        for (const Exchange& e : link.Reads()) names.push_back(e.name);
        return names;
    }

    RecordingUserInterface ui;
    FakeDocument document;
    ScriptedLink link;
    Parameter* source = nullptr;
    Parameter* status = nullptr;
};

// The source decides the second read: the sensor type for a measured temperature, the set
// temperature otherwise. The two isopotential coordinates follow in both cases, and the answer to
// the box decides between Confirmed and Declined.
TEST_F(PhCalibrationTest, TheCheckReadsTheSettingsOfTheTemperatureSource) {
    struct Case {
        const char* what;
        const char* sourceItem;
        int answer;
        PhCalibration::Check check;
        std::vector<std::string> reads;
        std::string box;
    } cases[] = {
        {"measured temperature, confirmed", "измеряемая", Mb::IdYes, PhCalibration::Check::Confirmed,
         {"tco.t", "TSe.T", "E.Crd", "p.Crd"},
         "Тип датчика температуры: Pt100\nКоордината изопотенциальной точки E: -24.5\nКоордината изопотенциальной "
         "точки pH: Нет данных\n\nУказанные параметры верны?"},
        {"set temperature, declined", "задаваемая", Mb::IdNo, PhCalibration::Check::Declined,
         {"tco.t", "C.Tem", "E.Crd", "p.Crd"},
         "Заданная температура: 25.0\nКоордината изопотенциальной точки E: -24.5\nКоордината изопотенциальной "
         "точки pH: Нет данных\n\nУказанные параметры верны?"},
    };
    link.Answer("TSe.T", {"Pt100"});
    link.Answer("C.Tem", {"25.0"});
    link.Answer("E.Crd", {"-24.5"});
    link.Fail('r', "p.Crd");  // shown as no data, not as the old value
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the exchanges of the case before, so ReadNames sees this case alone. The answers
        // scripted ahead of the loop have to survive it, since both cases expect -24.5 for E.Crd.
        link.Forget();
        ui.boxes.clear();
        // The recorder gives this as the pressed button, so it must be set before CheckParameters
        // opens its box.
        ui.answers = {c.answer};
        link.Answer("tco.t", {c.sourceItem});
        PhCalibration ph = Ph();
        EXPECT_EQ(ph.CheckParameters(), c.check);
        EXPECT_EQ(ReadNames(), c.reads);
        EXPECT_EQ(link.countedReads, 0);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].caption, "Проверка параметров");
        EXPECT_EQ(ui.boxes[0].style, Mb::YesNo | Mb::IconInformation);
        // The conversion to std::string makes this a comparison of text; two const char pointers
        // would be compared by address.
        EXPECT_EQ(ph.m_tempSource, c.sourceItem == std::string("измеряемая") ? 0 : 1);
    }
    EXPECT_TRUE(link.Writes().empty());
}

// The three cases fail at different stages: the read itself, the search for the item in the
// parameter's list, and the meaning of an item that is in the list but is neither of the two known
// sources. The outcome has to be the same, with no further parameter read.
TEST_F(PhCalibrationTest, AnUnreadableTemperatureSourceStopsTheCheck) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"the read fails", [this] { link.Fail('r', "tco.t"); }},
        {"no item of its list", [this] { link.Answer("tco.t", {"внешняя"}); }},
        {"an item that names no temperature", [this] {
             // With the item added, the search finds it at position 2, so the check cannot stop
             // merely because the item is unknown to the list.
             source->m_type = "измеряемая:задаваемая:внешняя";
             link.Answer("tco.t", {"внешняя"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use one link, so this must come before arrange; the other way round it would
        // overwrite the failure that the first case sets.
        link.Fail('r', "tco.t", "");
        c.arrange();
        link.Forget();
        ui.boxes.clear();
        EXPECT_EQ(Ph().CheckParameters(), PhCalibration::Check::Stay);
        EXPECT_EQ(ReadNames(), std::vector<std::string>{"tco.t"});
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Не удалось прочитать параметр tco.t.");
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка чтения");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
    }
    // A document that lacks tco.t altogether must end in the same message as a failed read,
    // without a null parameter being used.
    FakeDocument empty;
    PhCalibration without(link, &empty);
    ui.boxes.clear();
    EXPECT_EQ(without.CheckParameters(), PhCalibration::Check::Stay);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Не удалось прочитать параметр tco.t.");
}

// The mode is twice the kind plus the points index: kind 1 (ORP) with index 1 (two points) gives
// 3. The parameter names, the labels and the question whether a second point follows all depend on
// that number.
TEST_F(PhCalibrationTest, ModesAndTheirTexts) {
    struct Mode {
        int kind, points, mode;
        const char* first;
        const char* second;  // null: the mode has no second point
        const char* typed;
        const char* current;
    } modes[] = {
        {0, 0, 0, "U.pH1", nullptr, "Введите значение pH буферного раствора:", "Текущее значение pH:"},
        {0, 1, 1, "U.pHL", "U.pHH", "Введите значение pH буферного раствора:", "Текущее значение pH:"},
        {1, 0, 2, "U.Rx1", nullptr, "Введите значение ОВП буферного раствора, мВ:", "Текущее значение ОВП, мВ:"},
        {1, 1, 3, "U.RxL", "U.RxH", "Введите значение ОВП буферного раствора, мВ:", "Текущее значение ОВП, мВ:"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        // The starting mode is never the expected one, because 3 - mode differs from mode for
        // every whole number: mode 1 starts from 2. A ChooseMode that changed nothing would
        // therefore fail.
        PhCalibration ph = Ph(3 - m.mode);
        ph.ChooseMode(m.kind, m.points);
        EXPECT_EQ(ph.m_mode, m.mode);
        ph.ChooseMode(-1, 1);  // no kind chosen: the mode stays
        EXPECT_EQ(ph.m_mode, m.mode);
        EXPECT_STREQ(PhCalibration::BufferParameter(1, m.mode), m.first);
        // EXPECT_STREQ takes null pointers: two nulls are equal and null differs from any string,
        // so a mode without a second point needs no branch here.
        EXPECT_STREQ(PhCalibration::BufferParameter(2, m.mode), m.second);
        EXPECT_STREQ(PhCalibration::TypedLabel(m.mode), m.typed);
        EXPECT_STREQ(PhCalibration::CurrentLabel(m.mode), m.current);
        EXPECT_EQ(ph.SecondPointFollows(1), m.second != nullptr);
        EXPECT_FALSE(ph.SecondPointFollows(2));
    }
}

// Instruction is static, so neither a link nor a document is needed and the plain TEST does
// without the fixture.
TEST(PhInstructions, EveryStepAndMode) {
    // Ends without a full stop because the modes close the sentence differently: mode 0 adds just
    // the stop, mode 1 names the first or the second point. The ORP text below carries its own
    // stop and is the same for both of its modes.
    const std::string ph = "\r\n\r\n2) Введите значение pH буферного раствора в соответствующее поле;\r\n\r\n3) "
                           "Дождитесь устойчивых показаний в поле «Текущее значение pH»;\r\n\r\n4) Нажмите кнопку "
                           "«Продолжить», чтобы выполнить юстировку";
    const std::string orp = "\r\n\r\n2) Введите значение ОВП буферного раствора в соответствующее поле;\r\n\r\n3) "
                            "Дождитесь устойчивых показаний в поле «Текущее значение ОВП, мВ»;\r\n\r\n4) Нажмите "
                            "кнопку «Продолжить», чтобы выполнить юстировку.";
    const std::string one = "1) Поместите датчик в буферный раствор;";
    const std::string first = "1) Поместите датчик в первый буферный раствор;";
    const std::string second = "1) Поместите датчик во второй буферный раствор;";
    struct Case {
        int step, mode;
        std::string text;
    } cases[] = {
        {1, 0, one + ph + "."},
        {1, 1, first + ph + " первой точки."},
        {1, 2, one + orp},
        {1, 3, first + orp},
        {2, 1, second + ph + " второй точки."},
        {2, 3, second + orp},
        {2, 0, ""},
        {2, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " mode " << c.mode);
        EXPECT_EQ(PhCalibration::Instruction(c.step, c.mode), c.text);
    }
}

// AcceptBuffer replaces the comma by a point and otherwise returns the text as typed, so the
// leading space of " 7" and the unit in "-150,5 мВ" stay. A number at the start is enough; a lone
// comma has no digit and is refused with a message.
TEST_F(PhCalibrationTest, BufferValuesAreNumbersWithAPoint) {
    struct Case {
        const char* typed;
        const char* written;  // null: refused
    } cases[] = {{"4,01", "4.01"}, {"9.18", "9.18"}, {" 7", " 7"}, {"-150,5 мВ", "-150.5 мВ"},
                 {"abc", nullptr}, {"", nullptr}, {",", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.boxes.clear();
        const auto accepted = PhCalibration::AcceptBuffer(c.typed);
        if (c.written) {
            EXPECT_EQ(accepted, std::string(c.written));
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            // A refusal is an empty optional, which keeps it apart from any text that was
            // accepted.
            EXPECT_EQ(accepted, std::nullopt);
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, "Введено некорректное значение!");
            EXPECT_EQ(ui.boxes[0].caption, "Ошибка ввода");
            EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        }
    }
    // WriteBuffer picks the parameter by point and mode: in mode 1 point 1 goes to U.pHL and point
    // 2 to U.pHH.
    PhCalibration mode1 = Ph(1);
    mode1.WriteBuffer(1, "4.01");
    mode1.WriteBuffer(2, "9.18");
    PhCalibration mode2 = Ph(2);
    mode2.WriteBuffer(1, "250");
    mode2.WriteBuffer(2, "300");  // no second point: nothing
    // Four calls but three writes: mode 2 has no parameter for point 2. Comparing the whole list
    // also fixes the order and shows that nothing was read in between.
    EXPECT_EQ(link.Writes(), (std::vector<Exchange>{{'w', "U.pHL", "float", "4.01", 2},
                                                    {'w', "U.pHH", "float", "9.18", 2},
                                                    {'w', "U.Rx1", "float", "250", 2}}));
}

// With a measured temperature the wizard watches two values and has no fixed temperature; with a
// set one it watches only Rd.Rs and shows the value of C.Tem. The two numbers passed in come back
// as the field of the matching record.
TEST_F(PhCalibrationTest, WatchedValuesFollowTheTemperatureSource) {
    PhCalibration ph = Ph();
    auto records = ph.WatchedReadings(1353, 1355);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].field, 1353);
    EXPECT_EQ(records[0].parameter->m_name, "Rd.Rs");
    EXPECT_EQ(records[1].field, 1355);
    EXPECT_EQ(records[1].parameter->m_name, "Rd.Tm");
    EXPECT_EQ(ph.FixedTemperature(), std::nullopt);
    // Set by hand in place of a run of CheckParameters, which would put reads on the link and
    // spoil the last expectation, that these calls exchange nothing.
    ph.m_tempSource = 1;
    records = ph.WatchedReadings(1353, 1355);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].parameter->m_name, "Rd.Rs");
    EXPECT_EQ(ph.FixedTemperature(), std::string("25.0"));
    EXPECT_EQ(ph.Status(), status);
    EXPECT_TRUE(link.Exchanges().empty());
}

// Bit 4 is worth 16, so 24 (16 + 8) keeps the point running, while 8 and 0x0F (15) end it. Text
// that is no number must not count as zero, or a missing reading would end the point early.
TEST(PhStatusWord, BitFourClearEndsThePoint) {
    struct Case {
        const char* value;
        int result;
        bool done;
    } cases[] = {
        {"0", 0, true},    {"16", 0, false},   {"0x10", 0, false}, {"8", 0, true},
        {"24", 0, false},  {"0x0F", 0, true},  {"abc", 0, false},  {"Нет данных", 0, false},
        {"0", 2, false},  // a failed read says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Wizard::Reading reading;
        reading.name = "Rd.St";
        reading.value = c.value;
        reading.result = c.result;
        // The reading is recognised by its name alone, so a failed or unreadable one is still the
        // status; PointDone then decides whether it says anything.
        EXPECT_TRUE(PhCalibration::IsStatus(reading));
        EXPECT_EQ(PhCalibration::PointDone(reading), c.done);
    }
}

// Covers the slope on both sides of its limits. The sequence is the same in every case: store,
// status word, slope, then the two isopotential coordinates.
TEST_F(PhCalibrationTest, TheStoreReportsTheSlopeTheDeviceGives) {
    // The device's answer to the store is an echo of the request; taken for a value it would read as a
    // worn electrode.
    link.EchoOnWrite("U.Apl", "0.00");
    // A status of 0 leaves bit 3 clear, so Save goes on to the slope instead of asking for a
    // repeat.
    link.Answer("Rd.St", {"0"});
    const char* kSlope = "Числовое значение отклонения крутизны водородной характеристики: ";
    const std::string worn = ".\n\nПараметры электродной пары выходят за допустимые пределы. Рекомендуется заменить электроды.";
    // The box shows the slope with two decimals whatever the device's text was, so "1.1" is
    // reported as 1.10 and "0.5" as 0.50. Text that is no number gives the same message as a
    // failed read.
    struct Case {
        const char* read;  // null: the read fails
        std::string box;
        unsigned style;
    } cases[] = {
        {"1.00", kSlope + std::string("1.00"), Mb::IconInformation},
        {"0.97", kSlope + std::string("0.97"), Mb::IconInformation},
        {"1.09", kSlope + std::string("1.09"), Mb::IconInformation},
        // The single-precision 0.96 lies just below 0.96, and 1.1 just above 1.1.
        {"0.96", kSlope + std::string("0.96") + worn, Mb::IconWarning},
        {"1.1", kSlope + std::string("1.10") + worn, Mb::IconWarning},
        {"0.5", kSlope + std::string("0.50") + worn, Mb::IconWarning},
        {"нет", "Не удалось определить отклонение крутизны водородной характеристики.", Mb::IconWarning},
        {nullptr, "Не удалось определить отклонение крутизны водородной характеристики.", Mb::IconWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read ? c.read : "read fails");
        link.Forget();
        ui.boxes.clear();
        link.Fail('r', "U.Apl", c.read ? "" : ScriptedLink::kTimeoutText);
        if (c.read) link.Answer("U.Apl", {c.read});
        // The result is Done even for worn electrodes or a slope that cannot be read: the device
        // took the store, and the slope is only a report on it.
        EXPECT_EQ(Ph(1).Save(), PhCalibration::Store::Done);
        // The coordinates are expected after the slope in the failing case too, so an unreadable
        // slope must not cut the sequence short.
        EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{{'w', "U.Apl", "float", "", 2},
                                                          {'r', "Rd.St", "int", {}, 1},
                                                          {'r', "U.Apl", "float", {}, 2},
                                                          {'r', "E.Crd", "float", {}, 2},
                                                          {'r', "p.Crd", "float", {}, 2}}));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].caption, "Параметры электродной пары");
        EXPECT_EQ(ui.boxes[0].style, c.style);
    }
}

// Each case breaks off at a different place, and the list of reads shows how far Save got: none
// after a failed store, Rd.St alone when the status is unreadable or asks for a repeat, and the
// coordinates without U.Apl for ORP.
TEST_F(PhCalibrationTest, WhatTheStoreDoesBesidesTheSlope) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int mode;
        PhCalibration::Store store;
        std::vector<std::string> reads;
        const char* box;  // null: none
    };
    const std::vector<Case> cases = {
        {"a store the device did not take is told, and nothing follows", [this] { link.Fail('w', "U.Apl"); }, 0,
         PhCalibration::Store::Failed, {}, ScriptedLink::kTimeoutText},
        {"an unreadable status word ends the wizard", [this] { link.Fail('r', "Rd.St"); }, 0,
         PhCalibration::Store::Done, {"Rd.St"}, nullptr},
        {"bit 3 asks for a repeat", [this] { link.Answer("Rd.St", {"0x08"}); }, 0, PhCalibration::Store::Repeat,
         {"Rd.St"}, nullptr},
        {"ORP: no slope", [this] { link.Answer("Rd.St", {"0"}); }, 2, PhCalibration::Store::Done,
         {"Rd.St", "E.Crd", "p.Crd"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings belong to the link shared by all cases, so they are made before arrange,
        // which then has the last word for its own case.
        link.Fail('w', "U.Apl", "");
        link.Fail('r', "Rd.St", "");
        c.arrange();
        link.Forget();
        ui.boxes.clear();
        EXPECT_EQ(Ph(c.mode).Save(), c.store);
        EXPECT_EQ(ReadNames(), c.reads);
        // Holds for the failed store and for the repeat as well: the refused attempt is recorded
        // as a write, and Save leaves repeating the store to its caller.
        EXPECT_EQ(link.Writes().size(), 1u);
        if (c.box) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.box);
            EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
        } else {
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
    // Without Rd.St in the document there is no status to ask for, so the store is the single
    // exchange and the wizard ends as it does when the status cannot be read.
    FakeDocument noStatus;
    PhCalibration without(link, &noStatus);
    link.Forget();
    EXPECT_EQ(without.Save(), PhCalibration::Store::Done);
    EXPECT_EQ(link.Exchanges().size(), 1u);
}

}  // namespace
