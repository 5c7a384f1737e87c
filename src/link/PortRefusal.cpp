#include "PortRefusal.h"

#include <cerrno>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reentrant forms: the port may be opened from a worker thread.
std::string GroupName(gid_t gid) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

std::string UserName(uid_t uid) {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "$USER";
    return found->pw_name;
}

}  // namespace

std::string PortRefusalText(const std::string& devicePath) {
    if (devicePath.empty() || access(devicePath.c_str(), R_OK | W_OK) == 0 || errno != EACCES) return {};
    std::string text = "Нет прав на доступ к порту " + devicePath + ".";
    struct stat info {};
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    if (stat(devicePath.c_str(), &info) != 0 || (info.st_mode & kGroupReadWrite) != kGroupReadWrite) return text;
    const std::string group = GroupName(info.st_gid);
    if (group.empty()) return text;
    // Membership is read at login: a user who has just been added still needs a new session.
    return text + " Порт доступен группе " + group + ": добавьте в неё пользователя командой «sudo adduser " +
           UserName(geteuid()) + " " + group + "» и войдите в систему заново.";
}
