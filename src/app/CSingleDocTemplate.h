// The single-document template: the one document with its main frame and view, the file commands (new,
// open, save, save as) with the question about saving a modified document, and the shell services the
// document asks for.
#pragma once

#include "document/DocumentShell.h"

#include <memory>
#include <string>
#include <vector>

class CKRN6App;
class CKRN6Doc;
class CMainFrame;

class CSingleDocTemplate : public DocumentShell {
public:
    // The file dialogs' filter of configuration files.
    static constexpr const char* kFileFilter = "Конфигурации ЗЕФ10x (*.zef);;Все файлы (*)";

    explicit CSingleDocTemplate(CKRN6App& app);
    ~CSingleDocTemplate() override;
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    CKRN6Doc* Document() const { return m_document.get(); }
    CMainFrame* Frame() const { return m_frame.get(); }

    // A new document (empty path) or the configuration file at `path`. The first call makes the document,
    // which connects to the device, and the main frame with its view. Null when that failed, when the user
    // kept a modified document, or when the file did not open; the frame and document made for it are gone
    // again then. When the first document's file is of another device type than the connected device and
    // the user declines it, the document is a new one.
    CKRN6Doc* OpenDocumentFile(const std::string& file, bool deviceTypeConfirmed = false);
    // Asks to save a modified document: true to go on (saved, or not wanted), false when cancelled.
    bool SaveModified();
    // Saves into `path`, or asks for a name when it is empty; with `replace` the document takes the name.
    bool DoSave(const std::string& path, bool replace = true);
    void OnFileSave();
    void OnFileSaveAs();
    // The frame, then the document.
    void CloseAll();

    // ---- DocumentShell ----
    void CloseBanner() override;
    int RunSetupCarrier(Device& device, bool offlineAllowed) override;
    void RunSinglePoint(CKRN6Doc& document) override;
    void RunApplyDialog(CKRN6Doc& document) override;
    void RunTareWeight(CKRN6Doc& document) override;
    void OpenWithDesktop(const std::string& path) override;
    std::vector<std::string> DataFolders() const override { return m_dataFolders; }
    // The installed program's data folders (DataFolders of ProgramFolder.h), given at start.
    void SetDataFolders(std::vector<std::string> folders) { m_dataFolders = std::move(folders); }

private:
    bool CreateDocumentAndFrame();
    void InitialUpdateFrame();

    CKRN6App& m_app;
    std::unique_ptr<CKRN6Doc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<std::string> m_dataFolders;
};
