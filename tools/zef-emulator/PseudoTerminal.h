// The device's end of the line: a pseudo-terminal whose slave end the master program opens like a serial
// port. The emulator keeps the slave end open itself, so the master end never hangs up between two
// clients, and reads the frame format the client has set on it (a pty pair shares its line settings), so
// a client talking at the wrong speed is not understood.
//
// Because the pair outlives its clients, what a real port forgets when it is closed has to be forgotten
// here by hand: the opens and closes of the slave end are watched (inotify), and when the last client has
// gone, its exclusive-use flag is cleared and the answers it never read are dropped.
#pragma once

#include <optional>
#include <string>

namespace ZefEmulator {

struct LineFormat {
    int baud = 0;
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
    // Readable when a client opened or closed the slave end; -1 when the system cannot tell.
    int WatchFd() const { return m_watch; }

    // Raw 8-bit mode at this speed, so a client that does not set the line up itself still works.
    void SetUp(int baud, int stopBits);
    std::optional<LineFormat> CurrentFormat() const;

    // Takes the open and close events; returns a text for the log when the line was opened or left.
    std::string TakeClientEvents();
    // Whether a client has the slave end open (always true when opens cannot be watched). An answer
    // written while none has would wait in the pty for the next client, which a real line never does.
    bool HasClient() const { return m_watch < 0 || m_clients > 0; }

    // A symbolic link to the slave end. An existing link is replaced; any other file is left alone.
    bool CreateLink(const std::string& path, std::string& error);

private:
    void ForgetClient();

    int m_master = -1;
    int m_slave = -1;
    int m_watch = -1;
    int m_clients = 0;
    std::string m_slavePath;
    std::string m_link;
};

}  // namespace ZefEmulator
