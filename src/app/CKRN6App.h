// The application object: the start-up in its order (banner, settings, recent files, command line, first
// document, main window), the batch run with its two watcher threads, the recent-file list, the About box
// and the exit code. The state that the layers below share with it lives in AppContext.
#pragma once

#include "platform/Event.h"

#include <QObject>

#include <memory>
#include <string>

class BatchWatcherThread;
class CHeadBandDlg;
class CKRN6Doc;
class CMainFrame;
class CSingleDocTemplate;
class DeviceModelFactory;
class ExitWatcher;
class ExitWatcherThread;
class QTimer;
class IniSettingsStore;
class QtTranslations;
class QtUserInterface;
class RecentFileList;
struct MainWindowStart;

class CKRN6App : public QObject {
    Q_OBJECT
public:
    // One at a time; needs a QApplication. `settingsFolder` empty: $XDG_CONFIG_HOME/KESMAR.
    explicit CKRN6App(const std::string& settingsFolder = {});
    ~CKRN6App() override;

    // Runs the start-up; false when the program is to end at once (ExitInstance then gives the code).
    bool InitInstance(int argc, const char* const argv[]);
    // The process exit code: 200 plus the number of the lowest exit-status bit set, else `ordinaryCode`.
    int ExitInstance(int ordinaryCode = 0);

    // Opens a configuration file after a look at its device type; the current document when the user
    // declines (or the file is no configuration file), null when the open failed.
    CKRN6Doc* OpenDocumentFile(const std::string& path);
    void OnAppAbout();

    // Placement, converter and auto-read options, the batch command and the two watchers.
    void ShowMainWindowFromOptions(CMainFrame& frame);
    // The batch read's save into the command file (the exchange end waits for it).
    void SaveToCommandLineFile();

    // ---- commands of the application: file new, open, save, save as, the recent files, About ----
    bool HasCommandHandler(int command) const;
    void OnCommand(int command);

    // ---- shut-down ----
    // The main window closes only while the application-exit event exists.
    bool CanCloseFrame() const { return m_appExitEvent != nullptr; }
    // Asks whether to save a modified document; false when the user cancelled (or the save failed).
    bool SaveModified();
    // The main window is going: workers stop waiting for the user, the exit watcher is woken and joined.
    void OnFrameDestroy();

    CKRN6Doc* Document() const;
    CMainFrame* MainFrame() const;
    QtUserInterface& Ui() { return *m_ui; }
    RecentFileList& RecentFiles() { return *m_recentFiles; }
    CHeadBandDlg& HeadBand() { return *m_headBand; }
    void SetDeviceModelFactory(DeviceModelFactory* factory) { m_deviceModelFactory = factory; }
    DeviceModelFactory* GetDeviceModelFactory() const { return m_deviceModelFactory; }
    // The recent-file list changed: the menu shows it again.
    void UpdateRecentFileMenu();

    // The batch command's end (set by the exchange end of a batch run, or by a batch command that cannot
    // run); lives as long as the application.
    Event m_batchDoneEvent{Event::ResetMode::Auto, true};
    std::unique_ptr<Event> m_appExitEvent;

private:
    void StartBatch(CMainFrame& frame, const MainWindowStart& start);
    void OnBatchDone();
    void StartExitWatcher(CKRN6Doc& document);
    void CloseFromOutside(int attempt);
    bool StopArrivedEarly();
    void TakeEarlyStop();
    void WatchForAStopAtStart();
    // Settings files that are there but are no regular ones are left alone: the user is told once.
    void TellUnusableSettingsFiles();
    void EndWaitsAfterAnEarlyStop();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    void OnCalibrateInputs();

    // Qt's words in the language of the system, from before the first window to after the last.
    std::unique_ptr<QtTranslations> m_qtTranslations;
    std::unique_ptr<IniSettingsStore> m_settings;
    std::unique_ptr<QtUserInterface> m_ui;
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::unique_ptr<CHeadBandDlg> m_headBand;
    std::unique_ptr<CSingleDocTemplate> m_template;
    std::unique_ptr<BatchWatcherThread> m_batchWatcher;
    // Holds SIGTERM and SIGINT from the parsed command line on, so a signal during the connection attempt
    // is kept for the exit watcher, which takes this one over.
    std::unique_ptr<ExitWatcher> m_earlyExitWatcher;
    // Until the exit watcher's thread runs, the start-up's questions wait on this thread; the timer looks
    // for a stop meanwhile, so that the stop ends those waits too.
    QTimer* m_earlyStopTimer = nullptr;
    bool m_stoppedEarly = false;
    std::unique_ptr<ExitWatcherThread> m_exitWatcher;
    DeviceModelFactory* m_deviceModelFactory = nullptr;
};
