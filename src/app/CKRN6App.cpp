#include "CKRN6App.h"

#include "BatchWatcherThread.h"
#include "CMainFrame.h"
#include "CSingleDocTemplate.h"
#include "CmyCommandLineInfo.h"
#include "ExitWatcherThread.h"
#include "MainWindowStart.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "QtUserInterface.h"
#include "RecentFileList.h"
#include "app/banner/CAboutDlg.h"
#include "app/banner/CHeadBandDlg.h"
#include "document/CKRN6Doc.h"
#include "document/CommandIds.h"
#include "document/ConfigurationFile.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "platform_qt/IniSettingsStore.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>

#include <cassert>

namespace {

constexpr int kStringInitialising = 162;  // "Инициализация..."
constexpr const char* kNoWindows = "Не удалось выполнить создание окон.\nПрограмме не хватает ресурсов!";
constexpr const char* kUnusableSettingsFile =
    " не является обычным файлом: настройки из него не читаются и в него не сохраняются.";

CKRN6App* g_theApp = nullptr;

// Qt's platform without a screen, which a batch run without a display picks: no window is seen.
bool WithoutScreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

}  // namespace

CKRN6App::CKRN6App(const std::string& settingsFolder)
    : m_qtTranslations(std::make_unique<QtTranslations>()),
      m_settings(settingsFolder.empty() ? std::make_unique<IniSettingsStore>()
                                        : std::make_unique<IniSettingsStore>(settingsFolder)),
      m_ui(std::make_unique<QtUserInterface>()),
      m_recentFiles(std::make_unique<RecentFileList>(m_settings->ConfiguratorFilePath())),
      m_headBand(std::make_unique<CHeadBandDlg>()),
      m_template(std::make_unique<CSingleDocTemplate>(*this)) {
    assert(!g_theApp);
    g_theApp = this;
    AppContext& app = AppContext::Instance();
    app.SetSettings(m_settings.get());
    app.SetUi(m_ui.get());
}

CKRN6App::~CKRN6App() {
    m_template->CloseAll();
    m_batchWatcher.reset();
    m_exitWatcher.reset();
    m_earlyExitWatcher.reset();
    AppContext& app = AppContext::Instance();
    // Nobody waits on it any more; a semaphore the run made goes with it.
    app.m_externalExitEvent.reset();
    app.m_batchDoneEvent = nullptr;
    app.SetUi(nullptr);
    app.SetSettings(nullptr);
    g_theApp = nullptr;
}

CKRN6Doc* CKRN6App::Document() const { return m_template->Document(); }
CMainFrame* CKRN6App::MainFrame() const { return m_template->Frame(); }

bool CKRN6App::InitInstance(int argc, const char* const argv[]) {
    AppContext& app = AppContext::Instance();
    // The banner is there to be seen during the start-up's long steps. Without a screen nobody sees it,
    // and it stays down: its picture is then never drawn.
    if (!WithoutScreen()) {
        m_headBand->Create(Resources::String(kStringInitialising));
        QCoreApplication::processEvents();
    }
    app.m_accessLevel = 2;
    CKRN6Doc::RegisterDocClass();

    app.m_options.Clear();
    m_appExitEvent = std::make_unique<Event>(Event::ResetMode::Manual, false);
    CmyCommandLineInfo commandLine;
    commandLine.ParseCommandLine(argc, argv);
    m_earlyExitWatcher = std::make_unique<ExitWatcher>(*m_appExitEvent, app.m_externalExitEvent.get());
    app.m_programFolder = GetProgramFolder();
    m_template->SetDataFolders(DataFolders());
    // A batch run is started by a program, not a person: even on a screen nobody answers its questions.
    m_ui->SetUnattended(app.m_options.IsBatch());
    m_ui->SetWatched(app.m_options.IsBatch() && !WithoutScreen());
    WatchForAStopAtStart();
    TellUnusableSettingsFiles();
    for (const std::string& refusal : commandLine.m_refusals) app.Ui().MessageBox(refusal, "", Mb::IconWarning);

    const CmyCommandLineInfo::FirstDocument first = commandLine.PlanFirstDocument();
    if (first.endAtOnce || m_stoppedEarly) return false;

    CKRN6Doc* document = first.command == CmyCommandLineInfo::ShellCommand::FileOpen
                             ? OpenDocumentFile(first.path)
                             : m_template->OpenDocumentFile({});
    if (!document || m_stoppedEarly) return false;
    CMainFrame* frame = MainFrame();
    if (!frame) {
        app.Ui().MessageBox(kNoWindows, "", Mb::IconStop);
        return false;
    }
    ShowMainWindowFromOptions(*frame);
    frame->setAcceptDrops(true);
    if (first.adoptPath) {
        document->SetPathName(first.path);
        m_recentFiles->Add(first.path);
        UpdateRecentFileMenu();
    }
    if (m_headBand->HasWindow() && m_headBand->isVisible()) m_headBand->DestroyWindow();
    return true;
}

void CKRN6App::TellUnusableSettingsFiles() {
    std::vector<std::string> files = m_settings->UnusableFiles();
    if (!m_recentFiles->Stored()) files.push_back(m_recentFiles->IniPath());
    for (const std::string& file : files)
        m_ui->MessageBox("Файл настроек " + file + kUnusableSettingsFile, "", Mb::IconWarning);
}

int CKRN6App::ExitInstance(int ordinaryCode) {
    TakeEarlyStop();
    return ExitStatus::ExitCode(AppContext::Instance().m_exitStatus, ordinaryCode);
}

CKRN6Doc* CKRN6App::OpenDocumentFile(const std::string& path) {
    switch (ConfigurationFile::PeekBeforeOpen(path)) {
        case ConfigurationFile::Peek::KeepCurrent: return Document();
        case ConfigurationFile::Peek::OpenConfirmed: return m_template->OpenDocumentFile(path, true);
        case ConfigurationFile::Peek::Open: break;
    }
    return m_template->OpenDocumentFile(path, false);
}

void CKRN6App::OnAppAbout() {
    Dialogs::CAboutDlg about(MainFrame());
    about.exec();
}

// ---- the main window and the batch run ----

void CKRN6App::ShowMainWindowFromOptions(CMainFrame& frame) {
    AppContext& app = AppContext::Instance();
    MainWindowStart start = MainWindowStart::FromOptions(app.m_options);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect screens = screen->availableVirtualGeometry();
        start.ClampTo({screens.x(), screens.y(), screens.width(), screens.height()});
    }
    switch (start.show) {
        case MainWindowStart::Show::Normal: frame.show(); break;
        case MainWindowStart::Show::Minimised: frame.showMinimized(); break;
        case MainWindowStart::Show::Maximised: frame.showMaximized(); break;
        case MainWindowStart::Show::Placed:
            frame.setWindowState(Qt::WindowNoState);
            frame.move(start.x, start.y);
            frame.resize(start.w, start.h);
            frame.show();
            frame.SetPlacementLock(start.placementLocked);
            break;
    }
    frame.repaint();

    CKRN6Doc* document = frame.GetActiveDocument();
    if (!document) return;
    if (start.converterMode) document->m_device.m_port.m_autoConverter = *start.converterMode;
    if (start.autoRead) frame.SetChecked(MainWindowStart::kAutoReadItem, *start.autoRead);
    if (start.batch) StartBatch(frame, start);
    StartExitWatcher(*document);
}

void CKRN6App::StartBatch(CMainFrame& frame, const MainWindowStart& start) {
    AppContext::Instance().m_batchDoneEvent = &m_batchDoneEvent;
    m_batchDoneEvent.Set();
    if (start.batchCommand != MainWindowStart::None) {
        m_batchDoneEvent.Reset();
        const int command = start.batchCommand;
        QMetaObject::invokeMethod(&frame, [&frame, command] { frame.OnCommand(command); }, Qt::QueuedConnection);
    }
    m_batchWatcher = std::make_unique<BatchWatcherThread>(m_batchDoneEvent, [this] {
        QueueCall(this, [this] { OnBatchDone(); });
    });
}

void CKRN6App::OnBatchDone() {
    AppContext& app = AppContext::Instance();
    CMainFrame* frame = MainFrame();
    if (frame) frame->SetPlacementLock(false);
    const bool close = app.m_options.flags & (CommandLineOptions::Close | CommandLineOptions::Calibrate);
    app.m_batchDoneEvent = nullptr;
    // Batch mode ends: later commands of the user run as ordinary ones.
    app.m_options.Clear();
    // The batch rules decided what became of the file; a question about saving would wait for nobody.
    if (frame && close) {
        frame->CloseWithoutPrompt();
        return;
    }
    // The window stays, for whoever is at the screen.
    if (!WithoutScreen()) {
        m_ui->SetUnattended(false);
        m_ui->SetWatched(false);
    }
}

void CKRN6App::StartExitWatcher(CKRN6Doc& document) {
    ExitWatcherThread::Hooks hooks;
    hooks.stopBatchWatcher = [this] {
        if (m_batchWatcher) m_batchWatcher->Stop();
    };
    Device* device = &document.m_device;
    hooks.stopExchange = [device] { device->m_stopEvent.Set(); };
    hooks.closeMainWindow = [this] { QueueCall(this, [this] { CloseFromOutside(0); }); };
    if (m_earlyStopTimer) m_earlyStopTimer->stop();
    if (!m_earlyExitWatcher)
        m_earlyExitWatcher = std::make_unique<ExitWatcher>(*m_appExitEvent, AppContext::Instance().m_externalExitEvent.get());
    m_exitWatcher = std::make_unique<ExitWatcherThread>(std::move(m_earlyExitWatcher), std::move(hooks));
}

// A stop from outside ends every wait. A window that waits for the user (a question, a dialog, the exchange
// dialog until its operation has seen the stop) is closed as its close button would, and the next one is
// looked at a moment later, so each returns to its caller before the main window closes without the
// question about saving. A window that will not close does not keep the program for long.
void CKRN6App::CloseFromOutside(int attempt) {
    constexpr int kRetryMs = 20;
    constexpr int kAttempts = 250;
    if (QWidget* waiting = QApplication::activeModalWidget(); waiting && attempt < kAttempts) {
        waiting->close();
        QTimer::singleShot(kRetryMs, this, [this, attempt] { CloseFromOutside(attempt + 1); });
        return;
    }
    if (CMainFrame* frame = MainFrame()) frame->CloseWithoutPrompt();
}

void CKRN6App::SaveToCommandLineFile() {
    CKRN6Doc* document = Document();
    if (!document) return;
    // A read that was stopped holds only part of the device's values; the file keeps what it had.
    if (AppContext::Instance().m_exitStatus & ExitStatus::Aborted) return;
    document->SaveToCommandLineFile();
}

// ---- commands ----

bool CKRN6App::HasCommandHandler(int command) const {
    switch (command) {
        case Cmd::FileNew: case Cmd::FileOpen: case Cmd::FileSave: case Cmd::FileSaveAs: case Cmd::AppAbout:
        case Cmd::CalibrateInputs:
            return true;
        default:
            return command >= Cmd::FileMru1 && command < Cmd::FileMru1 + Cmd::RecentFileCount &&
                   command - Cmd::FileMru1 < static_cast<int>(m_recentFiles->Files().size());
    }
}

void CKRN6App::OnCommand(int command) {
    switch (command) {
        case Cmd::FileNew: m_template->OpenDocumentFile({}); break;
        case Cmd::FileOpen: OnFileOpen(); break;
        case Cmd::FileSave: m_template->OnFileSave(); break;
        case Cmd::FileSaveAs: m_template->OnFileSaveAs(); break;
        case Cmd::AppAbout: OnAppAbout(); break;
        case Cmd::CalibrateInputs: OnCalibrateInputs(); break;
        default:
            if (command >= Cmd::FileMru1 && command < Cmd::FileMru1 + Cmd::RecentFileCount)
                OnOpenRecentFile(command - Cmd::FileMru1);
            break;
    }
}

void CKRN6App::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(MainFrame(), QString(), QString(), QString::fromUtf8(CSingleDocTemplate::kFileFilter));
    if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
}

void CKRN6App::OnOpenRecentFile(int index) {
    const std::vector<std::string>& files = m_recentFiles->Files();
    if (index >= static_cast<int>(files.size())) return;
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(files[index])) {
        m_recentFiles->Remove(index);
        UpdateRecentFileMenu();
    }
}

// A calibrate run has no calibration to run: it ends at once, and its exit code says so.
void CKRN6App::OnCalibrateInputs() {
    AppContext& app = AppContext::Instance();
    if (!app.m_options.IsBatch()) return;
    app.m_exitStatus |= ExitStatus::CalibrateUnavailable;
    m_batchDoneEvent.Set();
}

void CKRN6App::UpdateRecentFileMenu() {
    if (CMainFrame* frame = MainFrame()) frame->SetRecentFiles(m_recentFiles->Files());
}

// ---- shut-down ----

bool CKRN6App::SaveModified() { return m_template->SaveModified(); }

void CKRN6App::WatchForAStopAtStart() {
    m_earlyStopTimer = new QTimer(this);
    connect(m_earlyStopTimer, &QTimer::timeout, this, [this] { EndWaitsAfterAnEarlyStop(); });
    m_earlyStopTimer->start(ExitWatcher::kSemaphorePollMs);
}

// A stop before the main window is up ends the start-up: the question or message waiting for a person is
// closed as its close button would close it, and so is any that the start-up still asks on its way out.
void CKRN6App::EndWaitsAfterAnEarlyStop() {
    if (!m_stoppedEarly) {
        if (!StopArrivedEarly()) return;
        m_stoppedEarly = true;
        m_ui->SetUnattended(true);
    }
    if (QWidget* waiting = QApplication::activeModalWidget()) waiting->close();
}

// A run stopped from outside before its exit watcher started (during the connection attempt, say) ends as
// one stopped later does.
bool CKRN6App::StopArrivedEarly() {
    if (!m_earlyExitWatcher) return false;
    const ExitWatcher::Fired fired = m_earlyExitWatcher->Wait(0);
    if (fired != ExitWatcher::Fired::Signal && fired != ExitWatcher::Fired::ExternalEvent) return false;
    AppContext::Instance().m_exitStatus = ExitStatus::Aborted;
    return true;
}

void CKRN6App::TakeEarlyStop() {
    StopArrivedEarly();
    m_earlyExitWatcher.reset();
}

void CKRN6App::OnFrameDestroy() {
    TakeEarlyStop();
    if (!m_appExitEvent) return;
    m_appExitEvent->Set();
    if (m_exitWatcher) m_exitWatcher->Join();
    m_exitWatcher.reset();
    m_appExitEvent.reset();
}
