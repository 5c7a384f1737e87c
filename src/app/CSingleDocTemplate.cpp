#include "CSingleDocTemplate.h"

#include "CKRN6App.h"
#include "CMainFrame.h"
#include "QtUserInterface.h"
#include "RecentFileList.h"
#include "app/banner/CHeadBandDlg.h"
#include "app/dialogs/ShellDialogs.h"
#include "calibration/tare/CWeightSGDlg.h"
#include "document/CKRN6Doc.h"
#include "document/ConfigurationFile.h"
#include "document/FillText.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"
#include "resources/StringTable.h"
#include "view/CKRN6TreeListView.h"
#include "view/DocumentView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kStringAskToSave = 61699;  // "Сохранить изменения в %s?"

}  // namespace

CSingleDocTemplate::CSingleDocTemplate(CKRN6App& app) : m_app(app) {}

CSingleDocTemplate::~CSingleDocTemplate() { CloseAll(); }

void CSingleDocTemplate::CloseAll() {
    if (m_frame) m_app.Ui().SetFrame(nullptr);
    SetCurrentDocument(nullptr);
    m_frame.reset();
    m_document.reset();
}

bool CSingleDocTemplate::CreateDocumentAndFrame() {
    m_document = std::make_unique<CKRN6Doc>();
    m_document->SetShell(this);
    m_document->SetDeviceModelFactory(m_app.GetDeviceModelFactory());
    m_document->ConnectOnCreation();

    m_frame = std::make_unique<CMainFrame>(m_app);
    m_frame->SetView(new CKRN6TreeListView(nullptr, m_document.get()));
    m_frame->SetActiveDocument(m_document.get());
    m_document->m_titleChanged = [this](const std::string&) {
        if (m_frame) m_frame->OnUpdateFrameTitle(true);
    };
    m_app.Ui().SetFrame(m_frame.get());
    SetCurrentDocument(m_document.get());
    m_app.UpdateRecentFileMenu();
    return true;
}

CKRN6Doc* CSingleDocTemplate::OpenDocumentFile(const std::string& file, bool deviceTypeConfirmed) {
    std::string path = file;
    const bool created = !m_document;
    if (created) {
        if (!CreateDocumentAndFrame()) return nullptr;
        // "Выход" in the connection setup and the "test" option end the program, a file named or not.
        if (m_document->m_exitFlag) {
            CloseAll();
            return nullptr;
        }
        // The device type is known only now that the document has connected, so the question about a file
        // of another device type comes here. "No" leaves the program running, with a new document for the
        // connected device. (A batch run refuses such a file and ends.)
        if (!path.empty() && !deviceTypeConfirmed && !AppContext::Instance().m_options.IsBatch()) {
            const ConfigurationFile::Peek peek = ConfigurationFile::PeekBeforeOpen(path);
            if (peek == ConfigurationFile::Peek::KeepCurrent) path.clear();
            deviceTypeConfirmed = peek == ConfigurationFile::Peek::OpenConfirmed;
        }
    } else if (!SaveModified()) {
        return nullptr;
    }
    const bool opened = path.empty() ? m_document->OnNewDocument() : m_document->OnOpenDocument(path, deviceTypeConfirmed);
    if (!opened) {
        AppContext& app = AppContext::Instance();
        // A batch exchange cannot run without the description it needs.
        if (path.empty() && !m_document->m_exitFlag && app.m_options.IsBatch() &&
            (app.m_options.flags & (CommandLineOptions::Read | CommandLineOptions::Write)))
            app.m_exitStatus |= ExitStatus::NoDescription;
        if (created) CloseAll();
        return nullptr;
    }
    if (!path.empty()) {
        m_app.RecentFiles().Add(path);
        m_app.UpdateRecentFileMenu();
    }
    InitialUpdateFrame();
    return m_document.get();
}

void CSingleDocTemplate::InitialUpdateFrame() {
    if (DocumentView* view = m_frame->View()) view->OnInitialUpdate(*m_document);
    m_frame->OnUpdateFrameTitle(true);
    m_frame->UpdateCommandUI();
}

bool CSingleDocTemplate::SaveModified() {
    if (!m_document || !m_document->IsModified()) return true;
    const std::string& name = m_document->GetPathName().empty() ? m_document->GetTitle() : m_document->GetPathName();
    const int answer = AppContext::Instance().Ui().MessageBox(FillText(Resources::String(kStringAskToSave), {name}), "",
                                                              Mb::YesNoCancel | Mb::IconQuestion);
    if (answer == Mb::IdCancel) return false;
    if (answer == Mb::IdYes) {
        OnFileSave();
        return !m_document->IsModified();
    }
    return true;
}

bool CSingleDocTemplate::DoSave(const std::string& path, bool replace) {
    if (!m_document) return false;
    std::string target = path;
    if (target.empty()) {
        QString suggestion = QString::fromStdString(m_document->GetPathName());
        if (suggestion.isEmpty()) suggestion = QString::fromStdString(m_document->GetTitle()) + QStringLiteral(".zef");
        const QString chosen = QFileDialog::getSaveFileName(m_frame.get(), QString(), suggestion, QString::fromUtf8(kFileFilter));
        if (chosen.isEmpty()) return false;
        target = chosen.toStdString();
    }
    // The document says why a save failed.
    if (!m_document->OnSaveDocument(target)) return false;
    if (replace) {
        m_document->SetPathName(target);
        m_app.RecentFiles().Add(target);
        m_app.UpdateRecentFileMenu();
    }
    return true;
}

void CSingleDocTemplate::OnFileSave() {
    const std::string& path = m_document ? m_document->GetPathName() : std::string();
    const QFileInfo file(QString::fromStdString(path));
    // A file that cannot be written is saved under a name the user chooses.
    DoSave(!path.empty() && (!file.exists() || file.isWritable()) ? path : std::string());
}

void CSingleDocTemplate::OnFileSaveAs() { DoSave({}); }

// ---- DocumentShell ----

void CSingleDocTemplate::CloseBanner() {
    CHeadBandDlg& banner = m_app.HeadBand();
    if (banner.HasWindow() && banner.isVisible()) banner.DestroyWindow();
}

// At the document's start the setup may go on offline; command 32819 may find a device of another type than
// the loaded description, whose description the user may then take.
int CSingleDocTemplate::RunSetupCarrier(Device& device, bool offlineAllowed) {
    if (offlineAllowed) return PreStart::RunSetupDialog(device, true, m_frame.get());
    if (PreStart::OnPortSettings(device, m_frame.get()) == PreStart::PortSettingsResult::ReloadDescription &&
        m_document) {
        m_document->OnNewDocument();
        // The rows and the threads went with the old trees: they come back as after opening a document.
        InitialUpdateFrame();
    }
    return 1;
}

void CSingleDocTemplate::RunSinglePoint(CKRN6Doc& document) { Dialogs::RunSinglePoint(document, m_frame.get()); }

void CSingleDocTemplate::RunApplyDialog(CKRN6Doc& document) { Dialogs::RunApply(document.m_device, m_frame.get()); }

void CSingleDocTemplate::RunTareWeight(CKRN6Doc& document) {
    ::RunTareWeight(document, document.m_device, m_frame.get());
}

void CSingleDocTemplate::OpenWithDesktop(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
