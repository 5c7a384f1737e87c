/*
 * Shows a running operation and turns what the user does to the window into calls back to its
 * owner. The first show posts the opened call to the event loop, and log lines and progress then
 * come in through AddLine and SetState. The button, Escape and the close box run the abort call
 * and leave the window up. Close sets m_closing, the flag that lets the window go.
 */
#include "CExchangeDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

constexpr const char* kCaption = "Прибор <==> программа";

QLineEdit* ReadOnlyField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    // Without focus the field stays out of the tab order.
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

}  // namespace

CExchangeDlg::CExchangeDlg(const std::string& title, UserInterface::ExchangeDialogCalls calls, QWidget* parent)
    : QDialog(parent), m_calls(std::move(calls)) {
    setWindowTitle(QString::fromStdString(title.empty() ? std::string(kCaption) : title));
    setModal(true);
    // The widgets are children of the dialog, so Qt deletes them with it and the member pointers
    // own nothing.
    m_log = new QListWidget(this);
    m_log->setObjectName(QStringLiteral("log"));
    m_elapsed = ReadOnlyField(this);
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    m_counter = ReadOnlyField(this);
    m_counter->setObjectName(QStringLiteral("counter"));
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    // An empty range makes the bar a busy indicator until SetState brings a total.
    m_progress->setRange(0, 0);
    m_abort = new QPushButton(QStringLiteral("Прервать!"), this);
    m_abort->setDefault(true);
    connect(m_abort, &QPushButton::clicked, this, [this] {
        // The call may be empty, and running an empty std::function would throw.
        if (m_calls.abort) m_calls.abort();
    });

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_log, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Обмен идет:"), this), 1, 0);
    layout->addWidget(m_elapsed, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Обработано пар-ов:"), this), 1, 2);
    layout->addWidget(m_counter, 1, 3);
    layout->addWidget(m_progress, 2, 0, 1, 3);
    layout->addWidget(m_abort, 2, 3);
    resize(459, 179);
}

void CExchangeDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again gets another show event; the operation must not
    // start twice.
    if (m_opened) return;
    m_opened = true;
    // The operation starts once the dialog is up, so its first lines have somewhere to go.
    QTimer::singleShot(0, this, [this] {
        // Close may have come between the show and this call; then nothing is started.
        if (m_calls.opened && !m_closing) m_calls.opened();
    });
}

void CExchangeDlg::AddLine(const std::string& line, bool scrollToEnd) {
    m_log->addItem(QString::fromStdString(line));
    if (scrollToEnd) m_log->scrollToBottom();
}

// An empty text or a negative number leaves its field as it was. The range goes before the value
// because QProgressBar ignores a value outside its range: with an old total of 10, position 20 of
// 50 would be lost.
void CExchangeDlg::SetState(const UserInterface::ExchangeDialogState& state) {
    if (!state.elapsed.empty()) m_elapsed->setText(QString::fromStdString(state.elapsed));
    if (!state.counter.empty()) m_counter->setText(QString::fromStdString(state.counter));
    if (state.total >= 0) m_progress->setRange(0, state.total);
    if (state.position >= 0) m_progress->setValue(state.position);
}

void CExchangeDlg::Close() {
    // Set before done, so that a reject or close event from here on reaches QDialog instead of
    // asking for another abort.
    m_closing = true;
    done(0);
}

void CExchangeDlg::reject() {
    if (m_closing) {
        QDialog::reject();
        return;
    }
    if (m_calls.abort) m_calls.abort();
}

void CExchangeDlg::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open until Close. Each further attempt runs the abort
    // call again, as CKRN6App::CloseFromOutside does every 20 ms, so that call must bear
    // repetition.
    event->ignore();
    if (m_calls.abort) m_calls.abort();
}
