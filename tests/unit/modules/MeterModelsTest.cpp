// The meter models: the instruction of each calibration step, the mode code, the step-done test of each
// class, the instructions QVM-02 builds from its calibration points (read once, missing, without a
// value), its status rows, and the apply command's number from the settings.
#include "LineFixture.h"
#include "ModuleDocument.h"
#include "devices/DeviceCommandWords.h"
#include "devices/modules/MeterModels.h"
#include "link/DeviceOperations.h"

namespace {

using namespace BaseDevice;

// The model edits the caller's string in place and returns a reference to it. The default text is
// a marker: if it comes back, the step left the string alone.
std::string StepText(CDeviceQVM& model, int step, std::string text = "как было") {
    std::string& result = model.GetCalibrationStepText(text, step);
    // Compares addresses, so returning a different string with the right words would still fail.
    EXPECT_EQ(&result, &text);
    return text;
}

// The three classes share their sentence frame and differ in the signals to set: voltage and
// current for QVM01, voltage alone for QVI10, current alone for QVM03. Step 1 has the introduction
// and its own verb forms, so it can't be built from the ending of steps 2 and 3.
TEST(MeterModels, FixedStepTexts) {
    CQVM01 qvm01;
    CQVI10 qvi10;
    CQVM03 qvm03;
    const std::string start = "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n";
    const std::string next = ";\r\n2. Нажмите на кнопку \"Далее\".";
    struct Case {
        const char* what;
        CDeviceQVM& model;
        int step;
        std::string text;
    } cases[] = {
        {"QVM01 1", qvm01, 1,
         start + "1. Установить на входе напряжение 300В и ток 5А;\r\n2. Нажать на кнопку \"Далее\"."},
        {"QVM01 2", qvm01, 2, "1. Установите на входе напряжение 30В и ток 0,02А" + next},
        {"QVM01 3", qvm01, 3, "1. Установите на входе напряжение 300В и ток 5А" + next},
        {"QVI10 1", qvi10, 1, start + "1. Установить на входе напряжение 300В;\r\n2. Нажать на кнопку \"Далее\"."},
        {"QVI10 2", qvi10, 2, "1. Установите на входе напряжение 30В" + next},
        {"QVI10 3", qvi10, 3, "1. Установите на входе напряжение 300В" + next},
        {"QVM03 1", qvm03, 1, start + "1. Установить на входе сигнал 5А;\r\n2. Нажать на кнопку \"Далее\"."},
        {"QVM03 2", qvm03, 2, "1. Установите на входе сигнал 0,02А" + next},
        {"QVM03 3", qvm03, 3, "1. Установите на входе сигнал 5А" + next},
        // A step the class does not know leaves the caller's text.
        {"QVM01 0", qvm01, 0, "как было"},
        {"QVM01 4", qvm01, 4, "как было"},
        {"QVI10 -1", qvi10, -1, "как было"},
        {"QVM03 21", qvm03, 21, "как было"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StepText(c.model, c.step), c.text);
    }
}

// The mode code and the number of steps are separate facts: QVM01 and QVM02 share code 256 but
// take three and four steps. The wizard is given that number together with the model.
TEST(MeterModels, CalibrationAnswers) {
    ScopedExchangeUi scoped;
    CQVM01 qvm01;
    CQVM02 qvm02;
    CQVI10 qvi10;
    CQVM03 qvm03;
    struct Case {
        const char* what;
        CDeviceQVM& model;
        int modeCode, steps;
    } cases[] = {
        {"QVM01", qvm01, 256, 3},
        {"QVM02", qvm02, 256, 4},
        {"QVI10", qvi10, 16, 3},
        {"QVM03", qvm03, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One recording interface serves all four models here, so the previous request has to go
        // before the next is compared.
        scoped.ui.wizards.clear();
        EXPECT_EQ(c.model.GetCalibrationModeCode(), c.modeCode);
        EXPECT_TRUE(c.model.CanCalibrate());
        EXPECT_TRUE(c.model.HasScannersTree());
        EXPECT_EQ(c.model.Calibrate(), UserInterface::kDialogNotShown);
        const UserInterface::WizardRequest asked{UserInterface::Wizard::Meter, &c.model, c.steps};
        EXPECT_EQ(scoped.ui.wizards, std::vector<UserInterface::WizardRequest>{asked});
        EXPECT_TRUE(scoped.ui.dialogs.empty());
        // Both the named delay parameter and the "0x" names count as network parameters, in any
        // letter case, but a shortened name does not.
        EXPECT_TRUE(c.model.IsNetworkParam("rs.dl"));
        EXPECT_TRUE(c.model.IsNetworkParam("0x0005"));
        EXPECT_FALSE(c.model.IsNetworkParam("Rs"));
        EXPECT_FALSE(c.model.IsRangeParam("Rs.dL"));
    }
}

// A step is done when its own bit is in the mode word, whatever else is set. The bits differ by
// class: steps 1 to 3 are 0x02, 0x04, 0x10 for QVM01 and 0x08, 0x04, 0x02 for QVI10 and QVM03,
// while QVM02 uses 0x40 and 0x80 for its steps 3 and 4. So 0xFD, which lacks just 0x02 in its
// byte, does not finish step 1 of QVM01.
TEST(MeterModels, StepDoneByTheModeWord) {
    const CQVM01 qvm01;
    const CQVM02 qvm02;
    const CQVI10 qvi10;
    const CQVM03 qvm03;
    struct Case {
        const CDeviceQVM& model;
        const char* what;
        int step;
        // Kept at full 32 bits: 0x80000002 still finishes step 3 of QVI10, so a high bit must not
        // disturb the test. Zero finishes that last step too, but no other step and no unknown
        // one.
        std::uint32_t word;
        bool done;
    } cases[] = {
        {qvm01, "QVM01", 1, 0x02, true},   {qvm01, "QVM01", 1, 0xFD, false}, {qvm01, "QVM01", 2, 0x04, true},
        {qvm01, "QVM01", 2, 0x02, false},  {qvm01, "QVM01", 3, 0x10, true},  {qvm01, "QVM01", 3, 0x02, false},
        {qvm01, "QVM01", 3, 0x00, false},  {qvm01, "QVM01", 4, 0xFF, false}, {qvm01, "QVM01", 0, 0xFF, false},
        {qvm02, "QVM02", 1, 0x02, true},   {qvm02, "QVM02", 2, 0x04, true},  {qvm02, "QVM02", 3, 0x40, true},
        {qvm02, "QVM02", 3, 0x10, false},  {qvm02, "QVM02", 4, 0x80, true},  {qvm02, "QVM02", 4, 0x7F, false},
        {qvm02, "QVM02", 4, 0x00, false},  {qvm02, "QVM02", 5, 0xFF, false},
        // QVI-10 and QVM-03: the last step is done with its bit, or when the device cleared its mode word.
        {qvi10, "QVI10", 1, 0x08, true},   {qvi10, "QVI10", 1, 0x02, false}, {qvi10, "QVI10", 2, 0x04, true},
        {qvi10, "QVI10", 2, 0x00, false},  {qvi10, "QVI10", 3, 0x02, true},  {qvi10, "QVI10", 3, 0x00, true},
        {qvi10, "QVI10", 3, 0xFD, false},  {qvi10, "QVI10", 3, 0x80000002u, true},
        {qvi10, "QVI10", 4, 0x00, false},  {qvm03, "QVM03", 1, 0x08, true},  {qvm03, "QVM03", 2, 0x0B, false},
        {qvm03, "QVM03", 3, 0x00, true},   {qvm03, "QVM03", 3, 0x12, true},  {qvm03, "QVM03", 3, 0x10, false},
        {qvm03, "QVM03", 0, 0x00, false},
    };
    for (const Case& c : cases) {
        // The step is written before the switch to hexadecimal, so only the word is shown in that
        // base.
        SCOPED_TRACE(testing::Message() << c.what << " step " << c.step << " word 0x" << std::hex << c.word);
        EXPECT_EQ(c.model.IsCalibrationStepDone(c.word, c.step), c.done);
    }
}

TEST(MeterModels, StatusRowsOfQvm02) {
    const CQVM02 qvm02;
    const char* const names[] = {"ошибка EEPROM",
                                 "ошибка связи с АЦП",
                                 "ошибка применения параметров",
                                 "<резерв>",
                                 "выход за границу диапазона фаза A",
                                 "выход за границу диапазона фаза B",
                                 "выход за границу диапазона фаза C"};
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(qvm02.GetStatusBitName(row), names[row]);
        // Row n tests bit n, the reserved row included. The first word has that bit alone and the
        // second has all the others, so a row that looked at a neighbour's bit would fail one of
        // the two.
        EXPECT_EQ(qvm02.GetStatusBitText(row, 1 << row), "1");
        EXPECT_EQ(qvm02.GetStatusBitText(row, ~(1 << row)), "0");
    }
    EXPECT_FALSE(qvm02.GetStatusBitName(7).has_value());
    // With -1 all bits are set, yet a row past the last must still give an empty text and not "1".
    EXPECT_EQ(qvm02.GetStatusBitText(7, -1), "");
    EXPECT_FALSE(CQVM01().GetStatusBitName(0).has_value());
}

// ---- the instructions of QVM-02 ----

const std::string kStart = "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n";
// QVM02 ends its first step with this too, unlike the fixed texts, whose first step has different
// wording.
const std::string kNext = ";\r\n2. Нажмите на кнопку \"Далее\".";

TEST(MeterModels, Qvm02InstructionsFromItsCalibrationPoints) {
    // The decimal comma of the locale must not reach the halved values of step 4.
    ScopedCommaLocale comma;
    ModuleDocument module("meter.tree", Make<CQVM02>());
    auto& qvm02 = module.ModelAs<CQVM02>();
    // The points are given as text beforehand, so the instructions need no device. Steps 1 and 3
    // use the upper pair and differ in cos(fi), step 2 uses the lower pair, and step 4 halves the
    // upper one: 220 and 5 become 110.000 and 2.500.
    module.Main("uk.hi")->m_value = "220";
    module.Main("ik.hi")->m_value = "5";
    module.Main("uk.lo")->m_value = "22.5";
    module.Main("ik.lo")->m_value = "0,5";
    struct Case {
        int step;
        std::string text;
    } cases[] = {
        {1, kStart + "1. Установите напряжение 220 В, ток 5 А, cos(fi) = 1" + kNext},
        // The values go in as they stand.
        {2, "1. Установите напряжение 22.5 В, ток 0,5 А, cos(fi) = 1" + kNext},
        {3, "1. Установите напряжение 220 В, ток 5 А, cos(fi) = 0.5" + kNext},
        {4, "1. Установите напряжение 110.000 В, ток 2.500 А, cos(fi) = 1" + kNext},
        {5, "как было"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(StepText(qvm02, c.step), c.text);
    }
    // The getters give the tree's own parameter, not a copy, so a value changed in the tree is
    // what the next instruction uses.
    EXPECT_EQ(qvm02.GetUpperVoltage(), module.Main("uk.hi"));
    EXPECT_EQ(qvm02.GetLowerCurrent(), module.Main("ik.lo"));
}

// A tree without the calibration points gives the texts without their values; a point without a value
// is never halved into a number.
TEST(MeterModels, Qvm02InstructionsWithoutValues) {
    ModuleDocument bare("input-module.tree", Make<CQVM02>());
    auto& withoutPoints = bare.ModelAs<CQVM02>();
    // With the parameters absent their places stay empty, which leaves two spaces in a row. Step 4
    // must do the same and not print half of nothing as 0.000.
    EXPECT_EQ(StepText(withoutPoints, 1), kStart + "1. Установите напряжение  В, ток  А, cos(fi) = 1" + kNext);
    EXPECT_EQ(StepText(withoutPoints, 4), "1. Установите напряжение  В, ток  А, cos(fi) = 1" + kNext);
    EXPECT_EQ(withoutPoints.GetUpperVoltage(), nullptr);

    // No line: the point stays without a value after its one read.
    ModuleDocument module("meter.tree", Make<CQVM02>());
    auto& qvm02 = module.ModelAs<CQVM02>();
    module.Main("ik.hi")->m_value = "5";
    // The two points are handled separately: the voltage keeps its "no data" text unhalved, while
    // the current is still halved from 5 to 2.500.
    EXPECT_EQ(StepText(qvm02, 4), "1. Установите напряжение Нет данных В, ток 2.500 А, cos(fi) = 1" + kNext);
    EXPECT_EQ(StepText(qvm02, 3), "1. Установите напряжение Нет данных В, ток 5 А, cos(fi) = 0.5" + kNext);
}

class MeterOnLine : public LineFixture {};

// Each point is read from the device the first time its text is asked, and never again. The points'
// names read as hexadecimal give register 0, where the device keeps 220.
TEST_F(MeterOnLine, Qvm02ReadsAnUnreadPointOnce) {
    ModuleDocument module("meter.tree", Make<CQVM02>());
    Attach(module.Doc().m_device);
    auto& qvm02 = module.ModelAs<CQVM02>();
    SetFloat(0, 220.0f);
    // The current already has a value, so just the voltage remains to be read, and the first
    // instruction must cost exactly one request.
    module.Main("ik.hi")->m_value = "5";

    // A value read from the device is shown with three decimals, while the "5" set by hand goes in
    // unchanged.
    EXPECT_EQ(StepText(qvm02, 1), kStart + "1. Установите напряжение 220.000 В, ток 5 А, cos(fi) = 1" + kNext);
    const auto requests = slave.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 3);
    EXPECT_EQ(requests[0].address, 0);
    // A float takes two 16-bit registers.
    EXPECT_EQ(requests[0].count, 2);

    // The device now holds another value, which makes a second read visible: step 4 must still
    // halve the 220 read earlier and give 110.000, not 50.000.
    SetFloat(0, 100.0f);
    EXPECT_EQ(StepText(qvm02, 4), "1. Установите напряжение 110.000 В, ток 2.500 А, cos(fi) = 1" + kNext);
    EXPECT_EQ(slave.RequestCount(), 1u);
    // The lower points are read when their step is asked.
    EXPECT_EQ(StepText(qvm02, 2), "1. Установите напряжение 100.000 В, ток 100.000 А, cos(fi) = 1" + kNext);
    // One read for the upper voltage and one for each of the two lower points. Both lower points
    // are read from register 0 and so show the new 100.
    EXPECT_EQ(slave.RequestCount(), 3u);
}

// ---- the apply command ----

TEST_F(MeterOnLine, ApplyCommandNumberFromTheSettings) {
    ModuleDocument module("meter.tree", Make<CQVM01>());
    Attach(module.Doc().m_device);
    auto& qvm01 = module.ModelAs<CQVM01>();

    // Not set: the user is told and there is nothing to send.
    EXPECT_EQ(qvm01.GetApplyCommandParameter(), nullptr);
    // Fatal, because the next line takes the first box.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("meter_apply_number"), std::string::npos);
    EXPECT_EQ(slave.RequestCount(), 0u);

    // The number is looked up at the time of the call, so the same model finds it now without
    // being made again.
    settings.store.Write(SettingsStore::Scope::User, DeviceCommandWords::kMeterApplyNumberName, "150");
    Parameter* apply = qvm01.GetApplyCommandParameter();
    ASSERT_NE(apply, nullptr);
    // Still the one box from the failed call: a number that is set gives no message.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(apply->m_name, "APLY");
    EXPECT_EQ(apply->m_type, "int");
    EXPECT_EQ(apply->m_value, "150");
    // The model's one apply parameter, its number set again at every call.
    apply->m_value = "7";
    // The same pointer comes back, so the caller doesn't own it, and a value changed between calls
    // is overwritten: "7" becomes "150" again.
    EXPECT_EQ(qvm01.GetApplyCommandParameter(), apply);
    EXPECT_EQ(apply->m_value, "150");
    EXPECT_EQ(qvm01.GetApplyParameter(), apply);
    // "APLY" read as hexadecimal is register 0x000A.
    ASSERT_EQ(WriteParameterToDevice(apply, 1), 0);
    // Looks at the device's register itself, to show that the number from the settings arrived
    // there as the integer 150.
    EXPECT_EQ(slave.Get(0x000A, 1), std::vector<std::uint16_t>{150});
}

}  // namespace
