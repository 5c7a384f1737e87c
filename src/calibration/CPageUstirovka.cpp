/*
 * Builds the zero-adjustment dialog in code and passes its actions to a ZeroAdjustment object.
 * Both constructors end in OnInitDialog, which creates two like groups of widgets through
 * MakeGroup, keeps their fields and buttons in members and connects the signals. Applying takes
 * the text of the sensor's field and hands it on as typed; resetting needs no text. The
 * constructors differ only in where the registers and the wait come from.
 */
#include "CPageUstirovka.h"

#include "model/UserInterface.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kCaption = "Юстировка прибора";
constexpr const char* kTemperatureGroup = "Юстировка нуля датчика температуры";
constexpr const char* kHumidityGroup = "Юстировка нуля датчика влажности";
constexpr const char* kTemperatureNote =
    "Для коррекции нуля датчика температуры ввести в поле данных текущую температуру и нажать кнопку \"Применить\".";
constexpr const char* kHumidityNote =
    "Для коррекции нуля датчика влажности ввести в поле данных текущую влажность и нажать кнопку \"Применить\".";
constexpr const char* kTemperatureResetNote = "Для отмены коррекции нуля датчика температуры нажать кнопку \"Сбросить\".";
constexpr const char* kHumidityResetNote = "Для отмены коррекции нуля датчика влажности нажать кнопку \"Сбросить\".";
constexpr const char* kApply = "Применить";
constexpr const char* kReset = "Сбросить";
constexpr const char* kClose = "Закрыть";

QPushButton* Button(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    // Enter in a field applies that field's value; it must never press a button of the other group.
    button->setAutoDefault(false);
    return button;
}

QLabel* Note(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// Carries the widgets of one group from MakeGroup to the dialog's members. It owns nothing: the
// box belongs to the dialog and the other three to the box, through their Qt parents.
struct Group {
    QGroupBox* box;
    QLineEdit* edit;
    QPushButton* apply;
    QPushButton* reset;
};

// Lays out one group on three columns: the notes span all of them, the field and its button take
// the first two.
Group MakeGroup(const char* title, const char* note, const char* resetNote, QWidget* parent) {
    Group g;
    g.box = new QGroupBox(QString::fromUtf8(title), parent);
    g.edit = new QLineEdit(g.box);
    g.edit->setFixedWidth(g.edit->fontMetrics().averageCharWidth() * 18);
    g.apply = Button(kApply, g.box);
    g.reset = Button(kReset, g.box);
    auto* grid = new QGridLayout(g.box);
    grid->addWidget(Note(note, g.box), 0, 0, 1, 3);
    grid->addWidget(g.edit, 1, 0);
    grid->addWidget(g.apply, 1, 1);
    // The empty third column takes the spare width, which keeps the button next to the field when
    // the dialog grows.
    grid->setColumnStretch(2, 1);
    // A gap of half a field's height sets the reset part apart; the layout takes ownership of the
    // spacer.
    grid->addItem(new QSpacerItem(0, g.edit->sizeHint().height() / 2), 2, 0);
    grid->addWidget(Note(resetNote, g.box), 3, 0, 1, 3);
    grid->addWidget(g.reset, 4, 0, Qt::AlignLeft);
    return g;
}

}  // namespace

// m_deviceRegisters is declared before m_work and therefore built first, so the registers exist
// when m_work receives them. Changing the order of the two members would dereference an empty
// pointer here.
CPageUstirovka::CPageUstirovka(QWidget* parent)
    : QDialog(parent), m_deviceRegisters(std::make_unique<DeviceIntRegisters>()), m_work(*m_deviceRegisters) {
    OnInitDialog();
}

// m_deviceRegisters stays null here: the registers belong to the caller, who must keep them alive
// as long as the dialog uses them.
CPageUstirovka::CPageUstirovka(IntRegisters& registers, ZeroAdjustment::Wait wait, QWidget* parent)
    : QDialog(parent), m_work(registers, std::move(wait)) {
    OnInitDialog();
}

CPageUstirovka::~CPageUstirovka() = default;

void CPageUstirovka::OnInitDialog() {
    setWindowTitle(QString::fromUtf8(kCaption));
    const Group temperature = MakeGroup(kTemperatureGroup, kTemperatureNote, kTemperatureResetNote, this);
    const Group humidity = MakeGroup(kHumidityGroup, kHumidityNote, kHumidityResetNote, this);
    // Only the pointers are copied; the local groups may go out of scope because the widgets live
    // on under their Qt parents.
    m_temperatureEdit = temperature.edit;
    m_applyTemperature = temperature.apply;
    m_resetTemperature = temperature.reset;
    m_humidityEdit = humidity.edit;
    m_applyHumidity = humidity.apply;
    m_resetHumidity = humidity.reset;
    // Made by the same helper, so Enter in a field does not press this button and close the dialog
    // either.
    m_close = Button(kClose, this);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(temperature.box);
    layout->addWidget(humidity.box);
    layout->addLayout(bottom);
    // Wide enough for each reset note to take one line, as the dialog was drawn.
    setMinimumWidth(fontMetrics().averageCharWidth() * 92);

    connect(m_applyTemperature, &QPushButton::clicked, this, &CPageUstirovka::OnApplyTemperature);
    connect(m_applyHumidity, &QPushButton::clicked, this, &CPageUstirovka::OnApplyHumidity);
    connect(m_resetTemperature, &QPushButton::clicked, this, &CPageUstirovka::OnResetTemperature);
    connect(m_resetHumidity, &QPushButton::clicked, this, &CPageUstirovka::OnResetHumidity);
    // Enter in a field runs the same slot as the "Применить" button of its group, so both ways act
    // alike.
    connect(m_temperatureEdit, &QLineEdit::returnPressed, this, &CPageUstirovka::OnApplyTemperature);
    connect(m_humidityEdit, &QLineEdit::returnPressed, this, &CPageUstirovka::OnApplyHumidity);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

int CPageUstirovka::Show() { return exec() == QDialog::Accepted ? Mb::IdOk : Mb::IdCancel; }

void CPageUstirovka::ApplyZeroCorrection(ZeroAdjustment::Sensor sensor) {
    // Anything but Temperature selects the humidity field, so a further sensor would need its own
    // case here.
    const QLineEdit* edit = sensor == ZeroAdjustment::Temperature ? m_temperatureEdit : m_humidityEdit;
    // The text goes on unparsed, as UTF-8; this class does not check whether it is a number.
    m_work.ApplyZeroCorrection(sensor, edit->text().toStdString());
}
