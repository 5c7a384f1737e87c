#include "SaveFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

// The process's umask, read without changing it (umask() itself would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a path names once every link on the way is followed, also one that does not exist yet: a link
// that points nowhere names the file it points at, which the save then makes.
bool FollowLinks(std::filesystem::path& path, int& error) {
    namespace fs = std::filesystem;
    constexpr int kMaxLinks = 40;  // as the system allows in one path
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return true;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            error = ec.value();
            return false;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = ELOOP;
    return false;
}

}  // namespace

bool SaveFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target = path;
    if (int failure = 0; !FollowLinks(target, failure)) {
        error = ErrorText(failure);
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            error = ErrorText(EISDIR);
            return false;
        }
        // The rename needs only the folder: a file its user may not write is refused as opening it would be.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = ErrorText(errno);
            return false;
        }
        mode = existing.st_mode & 07777;
    }

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText(errno);
        return false;
    }
    int failure = 0;
    if (!WriteAll(fd, bytes)) failure = errno;
    else if (fchmod(fd, mode) != 0) failure = errno;
    else if (fsync(fd) != 0) failure = errno;
    if (close(fd) != 0 && !failure) failure = errno;
    if (!failure && rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure) {
        unlink(temporary.c_str());
        error = ErrorText(failure);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
