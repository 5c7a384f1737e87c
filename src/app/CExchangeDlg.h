// The exchange dialog "Прибор <==> программа": the log of a running bulk operation, its elapsed time and
// its progress, and the button "Прервать!". The device object drives it through the user interface; the
// dialog closes only when the operation says so.
#pragma once

#include "model/UserInterface.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class CExchangeDlg : public QDialog {
    Q_OBJECT
public:
    CExchangeDlg(const std::string& title, UserInterface::ExchangeDialogCalls calls, QWidget* parent = nullptr);

    void AddLine(const std::string& line, bool scrollToEnd);
    void SetState(const UserInterface::ExchangeDialogState& state);
    // The operation has ended.
    void Close();

    QListWidget* Log() const { return m_log; }
    QLineEdit* Elapsed() const { return m_elapsed; }
    QLineEdit* Counter() const { return m_counter; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* AbortButton() const { return m_abort; }

    // Escape and the close box ask to stop, like the button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    UserInterface::ExchangeDialogCalls m_calls;
    QListWidget* m_log;
    QLineEdit* m_elapsed;
    QLineEdit* m_counter;
    QProgressBar* m_progress;
    QPushButton* m_abort;
    bool m_opened = false;
    bool m_closing = false;
};
