// The meter wizard's work against a scripted link: the mode code each model writes (and a write the device
// refuses), and what each model makes of a polled mode word: done, failed (bit 0, which wins) or nothing.
#include "ScriptedLink.h"
#include "calibration/meter/MeterCalibration.h"
#include "calibration/wizard/PollingReader.h"
#include "devices/modules/MeterModels.h"

#include <gtest/gtest.h>

namespace {

using Answer = CalibrationQVM::MeterCalibration::Answer;
using Exchange = ScriptedLink::Exchange;

// The defaults describe a successful read of the polled word; a result other than 0 marks a failed
// read, whatever text the value holds.
Wizard::Reading ModeReading(const char* value, int result = 0, const char* name = "Mode") {
    Wizard::Reading reading;
    reading.name = name;
    reading.value = value;
    reading.result = result;
    return reading;
}

TEST(MeterCalibration, EachModelWritesItsModeCode) {
    BaseDevice::CQVM01 qvm01;
    BaseDevice::CQVM02 qvm02;
    BaseDevice::CQVI10 qvi10;
    BaseDevice::CQVM03 qvm03;
    // The model is held by reference, so each case works with the derived object and its own mode
    // code; a copy into the base type would lose it.
    struct Case {
        BaseDevice::CDeviceQVM& model;
        const char* code;
    } cases[] = {{qvm01, "256"}, {qvm02, "256"}, {qvi10, "16"}, {qvm03, "16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptedLink link;
        CalibrationQVM::MeterCalibration meter(link, c.model);
        EXPECT_EQ(meter.WriteModeCode(), std::nullopt);
        // The whole list is compared: one write of the parameter Mode as an int and nothing else,
        // with no read after it.
        EXPECT_EQ(link.Exchanges(), (std::vector<Exchange>{{'w', "Mode", "int", c.code, 1}}));
        // The polled mode word is the parameter written.
        EXPECT_EQ(meter.ModeParameter().m_value, c.code);
    }
}

TEST(MeterCalibration, AModeCodeTheDeviceRefusedIsAFailureAtOnce) {
    BaseDevice::CQVM01 model;
    ScriptedLink link;
    // Must be set before the write. The link's error text then follows the wizard's own line in
    // the returned message, while a success returns nullopt.
    link.Fail('w', "Mode");
    CalibrationQVM::MeterCalibration meter(link, model);
    EXPECT_EQ(meter.WriteModeCode(),
              std::string("Не удалось записать значение в параметр Mode.\r\n") + ScriptedLink::kTimeoutText);
}

TEST(MeterCalibration, TheModeWordTellsTheStep) {
    BaseDevice::CQVM01 qvm01;
    BaseDevice::CQVM02 qvm02;
    BaseDevice::CQVI10 qvi10;
    ScriptedLink link;
    // Each step has its own bit and the other bits are ignored: on QVM-01, 2 ends step 1 but means
    // nothing on step 2. The value 3 holds both bit 0 and step 1's bit, and the failure wins. 256
    // has neither, so the code just written is not mistaken for an answer. Zero ends only the last
    // step of QVI-10, and a failed read is dropped before its bits are looked at.
    struct Case {
        const char* what;
        BaseDevice::CDeviceQVM& model;
        int step;
        Wizard::Reading reading;
        Answer answer;
    } cases[] = {
        {"QVM-01 step 1 done", qvm01, 1, ModeReading("2"), Answer::StepDone},
        {"step 1's bit on step 2", qvm01, 2, ModeReading("2"), Answer::None},
        {"step 2 done", qvm01, 2, ModeReading("4"), Answer::StepDone},
        {"step 3 done", qvm01, 3, ModeReading("16"), Answer::StepDone},
        {"read as %i: hexadecimal", qvm01, 3, ModeReading("0x10"), Answer::StepDone},
        {"read as %i: octal", qvm01, 2, ModeReading("04"), Answer::StepDone},
        {"bit 0 is a failure", qvm01, 2, ModeReading("1"), Answer::Failed},
        {"bit 0 wins over done", qvm01, 1, ModeReading("3"), Answer::Failed},
        {"the mode code itself is nothing", qvm01, 1, ModeReading("256"), Answer::None},
        {"the name without regard to case", qvm01, 1, ModeReading("2", 0, "MODE"), Answer::StepDone},
        {"another parameter", qvm01, 1, ModeReading("2", 0, "Stat"), Answer::None},
        {"no number", qvm01, 1, ModeReading("Нет данных"), Answer::None},
        {"a failed read says nothing", qvm01, 1, ModeReading("2", 2), Answer::None},
        {"nor does its bit 0", qvm01, 1, ModeReading("1", 2), Answer::None},
        {"QVM-02 step 3", qvm02, 3, ModeReading("64"), Answer::StepDone},
        {"QVM-02 step 4", qvm02, 4, ModeReading("128"), Answer::StepDone},
        {"QVI-10 step 1", qvi10, 1, ModeReading("8"), Answer::StepDone},
        {"QVI-10 last step: the word cleared", qvi10, 3, ModeReading("0"), Answer::StepDone},
        {"QVI-10 first step: a cleared word is nothing", qvi10, 1, ModeReading("0"), Answer::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so the verdict rests only on the reading and the step passed
        // in.
        CalibrationQVM::MeterCalibration meter(link, c.model);
        EXPECT_EQ(meter.Judge(c.reading, c.step), c.answer);
    }
    // Judging a reading sends nothing itself; one link serves all the cases, so this covers every
    // one of them.
    EXPECT_TRUE(link.Exchanges().empty());
}

TEST(MeterCalibration, StepTextsAreTheModels) {
    BaseDevice::CQVM01 model;
    ScriptedLink link;
    CalibrationQVM::MeterCalibration meter(link, model);
    std::string expected;
    // The wizard adds nothing to the model's text. A step outside the model's range, such as 5,
    // gives an empty string.
    EXPECT_EQ(meter.StepText(2), model.GetCalibrationStepText(expected, 2));
    EXPECT_EQ(meter.StepText(5), "");
    EXPECT_EQ(CalibrationQVM::MeterCalibration::FailureMessage(),
              "Произошла ошибка при юстировке. Попробуйте повторить калибровку позднее.");
}

}  // namespace
