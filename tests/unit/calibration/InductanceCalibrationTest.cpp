// The mutual-inductance calibration against a recording link on a small module description: where the
// first page leads, the factory steps, the point count, the measurement's running value over 32 readings,
// and the table's finish: the points and coefficients written with their indexes and texts, in order,
// only after the points were checked and the spline solved; every failure with what it leaves unsent.
#include "WizardDocument.h"
#include "calibration/inductance/InductanceCalibration.h"
#include "calibration/straingauge/StrainGaugeCalibration.h"
#include "calibration/wizard/AccessCode.h"
#include "devices/modules/InputModules.h"
#include "model/Parameter.h"

#include <memory>
#include <vector>

namespace {

using CalibrationMI::InductanceCalibration;
using FirstStep = InductanceCalibration::FirstStep;
using Finish = InductanceCalibration::Finish;
using Exchange = RecordingLink::Exchange;

// The fixture stores this as the inductance access code, so a case that types it passes the code
// check and the kinds decide the outcome.
constexpr const char* kCode = "149";
constexpr const char* kTimeout = RecordingLink::kTimeout;
constexpr const char* kRefused = RecordingLink::kRefused;
constexpr const char* kUnknown = RecordingLink::kUnknownType;


// The rows of a point table: inductance and quantity of each point.
struct Points {
    // The rows own their cells. X() and Y() hand out bare pointers into them, so a Points object
    // must outlive any call that uses those vectors.
    std::vector<std::unique_ptr<Parameter>> inductances;
    std::vector<std::unique_ptr<Parameter>> quantities;

    // Values go in as typed text through SetValueFromText, so a cell holds what the parameter
    // makes of it: "10" is later sent as "10.000". A text that is not accepted fails the test and
    // names itself.
    Points(std::initializer_list<std::pair<const char*, const char*>> points) {
        for (const auto& [x, y] : points) {
            // The size before the push is the row number, so the first inductance cell gets index
            // 0, the second index 1, and so on.
            inductances.push_back(CalibrationMI::MakeInductanceCell(static_cast<int>(inductances.size())));
            quantities.push_back(CalibrationMI::MakeQuantityCell());
            EXPECT_EQ(inductances.back()->SetValueFromText(x, false), 1) << x;
            EXPECT_EQ(quantities.back()->SetValueFromText(y, false), 1) << y;
        }
    }
    std::vector<Parameter*> X() const {
        std::vector<Parameter*> v;
        for (const auto& p : inductances) v.push_back(p.get());
        return v;
    }
    std::vector<const Parameter*> Y() const {
        std::vector<const Parameter*> v;
        for (const auto& p : quantities) v.push_back(p.get());
        return v;
    }
};

// Notes the wait cursor and whether a box came up under it.
class CursorNotingUi : public RecordingUserInterface {
public:
    // Notes each switch in order; the last entry is the cursor's present state.
    void SetWaitCursor(bool on) override { cursors.push_back(on); }
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        // Once set, the flag stays set, so a single box shown while the last switch was "on" is
        // still seen at the end of the test. No switch so far counts as no wait cursor.
        boxUnderWaitCursor = boxUnderWaitCursor || (!cursors.empty() && cursors.back());
        return RecordingUserInterface::MessageBox(text, caption, style);
    }
    std::vector<bool> cursors;
    bool boxUnderWaitCursor = false;
};

// Gives each test its own wizard on the fixture's document and recording link. The base class is
// built before the wizard and destroyed after it, so the two pointers the wizard is given stay
// valid for its whole life.
class InductanceTest : public WizardFixture {
protected:
    InductanceTest() : WizardFixture("inductance.tree", Make<BaseDevice::CQVI06>()), wizard(&document, CalibrationLink(&link)) {}

    void SetUp() override {
        WizardFixture::SetUp();
        SetCode(Wizard::kInductanceAccessCode.name, kCode);
    }
    // Hands the rows to the wizard in their own order, without sorting; the tests on falling and
    // unordered inductances depend on that.
    Finish StoreTable(const Points& points) {
        const auto x = points.X();
        const auto y = points.Y();
        return wizard.StoreTable(x, y);
    }

    InductanceCalibration wizard;
};

TEST_F(InductanceTest, TheFirstPageLeadsByCodeAndKinds) {
    struct Case {
        const char* what;
        const char* typed;
        // -1 means nothing chosen. Kind 0 is the factory calibration and 1 the user's, for which
        // userKind 0 is the typed table and 1 the measured one. Kind 1 with userKind -1 stays on
        // the page without a box.
        int kind, userKind;
        FirstStep step;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a wrong code", "148", 0, 0, FirstStep::Stay, {"Код доступа не верен!"}},
        {"the strain-gauge code is not this one", "258", 0, 0, FirstStep::Stay, {"Код доступа не верен!"}},
        {"no kind yet", kCode, -1, -1, FirstStep::ShowKinds, {}},
        {"factory", kCode, 0, -1, FirstStep::FactoryLowerEnd, {}},
        {"typed table", kCode, 1, 0, FirstStep::TypedTable, {}},
        {"measured table", kCode, 1, 1, FirstStep::MeasuredTable, {}},
        {"user without its kind", kCode, 1, -1, FirstStep::Stay, {}},
    };
    // Stores 258 as a valid code of the other calibration, so the second case shows that a code is
    // checked against its own wizard and not against any known code.
    SetCode(Wizard::kStrainGaugeAccessCode.name, "258");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        EXPECT_EQ(wizard.Next(c.typed, c.kind, c.userKind), c.step);
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
    // Without a code of ZEF.conf the default holds.
    MemorySettingsStore none;
    // From here the wizard reads a store into which no code was put, and 149 must still be
    // accepted.
    AppContext::Instance().SetSettings(&none);
    ui.boxes.clear();
    EXPECT_EQ(wizard.Next("149", -1, -1), FirstStep::ShowKinds);
    EXPECT_TRUE(ui.boxes.empty());
    // Covers the whole test: neither the code check nor the choice of a page talks to the device.
    EXPECT_TRUE(link.Exchanges().empty());
}

TEST_F(InductanceTest, TheLowerEndNamesTheDevicesVariant) {
    const std::string before =
        "1) Подключите ко входу прибора магазин взаимной индуктивности P5017.\r\n\r\n2) Установите на магазине Р5017 "
        "значение взаимной индуктивности, соответствующее минимальному значению диапазона измерения прибора  ";
    const std::string after = ".\r\n\r\n3) Нажмите кнопку «Продолжить», чтобы выполнить юстировку минимального значения.";
    const std::string note = "(зависит от исполнения, ЛК1: -10 мГн, ЛК2: 0 мГн)";

    // The answered text goes into the instruction unchanged, between the fixed parts.
    link.Answer("tdev", {"0 мГн"});
    EXPECT_EQ(wizard.LowerEndInstruction(), before + "0 мГн" + after);
    // One read without an index. The type field carries both variant texts joined by a colon, and
    // the answer above is one of them.
    EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{{'r', "tdev", std::nullopt, "-10 мГн:0 мГн", "", 1}}));

    // When the read fails the instruction is still given, with a note that lists the value for
    // each variant in place of the one the device would have named.
    link.Fail('r', "tdev", kTimeout);
    EXPECT_EQ(wizard.LowerEndInstruction(), before + note + after);

    link.Clear(true);
    // Without a document the same note is used, and the link is not even asked.
    InductanceCalibration withoutDocument(nullptr, CalibrationLink(&link));
    EXPECT_EQ(withoutDocument.LowerEndInstruction(), before + note + after);
    EXPECT_TRUE(link.Exchanges().empty());
}

TEST_F(InductanceTest, FactoryStepsAndTheirFailures) {
    ASSERT_TRUE(wizard.MeasureLowerEnd());
    ASSERT_TRUE(wizard.MeasureUpperEnd());
    // 0x7F sets bits 0 to 6 and leaves bit 7 clear, so the status raises no box.
    link.Answer("Rd.St", {"0x7F"});
    EXPECT_EQ(wizard.StoreFactory(), Finish::Closed);
    // The full traffic of a good factory run, in order: lower end, upper end, store, then the
    // status read. The store carries the unknown-type mark where the two measuring steps carry
    // "void".
    EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{Written("zU.Sh", std::nullopt, "void", "", 1),
                                                        Written("zU.Sc", std::nullopt, "void", "", 1),
                                                        Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                                        {'r', "Rd.St", std::nullopt, "int", "", 1}}));
    EXPECT_TRUE(ui.boxes.empty());

    struct Case {
        const char* what;
        const char* failing;
        const char* error;
    } cases[] = {
        {"an undecodable answer to the lower end", "zU.Sh", RecordingLink::kUndecodable},
        {"a silent upper end", "zU.Sc", kTimeout},
        {"a refused upper end", "zU.Sc", kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        link.Fail('w', c.failing, c.error);
        const bool low = wizard.MeasureLowerEnd();
        // The upper end is tried only after the lower one succeeded, as in the wizard's own
        // sequence. So each case meets exactly one failure and must show exactly one box,
        // whichever step it came from.
        const bool moved = low && wizard.MeasureUpperEnd();
        EXPECT_FALSE(moved);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.error);
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
    }
}

TEST_F(InductanceTest, TheStoreIsCheckedAndTheStatusBitTold) {
    // Only bit 7 of the status matters: 128 is that bit alone and brings the box, while 0x17F has
    // bit 8 and bits 0 to 6 but not bit 7. The error box does not keep the wizard open; a store
    // that failed does.
    struct Case {
        const char* what;
        // Null lets the store succeed. A null status, in the next field, makes the status read
        // time out instead of answering.
        const char* storeError;
        const char* status;
        Finish finish;
        std::vector<std::string> boxes;
    } cases[] = {
        {"bit 7: told, and the wizard closes all the same", nullptr, "128", Finish::Closed, {"Ошибка калибровки!"}},
        {"other bits", nullptr, "0x17F", Finish::Closed, {}},
        {"an unreadable status", nullptr, nullptr, Finish::Closed, {}},
        {"a store the device did not take", kRefused, "0", Finish::Stay,
         {"Юстировочные коэффициенты не сохранены в приборе: Прибор отверг запрос"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        if (c.storeError) link.Fail('w', "U.Apl", c.storeError);
        if (c.status) link.Answer("Rd.St", {c.status});
        else link.Fail('r', "Rd.St", kTimeout);
        EXPECT_EQ(wizard.StoreFactory(), c.finish);
        EXPECT_EQ(BoxTexts(), c.boxes);
        // The status is read once after a store that succeeded and not at all after one that
        // failed, since it would say nothing about this store.
        EXPECT_EQ(link.Count('r', "Rd.St"), c.storeError ? 0 : 1);
    }
}

TEST_F(InductanceTest, ThePointCountIsTwoToTwentyOne) {
    // The number at the start of the text counts: leading blanks and trailing words are passed
    // over, so "5 точек" gives 5. A text without a number is refused like one out of range.
    struct Case {
        const char* typed;
        std::optional<int> count;
    } cases[] = {{"2", 2}, {"21", 21}, {" 7", 7}, {"5 точек", 5}, {"1", std::nullopt}, {"22", std::nullopt},
                 {"0", std::nullopt}, {"-3", std::nullopt}, {"", std::nullopt}, {"два", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.boxes.clear();
        EXPECT_EQ(InductanceCalibration::PointCount(c.typed), c.count);
        // Each refusal shows the same single box; an accepted count shows none.
        EXPECT_EQ(BoxTexts(), c.count ? std::vector<std::string>{} : std::vector<std::string>{"Введите значение от 2 до 21."});
    }
}

TEST_F(InductanceTest, EachReadingWeighsOneHalf) {
    // A value of 0 means "nothing yet", so the next reading replaces it; otherwise the result is
    // the mean of value and reading. For 1, 3, 1, 3: 1, then (1+3)/2 = 2, (2+1)/2 = 1.5, (1.5+3)/2
    // = 2.25. After 2 and -2 the value is 0 again, so 8 comes out as 8 and not 4.
    struct Case {
        const char* what;
        std::vector<float> readings;
        std::vector<float> running;
    } cases[] = {
        {"1, 3, 1, 3", {1, 3, 1, 3}, {1, 2, 1.5f, 2.25f}},
        {"a reading of 0 halves the value", {4, 0, 6}, {4, 2, 4}},
        {"while the value is 0 a reading is taken as it is", {0, 0, 5, 1}, {0, 0, 5, 3}},
        {"back to 0 exactly", {2, -2, 8}, {2, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 0 makes the first reading count in full.
        float running = 0.0f;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            running = CalibrationMI::RunningValue(running, c.readings[i]);
            EXPECT_FLOAT_EQ(running, c.running[i]) << "after reading " << i;
        }
    }
}

TEST_F(InductanceTest, AMeasurementFoldsThirtyTwoReadings) {
    CursorNotingUi cursorUi;
    // The fixture's own ui receives nothing while this one is set; the boxes of this test are
    // therefore looked up in cursorUi.
    AppContext::Instance().SetUi(&cursorUi);
    auto measuring = CalibrationMI::MakeMeasuringCell();
    // 31 readings of 2 and a last one of 4: a mean would be 2.0625, the running value is 3.
    std::vector<std::string> readings(31, "2");
    readings.push_back("4");
    link.Answer("Rd.fH", readings);
    EXPECT_EQ(wizard.Measure(*measuring), 3.0f);
    EXPECT_EQ(link.Count('r', "Rd.fH"), 32);
    EXPECT_EQ(link.Exchanges()[0], (Exchange{'r', "Rd.fH", std::nullopt, "float", "", 2}));
    EXPECT_TRUE(cursorUi.boxes.empty());
    // The wait cursor goes on once and off once around the whole measurement, not around each
    // reading.
    EXPECT_EQ(cursorUi.cursors, (std::vector<bool>{true, false}));

    link.Clear(true);
    // Readings one to four succeed and the fifth fails. The measurement ends there: the count of 5
    // includes the failed read, and no partial running value is returned.
    link.Fail('r', "Rd.fH", kTimeout, 5);
    EXPECT_EQ(wizard.Measure(*measuring), std::nullopt);
    EXPECT_EQ(link.Count('r', "Rd.fH"), 5);
    ASSERT_EQ(cursorUi.boxes.size(), 1u);
    EXPECT_EQ(cursorUi.boxes[0].text, kTimeout);
    EXPECT_EQ(cursorUi.boxes[0].caption, "Ошибка чтения \"Rd.fH\"");
    // The cursor must be switched back before the error box opens, or the user would face a box
    // under a wait cursor.
    EXPECT_FALSE(cursorUi.boxUnderWaitCursor);
    // cursorUi is a local, so the context must be pointed back at the fixture's ui before it goes
    // out of scope.
    AppContext::Instance().SetUi(&ui);
}

TEST_F(InductanceTest, TheCellsOfAPointRow) {
    const auto x = CalibrationMI::MakeInductanceCell(6);
    const auto y = CalibrationMI::MakeQuantityCell();
    const auto m = CalibrationMI::MakeMeasuringCell();
    struct Case {
        const Parameter* p;
        const char* name;
        // Only the inductance cell is indexed, and it carries the row it was made for, here 6. The
        // other two keep index 0 with the indexed mark off.
        int indexed, index;
    } cases[] = {{x.get(), "uU.Pn", 1, 6}, {y.get(), "FV", 0, 0}, {m.get(), "Rd.fH", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.p->m_name, c.name);
        EXPECT_EQ(c.p->m_type, "float");
        EXPECT_EQ(c.p->m_registerCount, 2);
        EXPECT_EQ(c.p->m_indexed, c.indexed);
        EXPECT_EQ(c.p->m_linearIndex, c.index);
        EXPECT_EQ(c.p->m_value, "0.000");
    }
}

TEST_F(InductanceTest, FinishWritesThePointsThenTheCoefficientsThenStores) {
    // Two points give one segment of four coefficients: constant, linear, square and cubic. From
    // (0, 0) to (10, 5) the slope is 5/10 = 0.5 and the rest is 0.
    Points points{{"0", "0"}, {"10", "5"}};
    link.Answer("Rd.St", {"0"});
    EXPECT_EQ(StoreTable(points), Finish::Closed);
    // The quantities are never sent themselves; they reach the device only through the
    // coefficients. Points go out as their cell text with three decimals, coefficients with their
    // own digits.
    EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{
                                    Written("uU.Pn", 0, "float", "0.000", 2),
                                    Written("uU.Pn", 1, "float", "10.000", 2),
                                    Written("uU.Kf", 0, "float", "0", 2),
                                    Written("uU.Kf", 1, "float", "0.5", 2),
                                    Written("uU.Kf", 2, "float", "0", 2),
                                    Written("uU.Kf", 3, "float", "0", 2),
                                    Written("U.Apl", std::nullopt, kUnknown, "", 1),
                                    {'r', "Rd.St", std::nullopt, "int", "", 1},
                                }));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(InductanceTest, CoefficientsKeepTheirDigits) {
    // Each segment is a cubic in the distance from its own first point. The second one, starting
    // at 5, gives 1 + 0.4*5 + 0.06*25 - 0.004*125 = 4 at inductance 10, the quantity typed there.
    Points points{{"0", "0"}, {"5", "1"}, {"10", "4"}};
    EXPECT_EQ(StoreTable(points), Finish::Closed);
    std::vector<std::string> coefficients;
    for (const Exchange& e : link.Writes())
        if (e.name == "uU.Kf") coefficients.push_back(e.value);
    // Six fixed decimals would send 0.004 as "0.004000" and a millionth as "0.000000".
    EXPECT_EQ(coefficients, (std::vector<std::string>{"0", "0.100000001", "0", "0.00400000019", "1", "0.400000006",
                                                      "0.0599999987", "-0.00400000019"}));

    link.Clear(true);
    Points tiny{{"0", "0"}, {"1000", "0.001"}};
    EXPECT_EQ(StoreTable(tiny), Finish::Closed);
    // Writes 0 and 1 are the points and write 2 is the constant, so write 3 is the slope:
    // 0.001/1000, a millionth, which must not arrive as zero.
    EXPECT_EQ(link.Writes()[3], Written("uU.Kf", 1, "float", "9.99999997e-07", 2));
}

TEST_F(InductanceTest, TwentyOnePointsAreTwentyOnePointWritesAndEightyCoefficients) {
    Points points{{"0", "0"},   {"1", "1"},   {"2", "4"},   {"3", "9"},   {"4", "16"},  {"5", "25"},  {"6", "36"},
                  {"7", "49"},  {"8", "64"},  {"9", "81"},  {"10", "100"}, {"11", "121"}, {"12", "144"}, {"13", "169"},
                  {"14", "196"}, {"15", "225"}, {"16", "256"}, {"17", "289"}, {"18", "324"}, {"19", "361"}, {"20", "400"}};
    EXPECT_EQ(StoreTable(points), Finish::Closed);
    const auto writes = link.Writes();
    // 21 points make 20 segments of four coefficients, hence 80, and the store is the last write.
    // The check is fatal because the loops below index into the list.
    ASSERT_EQ(writes.size(), 21u + 80u + 1u);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(writes[i].name + ":" + std::to_string(*writes[i].index), "uU.Pn:" + std::to_string(i));
    // The coefficient index runs on across segments instead of starting again at each one.
    for (int j = 0; j < 80; ++j) EXPECT_EQ(writes[21 + j].name + ":" + std::to_string(*writes[21 + j].index), "uU.Kf:" + std::to_string(j));
    EXPECT_EQ(writes.back().name, "U.Apl");
}

TEST_F(InductanceTest, PointsTheDeviceCannotTakeWriteNothing) {
    // Equal inductances are looked for between any two rows, not just neighbours, and the box
    // counts rows from one. The comparison is in single precision: 1.00000001 is closer to 1 than
    // to the next float, so it equals 1. In the last case each value fits a float, but a slope of
    // 3e38/0.001 does not.
    struct Case {
        const char* what;
        Points points;
        std::string box;
    } cases[] = {
        {"two points at one inductance", Points{{"1", "0"}, {"1", "5"}},
         "Индуктивность точки №2 (1.000) равна индуктивности точки №1 (1.000): точки не задают характеристику."
         "\r\nЗначения не записаны в прибор."},
        {"the same inductance two rows apart", Points{{"0", "0"}, {"5", "1"}, {"0", "2"}},
         "Индуктивность точки №3 (0.000) равна индуктивности точки №1 (0.000): точки не задают характеристику."
         "\r\nЗначения не записаны в прибор."},
        {"as single precision holds them", Points{{"0", "0"}, {"1", "1"}, {"1.00000001", "2"}},
         "Индуктивность точки №3 (1.000) равна индуктивности точки №2 (1.000): точки не задают характеристику."
         "\r\nЗначения не записаны в прибор."},
        {"points whose spline overflows single precision", Points{{"0", "0"}, {"0.001", "3e38"}, {"0.002", "-3e38"}},
         "Точки не задают характеристику: коэффициенты сплайна не могут быть вычислены.\r\nЗначения не записаны в "
         "прибор."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        EXPECT_EQ(StoreTable(c.points), Finish::Stay);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        // Both checks come before the first write, so a refused table leaves the device with its
        // former points and coefficients.
        EXPECT_TRUE(link.Exchanges().empty());
    }
}

TEST_F(InductanceTest, PointsInAnyOrderOfInductanceAreWritten) {
    // On falling points the distance within a segment is negative: from 10 to 5 the first cubic
    // gives 4 - 0.7*5 + 0.004*125 = 1, the quantity of the next row. An empty coefficient list
    // means only their number is checked.
    struct Case {
        const char* what;
        Points points;
        std::vector<std::string> coefficients;
    } cases[] = {
        {"falling", Points{{"10", "4"}, {"5", "1"}, {"0", "0"}},
         {"4", "0.699999988", "0", "-0.00400000019", "1", "0.400000006", "0.0599999987", "0.00400000019"}},
        {"one point out of order", Points{{"0", "0"}, {"5", "1"}, {"4", "2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        EXPECT_EQ(StoreTable(c.points), Finish::Closed);
        // The streamed text is evaluated only when the check fails, and then there is at least one
        // box, so front() has something to return.
        EXPECT_TRUE(ui.boxes.empty()) << BoxTexts().front();
        std::vector<std::string> points;
        std::vector<std::string> coefficients;
        for (const Exchange& e : link.Writes()) {
            if (e.name == "uU.Pn") points.push_back(e.value);
            if (e.name == "uU.Kf") coefficients.push_back(e.value);
        }
        // In the order of the rows.
        std::vector<std::string> typed;
        for (const auto& p : c.points.inductances) typed.push_back(p->m_value);
        EXPECT_EQ(points, typed);
        // Four coefficients for each gap between neighbouring rows: three rows give 8.
        EXPECT_EQ(coefficients.size(), 4 * (typed.size() - 1));
        if (!c.coefficients.empty()) {
            EXPECT_EQ(coefficients, c.coefficients);
        }
    }
}

TEST_F(InductanceTest, AFailedWriteStopsTheFinishThere) {
    struct Case {
        const char* what;
        const char* failing;
        // Counts writes of the failing name alone, from one: 7 with uU.Kf is the seventh
        // coefficient, whatever number of points went before.
        int fromTime;
        const char* caption;
        // The failed write is recorded too, so the total includes it: three points and seven
        // coefficients make 10.
        std::size_t writes;
    } cases[] = {
        {"the second point", "uU.Pn", 2, "Ошибка записи параметра uU.Pn.", 2},
        {"the first point, answered undecodably", "uU.Pn", 1, "Ошибка записи параметра uU.Pn.", 1},
        {"the seventh coefficient", "uU.Kf", 7, "Ошибка записи параметра uU.Kf.", 3 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.Clear(true);
        ui.boxes.clear();
        link.Fail('w', c.failing, RecordingLink::kUndecodable, c.fromTime);
        Points points{{"0", "0"}, {"5", "1"}, {"10", "4"}};
        EXPECT_EQ(StoreTable(points), Finish::Stay);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, RecordingLink::kUndecodable);
        EXPECT_EQ(ui.boxes[0].caption, c.caption);
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
        EXPECT_EQ(link.Writes().size(), c.writes);
        // After a failed point or coefficient the store must not be sent, so a half-written table
        // is not confirmed.
        EXPECT_EQ(link.Count('w', "U.Apl"), 0);
    }

    // Here the points and coefficients go through and only the store is refused. The wizard stays
    // open, tells it in a box and does not read the status.
    link.Clear(true);
    ui.boxes.clear();
    link.Fail('w', "U.Apl", kRefused);
    Points points{{"0", "0"}, {"10", "5"}};
    EXPECT_EQ(StoreTable(points), Finish::Stay);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Юстировочные коэффициенты не сохранены в приборе: Прибор отверг запрос"});
    EXPECT_EQ(link.Count('r', "Rd.St"), 0);
}

}  // namespace
