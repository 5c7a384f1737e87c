/*
 * Puts a window in front of a worker that connects in its own thread. Requests go to it through
 * m_worker; its reports come back through Observer, which queues them so that the widgets are
 * touched in the dialog's thread. The worker starts at the first show. Leaving and working offline
 * need it to have ended: a handler that finds it running asks it to close and returns, and a
 * command posted back with the same code enters that handler again.
 */
#include "CSetupCarrier.h"

#include "CSelectDeviceDlg.h"
#include "SetupPicture.h"

#include "controls/grid/CSetupTableCtrl.h"
#include "model/AppContext.h"
#include "model/NetRS485prg.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace PreStart {

namespace {

constexpr int kStringSettingsColumn = 210;  // "Параметры порта"

// The lowest byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ColourOf(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// The worker's reports, carried over to the dialog's thread. Events queued for the dialog are dropped
// with it, and the dialog stops the worker before anything of it goes.
class CSetupCarrier::Observer : public SetupObserver {
public:
    explicit Observer(CSetupCarrier& dialog) : m_dialog(dialog) {}

    void SetStatus(const std::string& text, bool error) override {
        // The text is copied into the call, because the caller's string may be gone by the time it
        // runs.
        Queue([this, text = QString::fromStdString(text), error] { m_dialog.SetStatus(text, error); });
    }
    void EnableSettings(bool enabled) override {
        Queue([this, enabled] { m_dialog.EnableSettings(enabled); });
    }
    void ShowValue(const Parameter& parameter) override {
        // The value is copied when it is reported. The parameter travels as a bare address, which
        // the dialog uses only to find the row and never reads through, so a change made meanwhile
        // by the worker does no harm.
        Queue([this, p = &parameter, value = parameter.m_value] { m_dialog.ShowValue(p, value); });
    }
    void PostCommand(int command) override {
        Queue([this, command] { m_dialog.OnCommand(command); });
    }

private:
    // The queued calls hold the observer's `this`, so the observer has to last as long as the
    // dialog can still receive them; the dialog owns it for that reason.
    template <typename F>
    void Queue(F&& f) {
        QueueCall(&m_dialog, std::forward<F>(f));
    }
    CSetupCarrier& m_dialog;
};

CSetupCarrier::CSetupCarrier(SetupConnector& connector, Event& stopEvent, Elements::NetRS485prg& settings,
                             bool offlineAllowed, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_offlineAllowed(offlineAllowed),
      m_table(new myClass::CSetupTableCtrl(this)),
      m_status(new QLabel(this)),
      m_connectButton(new QPushButton(QStringLiteral("&Установить связь"), this)),
      m_scanButton(new QPushButton(QStringLiteral("&Сканирование сети"), this)),
      m_factoryButton(new QPushButton(QStringLiteral("&Заводские сетевые настройки"), this)),
      m_offlineButton(new QPushButton(QStringLiteral("Работать &offline"), this)),
      m_leaveButton(new QPushButton(QStringLiteral("&Выход"), this)),
      m_observer(std::make_unique<Observer>(*this)),
      m_worker(std::make_unique<CSetupWorker>(connector, stopEvent, settings, *m_observer)) {
    setWindowTitle(QStringLiteral("Установка связи с прибором"));

    auto* picture = new QLabel(this);
    picture->setPixmap(SetupPicture());
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setAlignment(Qt::AlignTop);
    m_table->setMinimumSize(400, 190);
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);
    m_status->setWordWrap(true);
    m_status->setFrameShape(QFrame::StyledPanel);
    // Buttons in a dialog are auto-default, and the one with the focus would take Enter. With that
    // off, Enter stays with the connect button.
    for (QPushButton* b : {m_connectButton, m_scanButton, m_factoryButton, m_offlineButton, m_leaveButton})
        b->setAutoDefault(false);
    m_connectButton->setDefault(true);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_connectButton);
    actions->addWidget(m_scanButton);
    actions->addWidget(m_factoryButton);
    auto* closing = new QHBoxLayout;
    closing->addWidget(m_offlineButton);
    closing->addStretch();
    closing->addWidget(m_leaveButton);

    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0, 2, 1);
    layout->addWidget(m_table, 0, 1);
    layout->addWidget(m_status, 1, 1);
    layout->addLayout(actions, 2, 0, 1, 2);
    layout->addLayout(closing, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);

    connect(m_connectButton, &QPushButton::clicked, this, &CSetupCarrier::OnConnect);
    connect(m_scanButton, &QPushButton::clicked, this, &CSetupCarrier::OnScan);
    connect(m_factoryButton, &QPushButton::clicked, this, &CSetupCarrier::OnFactorySettings);
    connect(m_offlineButton, &QPushButton::clicked, this, &CSetupCarrier::OnWorkOffline);
    connect(m_leaveButton, &QPushButton::clicked, this, &CSetupCarrier::reject);
    OnInitDialog();
}

CSetupCarrier::~CSetupCarrier() {
    // The worker reports into this dialog: it goes first.
    m_worker.reset();
}

void CSetupCarrier::OnInitDialog() {
    m_table->InsertColumn(0, Resources::String(kStringSettingsColumn), Qt::AlignHCenter);
    m_table->InsertColumn(1, Resources::String(kStringValue), Qt::AlignHCenter);
    int row = 0;
    for (const auto& p : m_settings.m_parameters) {
        m_table->InsertItem(row, p->m_comment);
        m_table->SetItemText(row, 1, p->m_value);
        // The parameter's address is the key by which ShowValue finds the row again, so the
        // parameter objects must stay where they are while the dialog lives.
        m_table->SetRowData(row, -1, p.get(), myClass::CellNoHint);
        m_table->SetCellFlags(row, 0, myClass::CellReadOnly, myClass::CellReadOnly);
        ++row;
    }
    m_offlineButton->setEnabled(m_offlineAllowed);
    FitColumns();
}

void CSetupCarrier::FitColumns() {
    const int width = m_table->GetClientWidth();
    // Whole-number division never exceeds the width and loses at most one pixel: 402 gives 301 and
    // 100.
    const int widths[] = {width * 3 / 4, width / 4};
    m_table->SetColumnWidths(widths);
}

void CSetupCarrier::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitColumns();
    // Show events can repeat, but the worker is started once.
    if (!m_started) {
        m_started = true;
        m_worker->Start();
    }
}

void CSetupCarrier::SetStatus(const QString& text, bool error) {
    m_statusError = error;
    m_status->setText(text);
    // The colour is set for every text, so an ordinary message after an error loses the error
    // colour.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, ColourOf(error ? kStatusErrorColour : kStatusColour));
    m_status->setPalette(palette);
    if (error) QApplication::beep();
}

// While the worker connects, the settings it reads stay as they are.
void CSetupCarrier::EnableSettings(bool enabled) {
    // The other two buttons are left out: leaving stays possible during a connection attempt, and
    // the offline button keeps the state OnInitDialog gave it.
    for (QWidget* w : std::initializer_list<QWidget*>{m_table, m_connectButton, m_scanButton, m_factoryButton})
        w->setEnabled(enabled);
}

void CSetupCarrier::ShowValue(const Parameter* parameter, const std::string& value) {
    const int row = m_table->FindRow(parameter);
    // A parameter without a row is passed over.
    if (row >= 0) m_table->SetItemText(row, 1, value);
}

void CSetupCarrier::OnConnect() {
    // The table is locked before the request goes out, so no edit can slip in while the worker
    // reads the settings. The dialog does not unlock it by itself; that takes an
    // EnableSettings(true) report.
    EnableSettings(false);
    m_worker->RequestConnect();
    // Set directly, while reports wait in the queue, so even a quick worker's status comes after
    // this text and is not overwritten by it.
    SetStatus(QString::fromUtf8(CSetupWorker::kConnecting), false);
}

void CSetupCarrier::OnScan() {
    EnableSettings(false);
    m_worker->RequestScan();
}

void CSetupCarrier::OnFactorySettings() {
    // The settings change before the connection is requested. Reports of the new values go through
    // the queue even from this thread, so they reach the table after OnConnect has returned.
    CSetupWorker::ApplyFactorySettings(m_settings, *m_observer);
    OnConnect();
}

// A code other than the two named here counts as leaving.
void CSetupCarrier::OnCommand(int command) {
    if (command == CSetupWorker::kResultOk)
        OnOK();
    else if (command == CSetupWorker::kResultOffline)
        OnWorkOffline();
    else
        reject();
}

void CSetupCarrier::OnOK() {
    // When RequestClose returns false, no message appears and the dialog stays open.
    if (!m_worker->RequestClose(CSetupWorker::kResultOk)) return;
    AppContext::Instance().Ui().MessageBox(Resources::String(kStringConnected), "", Mb::IconInformation);
    done(kResultConnected);
}

// Tells whether the caller may finish now. If the worker still runs, it shows the stopping status,
// asks for the close and returns false at once, since waiting here would freeze the window.
// `result` names the way out: with kResultOffline, a command of that code leads OnCommand back to
// OnWorkOffline, which goes on once the worker has ended.
bool CSetupCarrier::WorkerStopped(int result) {
    if (m_worker->HasEnded()) return true;
    SetStatus(QString::fromStdString(Resources::String(CSetupWorker::kStringStopping)), false);
    m_worker->RequestClose(result);
    return false;
}

void CSetupCarrier::reject() {
    if (WorkerStopped(CSetupWorker::kResultLeave)) done(kResultLeave);
}

void CSetupCarrier::OnWorkOffline() {
    if (!WorkerStopped(CSetupWorker::kResultOffline)) return;
    AppContext::Instance().m_options.modes = CommandLineOptions::AutoReadOff;
    CSelectDeviceDlg choice(this);
    // A cancelled choice leaves the whole dialog. The worker has ended by now, so reject closes at
    // once with kResultLeave.
    if (choice.exec() != 1) {
        reject();
        return;
    }
    // Offline work closes with the same result as a connection; the difference lies in
    // m_options.modes.
    done(kResultConnected);
}

}  // namespace PreStart
