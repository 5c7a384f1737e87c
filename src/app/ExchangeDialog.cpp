#include "ExchangeDialog.h"

#include "controls/grid/TitleRoom.h"
#include "platform_qt/QueuedCall.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace Dialogs {

namespace {

QLineEdit* ReadOnlyCentred(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

// ---- the dialog ----

ExchangeDialog::ExchangeDialog(QWidget* parent)
    : QDialog(parent),
      m_abort(new QPushButton(QStringLiteral("Прервать!"), this)),
      m_log(new QListWidget(this)),
      m_elapsed(ReadOnlyCentred(this)),
      m_progress(new QProgressBar(this)),
      m_counter(ReadOnlyCentred(this)) {
    setWindowTitle(QStringLiteral("Прибор <==> программа"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("exchangeDialog"));
    m_abort->setObjectName(QStringLiteral("abortButton"));
    m_log->setObjectName(QStringLiteral("log"));
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_counter->setObjectName(QStringLiteral("counter"));

    m_abort->setDefault(true);
    m_log->setSelectionMode(QAbstractItemView::NoSelection);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    connect(m_abort, &QPushButton::clicked, this, &ExchangeDialog::abortRequested);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_log, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Обмен идет:"), this), 1, 0);
    layout->addWidget(m_elapsed, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Обработано пар-ов:"), this), 1, 2);
    layout->addWidget(m_counter, 1, 3);
    layout->addWidget(m_progress, 2, 0, 1, 3);
    layout->addWidget(m_abort, 2, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    // Wide enough for a line of a failed exchange with its reason, and for the last line.
    resize(640, 260);
}

void ExchangeDialog::AddLine(const QString& line, bool scrollToEnd) {
    m_log->addItem(line);
    if (scrollToEnd) m_log->scrollToBottom();
}

// Each field is optional: an empty text or a negative number leaves its widget as it was, so a
// caller can update just one of them.
void ExchangeDialog::Apply(const UserInterface::ExchangeDialogState& state) {
    if (!state.elapsed.empty()) m_elapsed->setText(QString::fromStdString(state.elapsed));
    if (!state.counter.empty()) m_counter->setText(QString::fromStdString(state.counter));
    if (state.total >= 0) m_progress->setRange(0, state.total);
    // The range is set first, so the position is clamped to the new maximum: total 50 with
    // position 60 shows 50. Qt ignores a value outside the range, so without the clamp the bar
    // would stay where it was.
    if (state.position >= 0) m_progress->setValue(std::min(state.position, m_progress->maximum()));
}

// Escape and the window's close button arrive here. The base method is deliberately not called,
// since it would end the dialog while the operation is still running.
void ExchangeDialog::reject() { emit abortRequested(); }

QStringList ExchangeDialog::LogLines() const {
    QStringList lines;
    for (int i = 0; i < m_log->count(); ++i) lines << m_log->item(i)->text();
    return lines;
}

QString ExchangeDialog::ElapsedText() const { return m_elapsed->text(); }
QString ExchangeDialog::CounterText() const { return m_counter->text(); }
int ExchangeDialog::ProgressValue() const { return m_progress->value(); }
int ExchangeDialog::ProgressMaximum() const { return m_progress->maximum(); }

// ---- the host ----

ExchangeDialogHost::ExchangeDialogHost(QWidget* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

template <typename Call>
void ExchangeDialogHost::Post(Call call) {
    // Read on the calling thread, before queuing. If the first dialog runs as session 1, closing
    // it makes the number 2 and the next opening 3, so a call left over from session 1 matches
    // neither.
    const std::uint64_t session = m_session.load();
    QueueCall(this, [this, session, call = std::move(call)] {
        // The pointer is tested as well, because a call made while no dialog is open can still
        // find its session number unchanged.
        if (m_dialog && m_session.load() == session) call(*m_dialog);
    });
}

bool ExchangeDialogHost::Run(int, const std::string& title, const UserInterface::ExchangeDialogCalls& calls) {
    if (m_dialog) return false;
    ExchangeDialog dialog(m_owner);
    if (!title.empty()) dialog.setWindowTitle(QString::fromStdString(title));
    myClass::KeepTitleInView(dialog);
    connect(&dialog, &ExchangeDialog::abortRequested, &dialog, [&calls] {
        if (calls.abort) calls.abort();
    });
    m_dialog = &dialog;
    ++m_session;
    // Started from inside the dialog's own loop, so whatever the operation sends comes after the dialog is up.
    QTimer::singleShot(0, &dialog, [&calls] {
        if (calls.opened) calls.opened();
    });
    dialog.exec();
    ++m_session;
    m_dialog = nullptr;
    return true;
}

void ExchangeDialogHost::AddLine(const std::string& line, bool scrollToEnd) {
    // The text is converted and captured by value, since the caller's string may be gone when the
    // queued call runs.
    Post([text = QString::fromStdString(line), scrollToEnd](ExchangeDialog& dialog) { dialog.AddLine(text, scrollToEnd); });
}

void ExchangeDialogHost::Update(const UserInterface::ExchangeDialogState& state) {
    Post([state](ExchangeDialog& dialog) { dialog.Apply(state); });
}

void ExchangeDialogHost::Close() {
    Post([this](ExchangeDialog& dialog) {
        emit closing(&dialog);
        // Calls done directly, because reject is overridden to ask for an abort and would leave
        // the dialog open.
        dialog.done(QDialog::Rejected);
    });
}

// ---- the user-interface part ----

bool ExchangeDialogUi::RunExchangeDialog(int operation, const std::string& title, const ExchangeDialogCalls& calls) {
    return m_host.Run(operation, title, calls);
}

void ExchangeDialogUi::ExchangeDialogAddLine(const std::string& line, bool scrollToEnd) { m_host.AddLine(line, scrollToEnd); }

void ExchangeDialogUi::UpdateExchangeDialog(const ExchangeDialogState& state) { m_host.Update(state); }

// Only queues the closing: the dialog ends later on the user-interface thread, and
// RunExchangeDialog returns true after that.
void ExchangeDialogUi::CloseExchangeDialog() { m_host.Close(); }

}  // namespace Dialogs
