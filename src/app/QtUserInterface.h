// The user interface of the model, the link and the device models, on widgets.
//
// Calls may come from any thread. On the user-interface thread they act at once; from a worker they are
// queued onto the user-interface thread and the worker waits for the answer. No widget is touched from a
// worker. The check marks of the mode items are mirrored, so a worker reads them without a widget. While
// the workers are released (the user-interface thread is about to join them), and for good after the
// shut-down, a worker's call that would wait for the user-interface thread returns its default at once.
#pragma once

#include "ExchangeDialog.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

class CMainFrame;

class QtUserInterface : public QObject, public Dialogs::ExchangeDialogUi {
    Q_OBJECT
public:
    QtUserInterface();
    ~QtUserInterface() override;

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    bool HasMainWindow() const override;
    bool IsMenuItemChecked(int commandId) const override;
    void SetMenuItemChecked(int commandId, bool checked) override;
    void ClearParameterView() override;

    void PostMainWindowCommand(int commandId) override;
    void ApplyNetworkSettings() override;
    void SaveToCommandFile() override;
    // 358 the zero adjustment, over the main window; 322 the input/output state of the current device
    // model, over no window; 317 the configuration tree, over the main window; 334 and 336 the input and
    // the output modules' calibration, over no window.
    int OpenDialog(int dialogId) override;
    // The calibration wizards, over the main window, on the current device link.
    int OpenWizard(const WizardRequest& request) override;
    void InsertMenuItem(int popup, int beforeCommand, int command, const std::string& text) override;
    void UpdateAllViews() override;
    void SetWaitCursor(bool on) override;
    void ReleaseWaitingThreads() override;
    void ResumeWaitingThreads() override;
    void ShutDown() override;
    bool SomeoneSeesTheDialog() const override { return !m_unattended || m_watched; }

    // The main window whose menu holds the mode check marks; null when it goes.
    void SetFrame(CMainFrame* frame);
    // Nobody can answer (a batch run): every box is written to standard error and gets its default answer
    // (OK, No, Cancel), and no dialog opens.
    void SetUnattended(bool unattended) { m_unattended = unattended; }
    bool Unattended() const { return m_unattended; }
    // Nobody answers, but someone may watch the screen: the exchange dialog stays its moment after the end.
    void SetWatched(bool watched) { m_watched = watched; }

private:
    int ShowBox(const std::string& text, const std::string& caption, unsigned style);
    // Runs `call` on the user-interface thread and waits for it; false when it was given up (the workers
    // released, or the shut-down).
    bool RunOnUiThread(const std::function<void()>& call);
    bool Released() const { return m_shutdown || m_releases > 0; }
    void Mirror(int commandId, bool checked);

    CMainFrame* m_frame = nullptr;
    std::atomic<bool> m_hasFrame{false};
    std::atomic<bool> m_unattended{false};
    std::atomic<bool> m_watched{false};
    std::atomic<bool> m_shutdown{false};
    std::atomic<int> m_releases{0};
    ConsoleUserInterface m_console;
    int m_waitCursors = 0;
    mutable std::mutex m_checksLock;
    std::map<int, bool> m_checks;
};
