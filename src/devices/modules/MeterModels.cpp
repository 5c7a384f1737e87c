#include "MeterModels.h"

#include "StatusBitRows.h"
#include "devices/DeviceCommandWords.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <array>

namespace BaseDevice {

// No creation function, because the class leaves GetCalibrationStepText pure virtual and cannot be
// instantiated.
const DeviceClass CDeviceQVM::classCDeviceQVM{"CDeviceQVM", &CBaseDevice::classCBaseDevice, nullptr};
const DeviceClass CQVM01::classCQVM01{"CQVM01", &CDeviceQVM::classCDeviceQVM, &CreateWithoutDocument<CQVM01>};
const DeviceClass CQVM02::classCQVM02{"CQVM02", &CDeviceQVM::classCDeviceQVM, &CreateWithoutDocument<CQVM02>};
// An input module by name, but its record places it in the meter family, so a kind test for
// CDeviceQVM holds for it.
const DeviceClass CQVI10::classCQVI10{"CQVI10", &CDeviceQVM::classCDeviceQVM, &CreateWithoutDocument<CQVI10>};
const DeviceClass CQVM03::classCQVM03{"CQVM03", &CDeviceQVM::classCDeviceQVM, &CreateWithoutDocument<CQVM03>};

namespace {

using StepTexts = std::array<const char*, 3>;

// The entries stand in step order: upper point, lower point, upper point again. Reordering them
// would separate the instructions from the bits tested in IsCalibrationStepDone.
constexpr StepTexts kQvm01Steps = {
    "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n1. Установить на входе напряжение "
    "300В и ток 5А;\r\n2. Нажать на кнопку \"Далее\".",
    "1. Установите на входе напряжение 30В и ток 0,02А;\r\n2. Нажмите на кнопку \"Далее\".",
    "1. Установите на входе напряжение 300В и ток 5А;\r\n2. Нажмите на кнопку \"Далее\".",
};

constexpr StepTexts kQvi10Steps = {
    "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n1. Установить на входе напряжение "
    "300В;\r\n2. Нажать на кнопку \"Далее\".",
    "1. Установите на входе напряжение 30В;\r\n2. Нажмите на кнопку \"Далее\".",
    "1. Установите на входе напряжение 300В;\r\n2. Нажмите на кнопку \"Далее\".",
};

constexpr StepTexts kQvm03Steps = {
    "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n1. Установить на входе сигнал "
    "5А;\r\n2. Нажать на кнопку \"Далее\".",
    "1. Установите на входе сигнал 0,02А;\r\n2. Нажмите на кнопку \"Далее\".",
    "1. Установите на входе сигнал 5А;\r\n2. Нажмите на кнопку \"Далее\".",
};

constexpr const char* kStartText = "Для начала процесса калибровки следует выполнить следующие действия:\r\n\r\n";
constexpr const char* kSetVoltage = "1. Установите напряжение ";
// Begins with the semicolon that closes item 1, so the text before it must end without
// punctuation.
constexpr const char* kNextButton = ";\r\n2. Нажмите на кнопку \"Далее\".";

// The reserved row keeps row i on bit i; without it the three range rows would each move up by
// one. The texts "1" and "0" show the bare bit.
constexpr StatusBitRow kQvm02Rows[] = {
    {"ошибка EEPROM", 0x01, "1", "0"},
    {"ошибка связи с АЦП", 0x02, "1", "0"},
    {"ошибка применения параметров", 0x04, "1", "0"},
    {"<резерв>", 0x08, "1", "0"},
    {"выход за границу диапазона фаза A", 0x10, "1", "0"},
    {"выход за границу диапазона фаза B", 0x20, "1", "0"},
    {"выход за границу диапазона фаза C", 0x40, "1", "0"},
};

std::string& FixedStepText(const StepTexts& texts, std::string& text, int step) {
    // The range is checked while the step is still signed; step 0 would otherwise wrap to a huge
    // index. Step 1 takes entry 0, and with three texts step 4 changes nothing.
    if (step >= 1 && step <= static_cast<int>(texts.size())) text = texts[static_cast<std::size_t>(step - 1)];
    return text;
}

// The bit of the mode word that marks each step done, from step 1 on.
template <std::size_t N>
bool StepBitSet(const std::array<std::uint32_t, N>& bits, std::uint32_t modeWord, int step) {
    // The range tests come first so that the array is not indexed for a step it does not hold.
    return step >= 1 && step <= static_cast<int>(N) && (modeWord & bits[static_cast<std::size_t>(step - 1)]) != 0;
}

// QVI-10 and QVM-03 clear their mode word when the last step is done.
bool VoltageOrCurrentStepDone(std::uint32_t modeWord, int step) {
    // Only the last step may read zero as done; for steps 1 and 2 a zero word still means not
    // done.
    if (step == 3 && modeWord == 0) return true;
    // The bits run downwards here: a mode word of 0x0C reports steps 1 and 2 as done, but not step
    // 3.
    return StepBitSet(std::array<std::uint32_t, 3>{0x08, 0x04, 0x02}, modeWord, step);
}

// A calibration point as the instruction shows it: its value text; nothing while the tree lacks it.
std::string PointText(const Parameter* point) { return point ? point->m_value : std::string(); }

// Half a calibration point; a point without a value stays "Нет данных", never a number.
std::string HalfPointText(const Parameter* point) {
    if (!point) return {};
    if (point->m_value == Resources::String(kStringNoData)) return point->m_value;
    const auto value = static_cast<float>(Text::LeadingDouble(point->m_value));
    return Text::Format("%.3f", static_cast<double>(value) * 0.5);
}

}  // namespace

// ---- the meter family ----

Parameter* CDeviceQVM::GetApplyCommandParameter() {
    // Checked before anything is created, so a missing number leaves the stored parameter
    // untouched.
    const auto number = DeviceCommandWords::RequireMeterApplyNumber();
    if (!number) return nullptr;
    // Made on the first call and reused later. The model keeps ownership, so callers must not
    // delete the returned pointer.
    if (!m_applyParameter) {
        m_applyParameter = std::make_unique<Parameter>("APLY");
        m_applyParameter->m_type = "int";
    }
    // Written on each call, so a changed number in the settings takes effect although the
    // parameter is reused.
    m_applyParameter->m_value = Text::Format("%u", unsigned{*number});
    return m_applyParameter.get();
}

int CDeviceQVM::OpenMeterWizard(int steps) {
    return AppContext::Instance().Ui().OpenWizard({UserInterface::Wizard::Meter, this, steps});
}

// ---- QVM-01 ----

std::string& CQVM01::GetCalibrationStepText(std::string& text, int step) {
    return FixedStepText(kQvm01Steps, text, step);
}

bool CQVM01::IsCalibrationStepDone(std::uint32_t modeWord, int step) const {
    // A mode word of 0x06 reports steps 1 and 2 as done; step 3 also needs 0x10.
    return StepBitSet(std::array<std::uint32_t, 3>{0x02, 0x04, 0x10}, modeWord, step);
}

// ---- QVM-02 ----

std::string& CQVM02::GetCalibrationStepText(std::string& text, int step) {
    // Steps 1 and 3 use the same upper point and differ in cos(fi), 1 against 0.5; step 2 uses the
    // lower point and step 4 half the upper one. Building a text can cause a read from the device,
    // since the getters fetch points that have no value yet.
    switch (step) {
    case 1:
        text = std::string(kStartText) + kSetVoltage + PointText(GetUpperVoltage()) + " В, ток " +
               PointText(GetUpperCurrent()) + " А, cos(fi) = 1" + kNextButton;
        break;
    case 2:
        text = std::string(kSetVoltage) + PointText(GetLowerVoltage()) + " В, ток " + PointText(GetLowerCurrent()) +
               " А, cos(fi) = 1" + kNextButton;
        break;
    case 3:
        text = std::string(kSetVoltage) + PointText(GetUpperVoltage()) + " В, ток " + PointText(GetUpperCurrent()) +
               " А, cos(fi) = 0.5" + kNextButton;
        break;
    case 4:
        // With "220" and "5" as the upper point, the text asks for 110.000 В and 2.500 А.
        text = std::string(kSetVoltage) + HalfPointText(GetUpperVoltage()) + " В, ток " +
               HalfPointText(GetUpperCurrent()) + " А, cos(fi) = 1" + kNextButton;
        break;
    default: break;
    }
    return text;
}

bool CQVM02::IsCalibrationStepDone(std::uint32_t modeWord, int step) const {
    // A mode word of 0x46 reports steps 1 to 3 as done; step 4 waits for 0x80.
    return StepBitSet(std::array<std::uint32_t, 4>{0x02, 0x04, 0x40, 0x80}, modeWord, step);
}

std::optional<std::string> CQVM02::GetStatusBitName(int row) const { return StatusBitName(kQvm02Rows, row); }

std::string CQVM02::GetStatusBitText(int row, int status) const { return StatusBitText(kQvm02Rows, row, status); }

// ---- QVI-10, QVM-03 ----

std::string& CQVI10::GetCalibrationStepText(std::string& text, int step) {
    return FixedStepText(kQvi10Steps, text, step);
}

bool CQVI10::IsCalibrationStepDone(std::uint32_t modeWord, int step) const {
    return VoltageOrCurrentStepDone(modeWord, step);
}

std::string& CQVM03::GetCalibrationStepText(std::string& text, int step) {
    return FixedStepText(kQvm03Steps, text, step);
}

bool CQVM03::IsCalibrationStepDone(std::uint32_t modeWord, int step) const {
    return VoltageOrCurrentStepDone(modeWord, step);
}

}  // namespace BaseDevice
