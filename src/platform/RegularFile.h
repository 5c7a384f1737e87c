// Files that must be regular ones: the settings and the error log. A FIFO holds up whoever opens it (to
// read until a writer comes, to write until a reader does), and a device may never end or act on being
// opened; such a path is looked at before it is opened, and opened without waiting.
#pragma once

#include <string>

namespace RegularFile {

// Whether the path names a regular file (links followed) or nothing yet.
bool RegularOrAbsent(const std::string& path);

// Opens the file to append to it, made when missing and emptied with `empty`; -1 with errno set for
// anything but a regular file (EINVAL for a file of another kind). The caller closes the descriptor.
int OpenToAppend(const std::string& path, bool empty);

}  // namespace RegularFile
