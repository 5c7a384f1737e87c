/*
 * Starts the application silently for a frame test and tears it down again, resetting shared
 * AppContext fields at both ends so that one test's values do not reach the next.
 */
#include "FrameTestSupport.h"

#include "app/CMainFrame.h"
#include "document/CKRN6Doc.h"
#include "model/AppContext.h"

#include <QTest>

void ResetSharedState() {
    AppContext& app = AppContext::Instance();
    app.m_exitStatus = 0;
    app.m_options.Clear();
    app.m_commandFile.clear();
    app.m_deviceType = -1;
}

StartedApp::StartedApp(int deviceType, DeviceModelFactory* models, const std::vector<std::string>& moreOptions)
    : m_settingsPath(m_settings.path() + QStringLiteral("/KESMAR")),
      m_app(std::make_unique<CKRN6App>(m_settingsPath.toStdString())) {
    ResetSharedState();
    // Has to follow the reset, which puts the type back to -1.
    AppContext::Instance().m_deviceType = deviceType;
    m_app->SetDeviceModelFactory(models ? models : &m_zefModels);
    std::vector<const char*> argv{"zefconf", "/silent"};
    // The pointers borrow from moreOptions, whose strings outlive the InitInstance call.
    for (const std::string& option : moreOptions) argv.push_back(option.c_str());
    m_started = m_app->InitInstance(static_cast<int>(argv.size()), argv.data());
    // The batch of the option ends at once: the run goes on as an interactive one.
    m_batchEnded = QTest::qWaitFor([] { return !AppContext::Instance().m_options.IsBatch(); }, 5000);
}

StartedApp::~StartedApp() {
    // A start that produced no main frame is torn down too, hence the null check.
    if (CMainFrame* frame = m_app->MainFrame()) frame->CloseWithoutPrompt();
    m_app.reset();
    ResetSharedState();
}

CMainFrame& StartedApp::Frame() { return *m_app->MainFrame(); }
CKRN6Doc& StartedApp::Document() { return *m_app->Document(); }
