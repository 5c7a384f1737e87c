/*
 * Builds the parameter list in memory, writes it to the user's documents folder and opens the
 * page. ExportParameterList settles the path, has WriteParameterList write the bytes, and goes on
 * to open the page only if that succeeded. A failure to write is told to the user here, so the
 * caller just gets an empty path.
 */
#include "HtmlExportCommand.h"

#include "HtmlExport.h"

#include "model/AppContext.h"
#include "resources/StringTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

namespace HtmlExport {

namespace {

constexpr int kStringAccessDenied = 61861;  // "Доступ к %1 запрещен."

void Tell(const std::string& text) { AppContext::Instance().Ui().MessageBox(text, "", Mb::IconWarning); }

// Replaces the first %1 and does not search the inserted path again; a text without the marker
// comes back unchanged.
std::string WithFileName(std::string text, const QString& path) {
    const std::string name = path.toStdString();
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// Another error code still counts as denied when the existing folder or target is not writable.
bool AccessDenied(const QSaveFile& file, const QString& path) {
    if (file.error() == QFileDevice::PermissionsError) return true;
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    return (folder.exists() && !folder.isWritable()) || (target.exists() && !target.isWritable());
}

class WaitCursor {
public:
    WaitCursor() {
        // Without a GUI application object there is no cursor to override, so both ends do
        // nothing.
        if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

QString ParameterListPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

bool WriteParameterList(const QString& path, const DescBranch* root, int deviceType) {
    std::string failure;
    {
        // The inner block ends before Tell, so the wait cursor is gone when the message box
        // appears.
        WaitCursor wait;
        const std::string bytes = EncodeForFile(BuildParameterList(root, deviceType));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        const auto size = static_cast<qint64>(bytes.size());
        // QSaveFile replaces the target only in commit, so a failed or short write leaves an
        // earlier list intact. The Text flag is left out because the bytes already hold CR LF.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), size) == size && file.commit()) return true;
        failure = AccessDenied(file, path)
                      ? WithFileName(Resources::String(kStringAccessDenied), path)
                      : WithFileName("Не удалось записать файл %1: ", path) + file.errorString().toStdString();
    }
    Tell(failure);
    return false;
}

QString ExportParameterList(const DescBranch* root, int deviceType, const PageOpener& open) {
    const QString path = ParameterListPath();
    if (path.isEmpty()) {
        Tell("Папка документов пользователя не определена: список параметров не записан.");
        return {};
    }
    if (!WriteParameterList(path, root, deviceType)) return {};
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
    // Without a program for HTML pages nothing opens, and the person would not know where the list is.
    if (!opened)
        AppContext::Instance().Ui().MessageBox(
            WithFileName("Список параметров записан в файл %1.\nПрограмма для просмотра HTML-страниц не открылась: "
                         "откройте этот файл в браузере.",
                         path),
            "", Mb::IconInformation);
    // The path is returned even if no program opened the page, since the file is written.
    return path;
}

}  // namespace HtmlExport
