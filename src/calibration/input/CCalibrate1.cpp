/*
 * Collects a calibration type, a sensor, an input and an access code, and starts the run that they
 * describe. Choosing a type decides which of the other fields are shown and fills the sensor list.
 * The continue button passes the list indices and the code to ModeChoice, whose answer leaves the
 * dialog open, cancels it or starts CCalibrate2. List positions serve as the type, sensor and
 * input numbers, so the lists have to keep the order of their tables. The link is held by
 * reference and has to outlive the dialogs.
 */
#include "CCalibrate1.h"

#include "AccessCodeEdit.h"
#include "CCalibrate2.h"
#include "calibration/DialogSupport.h"
#include "controls/CComboEx.h"
#include "link/Device.h"
#include "model/AppContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dialogs {

namespace {

using namespace InputCalibration;

constexpr const char* kCaption = "Режим юстировки";
constexpr const char* kChooseType = "Выберите тип юстировки:";
constexpr const char* kSensorType = "Тип датчика";
constexpr const char* kChannel = "Номер канала";
constexpr const char* kEnterCode = "Введите код доступа";
constexpr const char* kContinue = "Продолжить";
constexpr const char* kCancel = "Отмена";
constexpr const char* kBeforeCaption = "Юстировка";
constexpr const char* kAfterCaption = "Возврат в рабочее состояние";
constexpr int kWidth = 279;
constexpr int kHeight = 174;
// The lists drop down 100 pixels further than a plain one, some five items more.
constexpr int kVisibleItems = 15;
// Characters the code field shows.
constexpr int kCodeWidth = 14;

QString Q(const char* text) { return QString::fromUtf8(text); }

void Tell(const std::string& text, const char* caption) {
    // A model without notes has nothing to say; an empty box would only stop the engineer.
    if (!text.empty()) AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconWarning);
}

}  // namespace

CCalibrate1::CCalibrate1(KesmarLink& link, QWidget* parent) : CCalibrate1(link, &CalibrationDialogs::StepWait, parent) {}

CCalibrate1::CCalibrate1(KesmarLink& link, Run::Wait wait, QWidget* parent)
    : QDialog(parent), m_link(link), m_wait(std::move(wait)), m_choice(link) {
    OnInitDialog();
}

void CCalibrate1::OnInitDialog() {
    setWindowTitle(Q(kCaption));
    m_types = new QComboBox(this);
    for (int type = 0; type < kTypeCount; ++type) m_types->addItem(Q(TypeOf(type).item));
    m_types->setCurrentIndex(NotChosen);
    m_description = new QLabel(QStringLiteral("\n"), this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 3);
    m_sensorCaption = new QLabel(Q(kSensorType), this);
    m_sensors = new CComboEx(this);
    m_sensors->setMaxVisibleItems(kVisibleItems);
    m_inputCaption = new QLabel(Q(kChannel), this);
    m_inputs = new CComboEx(this);
    m_inputs->setMaxVisibleItems(kVisibleItems);
    m_code = new AccessCodeEdit(this);
    m_code->setMinimumWidth(m_code->fontMetrics().averageCharWidth() * kCodeWidth);
    m_continue = new QPushButton(Q(kContinue), this);
    m_continue->setDefault(true);
    m_cancel = new QPushButton(Q(kCancel), this);
    // Push buttons in a dialog are auto-default, so without this Enter would press "Отмена"
    // whenever that button had the focus.
    m_cancel->setAutoDefault(false);

    // The sensors' names are long: their list takes the dialog's width under its caption.
    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(Q(kChooseType), this), 0, 0);
    choices->addWidget(m_types, 0, 1);
    choices->addWidget(m_description, 1, 0, 1, 2);
    choices->addWidget(m_sensorCaption, 2, 0, 1, 2);
    choices->addWidget(m_sensors, 3, 0, 1, 2);
    choices->addWidget(m_inputCaption, 4, 0);
    choices->addWidget(m_inputs, 4, 1);
    choices->addWidget(new QLabel(Q(kEnterCode), this), 5, 0);
    choices->addWidget(m_code, 5, 1, Qt::AlignLeft);
    choices->setColumnStretch(1, 1);
    choices->setRowStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices, 1);
    layout->addLayout(buttons);
    resize(CalibrationDialogs::DialogUnits(*this, kWidth, kHeight));

    m_sensors->clear();
    // The activated signal reports only what the user picks, so the setCurrentIndex calls made
    // while the lists are filled do not come back into these handlers.
    connect(m_types, &QComboBox::activated, this, &CCalibrate1::OnTypeChanged);
    connect(m_inputs, &QComboBox::activated, this, &CCalibrate1::OnSelchangeInput);
    connect(m_continue, &QPushButton::clicked, this, &CCalibrate1::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has come yet, so the fields for the initial type are set up by a direct call.
    OnTypeChanged();
}

void CCalibrate1::OnTypeChanged() {
    // With nothing selected the index is -1; row 0 is then shown instead of reading outside the
    // table.
    const int type = std::max(m_types->currentIndex(), 0);
    const TypeRow& row = TypeOf(type);
    m_description->setText(Q(row.description));
    m_sensorCaption->setVisible(row.sensors);
    m_sensors->setVisible(row.sensors);
    m_inputCaption->setVisible(row.inputs);
    m_inputs->setVisible(row.inputs);
    m_code->setEnabled(row.code);
    if (row.sensors) FillSensorLists(type);
}

void CCalibrate1::FillSensorLists(int type) {
    // The sensors are refilled only when the type differs from the one they were last filled for.
    // Picking another input, the same type again, or a type without sensors and then the old one
    // therefore keeps the chosen sensor.
    if (type != m_filledType) {
        std::vector<std::string> texts;
        for (const SensorRow& sensor : Sensors(type)) texts.emplace_back(sensor.text);
        m_sensors->FillFromArray(static_cast<int>(texts.size()), texts);
        m_sensors->setCurrentIndex(-1);
        m_sensors->SetMarkedIndex(CComboEx::kNoMark);
        m_filledType = type;
    }
    if (type != ValvePosition) return;
    // Read before the refill and put back after it. On the first fill nothing is selected, so
    // max(-1, 0) picks input 0.
    const int input = std::max(m_inputs->currentIndex(), 0);
    std::vector<std::string> inputs;
    for (int i = 0; i < kInputCount; ++i) inputs.push_back(InputItem(i));
    m_inputs->FillFromArray(kInputCount, inputs);
    m_inputs->setCurrentIndex(input);
}

void CCalibrate1::OnOK() {
    const Choice choice =
        m_choice.Continue(m_types->currentIndex(), m_sensors->currentIndex(), m_inputs->currentIndex(), m_code->Code());
    switch (choice.next) {
        case Choice::Next::Stay: break;
        case Choice::Next::Cancel: reject(); break;
        case Choice::Next::Run: RunCalibration(choice); break;
    }
}

void CCalibrate1::RunCalibration(const Choice& choice) {
    // accept() hides the dialog and ends its loop, but exec() returns only after this slot does.
    // The notes and the run thus appear with the dialog gone from the screen while the object and
    // its link still exist.
    accept();
    const AppContext& app = AppContext::Instance();
    // Both notes are taken before the run, so the closing one speaks of the same model even if the
    // current device changes meanwhile.
    const RunNotes notes = NotesFor(app.m_currentDevice.load(), app.m_deviceType, choice.type);
    Tell(notes.before, kBeforeCaption);
    {
        CCalibrate2 run(m_link, choice.type, choice.instruction, choice.channel, m_wait);
        // The run's result is not read: the closing note follows a cancelled run as well as a
        // finished one.
        run.exec();
        Tell(notes.after, kAfterCaption);
    }
}

int RunInputCalibration() {
    Device* device = g_device;
    if (!device) return UserInterface::kDialogNotShown;
    // A local link is enough, since the exec() below does not return until the run opened from the
    // dialog has ended.
    DeviceKesmarLink link(*device);
    CCalibrate1 dialog(link);
    return dialog.exec() == QDialog::Accepted ? Mb::IdOk : Mb::IdCancel;
}

}  // namespace Dialogs
