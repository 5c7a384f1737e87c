// The serial port on Linux: termios2 for the line settings, because it sets any baud rate (BOTHER) and
// not only those with a Bxxx constant. <asm/termbits.h> clashes with <termios.h>, so this is the only
// file that includes it.
#include "SerialBackend.h"

#include <asm/termbits.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class PosixSerialBackend final : public SerialBackend {
    // The result of a read or write that failed: a hung-up line (a converter pulled out, the far end of a
    // pseudo-terminal closed) answers EIO; a device that is gone altogether ENXIO or ENODEV.
    static long Failure() {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return errno == EIO || errno == ENXIO || errno == ENODEV ? kGone : -1;
    }

public:
    int Open(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Exclusive use: a second program on the same line would mix its frames with ours. Devices that are
        // no terminal refuse it; ReadSettings then tells.
        if (fd >= 0) ::ioctl(fd, TIOCEXCL);
        return fd;
    }

    void Close(int fd) override {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }

    std::optional<LineSettings> ReadSettings(int fd) override {
        termios2 t{};
        if (::ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
        LineSettings s;
        s.baudRate = static_cast<int>(t.c_ospeed);
        switch (t.c_cflag & CSIZE) {
        case CS5: s.dataBits = 5; break;
        case CS6: s.dataBits = 6; break;
        case CS7: s.dataBits = 7; break;
        default: s.dataBits = 8; break;
        }
        s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
        if (!(t.c_cflag & PARENB)) s.parity = Parity::None;
        else if (t.c_cflag & CMSPAR) s.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
        else s.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
        return s;
    }

    bool Configure(int fd, const LineSettings& s) override {
        termios2 t{};
        if (::ioctl(fd, TCGETS2, &t) != 0) return false;
        // Raw: no break or parity marking, no character translation, no software flow control; a character
        // with a parity error arrives as it is and shows in the error counts.
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                             IXANY | IGNPAR | IUCLC | IMAXBEL);
        t.c_iflag = (s.parity == Parity::None) ? (t.c_iflag & ~static_cast<tcflag_t>(INPCK)) : (t.c_iflag | INPCK);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL | CBAUD |
                                             (CBAUD << IBSHIFT));
        t.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
        switch (s.dataBits) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        default: t.c_cflag |= CS8; break;
        }
        if (s.stopBits == 2) t.c_cflag |= CSTOPB;
        switch (s.parity) {
        case Parity::None: break;
        case Parity::Even: t.c_cflag |= PARENB; break;
        case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
        case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
        }
        t.c_ispeed = t.c_ospeed = static_cast<speed_t>(s.baudRate);
        // Reads return at once with what is there; the waits are poll()'s.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        return ::ioctl(fd, TCSETS2, &t) == 0;
    }

    void RequestLowLatency(int fd) override {
        serial_struct ss{};
        if (::ioctl(fd, TIOCGSERIAL, &ss) != 0) return;
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &ss);
    }

    bool SetRts(int fd, bool raised) override {
        int bits = TIOCM_RTS;
        return ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }

    long Write(int fd, const std::uint8_t* bytes, std::size_t count) override {
        while (true) {
            const ssize_t n = ::write(fd, bytes, count);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            return Failure();
        }
    }

    long Read(int fd, std::uint8_t* bytes, std::size_t count) override {
        while (true) {
            const ssize_t n = ::read(fd, bytes, count);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            return Failure();
        }
    }

    bool Flush(int fd, Queue queue) override {
        const int what = queue == Queue::Input ? TCIFLUSH : queue == Queue::Output ? TCOFLUSH : TCIOFLUSH;
        return ::ioctl(fd, TCFLSH, what) == 0;
    }

    std::optional<LineCounters> Counters(int fd) override {
        serial_icounter_struct ic{};
        if (::ioctl(fd, TIOCGICOUNT, &ic) != 0) return std::nullopt;
        LineCounters c;
        c.frame = static_cast<std::uint32_t>(ic.frame);
        c.parity = static_cast<std::uint32_t>(ic.parity);
        c.overrun = static_cast<std::uint32_t>(ic.overrun);
        c.breaks = static_cast<std::uint32_t>(ic.brk);
        c.bufferOverrun = static_cast<std::uint32_t>(ic.buf_overrun);
        return c;
    }

    WaitResult Wait(int fd, bool forWrite, const Waitable& abort, std::chrono::microseconds timeout) override {
        pollfd fds[2] = {{abort.Fd(), POLLIN, 0}, {fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0}};
        const auto micros = std::max<std::int64_t>(timeout.count(), 0);
        const timespec limit{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
        while (true) {
            const int n = ::ppoll(fds, 2, timeout.count() < 0 ? nullptr : &limit, nullptr);
            if (n < 0) {
                if (errno == EINTR) continue;  // the caller's deadline bounds the retries
                return WaitResult::Failed;
            }
            if (n == 0) return WaitResult::TimedOut;
            if (fds[0].revents & POLLIN) return WaitResult::Aborted;
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
            if (fds[1].revents & (forWrite ? POLLOUT : POLLIN)) return WaitResult::Ready;
            return WaitResult::Failed;
        }
    }

    WaitResult WaitUntilSent(int fd, const Waitable& abort, int timeoutMs) override {
        // tcdrain alone cannot be interrupted: the queue is watched here, in short pauses that the abort
        // event ends, and tcdrain (TCSBRK 1) is left only the character in the transmitter, for which the
        // driver bounds its own wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            int queued = 0;
            if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
            if (std::chrono::steady_clock::now() >= deadline) return WaitResult::TimedOut;
            pollfd p{abort.Fd(), POLLIN, 0};
            const timespec pause{0, 100000};
            if (::ppoll(&p, 1, &pause, nullptr) > 0) return WaitResult::Aborted;
        }
        while (::ioctl(fd, TCSBRK, 1) != 0) {
            if (errno == EINTR) continue;
            // A descriptor that is no serial line has nothing to drain.
            return errno == ENOTTY || errno == EINVAL ? WaitResult::Ready : WaitResult::Failed;
        }
        return WaitResult::Ready;
    }
};

}  // namespace

SerialBackend& SerialBackend::System() {
    static PosixSerialBackend backend;
    return backend;
}
