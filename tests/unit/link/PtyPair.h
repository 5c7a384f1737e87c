// A pseudo-terminal pair for tests: the port opens the slave by its path, a scripted peer thread plays
// the device on the master. Every wait of the peer is bounded.
#pragma once

#include "link/ModbusRtuFrame.h"
#include "platform/Event.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsValid() const { return m_master >= 0 && m_slave >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }
    // The pair's own slave descriptor, kept open so the master never sees a hang-up between tests.
    int Slave() const { return m_slave; }

    // Bytes written by the port, up to a complete Modbus frame (valid CRC) or `count` bytes; empty when
    // nothing came within timeoutMs.
    std::vector<std::uint8_t> ReadRequest(int timeoutMs = 2000, std::size_t count = 0);
    bool Write(const std::vector<std::uint8_t>& bytes);
    // Waits until the slave side has input waiting.
    bool SlaveHasInput(int timeoutMs);
    // The device end goes away: the port's side hangs up.
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Runs the device's part on the master in a thread; the destructor stops and joins it.
class ScriptedPeer {
public:
    using Script = std::function<void(PtyPair& pty, ScriptedPeer& peer)>;
    ScriptedPeer(PtyPair& pty, Script script);
    ~ScriptedPeer();

    // Set by the script when it has seen what the test waits for.
    Event m_requestSeen;
    // Set by the test to end a script that waits.
    Event m_stop;
    std::vector<std::vector<std::uint8_t>> m_requests;

    void Join();

private:
    std::thread m_thread;
};

// A frame with its CRC appended.
std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> bytes);
