#include "PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace ZefEmulator {

namespace {

constexpr std::pair<int, speed_t> kSpeeds[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},     {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t ToSpeed(int baud) {
    for (const auto& [rate, speed] : kSpeeds) {
        if (rate == baud) return speed;
    }
    return B9600;
}

int FromSpeed(speed_t speed) {
    for (const auto& [rate, s] : kSpeeds) {
        if (s == speed) return rate;
    }
    return 0;
}

std::runtime_error SystemError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) throw SystemError("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) throw SystemError("grantpt/unlockpt");
    char name[PATH_MAX];
    if (ptsname_r(m_master, name, sizeof name) != 0) throw SystemError("ptsname_r");
    m_slavePath = name;
    m_slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) throw SystemError("open slave");
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
    if (!m_link.empty()) {
        char target[PATH_MAX];
        const ssize_t n = readlink(m_link.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, size_t(n)) == m_slavePath) unlink(m_link.c_str());
    }
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
}

void PseudoTerminal::SetUp(int baud, int stopBits) {
    termios t{};
    if (tcgetattr(m_slave, &t) != 0) return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag = (t.c_cflag & ~CSTOPB) | (stopBits == 2 ? CSTOPB : 0);
    cfsetispeed(&t, ToSpeed(baud));
    cfsetospeed(&t, ToSpeed(baud));
    tcsetattr(m_slave, TCSANOW, &t);
}

std::optional<LineFormat> PseudoTerminal::CurrentFormat() const {
    termios t{};
    if (tcgetattr(m_master, &t) != 0) return std::nullopt;
    LineFormat format;
    format.baud = FromSpeed(cfgetospeed(&t));
    format.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    format.eightBitsNoParity = (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB);
    return format;
}

void PseudoTerminal::DropUnreadInput() { tcflush(m_slave, TCIFLUSH); }

bool PseudoTerminal::CreateLink(const std::string& path, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is no symbolic link";
            return false;
        }
        unlink(path.c_str());
    }
    if (symlink(m_slavePath.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    m_link = path;
    return true;
}

}  // namespace ZefEmulator
