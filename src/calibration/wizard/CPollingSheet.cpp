#include "CPollingSheet.h"

#include "controls/menus/CFlyProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The block width the bar is started with.
constexpr int kBarStart = 21;
}

CPollingSheet::CPollingSheet(const Wizard::Environment& environment, BaseDevice::CBaseDevice* deviceModel,
                             QWidget* parent)
    : CmySheet(environment, deviceModel, parent),
      m_reader(
          environment.link, [this](Wizard::Reading reading) { PostReading(std::move(reading)); },
          environment.portAbort) {
    m_waitLabel = new QLabel(QString::fromUtf8("Идёт процесс юстировки..."), this);
    m_waitLabel->setAlignment(Qt::AlignCenter);
    m_progress = myClass::CFlyProgress::CreateForSystem(this);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(m_waitLabel->sizeHint().width());
    m_progress->setFixedHeight(m_waitLabel->fontMetrics().height() * 2 / 3);
    auto* column = new QVBoxLayout;
    column->addWidget(m_waitLabel);
    column->addWidget(m_progress);
    StatusArea()->addLayout(column);
    // Their room is kept while they are hidden, so the sheet does not grow when the waiting begins.
    for (QWidget* shown : {static_cast<QWidget*>(m_waitLabel), static_cast<QWidget*>(m_progress)}) {
        QSizePolicy policy = shown->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        shown->setSizePolicy(policy);
        shown->hide();
    }
}

// The thread posts to this sheet: it ends before the sheet does.
CPollingSheet::~CPollingSheet() { m_reader.Stop(); }

void CPollingSheet::StartWaiting(int limitMs) {
    m_waiting = true;
    m_waitLabel->show();
    m_progress->show();
    m_progress->Start(kBarStart);
    SetTimer(kTimeLimitTimer, limitMs);
}

void CPollingSheet::StopWaiting() {
    m_waiting = false;
    KillTimer(kTimeLimitTimer);
    m_progress->Stop();
    // Their room is kept while they are hidden, so the sheet does not grow when the waiting begins.
    for (QWidget* shown : {static_cast<QWidget*>(m_waitLabel), static_cast<QWidget*>(m_progress)}) {
        QSizePolicy policy = shown->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        shown->setSizePolicy(policy);
        shown->hide();
    }
}

// Runs once from done(), before the dialog closes. The thread is stopped first, because the list
// may change only while it is stopped.
void CPollingSheet::DestroyWindow() {
    StopReadingThread();
    StopWaiting();
    RemoveAllReadings();
}
