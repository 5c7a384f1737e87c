/*
 * Replaces the file name in the executable's path, read through /proc/self/exe, with `name`.
 */
#include "ProgramFolder.h"

#include <filesystem>
#include <system_error>

std::string GetProgramFolder(const std::string& name) {
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::size_t slash = executable.rfind('/');
    if (error || slash == std::string::npos) return name;
    // For /opt/z/prog the last slash is at 6, so 7 characters, /opt/z/, are kept before `name`.
    return executable.substr(0, slash + 1) + name;
}
