// The device choice for working offline (dialog "Выберите прибор"): the display names of the two device
// types; OK sets the current device type to the chosen row.
#pragma once

#include <QDialog>

namespace myClass {
class CSetupTableCtrl;
}

class CSelectDeviceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectDeviceDlg(QWidget* parent = nullptr);

    myClass::CSetupTableCtrl* Table() const { return m_table; }

    // Without a chosen row: message 201 and the list stays; else the device type and result 1.
    void OnOK();
    // Result 2.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void FitColumn();

    myClass::CSetupTableCtrl* m_table;
};
