// The connection setup (dialog "Установка связи с прибором"): the program's port settings in an editable
// grid, with buttons to connect with them, scan the baud rates for the device, restore the factory
// network settings, work offline with a chosen device type, or leave.
//
// Connecting and scanning run on the worker (CSetupWorker), so the dialog stays responsive and can stop
// them. Closing takes two passes: a closing button records the wanted result and stops the worker; the
// worker posts the same command back once it has ended, and that carries the closing out. The dialog ends
// with 1 (connected, or offline with a device type chosen) or 2 ("Выход").
#pragma once

#include "SetupWorker.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace Elements {
class NetRS485prg;
}

namespace myClass {
class CSetupTableCtrl;
}

namespace PreStart {

class CSetupCarrier : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultConnected = 1;
    static constexpr int kResultLeave = 2;

    // `stopEvent` and `settings` are the device link's; `offlineAllowed` makes "Работать offline" usable.
    CSetupCarrier(SetupConnector& connector, Event& stopEvent, Elements::NetRS485prg& settings, bool offlineAllowed,
                  QWidget* parent = nullptr);
    ~CSetupCarrier() override;

    // The buttons.
    void OnConnect();
    void OnScan();
    void OnFactorySettings();
    void OnWorkOffline();
    // The command the worker posts after a connection: closes with 1 once the worker has ended.
    void OnOK();
    // "Выход", Esc and the close box: closes with 2 once the worker has ended.
    void reject() override;

    void SetStatus(const QString& text, bool error);

    myClass::CSetupTableCtrl* Table() const { return m_table; }
    QLabel* StatusLine() const { return m_status; }
    bool StatusIsError() const { return m_statusError; }
    QPushButton* ConnectButton() const { return m_connectButton; }
    QPushButton* ScanButton() const { return m_scanButton; }
    QPushButton* FactoryButton() const { return m_factoryButton; }
    QPushButton* OfflineButton() const { return m_offlineButton; }
    QPushButton* LeaveButton() const { return m_leaveButton; }
    bool WorkerEnded() const { return m_worker->HasEnded(); }

    // The text colours of the status line (0x00BBGGRR).
    static constexpr std::uint32_t kStatusErrorColour = 0x0000C8;  // RGB(200, 0, 0)
    static constexpr std::uint32_t kStatusColour = 0xC80000;       // RGB(0, 0, 200)

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Observer;

    void OnInitDialog();
    void FitColumns();
    void EnableSettings(bool enabled);
    void ShowValue(const Parameter* parameter, const std::string& value);
    void OnCommand(int command);
    // True when the worker has ended; otherwise tells it to stop with this result (it posts it back).
    bool WorkerStopped(int result);

    Elements::NetRS485prg& m_settings;
    bool m_offlineAllowed;
    bool m_statusError = false;
    bool m_started = false;
    myClass::CSetupTableCtrl* m_table;
    QLabel* m_status;
    QPushButton* m_connectButton;
    QPushButton* m_scanButton;
    QPushButton* m_factoryButton;
    QPushButton* m_offlineButton;
    QPushButton* m_leaveButton;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<CSetupWorker> m_worker;
};

}  // namespace PreStart
