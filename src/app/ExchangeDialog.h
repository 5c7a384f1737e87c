// The exchange dialog "Прибор <==> программа": the modal window every bulk operation runs behind, with the
// log of the exchanged parameters, the elapsed time, the progress and the abort button.
//
// The exchange thread never touches it: ExchangeDialogHost carries its calls to the user-interface
// thread, and ExchangeDialogUi is the part of the application's UserInterface that uses the host.
#pragma once

#include "model/UserInterface.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <string>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace Dialogs {

class ExchangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExchangeDialog(QWidget* parent = nullptr);

    void AddLine(const QString& line, bool scrollToEnd);
    void Apply(const UserInterface::ExchangeDialogState& state);

    QStringList LogLines() const;
    QString ElapsedText() const;
    QString CounterText() const;
    int ProgressValue() const;
    int ProgressMaximum() const;
    QPushButton* AbortButton() const { return m_abort; }

signals:
    // "Прервать!", Enter, Escape or the window's close button: the operation is asked to stop; it closes
    // the dialog itself when it has.
    void abortRequested();

protected:
    void reject() override;

private:
    QPushButton* m_abort;
    QListWidget* m_log;
    QLineEdit* m_elapsed;
    QProgressBar* m_progress;
    QLineEdit* m_counter;
};

class ExchangeDialogHost : public QObject {
    Q_OBJECT
public:
    // Lives on the user-interface thread; `owner` is the main window.
    explicit ExchangeDialogHost(QWidget* owner = nullptr, QObject* parent = nullptr);
    void SetOwner(QWidget* owner) { m_owner = owner; }

    // On the user-interface thread: shows the dialog modally, calls `opened` once it is up and returns when
    // it has closed.
    bool Run(int operation, const std::string& title, const UserInterface::ExchangeDialogCalls& calls);

    // From any thread; they reach the dialog in order, and only the dialog that was open when they were
    // made (a late call for a closed dialog is dropped).
    void AddLine(const std::string& line, bool scrollToEnd);
    void Update(const UserInterface::ExchangeDialogState& state);
    void Close();

    // The open dialog, or null (user-interface thread).
    ExchangeDialog* Current() const { return m_dialog; }

signals:
    // The dialog is about to close (user-interface thread).
    void closing(Dialogs::ExchangeDialog* dialog);

private:
    template <typename Call>
    void Post(Call call);

    QPointer<QWidget> m_owner;
    ExchangeDialog* m_dialog = nullptr;
    // Counts every opening and closing, so that a call knows whether its dialog is still the open one.
    std::atomic<std::uint64_t> m_session{0};
};

// The exchange-dialog part of the application's UserInterface.
class ExchangeDialogUi : public UserInterface {
public:
    bool RunExchangeDialog(int operation, const std::string& title, const ExchangeDialogCalls& calls) override;
    void ExchangeDialogAddLine(const std::string& line, bool scrollToEnd) override;
    void UpdateExchangeDialog(const ExchangeDialogState& state) override;
    void CloseExchangeDialog() override;

    ExchangeDialogHost& Host() { return m_host; }

private:
    ExchangeDialogHost m_host;
};

}  // namespace Dialogs
