/*
 * Implements the input-module models on a few shared helpers. The inputs grid is filled from the
 * model's input parameters, and the indicators then copy their values from the grid's rows.
 * Calibration opens a dialog or a wizard, and status texts come from constant bit tables. A
 * factory reset sends the device a command and, if no write fails, offers to read everything
 * again.
 */
#include "InputModules.h"

#include "StatusBitRows.h"
#include "devices/ModelSupport.h"
#include "link/DeviceOperations.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace BaseDevice {

// Kind tests compare records by address, so each class needs exactly one. Its creation function
// default-constructs the model, which leaves the document null.
const DeviceClass CQVI01::classCQVI01{"CQVI01", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI01>};
const DeviceClass CQVI03::classCQVI03{"CQVI03", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI03>};
const DeviceClass CQVI04::classCQVI04{"CQVI04", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI04>};
const DeviceClass CQVI06::classCQVI06{"CQVI06", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI06>};
const DeviceClass CQVI08::classCQVI08{"CQVI08", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI08>};
const DeviceClass CQVI09::classCQVI09{"CQVI09", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI09>};
const DeviceClass CQVI11::classCQVI11{"CQVI11", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVI11>};

namespace {

constexpr int kStringInputsTitle = 32823;
constexpr int kStringTareWeight = 288;
// The "Режимы программы" pop-up of the main menu, its "Калибровка" item, and the tare-weight command.
constexpr int kModesPopup = 3;
constexpr int kCalibrateCommand = 32824;
constexpr int kTareWeightCommand = 111;

UserInterface& Ui() { return AppContext::Instance().Ui(); }

// The inputs table of the modules whose indicators show the input values: the value and a label column,
// each cell read-only with the input's parameter as object.
void FillInputValues(IoStateTable& grid, const std::vector<std::pair<int, Parameter*>>& inputs, int valueWidth,
                     const char* labelTitle, int labelWidth, const char* rowLabel) {
    // Each pair must hold a non-null parameter, as it is dereferenced unchecked. The grid receives
    // the plain pointer and no ownership.
    grid.SetFullRowSelectAndInfoTips();
    grid.AddColumn("Значение", valueWidth);
    grid.AddColumn(labelTitle, labelWidth);
    const std::string& noData = Resources::String(kStringNoData);
    for (const auto& [index, p] : inputs) {
        // An input not yet read holds the "no data" text and is shown as 0; the parameter itself
        // keeps that text.
        const int row = grid.AddRow(index, p->m_value == noData ? "0" : p->m_value);
        grid.SetRowObject(row, p, IoStateTable::CellReadOnly);
        // Indices count from 0 and labels from 1: index 0 with "Вход №" gives "Вход №1".
        grid.SetCell(row, 1, Text::Format("%s%i", rowLabel, index + 1), IoStateTable::CellReadOnly);
    }
    grid.SetColumnWidth(0, valueWidth);
    grid.SetColumnWidth(1, labelWidth);
}

// Each indicator takes the value of its input row, except while that value is being edited.
void ShowInputValues(const CBaseDevice& model, IoStateIndicators& window) {
    if (!model.HasInputs()) return;
    // The two counts may differ: with 8 rows and 4 indicators only the first 4 rows are shown.
    const int rows = std::min(window.InputRowCount(), window.IndicatorCount());
    for (int i = 0; i < rows; ++i) {
        const Parameter* p = window.InputRowParameter(i);
        // An indicator that already shows the value is skipped, so a periodic refresh redraws only
        // what has changed.
        if (!p || p->m_changed || window.IndicatorText(i) == p->m_value) continue;
        window.SetIndicatorText(i, p->m_value);
        window.RedrawIndicator(i);
    }
}

// The device's reset command, a command without data; indexed, it is sent once for each channel. The
// first real failure ends it; after the last write the user may read the new values.
void ResetByCommand(int channels) {
    // One local parameter serves every send; only its index changes between them. Being of type
    // "void", it carries no value.
    Parameter command("S.Def");
    command.m_value.clear();
    command.m_type = "void";
    // A device with one channel gets the command without an index; with four channels the indices
    // run from 0 to 3.
    command.m_indexed = channels > 1 ? 1 : 0;
    for (int channel = 0; channel < channels; ++channel) {
        command.m_linearIndex = channel;
        // An answer that merely failed to decode does not count as a failure, so the loop goes on
        // to the next channel. A real failure at index 2 leaves channels 0 and 1 already reset,
        // and the question about reading is not asked.
        if (WriteFailed(command, WriteParameterToDevice(&command, 1))) {
            Ui().MessageBox(command.m_errorText, Resources::String(kStringResetFailedCaption), Mb::IconWarning);
            return;
        }
    }
    AskToReadAll(kStringResetDone, Mb::IconQuestion);
}

// Row numbers are not bit numbers here: mask 0x10 has no row, so row 4 tests 0x20. Look the mask
// up in the table; do not shift by the row.
constexpr StatusBitRow kQvi06Rows[] = {
    {"Состояние последнего измерения", 0x01, "значение измерения неверно", "измерение успешно"},
    {"Готовность данных", 0x02, "данные не готовы", "данные готовы"},
    {"Измеренное значение слишком велико", 0x04, "значение слишком велико", "значение допустимо"},
    {"Измеренное значение слишком мало", 0x08, "значение слишком мало", "значение допустимо"},
    {"Состояние перемычки сетевых настроек", 0x20, "установлена", "не установлена"},
    {"Срабатывание компаратора аварийной сигнализации", 0x40, "срабатывание", "нет срабатывания"},
    {"Ошибка калибровки", 0x80, "ошибка", "нет ошибки"},
};

// Masks 0x02 and 0x10 have no row, so row 1 tests 0x04.
constexpr StatusBitRow kQvi09Rows[] = {
    {"Состояние перемычки сетевых настроек", 0x01, "установлена", "не установлена"},
    {"Состояние  датчика температуры", 0x04, "отказ", "норма"},
    {"Ошибка юстировки", 0x08, "ошибка", "нет ошибки"},
    {"Статус измерения канала pH", 0x20, "значение не корректно", "значение корректно"},
};

// The same bit means different things in the two QVI-11/12 tables: 0x04 is the adjustment error
// here, but the sensor of channel 2 in the table for four channels. The table must therefore match
// the model's channel count.
constexpr StatusBitRow kQvi11OneChannelRows[] = {
    {"Состояние перемычки сетевых настроек", 0x01, "установлена", "не установлена"},
    {"Состояние датчика канала", 0x02, "отказ", "норма"},
    {"Ошибка юстировки в канале", 0x04, "ошибка", "нет ошибки"},
};

// Row i shows bit i of the status word.
constexpr StatusBitRow kQvi11FourChannelRows[] = {
    {"Состояние перемычки сетевых настроек", 0x001, "установлена", "не установлена"},
    {"Состояние датчика 1 канала", 0x002, "отказ", "норма"},
    {"Состояние датчика 2 канала", 0x004, "отказ", "норма"},
    {"Состояние датчика 3 канала", 0x008, "отказ", "норма"},
    {"Состояние датчика 4 канала", 0x010, "отказ", "норма"},
    {"Ошибка юстировки в 1 канале", 0x020, "ошибка", "нет ошибки"},
    {"Ошибка юстировки во 2 канале", 0x040, "ошибка", "нет ошибки"},
    {"Ошибка юстировки в 3 канале", 0x080, "ошибка", "нет ошибки"},
    {"Ошибка юстировки в 4 канале", 0x100, "ошибка", "нет ошибки"},
};

}  // namespace

// ---- QVI-01 ----

std::string CQVI01::GetStateWindowTitle() const { return Resources::String(kStringInputsTitle); }

void CQVI01::FillInputsTable(IoStateTable& grid) {
    // Two units of the client width are left free and the rest is halved: a width of 202 gives two
    // columns of 100.
    const int width = (grid.ClientWidth() - 2) / 2;
    FillInputValues(grid, InputInstances(), width, "Входы", width, "Вход №");
}

void CQVI01::RefreshInputIndicators(IoStateIndicators& window) { ShowInputValues(*this, window); }

int CQVI01::Calibrate() { return Ui().OpenDialog(kInputCalibrationDialog); }

// One decimal place: 12.34 becomes "12.3".
std::string CQVI01::FormatValue(float value) const { return Text::Format("%.1f", static_cast<double>(value)); }

// ---- QVI-02, QVI-05, QVI-07 ----

std::string CQVI02::GetStateWindowTitle() const { return Resources::String(kStringInputsTitle); }
std::string CQVI05::GetStateWindowTitle() const { return Resources::String(kStringInputsTitle); }
std::string CQVI07::GetStateWindowTitle() const { return Resources::String(kStringInputsTitle); }

// ---- QVI-03 ----

int CQVI03::Calibrate() { return Ui().OpenWizard({UserInterface::Wizard::OffsetSlope, this}); }

// ---- QVI-04 ----

void CQVI04::FillInputsTable(IoStateTable& grid) {
    // Multiplying before dividing matters in integer arithmetic, where 3 / 5 alone would be 0. A
    // client width of 202 gives 200, split into 120 for the value and 80 for the label; rounding
    // down keeps the sum within the width.
    const int client = grid.ClientWidth() - 2;
    FillInputValues(grid, InputInstances(), client * 3 / 5, "Счетчики", client * 2 / 5, "Измеритель ");
}

void CQVI04::RefreshInputIndicators(IoStateIndicators& window) { ShowInputValues(*this, window); }

// Opens the same dialog as QVI-01, whereas the wizard-based models also hand themselves over as
// the object to calibrate.
int CQVI04::Calibrate() { return Ui().OpenDialog(kInputCalibrationDialog); }

// ---- QVI-06 ----

int CQVI06::Calibrate() { return Ui().OpenWizard({UserInterface::Wizard::MutualInductance, this}); }

std::optional<std::string> CQVI06::GetStatusBitName(int row) const { return StatusBitName(kQvi06Rows, row); }

std::string CQVI06::GetStatusBitText(int row, int status) const { return StatusBitText(kQvi06Rows, row, status); }

// A single command without an index resets the whole device.
void CQVI06::ResetToDefaults() { ResetByCommand(1); }

// ---- QVI-09 ----

int CQVI09::Calibrate() { return Ui().OpenWizard({UserInterface::Wizard::Ph, this}); }

std::optional<std::string> CQVI09::GetStatusBitName(int row) const { return StatusBitName(kQvi09Rows, row); }

std::string CQVI09::GetStatusBitText(int row, int status) const { return StatusBitText(kQvi09Rows, row, status); }

void CQVI09::ResetToDefaults() { ResetByCommand(1); }

// ---- QVI-11/12 ----

int CQVI11::Calibrate() { return Ui().OpenWizard({UserInterface::Wizard::StrainGauge, this}); }

// Does nothing without a main window, as there is then no menu to extend.
void CQVI11::AddModelMenuItems() {
    UserInterface& ui = Ui();
    if (ui.HasMainWindow())
        ui.InsertMenuItem(kModesPopup, kCalibrateCommand, kTareWeightCommand, Resources::String(kStringTareWeight));
}

// Address 255 falls between the two ranges and is refused for both lengths, as is 0. An address of
// 300 is valid for length "11" but not for "8".
bool CQVI11::IsAddressValid(int address, const std::string& addressLength) const {
    const bool eightBit = address >= 1 && address <= 254;
    if (addressLength == "11") return eightBit || (address >= 256 && address <= 2036);
    if (addressLength == "8") return eightBit;
    return true;
}

// Name and text must come from the same table, so this choice and the one in GetStatusBitText have
// to stay alike.
std::optional<std::string> CQVI11::GetStatusBitName(int row) const {
    return m_fourChannels ? StatusBitName(kQvi11FourChannelRows, row) : StatusBitName(kQvi11OneChannelRows, row);
}

std::string CQVI11::GetStatusBitText(int row, int status) const {
    return m_fourChannels ? StatusBitText(kQvi11FourChannelRows, row, status)
                          : StatusBitText(kQvi11OneChannelRows, row, status);
}

// The channel count also decides the form of the command: four indexed sends, or one without an
// index.
void CQVI11::ResetToDefaults() { ResetByCommand(m_fourChannels ? 4 : 1); }

}  // namespace BaseDevice
