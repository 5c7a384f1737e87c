// The export command of the parameter view: the parameter list is written to "parlist.html" in the user's
// documents folder and opened with the user's program for HTML pages.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class DescBranch;

namespace HtmlExport {

// Opens a page; QDesktopServices::openUrl unless a caller (a test) gives another.
using PageOpener = std::function<bool(const QUrl&)>;

// The file the export writes; empty when the user's documents folder is unknown.
QString ParameterListPath();

// Writes the list of the tree below `root` (null: an empty list) for `deviceType` to `path`, replacing the
// file only once it is complete. False after a message when it cannot be written.
bool WriteParameterList(const QString& path, const DescBranch* root, int deviceType);

// The whole command: writes the list with the wait cursor shown and opens it; when no program opens it,
// the user is told where the file is. Returns the file's path, or an empty text when nothing was written
// (the user has been told why).
QString ExportParameterList(const DescBranch* root, int deviceType, const PageOpener& open = {});

}  // namespace HtmlExport
