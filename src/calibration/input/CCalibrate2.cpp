/*
 * Shows one calibration run and turns button presses into steps of a Run object, which reports
 * back through the RunView interface. RunStep wraps a step: it marks the dialog busy, filters
 * input through the application, calls the Run and passes the result to End. While the dialog is
 * busy, a cancel only sets m_stopRequested, which StopRequested reports after processing the
 * waiting events. End closes the dialog and then, if the result asks for it, opens a new choice or
 * run as a nested dialog.
 */
#include "CCalibrate2.h"

#include "CCalibrate1.h"
#include "calibration/DialogSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dialogs {

namespace {

using namespace InputCalibration;

constexpr const char* kContinue = "Продолжить";
constexpr const char* kCancel = "Отмена";
constexpr int kWidth = 290;
constexpr int kHeight = 185;

// What a person does with the mouse and the keyboard.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: return true;
        default: return false;
    }
}

}  // namespace

CCalibrate2::CCalibrate2(KesmarLink& link, int type, std::string instruction, int channel, Run::Wait wait,
                         QWidget* parent)
    : QDialog(parent), m_link(link), m_wait(wait) {
    m_mainText = new QLabel(this);
    m_mainText->setWordWrap(true);
    m_mainText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_mainText->setTextFormat(Qt::PlainText);
    // The status line tells what the module is doing while the engineer waits.
    m_statusLine = new QLineEdit(this);
    m_statusLine->setReadOnly(true);
    m_statusLine->setFocusPolicy(Qt::NoFocus);
    m_continue = new QPushButton(QString::fromUtf8(kContinue), this);
    m_continue->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8(kCancel), this);
    m_cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mainText, 1);
    layout->addWidget(m_statusLine);
    layout->addLayout(buttons);
    resize(CalibrationDialogs::DialogUnits(*this, kWidth, kHeight));

    connect(m_continue, &QPushButton::clicked, this, &CCalibrate2::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CCalibrate2::reject);
    // RunView is a private base, so the conversion is allowed here but not inside
    // std::make_unique; the reference makes it beforehand.
    RunView& view = *this;
    // Built after the widgets, because Show() writes to them. The parameter can be moved away, as
    // m_wait keeps a copy for the dialogs that follow.
    m_run = std::make_unique<Run>(link, view, type, std::move(instruction), channel, std::move(wait));
    Show(m_run->Screen());
}

// The Run was given this dialog as its view, so it goes first, while the overrides and the widgets
// behind them are still there.
CCalibrate2::~CCalibrate2() { m_run.reset(); }

void CCalibrate2::Show(const RunScreen& screen) {
    setWindowTitle(QString::fromStdString(screen.caption));
    m_mainText->setText(QString::fromStdString(screen.mainText));
    m_statusLine->setText(QString::fromStdString(screen.statusLine));
    m_continue->setVisible(screen.continueShown);
    m_continue->setEnabled(screen.continueEnabled);
    // A step blocks between its commands: the screen is painted now, not when the step has ended.
    if (isVisible()) repaint();
}

void CCalibrate2::OnOK() {
    if (!m_busy) RunStep([this] { return m_run->Continue(); });
}

void CCalibrate2::reject() {
    if (!m_busy) {
        RunStep([this] { return m_run->Cancel(); });
        return;
    }
    // The step sees it after its pause or its command on the line, and ends.
    m_stopRequested = true;
    // The flag is set before the pause is ended, so the step finds it as soon as it goes on.
    CalibrationDialogs::EndStepWait();
}

void CCalibrate2::RunStep(const std::function<StepResult()>& step) {
    m_busy = true;
    m_stopRequested = false;
    qApp->installEventFilter(this);
    StepResult result = step();
    // What came while the last command was on the line is taken now, while it is still held off.
    if (StopRequested() && result.end == StepResult::End::StayOpen) result = m_run->Cancel();
    // End can stay in a nested exec() for a whole further run, so the filter and the busy mark
    // have to go before it is called.
    qApp->removeEventFilter(this);
    m_busy = false;
    End(result);
}

bool CCalibrate2::StopRequested() {
    // The events go first, since one of them can run reject(), which sets the flag returned below.
    if (m_busy) QCoreApplication::processEvents();
    return m_stopRequested;
}

bool CCalibrate2::eventFilter(QObject* watched, QEvent* event) {
    if (!m_busy || !IsInput(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only input to this window's widgets is dropped. Other windows still get theirs, and a close
    // event passes because IsInput does not list it.
    if (!widget || widget->window() != this) return false;
    // Mouse input on the cancel button passes. Its keys are sorted out below: Space and Escape
    // work there, Enter is dropped.
    if (widget == m_cancel && event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape, and Space on "Отмена", cancel as they always do.
        if (key == Qt::Key_Escape || (widget == m_cancel && key == Qt::Key_Space)) return false;
    }
    return true;
}

void CCalibrate2::End(const StepResult& result) {
    if (result.end == StepResult::End::StayOpen) return;
    // The base done() is called directly, because reject() is overridden here and would start
    // another cancel step.
    QDialog::done(result.end == StepResult::End::Done ? Accepted : Rejected);
    switch (result.then) {
        case StepResult::Then::NewChoice: {
            CCalibrate1 choice(m_link, m_wait);
            choice.exec();
            break;
        }
        case StepResult::Then::NewRun: {
            // Closing does not destroy the dialog, so m_run can still supply the type, instruction
            // and channel to repeat.
            CCalibrate2 run(m_link, m_run->Type(), m_run->Instruction(), m_run->Channel(), m_wait);
            run.exec();
            break;
        }
        case StepResult::Then::Nothing: break;
    }
}

}  // namespace Dialogs
