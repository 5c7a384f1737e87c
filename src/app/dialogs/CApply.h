// After new network settings went into the device, it answers only under them (dialog "Перевод прибора
// на новый режим работы"): the dialog lists the settings now in force and, on OK, moves the program's port
// settings to them, reopens the port and checks that the device answers there.
#pragma once

#include <QDialog>

class Device;
class QLabel;

namespace Dialogs {

class CApply : public QDialog {
    Q_OBJECT
public:
    explicit CApply(QWidget* parent = nullptr);

    // OK: the settings copied, the port reopened, the device identified under the new settings and the
    // user told whether it answered; then the dialog closes with 1.
    void accept() override;
    void reject() override;

    QLabel* SettingsText() const { return m_text; }

    // The document's device link; set by the opener before the dialog runs.
    Device* m_device = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QLabel* m_text;
    bool m_initialised = false;
};

}  // namespace Dialogs
