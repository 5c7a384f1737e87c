/*
 * Writes the frame log, each entry stamped with the seconds since the start; Frame and Event build
 * the text and hand it to Line. Without an opened file both do nothing, so callers need not ask
 * whether a log was wanted.
 */
#include "FrameLog.h"

#include <cerrno>
#include <cstring>

#include "NumberText.h"

namespace ZefEmulator {

FrameLog::~FrameLog() {
    if (m_file) std::fclose(m_file);
}

bool FrameLog::Open(const std::string& path, std::string& error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void FrameLog::Frame(std::string_view direction, const std::vector<uint8_t>& bytes, std::string_view note) {
    if (!m_file) return;
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(direction);
    for (uint8_t b : bytes) {
        text += ' ';
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    if (!note.empty()) {
        text += " ; ";
        text += note;
    }
    Line(text);
}

void FrameLog::Event(std::string_view text) {
    if (m_file) Line("-- " + std::string(text));
}

// Relies on its callers having checked m_file.
void FrameLog::Line(const std::string& text) {
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    const std::string line = Fixed(seconds, 6) + " " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed after each line, so a reader can follow the log while the emulator runs.
    std::fflush(m_file);
}

}  // namespace ZefEmulator
