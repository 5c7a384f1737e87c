// What the document asks of the windows around it beyond the user interface of the layers below: the
// shell's dialogs, the start-up banner and the desktop. The Qt application implements it; without one the document works on its own (every dialog
// then counts as closed at once).
#pragma once

#include <string>
#include <vector>

class CKRN6Doc;
class Device;

class DocumentShell {
public:
    virtual ~DocumentShell() = default;

    // The start-up banner goes before a dialog of the start-up opens.
    virtual void CloseBanner() {}

    // The connection-setup dialog for `device`: 1 connected (or offline with a device type chosen), 2 the
    // user left ("Выход").
    virtual int RunSetupCarrier(Device& /*device*/, bool /*offlineAllowed*/) { return 1; }
    virtual void RunSinglePoint(CKRN6Doc& /*document*/) {}
    virtual void RunApplyDialog(CKRN6Doc& /*document*/) {}
    virtual void RunTareWeight(CKRN6Doc& /*document*/) {}

    // Opens an existing file with the desktop's application for it.
    virtual void OpenWithDesktop(const std::string& /*path*/) {}

    // Where the program's own files (the description container, the help file) are looked for after the
    // program's folder, each with a trailing '/'.
    virtual std::vector<std::string> DataFolders() const { return {}; }
};
