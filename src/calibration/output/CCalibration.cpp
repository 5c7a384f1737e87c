#include "CCalibration.h"

#include "calibration/DialogSupport.h"
#include "link/Device.h"
#include "model/UserInterface.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <thread>

namespace Dialogs {

namespace {

using namespace OutputCalibration;

constexpr const char* kCaption = "Юстировка аналоговых выходов";
constexpr const char* kPoints = "Коэффициенты:";
constexpr const char* kFinish = "Закончить";
constexpr int kWidth = 157;
constexpr int kHeight = 158;
constexpr int kPointRole = Qt::UserRole;

void Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace

CCalibration::CCalibration(DeviceLink* link, const Calibration::OutputTypes& outputTypes, Calibration::Wait wait,
                           QWidget* parent)
    : QDialog(parent), m_work(link, outputTypes, std::move(wait)) {
    OnInitDialog();
}

void CCalibration::OnInitDialog() {
    setWindowTitle(QString::fromUtf8(kCaption));
    m_points = new QListWidget(this);
    // Wide enough for the longest point's text without a scroll bar across.
    m_points->setMinimumWidth(m_points->fontMetrics().horizontalAdvance(QStringLiteral("K20 выхода №8")) +
                              m_points->fontMetrics().averageCharWidth() * 4 +
                              m_points->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_points->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_value = new QLineEdit(this);
    // Digits only; whether the number is a value is for the commit to say.
    m_value->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_value));
    m_finish = new QPushButton(QString::fromUtf8(kFinish), this);
    m_finish->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kPoints), this), 0, 0, 1, 2);
    layout->addWidget(m_points, 1, 0, 5, 1);
    layout->addWidget(m_value, 1, 1);
    auto* steps = new QGridLayout;
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        const int delta = kSteps[i];
        auto* button = new QPushButton(delta > 0 ? QStringLiteral("+%1").arg(delta) : QString::number(delta), this);
        button->setAutoDefault(false);
        m_stepButtons[i] = button;
        steps->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
        connect(button, &QPushButton::clicked, this, [this, delta] { StepValue(delta); });
    }
    layout->addLayout(steps, 2, 1);
    layout->setRowStretch(3, 1);
    layout->addWidget(m_finish, 6, 1);
    layout->setColumnStretch(0, 1);
    resize(CalibrationDialogs::DialogUnits(*this, kWidth, kHeight));

    // The list is sorted by text as the points come.
    for (const Point& point : m_work.Points()) {
        auto* item = new QListWidgetItem(QString::fromStdString(point.text), m_points);
        item->setData(kPointRole, point.number);
    }
    EnableEditing(false);

    connect(m_points, &QListWidget::itemSelectionChanged, this, &CCalibration::OnSelchangePoint);
    connect(m_value, &QLineEdit::editingFinished, this, &CCalibration::OnCommitValue);
    connect(m_finish, &QPushButton::clicked, this, &CCalibration::OnClickedFinish);
}

// The base's destructor hides the dialog, so the value field loses its focus and finishes its editing, and
// then deletes the fields: by then this dialog's members are gone, and no signal may reach its slots.
CCalibration::~CCalibration() {
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

QPushButton* CCalibration::StepButton(int delta) const {
    for (std::size_t i = 0; i < std::size(kSteps); ++i)
        if (kSteps[i] == delta) return m_stepButtons[i];
    return nullptr;
}

void CCalibration::EnableEditing(bool enabled) {
    m_value->setEnabled(enabled);
    for (QPushButton* button : m_stepButtons) button->setEnabled(enabled);
}

QString CCalibration::ShownValue() const {
    return m_work.HasValue() ? QString::number(m_work.Value()) : QString();
}

void CCalibration::ShowValue() {
    // Showing is no edit: nothing is written for it.
    const QSignalBlocker quiet(m_value);
    m_value->setText(ShownValue());
    // A value not read can be typed, not stepped from.
    for (QPushButton* button : m_stepButtons) button->setEnabled(m_work.HasValue());
}

bool CCalibration::CommitPending() {
    if (m_work.CurrentPoint() < 0 || m_value->text() == ShownValue()) return true;
    const bool taken = m_work.Commit(m_value->text().toStdString());
    // A refused value gives way to the point's own; a taken one can now be stepped from.
    ShowValue();
    return taken;
}

void CCalibration::OnSelchangePoint() {
    const QList<QListWidgetItem*> selected = m_points->selectedItems();
    if (selected.isEmpty() || m_leaving) return;
    const int point = selected.front()->data(kPointRole).toInt();
    if (point == m_work.CurrentPoint()) return;
    CommitPending();
    const bool first = m_work.CurrentPoint() < 0;
    if (m_work.Select(point) == Calibration::Selected::Closed) {
        m_leaving = true;
        QDialog::reject();
        return;
    }
    if (first) EnableEditing(true);
    ShowValue();
}

void CCalibration::OnCommitValue() {
    if (m_leaving) return;
    CommitPending();
}

void CCalibration::StepValue(int delta) {
    if (!CommitPending()) return;
    if (m_work.Step(delta)) ShowValue();
}

bool CCalibration::Leave() {
    if (m_leaving) return true;
    const bool typed = m_work.CurrentPoint() >= 0 && m_value->text() != ShownValue();
    // The engineer sees the value that is left in the point before the dialog goes.
    if (typed && !CommitPending()) return false;
    m_leaving = true;
    // A typed value's commit has just written the point.
    if (typed) m_work.FinishCalibration();
    else m_work.Finish();
    return true;
}

void CCalibration::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == m_value) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCalibration::OnClickedFinish() {
    if (Leave()) accept();
}

void CCalibration::reject() {
    if (Leave()) QDialog::reject();
}

int RunOutputCalibration() {
    Device* device = g_device;
    if (!device) return UserInterface::kDialogNotShown;
    CCalibration dialog(device, device->m_poutTable, Sleep);
    return dialog.exec() == QDialog::Accepted ? Mb::IdOk : Mb::IdCancel;
}

}  // namespace Dialogs
