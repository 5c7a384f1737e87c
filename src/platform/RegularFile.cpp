/*
 * Looks at the path with stat before opening and at the descriptor with fstat afterwards, so a
 * file swapped in between is still refused.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool RegularOrAbsent(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    // A dangling link also gives ENOENT and passes as absent; a folder without search permission
    // (EACCES) does not.
    return errno == ENOENT;
}

int OpenToAppend(const std::string& path, bool empty) {
    if (!RegularOrAbsent(path)) {
        errno = EINVAL;
        return -1;
    }
    // Without waiting even should the path have turned into a FIFO since the look.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (empty && ftruncate(fd, 0) != 0)) {
        // Kept across close, which may overwrite errno.
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace RegularFile
