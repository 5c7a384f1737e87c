/*
 * Shows one calibration run in a dialog and passes the engineer's presses on to it. The Run holds
 * the step logic and calls back through RunView, and Show copies each screen it hands over into
 * the widgets. OnOK and reject both pass the StepResult they get to End, which closes the dialog
 * and then opens the mode dialog or a fresh run if the result asks for one. Both handlers share
 * m_busy, so a step is never entered while another is under way.
 */
#include "CCalibrate2.h"

#include "CCalibrate1.h"
#include "calibration/DialogSupport.h"

#include <QHBoxLayout>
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

}  // namespace

CCalibrate2::CCalibrate2(KesmarLink& link, int type, std::string instruction, int channel, Run::Wait wait,
                         QWidget* parent)
    : QDialog(parent), m_link(link), m_wait(wait) {
    m_mainText = new QLabel(this);
    m_mainText->setWordWrap(true);
    m_mainText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps the line breaks of the messages and stops Qt from taking any part of them
    // for markup.
    m_mainText->setTextFormat(Qt::PlainText);
    // The status line tells what the module is doing while the engineer waits.
    m_statusLine = new QLineEdit(this);
    m_statusLine->setReadOnly(true);
    m_statusLine->setFocusPolicy(Qt::NoFocus);
    m_continue = new QPushButton(QString::fromUtf8(kContinue), this);
    m_continue->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8(kCancel), this);
    // Without this, Enter would press "Отмена" whenever that button had the focus; now it goes to
    // the default button.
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
    // RunView is a private base, so the conversion is only allowed inside this class and
    // make_unique could not do it itself.
    RunView& view = *this;
    m_run = std::make_unique<Run>(link, view, type, std::move(instruction), channel, std::move(wait));
    Show(m_run->Screen());
}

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
    // A step waits and asks questions; if events are delivered meanwhile, a second press must not
    // start another step inside it.
    if (m_busy) return;
    m_busy = true;
    const StepResult result = m_run->Continue();
    m_busy = false;
    End(result);
}

void CCalibrate2::reject() {
    if (m_busy) return;
    m_busy = true;
    const StepResult result = m_run->Cancel();
    m_busy = false;
    End(result);
}

void CCalibrate2::End(const StepResult& result) {
    if (result.end == StepResult::End::StayOpen) return;
    // The dialog closes first, so the next one does not open on top of it. The m_run used below
    // still exists, since only the destructor resets it.
    QDialog::done(result.end == StepResult::End::Done ? Accepted : Rejected);
    switch (result.then) {
        case StepResult::Then::NewChoice: {
            CCalibrate1 choice(m_link, m_wait);
            choice.exec();
            break;
        }
        case StepResult::Then::NewRun: {
            CCalibrate2 run(m_link, m_run->Type(), m_run->Instruction(), m_run->Channel(), m_wait);
            run.exec();
            break;
        }
        case StepResult::Then::Nothing: break;
    }
}

}  // namespace Dialogs
