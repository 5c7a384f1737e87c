/*
 * Decides whether a chosen calibration may start and puts the sensor code into the module.
 * ModeChoice::Continue checks the type, the stored access code, the typed code and the sensor in
 * that order and stops at the first that fails, so the module is written to only after these
 * checks. Its result tells the dialog to stay, cancel or run. StoredAccessCode supplies the
 * expected code from the settings or a built-in default, and NotesFor picks the texts shown around
 * the run.
 */
#include "InputCalibrationChoice.h"

#include "InputCalibrationTables.h"
#include "devices/BaseDevice.h"
#include "devices/modules/InputModules.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "model/SettingsStore.h"
#include "model/Text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// Wrong codes in a row, counted across dialogs: closing and reopening one does not clear it. A
// right code sets it back to 0, and so does the wrong code that closes the dialog.
int g_wrongCodeCount = 0;

namespace InputCalibration {

namespace {

constexpr const char* kChooseType = "Выберите тип юстировки для прохода в следующее меню.";
constexpr const char* kErrorCaption = "Ошибка";
constexpr const char* kWrongCode = "Неправильно введен код";
// The placeholders are filled in this order: the type number, the setting's name, the refused
// text.
constexpr const char* kBadCode =
    "Код доступа юстировки \"тип %i\" (значение %s в ZEF.conf) - не число из одной, двух или трех десятичных "
    "цифр: \"%s\".\nЮстировка невозможна.";
constexpr const char* kRepeatWrite =
    "\nДля повтора предыдущей команды нажмите кнопку Да, или можете выйти из процесса юстирвки.";
constexpr const char* kWriteFailedCaption = "Ошибка обмена с прибором (запись)";
constexpr const char* kNothingReadBack = "Прибор не вернул код датчика (in-t)";

constexpr const char* kQvi01Before = "Для начала юстировки нажмите кнопку \"OK\".";
constexpr const char* kQvi01AfterShort = "Выключите питание прибора на несколько секунд.";
constexpr const char* kQvi01AfterLong =
    "Выключите питание прибора и подождите 10 секунд.\nЗатем установите на лицевой панели прибора %s переключатель "
    "\"3\" в положение \"OFF\" и закройте заглушку (подробнее см. руководство по эксплуатации прибора).";
constexpr const char* kQvi04Before =
    "Выполните подготовительные функции, связанные с предстоящей записью коэффициентов юстировки в "
    "энергонезависимую память прибора. Если вы не выполните эти указания, процесс юстировки будет проходить обычным "
    "образом, но его результаты не будут зафиксированы.\nДля записи коэффициентов юстировки в энергонезависимую "
    "память модуля %s выключите питание, откройте заглушку на передней панели прибора и установите переключатель "
    "\"3\" в положение \"ON\" (подробнее см. инструкцию к прибору).";
constexpr const char* kQvi04After =
    "Установите на лицевой панели прибора %s переключатель \"3\" в положение \"OFF\" и закройте заглушку (подробнее "
    "см. руководство по эксплуатации прибора).";

constexpr const char* kSensorCodeCommand = "in-t";

UserInterface& Ui() { return AppContext::Instance().Ui(); }

// A decimal number of digits only, however many; nothing for any other text.
std::optional<std::string> DecimalDigits(const std::string& text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros do not change the number.
    const auto first = text.find_first_not_of('0');
    // The result stays text, because a typed code may have more digits than an integer can hold.
    // "007" becomes "7" and "000" becomes "0".
    return first == std::string::npos ? std::string("0") : text.substr(first);
}

struct AccessCodeSetting {
    const char* name;
    const char* byDefault;  // what the setting holds while ZEF.conf has no value of it
};
// Indexed by calibration type, with an empty row for type 0, so the rows have to follow the type
// numbers. A kTypeCount beyond the rows listed would leave null pointers in the rest.
constexpr AccessCodeSetting kAccessCodes[kTypeCount] = {{"", ""},
                                                        {"input_calibration_code_1", "109"},
                                                        {"input_calibration_code_2", "113"},
                                                        {"input_calibration_code_3", "121"},
                                                        {"input_calibration_code_4", "119"}};
constexpr std::size_t kMaxCodeDigits = 3;

}  // namespace

const char* AccessCodeSettingName(int type) {
    return type > NotChosen && type < kTypeCount ? kAccessCodes[type].name : "";
}

AccessCodeSettingValue StoredAccessCode(int type) {
    if (type <= NotChosen || type >= kTypeCount) return {};
    const auto stored = AppContext::Instance().Settings().Read(SettingsStore::Scope::User, kAccessCodes[type].name);
    // Only a missing value falls back to the default. A stored blank one is refused below, since
    // it holds no digits.
    if (!stored) return {kAccessCodes[type].byDefault, {}};
    const std::string code = Text::Trim(*stored);
    // The length includes leading zeros: "0007" is refused although its number is 7. The refused
    // text goes back untrimmed, so the message shows it as it is stored.
    if (code.size() > kMaxCodeDigits || !DecimalDigits(code)) return {std::nullopt, *stored};
    return {code, {}};
}

RunNotes NotesFor(const DeviceModelHooks* model, int deviceType, int calibrationType) {
    // A null model, or one that is no CBaseDevice, makes the cast null, and the function then ends
    // with two empty notes.
    const auto* device = dynamic_cast<const BaseDevice::CBaseDevice*>(model);
    const std::string name = DeviceTypeDisplayName(deviceType);
    if (device && device->IsKindOf(BaseDevice::CQVI01::classCQVI01)) {
        const bool shortPause = calibrationType == ColdJunction || calibrationType == ValvePosition;
        return {kQvi01Before, shortPause ? kQvi01AfterShort : Text::Format(kQvi01AfterLong, name.c_str())};
    }
    if (device && device->IsKindOf(BaseDevice::CQVI04::classCQVI04))
        return {Text::Format(kQvi04Before, name.c_str()), Text::Format(kQvi04After, name.c_str())};
    return {};
}

Choice ModeChoice::Continue(int type, int sensor, int input, const std::string& typedCode) {
    if (type <= NotChosen || type >= kTypeCount) {
        Ui().MessageBox(kChooseType, kErrorCaption, Mb::Ok);
        return Choice::Stay();
    }
    const AccessCodeSettingValue setting = StoredAccessCode(type);
    if (!setting.code) {
        Ui().MessageBox(Text::Format(kBadCode, type, AccessCodeSettingName(type), setting.refused.c_str()), kErrorCaption,
                        Mb::IconStop);
        return Choice::Stay();
    }
    // The stored code is known to hold digits by now. An empty or non-numeric typed text gives
    // nothing in the comparison below and so counts as wrong.
    const auto& code = setting.code;
    // The whole number counts: a code that agrees with the right one only in its lowest byte is wrong.
    if (DecimalDigits(typedCode) != DecimalDigits(*code)) {
        Ui().MessageBox(kWrongCode, kErrorCaption, Mb::Ok);
        // With a limit of 3, say, the first two wrong codes leave remainders 1 and 2 and the
        // dialog stays; the third gives 0 and closes it.
        if (++g_wrongCodeCount % kWrongCodesBeforeClosing != 0) return Choice::Stay();
        g_wrongCodeCount = 0;
        return Choice::Cancel();
    }
    g_wrongCodeCount = 0;

    const auto sensors = Sensors(type);
    const bool sensorChosen = sensor >= 0 && sensor < static_cast<int>(sensors.size());
    Choice run{Choice::Next::Run, type, InstructionText(0), input};
    switch (type) {
        case Characteristic:
        case ColdJunction:
            // The count of wrong codes is already cleared here; a missing sensor just leaves the
            // dialog open, without a message.
            if (!sensorChosen) return Choice::Stay();
            // False means that the engineer declined to repeat a failed exchange; the dialog then
            // closes without a run.
            if (!WriteSensorCode(sensors[sensor].code, 0)) return Choice::Cancel();
            if (type == Characteristic) run.instruction = InstructionText(InstructionOfCode(sensors[sensor].code));
            break;
        case ValvePosition:
            if (!sensorChosen || input < 0 || input >= kInputCount) return Choice::Stay();
            if (!WriteSensorCode(sensors[sensor].code, input)) return Choice::Cancel();
            break;
        // The remaining type needs no sensor code, so its run starts without a write.
        default: break;
    }
    return run;
}

bool ModeChoice::WriteSensorCode(int code, int input) {
    const std::uint16_t id = CommandId(kSensorCodeCommand);
    // The low byte of the sensor code, a zero, and the input, which the caller passes as 0 for
    // types without inputs.
    const std::uint8_t data[] = {static_cast<std::uint8_t>(code), 0, static_cast<std::uint8_t>(input)};
    while (true) {
        // Declared inside the loop, so a repeated attempt starts without the answer or error of
        // the one before.
        std::vector<std::uint8_t> answer;
        std::string error;
        // The module listens in one protocol at a time: the read-back goes the way the write went.
        if (m_link.Exchange(false, id, data, answer, error) && m_link.Exchange(true, id, {}, answer, error)) {
            if (!answer.empty()) return true;
            error = kNothingReadBack;
        }
        // There is no limit on repeats: the loop ends with an answer from the module or with any
        // reply but Yes.
        if (Ui().MessageBox(error + kRepeatWrite, kWriteFailedCaption, Mb::YesNo) != Mb::IdYes) return false;
    }
}

}  // namespace InputCalibration
