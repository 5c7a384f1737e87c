// The device's end of the line: a pseudo-terminal whose slave end the master program opens like a serial
// port. The emulator keeps the slave end open itself, so the master end never hangs up between two
// programs, and reads the frame format the program has set on it (on Linux a pty pair shares its
// termios), so a program talking at the wrong speed is not understood.
#pragma once

#include <optional>
#include <string>

namespace ZefEmulator {

struct LineFormat {
    int baud = 0;        // 0 when the speed is not one of the standard rates
    int stopBits = 1;
    bool eightBitsNoParity = true;
};

class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::runtime_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Raw 8-bit mode at this speed, so a client that does not set the line up itself still works.
    void SetUp(int baud, int stopBits);
    std::optional<LineFormat> CurrentFormat() const;
    // Forgets what the master side has not read. A real port drops what arrives while it is closed;
    // this pty stays open, so a new request throws away answers to requests that were given up.
    void DropUnreadInput();

    // A symbolic link to the slave end. An existing link is replaced; any other file is left alone.
    bool CreateLink(const std::string& path, std::string& error);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_link;
};

}  // namespace ZefEmulator
