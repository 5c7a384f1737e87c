// <asm/termbits.h> (termios2: any baud rate, which clients set with BOTHER) clashes with <termios.h>, so
// the line settings are read and written with the kernel's own ioctls here.
#include "PseudoTerminal.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace ZefEmulator {

namespace {

// The B constants are codes, not rates, so they need a table to be turned back into numbers.
constexpr std::pair<int, unsigned> kSpeeds[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},     {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// With BOTHER the rate stands in c_ospeed as a plain number; otherwise the code is looked up. A
// code missing from the table gives 0.
int Baud(const termios2& t) {
    const unsigned code = t.c_cflag & CBAUD;
    if (code == BOTHER) return int(t.c_ospeed);
    for (const auto& [rate, speed] : kSpeeds) {
        if (speed == code) return rate;
    }
    return 0;
}

// Reads errno, so it has to be called straight after the call that failed, before anything else
// can change it.
std::runtime_error SystemError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) throw SystemError("posix_openpt");
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    // The slave end can be opened only after it has been unlocked, so this comes before the open
    // below.
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) throw SystemError("grantpt/unlockpt");
    char name[PATH_MAX];
    if (ptsname_r(m_master, name, sizeof name) != 0) throw SystemError("ptsname_r");
    m_slavePath = name;
    m_slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0) throw SystemError("open slave");
    // Set up after our own open, so only the clients' opens and closes are counted.
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) {
        // A missing watch is not fatal: m_watch at -1 makes HasClient report a client at all
        // times.
        close(m_watch);
        m_watch = -1;
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (!m_link.empty()) {
        char target[PATH_MAX];
        const ssize_t n = readlink(m_link.c_str(), target, sizeof target - 1);
        // Removes the link only while it still points to this slave, so one that has since been
        // redirected is kept. readlink adds no terminator, hence the explicit length.
        if (n >= 0 && std::string(target, size_t(n)) == m_slavePath) unlink(m_link.c_str());
    }
    if (m_watch >= 0) close(m_watch);
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
}

void PseudoTerminal::SetUp(int baud, int stopBits) {
    termios2 t{};
    if (ioctl(m_slave, TCGETS2, &t) != 0) return;
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // BOTHER in both the output and the input speed field makes the kernel take the rates from
    // c_ospeed and c_ispeed, so a rate without a B constant works too.
    t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT) | (stopBits == 2 ? CSTOPB : 0);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_ispeed = t.c_ospeed = unsigned(baud);
    ioctl(m_slave, TCSETS2, &t);
}

std::optional<LineFormat> PseudoTerminal::CurrentFormat() const {
    termios2 t{};
    if (ioctl(m_master, TCGETS2, &t) != 0) return std::nullopt;  // the pair's settings, as the client set them
    LineFormat format;
    format.baud = Baud(t);
    format.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    format.eightBitsNoParity = (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB);
    return format;
}

// Reads until the non-blocking watch is empty; without a watch the first read fails and the text
// stays empty. Only the first open and the last close are reported: after two opens and one close,
// m_clients is 1 and the close adds no text.
std::string PseudoTerminal::TakeClientEvents() {
    std::string text;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Events vary in size, as a name of len bytes may follow the fixed part.
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_OPEN) {
                if (m_clients++ == 0) text += text.empty() ? "a client opened the line" : "; a client opened the line";
            } else if ((event->mask & IN_CLOSE) && m_clients > 0 && --m_clients == 0) {
                ForgetClient();
                text += text.empty() ? "the last client closed the line" : "; the last client closed the line";
            }
        }
    }
    return text;
}

// Our own slave descriptor is enough here: the exclusive flag belongs to the terminal, not to a
// descriptor, and the slave's input queue holds what was written to the master.
void PseudoTerminal::ForgetClient() {
    ioctl(m_slave, TIOCNXCL);
    ioctl(m_slave, TCFLSH, TCIFLUSH);
}

bool PseudoTerminal::CreateLink(const std::string& path, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling one is also found and replaced.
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
    // Set only after success, so the destructor never considers a path that was refused here.
    m_link = path;
    return true;
}

}  // namespace ZefEmulator
