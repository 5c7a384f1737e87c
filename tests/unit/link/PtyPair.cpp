/*
 * Plays the device end of a serial line in tests. The constructor opens a terminal pair, and the
 * port under test opens the slave by its path. A ScriptedPeer runs its script in a thread that
 * takes requests with ReadRequest and answers with Write, both on the master, while WithCrc
 * completes the frames. The pair must outlive the peer, whose script holds a reference to it.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    char name[128] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = name;
    termios t{};
    // Raw mode stops the terminal from echoing or translating binary frame bytes.
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (m_master >= 0) close(m_master);
    if (m_slave >= 0) close(m_slave);
}

std::vector<std::uint8_t> PtyPair::ReadRequest(int timeoutMs, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (count ? bytes.size() >= count : (bytes.size() >= 4 && ModbusRtuFrame::HasValidCrc(bytes))) return bytes;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return bytes;
        pollfd p{m_master, POLLIN, 0};
        // A timeout or an interrupted wait goes back to the deadline check.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        std::uint8_t buffer[256];
        // Without a count, single bytes are read so that nothing beyond the first valid frame is
        // consumed.
        const ssize_t n = read(m_master, buffer, count ? std::min(sizeof buffer, count - bytes.size()) : 1);
        if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        else if (n < 0 && errno != EAGAIN) return bytes;
    }
}

bool PtyPair::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN) return false;
        pollfd p{m_master, POLLOUT, 0};
        if (poll(&p, 1, 2000) <= 0) return false;
    }
    return true;
}

void PtyPair::CloseMaster() {
    if (m_master >= 0) close(m_master);
    m_master = -1;
}

bool PtyPair::SlaveHasInput(int timeoutMs) {
    pollfd p{m_slave, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

ScriptedPeer::ScriptedPeer(PtyPair& pty, Script script)
    : m_thread([this, &pty, script = std::move(script)] { script(pty, *this); }) {}

ScriptedPeer::~ScriptedPeer() {
    // Must precede the join, or a script waiting on m_stop would never end.
    m_stop.Set();
    Join();
}

void ScriptedPeer::Join() {
    if (m_thread.joinable()) m_thread.join();
}

std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> bytes) {
    const std::uint16_t crc = ModbusRtuFrame::Crc16(bytes);
    // Crc16 keeps the byte sent first in its upper half.
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc));
    return bytes;
}
