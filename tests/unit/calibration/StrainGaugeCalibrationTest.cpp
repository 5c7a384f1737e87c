// The strain-gauge calibration against a recording link on small module descriptions (four channels and
// one): the access code, where the first page leads, the factory and the user sequences with their
// parameter names, indexes, values and order, the pause after the low end, the status-word masks, and
// every failure with what it tells and what it leaves unsent.
#include "WizardDocument.h"
#include "calibration/straingauge/StrainGaugeCalibration.h"
#include "calibration/wizard/AccessCode.h"
#include "devices/modules/InputModules.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;
using CalibrationSG::StrainGaugeCalibration;
using FirstStep = StrainGaugeCalibration::FirstStep;
using Finish = StrainGaugeCalibration::Finish;
using Exchange = RecordingLink::Exchange;
using Point = StrainGaugeCalibration::Point;

// The code SetUp puts into the settings and the tests type on the first page. The two must agree,
// or Next stays on that page and the later steps have nothing to test.
constexpr const char* kCode = "258";
// Box texts are compared whole, so a change of wording, even of the final mark, has to be made in
// the wizard and here together.
constexpr const char* kWrongCode = "Код доступа не верен!";
constexpr const char* kTimeout = RecordingLink::kTimeout;
constexpr const char* kRefused = RecordingLink::kRefused;

// The flag picks the four-channel variant. MakeModel takes these two functions by name, and the
// fixture has to pair each with its own tree file and with the wizard's own four-channel flag.
std::unique_ptr<BaseDevice::CQVI11> FourChannels(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI11>(true, d); }
std::unique_ptr<BaseDevice::CQVI11> OneChannel(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI11>(false, d); }

// The type text of 'Sens' is its list of items joined by colons, and Exchange compares it, so it
// must match the module's list exactly. An item's place is the sensitivity number given to Next: 0
// is "0.5 мВ/В", 3 is "4 мВ/В", and 7 is "64 мВ/В", which has no voltage range.
constexpr const char* kSens = "0.5 мВ/В:1 мВ/В:2 мВ/В:4 мВ/В:8 мВ/В:16 мВ/В:32 мВ/В:64 мВ/В";
// 'U.Apl' goes out with this type, as a parameter made by name rather than taken from the tree.
constexpr const char* kUnknown = RecordingLink::kUnknownType;

// Holds one wizard over the base fixture's document, link and message boxes, and records the
// pauses the wizard asks for. The table tests use this environment too but build a wizard per row,
// so that points and choices of one row can't reach the next.
class StrainGaugeTest : public WizardFixture {
protected:
    // One flag chooses the tree file, the module model and the wizard's channel mode. They have to
    // describe the same device: with one channel the commands go out without an index, with four
    // they carry the channel's.
    explicit StrainGaugeTest(bool four = true)
        : WizardFixture(four ? "strain-gauge-4.tree" : "strain-gauge-1.tree", four ? MakeModel(FourChannels) : MakeModel(OneChannel)),
          m_four(four) {}

    // The base sets itself up first, then the access code is stored. The first-page test needs
    // other codes, or none, and swaps in a settings store of its own.
    void SetUp() override {
        WizardFixture::SetUp();
        SetCode(Wizard::kStrainGaugeAccessCode.name, kCode);
    }

    // Made at the first call and kept to the end of the test, so the steps called in turn share
    // their state. The method doesn't get in the way of Wizard::kStrainGaugeAccessCode in this
    // class: a name before :: is looked up among namespaces and types only.
    StrainGaugeCalibration& Wizard() {
        if (!m_wizard)
            m_wizard = std::make_unique<StrainGaugeCalibration>(&document, CalibrationLink(&link), m_four,
                                                                [this](std::chrono::milliseconds d) {
                                                                    // The pause is noted and not slept, so the tests run
                                                                    // without delay and can check its length.
                                                                    waits.push_back(d);
                                                                    // The number of exchanges so far places the pause
                                                                    // among them: 2 means that it came after the second
                                                                    // exchange and before the third. link.Clear starts
                                                                    // that count again but leaves this list as it is.
                                                                    waitsAfter.push_back(link.Exchanges().size());
                                                                });
        return *m_wizard;
    }
    // The user steps up to Finish: lower point at `lowPercent` % with `lowMv` mV, upper at 100 % with `highMv`.
    void UserPoints(int channel, const char* lowPercent, const char* lowUnits, float lowMv, const char* highPercent,
                    const char* highUnits, float highMv) {
        // A failed ASSERT here returns from this helper only; the calling test runs on, and its
        // later checks then fail as well. ASSERT also needs the helper to return void.
        ASSERT_EQ(Wizard().Next(kCode, StrainGaugeCalibration::User, channel, -1), FirstStep::UserLowerPoint);
        Wizard().TakeVoltage(Point::Lower, lowMv);
        ASSERT_TRUE(Wizard().ReadInput(Point::Lower, lowPercent, lowUnits));
        Wizard().TakeVoltage(Point::Upper, highMv);
        ASSERT_TRUE(Wizard().ReadInput(Point::Upper, highPercent, highUnits));
        // Drops the exchanges of the preparation, so that the test compares just what the store
        // sends. The script is kept.
        link.Clear();
    }

    // Filled by the wizard that Wizard() makes. A test that builds its own wizard has to pass a
    // function that fills it, as the failure table does.
    std::vector<std::chrono::milliseconds> waits;
    std::vector<std::size_t> waitsAfter;  // exchanges made before each wait

private:
    bool m_four;
    // Empty until Wizard() is called. It points at the document and the link of the base fixture,
    // which outlive it because members of a derived class are destroyed before its base.
    std::unique_ptr<StrainGaugeCalibration> m_wizard;
};

// The same fixture with the one-channel tree and model. Tests on it show where the channel index
// must be absent.
class OneChannelStrainGaugeTest : public StrainGaugeTest {
protected:
    OneChannelStrainGaugeTest() : StrainGaugeTest(false) {}
};

// The rows go through what Next decides from its arguments and the stored code alone. A factory
// choice with a valid sensitivity is left to the factory tests, since there Next already writes
// 'Sens'.
TEST_F(StrainGaugeTest, TheFirstPageLeadsByCodeKindChannelAndSensitivity) {
    struct Case {
        const char* what;
        const char* setting;  // null: not set
        const char* typed;
        // Numbers as the page's controls give them, -1 for nothing chosen. Kind 0 is factory and 1
        // is user; channel and sensitivity count from 0, so channel 3 is "Канал №4".
        int kind, channel, sensitivity;
        FirstStep step;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no code set: the default", nullptr, "258", -1, 0, -1, FirstStep::ShowKinds, {}},
        {"a code that is no number opens nothing", "25a", "258", 0, 0, 0, FirstStep::Stay,
         {"Код доступа к юстировке в ZEF.conf (значение strain_gauge_access_code = \"25a\") должен состоять из трёх "
          "десятичных цифр.\nЮстировка не может быть продолжена."}},
        {"a wrong code", "258", "259", 0, 0, 0, FirstStep::Stay, {kWrongCode}},
        {"the code compared exactly", "258", "0258", 0, 0, 0, FirstStep::Stay, {kWrongCode}},
        {"an empty code", "258", "", 0, 0, 0, FirstStep::Stay, {kWrongCode}},
        {"another code from the settings", "731", "731", 1, 0, -1, FirstStep::UserLowerPoint, {}},
        {"no kind yet: the kinds are shown", "258", "258", -1, 0, -1, FirstStep::ShowKinds, {}},
        {"a kind but no channel", "258", "258", 1, -1, -1, FirstStep::ShowKinds, {}},
        {"user calibration", "258", "258", 1, 3, -1, FirstStep::UserLowerPoint, {}},
        {"factory without a sensitivity", "258", "258", 0, 1, -1, FirstStep::Stay, {}},
        {"a sensitivity beyond the range table", "258", "258", 0, 1, 7, FirstStep::Stay,
         {"Для чувствительности «64 мВ/В» не известен диапазон входного напряжения.\r\nВыберите другую "
          "чувствительность."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store per row keeps the code written by SetUp out of sight; without it the null row
        // would find "258" set and not test the default.
        MemorySettingsStore caseSettings;
        AppContext::Instance().SetSettings(&caseSettings);
        if (c.setting) caseSettings.Write(SettingsStore::Scope::User, Wizard::kStrainGaugeAccessCode.name, c.setting);
        ui.boxes.clear();
        link.Clear();
        // No pause function is passed, as none of these rows gets as far as the low end.
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true);
        EXPECT_EQ(wizard.Next(c.typed, c.kind, c.channel, c.sensitivity), c.step);
        EXPECT_EQ(BoxTexts(), c.boxes);
        // Holds for the accepted rows too: opening the user calibration or showing the kinds sends
        // nothing to the device.
        EXPECT_TRUE(link.Exchanges().empty());
        // The context must go back to the fixture's settings before caseSettings is destroyed at
        // the end of the pass, or it would keep a pointer to a dead object. The checks above are
        // EXPECT and not ASSERT, so a failed one can't skip this line.
        AppContext::Instance().SetSettings(&settings);
    }
}

TEST_F(StrainGaugeTest, ListsTheChannelsAndTheSensitivitiesWithTheirRanges) {
    EXPECT_EQ(Wizard().ChannelCount(), 4);
    EXPECT_EQ(Wizard().ChannelItems(), (std::vector<std::string>{"Канал №1", "Канал №2", "Канал №3", "Канал №4"}));
    // Each item is the sensitivity with its range in brackets. The last one has no range and is
    // shown bare; it is the one the first page refuses.
    EXPECT_EQ(Wizard().SensitivityItems(),
              (std::vector<std::string>{"0.5 мВ/В (-4..+4 мВ)", "1 мВ/В (-7.5..+7.5 мВ)", "2 мВ/В (-15..+15 мВ)",
                                        "4 мВ/В (-35..+35 мВ)", "8 мВ/В (-70..+70 мВ)", "16 мВ/В (-140..+140 мВ)",
                                        "32 мВ/В (-300..+300 мВ)", "64 мВ/В"}));
}

// The full factory path in order: choice, low end, high end, store. The link isn't cleared on the
// way, so the comparison covers everything from the first page on.
TEST_F(StrainGaugeTest, FactoryCalibrationOfAChannel) {
    // Channel 2 is the third one and sensitivity 3 is "4 мВ/В". Next both writes it to the device
    // and leaves it in the document's parameter.
    ASSERT_EQ(Wizard().Next(kCode, StrainGaugeCalibration::Factory, 2, 3), FirstStep::FactoryLowEnd);
    EXPECT_EQ(Main("Sens", 2)->m_value, "4 мВ/В");
    // The voltage follows from the sensitivity chosen: "4 мВ/В" has the range -35..+35 мВ, so the
    // low end asks for -35.
    EXPECT_EQ(Wizard().LowEndInstruction(),
              "1) Подайте на вход прибора значение напряжения -35 мВ, соответствующее минимальному значению диапазона "
              "измерений для выбранной чувствительности.\r\n\r\n2) Нажмите кнопку «Продолжить», чтобы выполнить "
              "юстировку минимального значения.");
    ASSERT_TRUE(Wizard().MeasureLowEnd());
    ASSERT_TRUE(Wizard().MeasureHighEnd());
    link.Answer("Rd.St", {"16"});  // bit 4 is no failure bit
    EXPECT_EQ(Wizard().StoreFactory(), Finish::Closed);

    // Order matters as much as content. The sensitivity goes first, then low end, high end and
    // store; the status word is read after the store. Once it is clear, 'Sens' is read again for
    // all four channels, not just for the calibrated one. 'U.Apl' and 'Rd.St' belong to the whole
    // device and carry no index.
    EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{
                                    Written("Sens", 2, kSens, "4 мВ/В", 1),
                                    Written("zU.Sh", 2, "void", "", 1),
                                    Written("zU.Sc", 2, "void", "", 1),
                                    Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                    Read("Rd.St", std::nullopt, "int", 1),
                                    Read("Sens", 0, kSens, 1),
                                    Read("Sens", 1, kSens, 1),
                                    Read("Sens", 2, kSens, 1),
                                    Read("Sens", 3, kSens, 1),
                                }));
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{400ms}));
    EXPECT_EQ(waitsAfter, (std::vector<std::size_t>{2}));  // after 'zU.Sh', before 'zU.Sc'
    EXPECT_TRUE(ui.boxes.empty());
    // The factory finish leaves this count at 0, unlike a completed user calibration, which raises
    // it to 1.
    EXPECT_EQ(document.initCommands, 0);
}

// With a single channel, 'Sens' and both commands must go out with no index at all; index 0 would
// be a different exchange and fail the comparison.
TEST_F(OneChannelStrainGaugeTest, CommandsToTheOnlyChannelAreNotIndexed) {
    EXPECT_EQ(Wizard().ChannelCount(), 1);
    ASSERT_EQ(Wizard().Next(kCode, StrainGaugeCalibration::Factory, 0, 0), FirstStep::FactoryLowEnd);
    ASSERT_TRUE(Wizard().MeasureLowEnd());
    ASSERT_TRUE(Wizard().MeasureHighEnd());
    EXPECT_EQ(Wizard().StoreFactory(), Finish::Closed);
    // Only writes are compared, so the status read and the re-read of 'Sens' are not checked here.
    // No status answer is scripted, and the finish still closes.
    EXPECT_EQ(link.Writes(), (std::vector<Exchange>{Written("Sens", std::nullopt, kSens, "0.5 мВ/В", 1),
                                                     Written("zU.Sh", std::nullopt, "void", "", 1),
                                                     Written("zU.Sc", std::nullopt, "void", "", 1),
                                                     Written("U.Apl", std::nullopt, kUnknown, "", 1)}));
}

TEST_F(OneChannelStrainGaugeTest, UserCalibrationOfTheOnlyChannel) {
    UserPoints(0, "0", "0", 0.5f, "100", "50", 10.5f);
    EXPECT_EQ(Wizard().StoreUser(), Finish::Closed);
    EXPECT_EQ(link.Writes(), (std::vector<Exchange>{Written("zu.fn", std::nullopt, "float", "0.500000", 2),
                                                     Written("zu.fx", std::nullopt, "float", "10.500000", 2),
                                                     Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                                     Written("v.min", std::nullopt, "float", "0.000000", 2),
                                                     Written("v.max", std::nullopt, "float", "50.000000", 2)}));
}

TEST_F(StrainGaugeTest, FactoryStepFailuresAreToldAndGoNoFurther) {
    struct Case {
        const char* what;
        char op;
        const char* failing;
        const char* error;
        int stepsDone;  // 0 the first page, 1 the low end, 2 the high end
        const char* caption;
        // Writes made up to and including the failing one, since the link records an exchange
        // before it fails it. A low end that fails makes 2: 'Sens' and 'zU.Sh'.
        int writes;
    } cases[] = {
        {"the sensitivity write", 'w', "Sens", kTimeout, 0, "Параметр чувствительности", 1},
        // The device answered, but no valid answer to this command: it did not take it.
        {"an undecodable answer to the low end", 'w', "zU.Sh", RecordingLink::kUndecodable, 1, "Ошибка юстировки", 2},
        {"a silent low end", 'w', "zU.Sh", kTimeout, 1, "Ошибка юстировки", 2},
        {"a refused high end", 'w', "zU.Sc", kRefused, 2, "Ошибка юстировки", 3},
        {"an undecodable answer to the high end", 'w', "zU.Sc", RecordingLink::kUndecodable, 2, "Ошибка юстировки", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script goes too, or the failure set for the row before would stop this one at the
        // wrong step.
        link.Clear(true);
        ui.boxes.clear();
        waits.clear();
        link.Fail(c.op, c.failing, c.error);
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true,
                                      [this](std::chrono::milliseconds d) { waits.push_back(d); });
        const FirstStep first = wizard.Next(kCode, StrainGaugeCalibration::Factory, 1, 2);
        // Each step is taken only if the one before it succeeded, as the pages would do. The flag
        // must end false; the caption and the count of writes then show that it was the intended
        // step that failed.
        bool moved = first == FirstStep::FactoryLowEnd;
        if (moved && c.stepsDone >= 1) moved = wizard.MeasureLowEnd();
        if (moved && c.stepsDone >= 2) moved = wizard.MeasureHighEnd();
        EXPECT_FALSE(moved);
        // ASSERT, because the lines below reach into the first box.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.error);
        EXPECT_EQ(ui.boxes[0].caption, c.caption);
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        EXPECT_EQ(link.Writes().size(), static_cast<std::size_t>(c.writes));
        // No pause after a low end that failed.
        EXPECT_EQ(waits.size(), c.stepsDone == 2 ? 1u : 0u);
    }
}

// The failure mask is 0x1E0, bits 5 to 8: 32 + 64 + 128 + 256 = 480. The value 0x21F sets bits 0
// to 4 and bit 9, all outside the mask, so it passes as clear. The status text may be decimal or
// hexadecimal with 0x.
TEST_F(StrainGaugeTest, TheFactoryStoreAndTheStatusWord) {
    struct Case {
        const char* what;
        const char* storeError;  // null: the store is taken
        const char* status;      // null: the status read fails
        Finish finish;
        std::vector<std::string> boxes;
        // A clear status brings one read of 'Sens' for each of the four channels. With a failure
        // bit, an unreadable status or a store not taken there is none.
        int sensReads;
    } cases[] = {
        {"status clear", nullptr, "0", Finish::Closed, {}, 4},
        {"bits outside 0x1E0", nullptr, "0x21F", Finish::Closed, {}, 4},
        {"bit 5", nullptr, "32", Finish::StatusFailed, {"Ошибка калибровки!"}, 0},
        {"bit 8", nullptr, "256", Finish::StatusFailed, {"Ошибка калибровки!"}, 0},
        {"all four", nullptr, "480", Finish::StatusFailed, {"Ошибка калибровки!"}, 0},
        {"an unreadable status closes without the re-read", nullptr, nullptr, Finish::Closed, {}, 0},
        {"a store the device did not take", kRefused, "0", Finish::Stay,
         {"Юстировочные коэффициенты не сохранены в приборе: Прибор отверг запрос"}, 0},
        {"an undecodable answer to the store", RecordingLink::kUndecodable, "0", Finish::Stay,
         {"Юстировочные коэффициенты не сохранены в приборе: Не могу раскодировать ответ"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        if (c.storeError) link.Fail('w', "U.Apl", c.storeError);
        if (c.status) link.Answer("Rd.St", {c.status});
        else link.Fail('r', "Rd.St", kTimeout);
        // The store is called straight after the first page, without the two measuring steps, so
        // this pause function has nothing to do.
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true, [](auto) {});
        ASSERT_EQ(wizard.Next(kCode, StrainGaugeCalibration::Factory, 0, 1), FirstStep::FactoryLowEnd);
        EXPECT_EQ(wizard.StoreFactory(), c.finish);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(link.Count('r', "Sens"), c.sensReads);
        // After a store that failed, the status word must not be asked for: it would tell nothing
        // about this calibration.
        EXPECT_EQ(link.Count('r', "Rd.St"), c.storeError ? 0 : 1);
        // The polled status word is read on a copy; the tree's own parameter is left to the polling.
        EXPECT_EQ(Polled("Rd.St")->m_value, "Нет данных");
    }
}

TEST_F(StrainGaugeTest, UserCalibrationOfAChannelWithTheWorkedExample) {
    // Answers for the loading of the point units: the lower point starts from 'v.min' and the
    // upper from 'v.max', shown with three decimals, while the percents start at 0 and 100.
    link.Answer("v.min", {"2.5"});
    link.Answer("v.max", {"50"});
    ASSERT_EQ(Wizard().Next(kCode, StrainGaugeCalibration::User, 1, -1), FirstStep::UserLowerPoint);
    Wizard().LoadPointUnits(Point::Lower);
    Wizard().LoadPointUnits(Point::Upper);
    EXPECT_EQ(Wizard().PercentText(Point::Lower), "0");
    EXPECT_EQ(Wizard().UnitsText(Point::Lower), "2.500");
    EXPECT_EQ(Wizard().PercentText(Point::Upper), "100");
    EXPECT_EQ(Wizard().UnitsText(Point::Upper), "50.000");
    EXPECT_EQ(Wizard().TakeVoltage(Point::Lower, 0.5f), "0.5000");
    // The typed 0 replaces the 2.5 loaded from the device, which is why 'v.min' is written as
    // 0.000000 at the end.
    ASSERT_TRUE(Wizard().ReadInput(Point::Lower, "0", "0"));
    EXPECT_EQ(Wizard().TakeVoltage(Point::Upper, 10.5f), "10.5000");
    // A failed read shows no data and keeps the voltage last shown.
    EXPECT_EQ(Wizard().TakeVoltage(Point::Upper, std::nullopt), "Нет данных");
    ASSERT_TRUE(Wizard().ReadInput(Point::Upper, "100", "50"));
    link.Clear();
    link.Answer("Rd.St", {"0"});

    EXPECT_EQ(Wizard().StoreUser(), Finish::Closed);
    // The new range is written after the store and a clear status word, so a calibration that
    // failed leaves the device's old 'v.min' and 'v.max' in place. 'zu.fx' is 10.5 although the
    // last voltage read failed.
    EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{
                                    Written("zu.fn", 1, "float", "0.500000", 2),
                                    Written("zu.fx", 1, "float", "10.500000", 2),
                                    Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                    Read("Rd.St", std::nullopt, "int", 1),
                                    Written("v.min", 1, "float", "0.000000", 2),
                                    Written("v.max", 1, "float", "50.000000", 2),
                                }));
    // Raised once, and only at a finish where every write went through; the failure table expects
    // 0 in all its rows.
    EXPECT_EQ(document.initCommands, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(StrainGaugeTest, UserPointsInsideTheRange) {
    // Points inside the range are extended along a line to 0 % and 100 %. Voltage: (8 - 2) / (80 -
    // 20) = 0.1 mV per percent, so 2 - 20 × 0.1 = 0 and 8 + 20 × 0.1 = 10. Units: (16 - 4) / 60 =
    // 0.2 per percent, so 4 - 4 = 0 and 16 + 4 = 20.
    UserPoints(3, "20", "4", 2.0f, "80", "16", 8.0f);
    EXPECT_EQ(Wizard().StoreUser(), Finish::Closed);
    EXPECT_EQ(link.Writes(), (std::vector<Exchange>{Written("zu.fn", 3, "float", "0.000000", 2),
                                                     Written("zu.fx", 3, "float", "10.000000", 2),
                                                     Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                                     Written("v.min", 3, "float", "0.000000", 2),
                                                     Written("v.max", 3, "float", "20.000000", 2)}));
}

// Text after a leading number is ignored, and a comma counts as the decimal sign. A point is taken
// whole or not at all: with "10" and an empty units field the percent stays 0 too. One box names
// all the bad fields.
TEST_F(StrainGaugeTest, TypedPointsAreCheckedField_by_field) {
    struct Case {
        const char* what;
        const char* percent;
        const char* units;
        const char* box;  // null: accepted
        // Percents are shown without decimals, units with three: 12.5 appears as "12" and 3.25 as
        // "3.250".
        const char* percentShown;
        const char* unitsShown;
    } cases[] = {
        {"a comma as decimal sign", "12,5", "3,25", nullptr, "12", "3.250"},
        {"letters after the number", "40%", "7 кг", nullptr, "40", "7.000"},
        {"an empty units field", "10", "", "Неверно введены следующие данные:\r\n - значение величины в единицах.", "0",
         "0.000"},
        {"no percent", "x", "1", "Неверно введены следующие данные:\r\n - значение величины в процентах.", "0", "0.000"},
        {"neither", "", "-",
         "Неверно введены следующие данные:\r\n - значение величины в процентах\r\n - значение величины в единицах.",
         "0", "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true);
        EXPECT_EQ(wizard.ReadInput(Point::Lower, c.percent, c.units), c.box == nullptr);
        EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (c.box) {
            EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        }
        EXPECT_EQ(wizard.PercentText(Point::Lower), c.percentShown);
        EXPECT_EQ(wizard.UnitsText(Point::Lower), c.unitsShown);
    }
}

// A line through two points needs two voltages and two different percents; at 50 % and 50 % the
// difference is 0 and there is nothing to divide by. Such points are found before the first write,
// so the device keeps its coefficients.
TEST_F(StrainGaugeTest, PointsThatGiveNoScalingAreRefusedBeforeAnyExchange) {
    struct Case {
        const char* what;
        // No value means that the point saw nothing but a failed read.
        std::optional<float> lowMv, highMv;
        const char* lowPercent;
        const char* highPercent;
        const char* box;
    } cases[] = {
        {"both points at one percent", 1.0f, 2.0f, "50", "50",
         "Меньшее и большее значения физической величины заданы при одном и том же проценте диапазона (50 %): "
         "коэффициенты не могут быть вычислены.\r\nВведите разные значения."},
        {"the lower voltage never measured", std::nullopt, 2.0f, "0", "100",
         "Напряжение меньшего значения физической величины не измерено.\r\nДождитесь показаний напряжения на его шаге."},
        {"the upper voltage never measured", 1.0f, std::nullopt, "0", "100",
         "Напряжение большего значения физической величины не измерено.\r\nДождитесь показаний напряжения на его шаге."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        link.Clear();
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true);
        ASSERT_EQ(wizard.Next(kCode, StrainGaugeCalibration::User, 0, -1), FirstStep::UserLowerPoint);
        // A failed read does not count as measured.
        wizard.TakeVoltage(Point::Lower, std::nullopt);
        wizard.TakeVoltage(Point::Upper, std::nullopt);
        if (c.lowMv) wizard.TakeVoltage(Point::Lower, *c.lowMv);
        if (c.highMv) wizard.TakeVoltage(Point::Upper, *c.highMv);
        // ReadInput checks one point by itself and accepts 50 for both; the two are compared with
        // each other in StoreUser.
        ASSERT_TRUE(wizard.ReadInput(Point::Lower, c.lowPercent, "0"));
        ASSERT_TRUE(wizard.ReadInput(Point::Upper, c.highPercent, "10"));
        // ReenterPoints, not Restart: nothing was sent, and new values are enough to go on.
        EXPECT_EQ(wizard.StoreUser(), Finish::ReenterPoints);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_TRUE(link.Exchanges().empty());
        EXPECT_EQ(document.initCommands, 0);
    }
}

TEST_F(StrainGaugeTest, UserStoreFailuresStopTheFinish) {
    // By this time the coefficients are stored and the status word is clear, so the text tells of
    // success with the range left behind. The finish is Restart all the same.
    const char* rangeNotUpdated =
        "Калибровка прошла успешно, но не удалось обновить значения минимума и максимума величины (v.Min и v.Max).";
    struct Case {
        const char* what;
        const char* failing;  // the write that fails, or null
        const char* error;
        const char* status;
        std::string box;
        // Names in the order sent, ending with the write that failed, so a row also shows that
        // nothing followed it.
        std::vector<std::string> written;
    } cases[] = {
        {"'zu.fn' not taken", "zu.fn", kRefused, "0", kRefused, {"zu.fn"}},
        {"'zu.fn' answered undecodably", "zu.fn", RecordingLink::kUndecodable, "0", RecordingLink::kUndecodable, {"zu.fn"}},
        {"'zu.fx' not taken", "zu.fx", kTimeout, "0", kTimeout, {"zu.fn", "zu.fx"}},
        {"the store not taken", "U.Apl", kRefused, "0",
         std::string("Юстировочные коэффициенты не сохранены в приборе: ") + kRefused, {"zu.fn", "zu.fx", "U.Apl"}},
        {"a failure bit in the status word", nullptr, "", "0x40",
         "Ошибка юстировки! Пожалуйста, повторите операцию юстировки.", {"zu.fn", "zu.fx", "U.Apl"}},
        {"'v.min' not taken", "v.min", kTimeout, "0", rangeNotUpdated, {"zu.fn", "zu.fx", "U.Apl", "v.min"}},
        {"'v.max' not taken", "v.max", kRefused, "0", rangeNotUpdated, {"zu.fn", "zu.fx", "U.Apl", "v.min", "v.max"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        // The document serves all the rows, so its count has to start from 0 in each.
        document.initCommands = 0;
        if (c.failing) link.Fail('w', c.failing, c.error);
        // The row without a failing write relies on this answer: 0x40 is bit 6, inside the failure
        // mask, so the calibration stops after the store and no range is written.
        link.Answer("Rd.St", {c.status});
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true);
        ASSERT_EQ(wizard.Next(kCode, StrainGaugeCalibration::User, 2, -1), FirstStep::UserLowerPoint);
        // No point is typed here, so the percents keep their starting values. They have to differ,
        // or the finish would be ReenterPoints before the first write.
        wizard.TakeVoltage(Point::Lower, 1.0f);
        wizard.TakeVoltage(Point::Upper, 2.0f);
        EXPECT_EQ(wizard.StoreUser(), Finish::Restart);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        std::vector<std::string> written;
        for (const Exchange& e : link.Writes()) written.push_back(e.name);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(document.initCommands, 0);
    }
}

// The two steps word a missing value differently: the lower one shows "Нет данных", the upper "<не
// определено>". A sensitivity that was read but has no range, such as "64 мВ/В" or the unlisted "5
// мВ/В", is still shown, with the placeholder in the range alone.
TEST_F(StrainGaugeTest, PointInstructionsNameTheChannelsSensitivityAndRange) {
    const std::string lower =
        "1) Подать на вход прибора напряжение, которое будет соответствовать меньшему значению физической "
        "величины.\r\n2) Ввести меньшее значение физической величины в единицах и процентах от измеряемого "
        "диапазона.\r\n3) Нажать кнопку «Продолжить» для перехода к следующему шагу.\r\n\r\n";
    const std::string upper =
        "1) Подать на вход прибора напряжение, которое будет соответствовать большему значению физической "
        "величины.\r\n2) Ввести большее значение физической величины в единицах и процентах от измеряемого "
        "диапазона.\r\n3) Нажать кнопку «Продолжить» для перехода к следующему шагу.\r\n\r\n";
    struct Case {
        const char* what;
        Point point;
        const char* sens;  // null: the read fails
        std::string text;
    } cases[] = {
        {"lower", Point::Lower, "2 мВ/В", lower + "Текущая чувствительность: 2 мВ/В\r\nДиапазон: -15..+15 мВ"},
        {"upper", Point::Upper, "32 мВ/В", upper + "Текущая чувствительность: 32 мВ/В\r\nДиапазон: -300..+300 мВ"},
        {"lower, unread", Point::Lower, nullptr, lower + "Текущая чувствительность: Нет данных\r\nДиапазон: Нет данных"},
        {"upper, unread", Point::Upper, nullptr,
         upper + "Текущая чувствительность: <не определено>\r\nДиапазон: <не определено>"},
        {"lower, beyond the table", Point::Lower, "64 мВ/В",
         lower + "Текущая чувствительность: 64 мВ/В\r\nДиапазон: Нет данных"},
        {"upper, no item", Point::Upper, "5 мВ/В",
         upper + "Текущая чувствительность: 5 мВ/В\r\nДиапазон: <не определено>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        if (c.sens) link.Answer("Sens", {c.sens});
        else link.Fail('r', "Sens", kTimeout);
        StrainGaugeCalibration wizard(&document, CalibrationLink(&link), true);
        ASSERT_EQ(wizard.Next(kCode, StrainGaugeCalibration::User, 3, -1), FirstStep::UserLowerPoint);
        EXPECT_EQ(wizard.PointInstruction(c.point), c.text);
        // Opening the user calibration sends nothing, so this one read comes from the instruction
        // itself and is made for the chosen channel. A failed read is recorded as well and isn't
        // repeated.
        EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{Read("Sens", 3, kSens, 1)}));
    }
}

}  // namespace
