// Writes a file so that a failure never destroys what was there: the bytes go into a temporary file in
// the same folder, which is synced and then renamed over the target (what QSaveFile does).
#pragma once

#include <string>
#include <string_view>

namespace SaveFile {

// True when `path` now holds exactly `bytes`. On failure the previous file is untouched, no temporary
// file is left behind and `error` says why. A link is followed: its target is replaced (made, when the
// link points nowhere), the link stays. A file the user may not write is not replaced. A new file gets
// the usual permissions (0666 less the umask), a replaced one keeps its own.
bool Write(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace SaveFile
