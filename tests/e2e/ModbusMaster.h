// A Modbus RTU master on libmodbus for the tests: the counterpart of the program, but an independent
// implementation. Every call returns 0 or the errno that libmodbus reported (EMBXILADD, ETIMEDOUT, ...).
#pragma once

#include <modbus.h>

#include <cstdint>
#include <string>
#include <vector>

struct MasterSetup {
    int baud = 9600;
    int stopBits = 1;
    int address = 16;
    int timeoutMs = 300;
};

class ModbusMaster {
public:
    ModbusMaster(const std::string& path, MasterSetup setup = {});  // throws std::runtime_error
    ~ModbusMaster();
    ModbusMaster(const ModbusMaster&) = delete;
    ModbusMaster& operator=(const ModbusMaster&) = delete;

    void SetAddress(int address);
    int Fd() const { return modbus_get_socket(m_context); }

    int Read(uint16_t address, int count, std::vector<uint16_t>& values);
    int ReadInput(uint16_t address, int count);  // function 4, which the device does not know
    int Write(uint16_t address, uint16_t value);  // function 6
    int WriteMany(uint16_t address, const std::vector<uint16_t>& values);  // function 16
    int WriteFloat(uint16_t address, float value);
    int ReadFloat(uint16_t address, float& value);
    // The answer to a raw request (address, function, data; libmodbus adds the CRC), CRC included.
    int Raw(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer);

private:
    modbus_t* m_context = nullptr;
};

std::string ErrorName(int error);

// A float as the device keeps it: IEEE 754 single precision, most significant byte first.
std::vector<uint16_t> FloatWords(float value);
float WordsFloat(const uint16_t* words);
