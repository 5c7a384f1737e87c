/*
 * Builds folder names from the executable's link and from the environment. It does not look
 * whether the folders exist, so callers must try them in turn.
 */
#include "ProgramFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kSubfolder = "zefconf/";

std::string Variable(const char* name) {
    // Unset and empty variables both come out as an empty string, so the callers treat them alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A relative folder in these variables would depend on the current directory; the XDG rules have it
// ignored.
void AddFolder(std::vector<std::string>& folders, std::string_view base) {
    // "/usr/share" and "/usr/share/" both become "/usr/share/zefconf/"; "" and "share" add
    // nothing.
    if (base.empty() || base.front() != '/') return;
    std::string folder(base);
    if (folder.back() != '/') folder += '/';
    folders.push_back(folder.append(kSubfolder));
}

}  // namespace

std::string GetProgramFolder(const std::string& name) {
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::size_t slash = executable.rfind('/');
    if (error || slash == std::string::npos) return name;
    return executable.substr(0, slash + 1) + name;
}

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    const std::string home = Variable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset and falls back to HOME.
    if (!home.empty() && home.front() == '/') AddFolder(folders, home);
    else if (const std::string user = Variable("HOME"); !user.empty()) AddFolder(folders, user + "/.local/share");

    std::string dirs = Variable("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
    // The bound includes the size so that the last piece is reached: "/a:/b" gives 0 to 2, then 3
    // to 5, and start becomes 6, past the size of 5.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        AddFolder(folders, std::string_view(dirs).substr(start, end - start));
        start = end + 1;
    }
    return folders;
}
