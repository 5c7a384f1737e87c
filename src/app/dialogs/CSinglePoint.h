// Reading or writing one parameter of the device by its name, outside the parameter tree (dialog
// "Произвольный доступ к отдельным параметрам (Single Point)"). The name is typed or picked from those the
// description declares; the dialog shows the parameter's description and type, offers an enumeration's
// values for a write, makes one exchange and lists what happened. Nothing in the document's trees changes.
#pragma once

#include "SinglePointRequest.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace Dialogs {

class CSinglePoint : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRead = 0;
    static constexpr int kWrite = 1;

    // `declared` (the description's declared parameters) must outlive the dialog; `exchange` is the device
    // link's single transfer.
    CSinglePoint(const std::vector<DescParameter>& declared, ParameterExchange exchange, QWidget* parent = nullptr);

    // Refreshes the description and the values offered from the name.
    void DescribeParameter();
    void OnDirectionChanged();
    // "Выполнить!": one exchange, its outcome in the list.
    void OnExecute();

    QComboBox* NameCombo() const { return m_nameCombo; }
    QComboBox* ValueCombo() const { return m_valueCombo; }
    QLabel* ValueLabel() const { return m_valueLabel; }
    QPlainTextEdit* Description() const { return m_description; }
    QLineEdit* RegisterText() const { return m_registerEdit; }
    QListWidget* Log() const { return m_log; }
    QRadioButton* ReadButton() const { return m_readButton; }
    QRadioButton* WriteButton() const { return m_writeButton; }
    QPushButton* ExecuteButton() const { return m_executeButton; }

private:
    void OnInitDialog();
    int Direction() const;

    const std::vector<DescParameter>& m_declared;
    ParameterExchange m_exchange;
    QComboBox* m_nameCombo;
    QLineEdit* m_registerEdit;
    QPlainTextEdit* m_description;
    QRadioButton* m_readButton;
    QRadioButton* m_writeButton;
    QButtonGroup* m_direction;
    QListWidget* m_log;
    QLabel* m_valueLabel;
    QComboBox* m_valueCombo;
    QPushButton* m_executeButton;
};

}  // namespace Dialogs
