/*
 * Shows the live weight of a module and asks whether to take it as tare. The constructor builds
 * the widgets and sets a single-shot timer; each tick reads the weight through TareWeight, fills
 * the field and sets the timer again. Yes stops the timer, hands the selected channel over and
 * closes the dialog on success, or resumes polling on failure. RunTareWeight picks the channel
 * count and runs the dialog modally.
 */
#include "CWeightSGDlg.h"

#include "calibration/DialogSupport.h"
#include "devices/modules/InputModules.h"
#include "model/AppContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kCaption = "Измерение веса тары";
constexpr const char* kChannel = "Канал:";
constexpr const char* kCurrentWeight = "Текущий вес:";
constexpr const char* kUnits = "ед.";
constexpr const char* kQuestion = "Вы уверены, что хотите использовать текущий вес в качестве веса тары?";
constexpr const char* kYes = "Да";
constexpr const char* kNo = "Нет";
constexpr int kWidth = 162;
constexpr int kHeight = 88;
constexpr int kChannels = 4;

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

CWeightSGDlg::CWeightSGDlg(DocumentAccess& document, DeviceLink& link, bool fourChannels, QWidget* parent)
    : QDialog(parent), m_work(document, link, fourChannels) {
    OnInitDialog();
}

void CWeightSGDlg::OnInitDialog() {
    setWindowTitle(Q(kCaption));
    m_channelCaption = new QLabel(Q(kChannel), this);
    m_channels = new QComboBox(this);
    // The items read 1 to 4, but the code passes on the item's index, so "3" stands for channel
    // index 2.
    for (int channel = 1; channel <= kChannels; ++channel) m_channels->addItem(QString::number(channel));
    m_weight = new QLineEdit(this);
    m_weight->setReadOnly(true);
    m_weight->setAlignment(Qt::AlignCenter);
    auto* question = new QLabel(Q(kQuestion), this);
    question->setWordWrap(true);
    m_yes = new QPushButton(Q(kYes), this);
    m_yes->setDefault(true);
    m_no = new QPushButton(Q(kNo), this);
    m_no->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(m_channelCaption, 0, 0);
    fields->addWidget(m_channels, 0, 1);
    fields->addWidget(new QLabel(Q(kCurrentWeight), this), 1, 0);
    fields->addWidget(m_weight, 1, 1);
    fields->addWidget(new QLabel(Q(kUnits), this), 1, 2);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(question);
    layout->addLayout(buttons);
    resize(CalibrationDialogs::DialogUnits(*this, kWidth, kHeight));

    const bool four = m_work.FourChannels();
    m_channelCaption->setVisible(four);
    m_channels->setVisible(four);
    if (four) m_channels->setCurrentIndex(0);

    connect(m_yes, &QPushButton::clicked, this, &CWeightSGDlg::OnClickedYes);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    // Single shots, each set again after its read: reads never overlap, however long one takes.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &CWeightSGDlg::OnTimer);
    // The first read comes 200 ms after construction, and OnTimer goes on only if the dialog is
    // visible by then, so it has to be shown without delay.
    m_timer.start();
}

// An empty selection gives index -1, which becomes 0; without four channels the hidden list is not
// consulted.
int CWeightSGDlg::Channel() const { return m_work.FourChannels() ? std::max(m_channels->currentIndex(), 0) : 0; }

void CWeightSGDlg::OnTimer() {
    if (const auto weight = m_work.ReadWeight(Channel())) m_weight->setText(QString::fromStdString(*weight));
    if (isVisible()) m_timer.start();
}

void CWeightSGDlg::OnClickedYes() {
    // Keeps a tick from starting a read while TakeTare is at work, for instance behind its message
    // box.
    m_timer.stop();
    if (m_work.TakeTare(Channel())) {
        accept();
        return;
    }
    m_timer.start();
}

void RunTareWeight(DocumentAccess& document, DeviceLink& link, QWidget* parent) {
    // A device of another class, or none, gives a null model here and so the single-channel
    // dialog.
    const auto* model = dynamic_cast<const BaseDevice::CQVI11*>(AppContext::Instance().m_currentDevice.load());
    CWeightSGDlg dialog(document, link, model && model->HasFourChannels(), parent);
    dialog.exec();
}
