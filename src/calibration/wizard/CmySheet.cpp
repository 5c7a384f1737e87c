/*
 * Builds the wizard dialog and routes button clicks, timer ticks and posted readings to whichever
 * page is active. The index in m_active changes only in SetActivePage, so Back, Next, the error
 * page and the first show all pass the same OnKillActive check. Finish, Cancel and EndWizard all
 * end in done, which lets a derived sheet stop its work before the dialog closes. Readings and
 * voltages are queued by the posting thread and filtered only on delivery.
 */
#include "CmySheet.h"

#include "CErrorPage.h"

#include "model/UserInterface.h"
#include "platform_qt/QueuedCall.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTimerLookMs = 50;
constexpr int kFirstOwnTimer = 1;
constexpr int kLastOwnTimer = 2;

QPushButton* WizardButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    // Enter presses the default button (Next or Finish), never the one that happens to have the focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The environment's clock is dereferenced here, so it must not be null. No page is active yet:
// m_active stays -1 until the first show or an earlier SetActivePage.
CmySheet::CmySheet(const Wizard::Environment& environment, BaseDevice::CBaseDevice* deviceModel, QWidget* parent)
    : QDialog(parent), m_deviceModel(deviceModel), m_environment(environment), m_timers(*environment.clock) {
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_stack = new QStackedWidget(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_back = WizardButton(kBackText, this);
    m_next = WizardButton(kNextText, this);
    m_finish = WizardButton(kFinishText, this);
    m_cancel = WizardButton(kCancelText, this);
    m_statusArea = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(m_statusArea);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addSpacing(m_cancel->fontMetrics().averageCharWidth() * 2);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_stack, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &CmySheet::OnBack);
    connect(m_next, &QPushButton::clicked, this, &CmySheet::OnNext);
    connect(m_finish, &QPushButton::clicked, this, &CmySheet::OnFinish);
    connect(m_cancel, &QPushButton::clicked, this, &CmySheet::reject);
    // This tick only looks for due timers; the due times themselves are kept by m_timers on the
    // wizard's clock. A timer can therefore fire about 50 ms late.
    m_timerTick.setInterval(kTimerLookMs);
    connect(&m_timerTick, &QTimer::timeout, this, &CmySheet::CheckTimers);
    SetWizardButtons(kBack | kNext);
}

CmySheet::~CmySheet() = default;

// ---- pages ----

void CmySheet::AddPage(CWizardPage* page) {
    m_pages.push_back(page);
    m_stack->addWidget(page);
}

// Out-of-range indexes give null, which callers rely on: -1 before the first activation, and the
// targets of Back on the first page or Next on the last, where SetActivePage then returns false
// and the page stays.
CWizardPage* CmySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CmySheet::GetPageIndex(const CWizardPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<std::size_t>(i)] == page) return i;
    return -1;
}

bool CmySheet::SetActivePage(int index) {
    CWizardPage* next = GetPage(index);
    if (!next) return false;
    // Choosing the active page again succeeds without calling OnKillActive or OnSetActive, so the
    // page is not set up a second time.
    if (index == m_active) return true;
    if (CWizardPage* current = GetActivePage(); current && !current->OnKillActive()) return false;
    // Set before the new page's handlers run, so GetActivePage already returns that page inside
    // OnInitDialog and OnSetActive.
    m_active = index;
    if (!next->m_initialised) {
        next->m_initialised = true;
        next->OnInitDialog();
    }
    m_stack->setCurrentWidget(next);
    const QString title = QString::fromStdString(next->Title());
    m_title->setText(title);
    setWindowTitle(title);
    // Comes last because a page may switch to another one from here; the title and widget set by
    // that nested call then stay in place.
    next->OnSetActive();
    return true;
}

bool CmySheet::ShowErrorPage(const std::string& message) {
    CErrorPage* error = FindPage<CErrorPage>();
    if (!error) return false;
    // Stored before the switch so that the page already has its message when it is activated. If
    // the current page refuses to leave, the result is false.
    error->m_message = message;
    return SetActivePage(error);
}

void CmySheet::showEvent(QShowEvent* event) {
    // Only a sheet without an active page starts at page 0; showing it again, or choosing a page
    // beforehand, keeps that page.
    if (m_active < 0) SetActivePage(0);
    QDialog::showEvent(event);
}

// ---- buttons ----

void CmySheet::SetWizardButtons(unsigned flags) {
    const bool finish = (flags & (kFinish | kDisabledFinish)) != 0;
    m_back->setEnabled((flags & kBack) != 0);
    m_next->setEnabled((flags & kNext) != 0);
    m_finish->setEnabled((flags & kFinish) != 0);
    m_next->setVisible(!finish);
    m_finish->setVisible(finish);
    UpdateDefaultButton();
}

void CmySheet::UpdateDefaultButton() {
    // isHidden tells whether the button itself was hidden. isVisible would be false for both
    // buttons until the dialog is shown, and the constructor already gets here before that.
    const bool finish = !m_finish->isHidden();
    m_finish->setDefault(finish);
    m_next->setDefault(!finish);
}

void CmySheet::EnableButton(Button button, bool enable) { ButtonOf(button)->setEnabled(enable); }

void CmySheet::SetButtonText(Button button, const std::string& text) {
    ButtonOf(button)->setText(QString::fromStdString(text));
}

QPushButton* CmySheet::ButtonOf(Button button) const {
    switch (button) {
        case Button::Back: return m_back;
        case Button::Next: return m_next;
        case Button::Finish: return m_finish;
        case Button::Cancel: break;
    }
    return m_cancel;
}

void CmySheet::OnBack() {
    CWizardPage* page = GetActivePage();
    if (!page) return;
    const int from = m_active;
    // A page that switched pages itself meanwhile has had its say.
    if (page->OnWizardBack() == CWizardPage::kGoOn && GetActivePage() == page) SetActivePage(from - 1);
}

void CmySheet::OnNext() {
    CWizardPage* page = GetActivePage();
    if (!page) return;
    const int from = m_active;
    if (page->OnWizardNext() == CWizardPage::kGoOn && GetActivePage() == page) SetActivePage(from + 1);
}

void CmySheet::OnFinish() {
    CWizardPage* page = GetActivePage();
    if (page && page->OnWizardFinish()) done(kFinishResult);
}

void CmySheet::reject() { done(Mb::IdCancel); }

void CmySheet::done(int result) {
    if (!m_destroyed) {
        // Set before DestroyWindow, so a nested or repeated done does not run the cleanup twice.
        m_destroyed = true;
        m_timerTick.stop();
        DestroyWindow();
    }
    QDialog::done(result);
}

// ---- timers ----

void CmySheet::SetTimer(int id, int periodMs) {
    m_timers.Set(id, std::chrono::milliseconds(periodMs));
    // A running tick is not restarted, since that would put off the next look at timers already
    // set.
    if (!m_timerTick.isActive()) m_timerTick.start();
}

void CmySheet::KillTimer(int id) {
    m_timers.Kill(id);
    if (!m_timers.Any()) m_timerTick.stop();
}

void CmySheet::CheckTimers() {
    for (int id : m_timers.TakeDue())
        // A timer killed by the handler of one taken before it does not fire.
        if (m_timers.IsSet(id)) OnTimer(id);
    if (!m_timers.Any()) m_timerTick.stop();
}

void CmySheet::OnTimer(int id) {
    // Timers 1 and 2 fire once under this base handler; a timer with another id stays set until
    // something kills it.
    if (id >= kFirstOwnTimer && id <= kLastOwnTimer) KillTimer(id);
}

// ---- from the polling threads ----

void CmySheet::PostReading(Wizard::Reading reading) {
    QueueCall(this, [this, reading = std::move(reading)] { DeliverReading(reading); });
}

void CmySheet::DeliverReading(const Wizard::Reading& reading) {
    // Checked at delivery because the run may have been stopped while the reading waited in the
    // queue. The page is also looked up now, so an accepted reading goes to the page active at
    // this moment.
    if (!AcceptsReading(reading)) return;
    if (CWizardPage* page = GetActivePage()) page->OnReading(reading);
}

void CmySheet::PostVoltage(std::optional<float> volts, unsigned run) {
    // The values are captured by copy, as the call runs after PostVoltage has returned. An empty
    // volts is passed on, so the page learns of the failed read.
    QueueCall(this, [this, volts, run] {
        if (!AcceptsVoltage(run)) return;
        if (CWizardPage* page = GetActivePage()) page->OnVoltage(volts);
    });
}
