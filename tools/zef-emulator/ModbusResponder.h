// libmodbus as the device's protocol engine. Its RTU backend wants a serial device; here its descriptor is
// one end of a socket pair instead (modbus_set_socket), and the emulator hands it one whole request frame
// at a time through the other end and takes the answer back from there. libmodbus checks the CRC, parses
// the request and builds the answer (or the exception answer) from the register image; the emulator keeps
// the line: timing, faults, line format and the log.
#pragma once

#include <modbus.h>

#include <cstdint>
#include <vector>

namespace ZefEmulator {

class ModbusResponder {
public:
    enum class Status { Request, BadCrc, BadFrame };
    struct Received {
        Status status = Status::BadFrame;
        std::vector<uint8_t> request;  // the frame as libmodbus took it (address to CRC)
    };

    ModbusResponder();  // throws std::runtime_error
    ~ModbusResponder();
    ModbusResponder(const ModbusResponder&) = delete;
    ModbusResponder& operator=(const ModbusResponder&) = delete;

    // The frame must be for this device (its address or the broadcast address): libmodbus would take a
    // foreign request for the start of another device's exchange and skip the next frame.
    Received Receive(const std::vector<uint8_t>& frame, int address);
    // The answer to an accepted request; an accepted write is stored in the mapping.
    std::vector<uint8_t> Reply(const std::vector<uint8_t>& request, modbus_mapping_t* mapping);
    std::vector<uint8_t> ReplyException(const std::vector<uint8_t>& request, int code);

private:
    std::vector<uint8_t> TakeAnswer();
    static void Drain(int fd);

    modbus_t* m_context = nullptr;
    int m_engineEnd = -1;  // libmodbus reads and writes here
    int m_lineEnd = -1;    // the emulator's end
};

}  // namespace ZefEmulator
