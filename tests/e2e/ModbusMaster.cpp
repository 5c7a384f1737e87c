/*
 * Drives a libmodbus RTU context as the master. The constructor opens the port and throws if it
 * cannot; after that each exchange reports its outcome as a number, 0 or an errno value, which
 * ErrorName() turns into text for test messages. The float calls are register calls on two words,
 * high word first.
 */
#include "ModbusMaster.h"

#include <bit>
#include <cerrno>
#include <stdexcept>

namespace {

// Must wrap the libmodbus call directly, since any call in between could change errno.
int Result(int rc) { return rc < 0 ? errno : 0; }

}  // namespace

std::string ErrorName(int error) { return error == 0 ? "success" : modbus_strerror(error); }

// Not modbus_set_float_abcd: in libmodbus 3.1.6 it swaps the bytes on a little-endian host.
std::vector<uint16_t> FloatWords(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    // For example 1.0f has the bits 0x3F800000 and gives the words 0x3F80 and 0x0000.
    return {uint16_t(bits >> 16), uint16_t(bits & 0xFFFF)};
}

// The cast comes before the shift because a uint16_t would be promoted to a signed int, which a
// high word of 0x8000 or more would overflow.
float WordsFloat(const uint16_t* words) { return std::bit_cast<float>(uint32_t(words[0]) << 16 | words[1]); }

ModbusMaster::ModbusMaster(const std::string& path, MasterSetup setup) {
    m_context = modbus_new_rtu(path.c_str(), setup.baud, 'N', 8, setup.stopBits);
    if (!m_context) throw std::runtime_error("modbus_new_rtu failed");
    modbus_set_slave(m_context, setup.address);
    // Split because libmodbus refuses a microsecond part of a second or more: 1500 ms becomes 1 s
    // and 500000 us.
    modbus_set_response_timeout(m_context, uint32_t(setup.timeoutMs / 1000), uint32_t(setup.timeoutMs % 1000 * 1000));
    if (modbus_connect(m_context) != 0) {
        // The destructor does not run when the constructor throws, so the context is freed here.
        modbus_free(m_context);
        throw std::runtime_error("cannot open " + path);
    }
}

ModbusMaster::~ModbusMaster() {
    modbus_close(m_context);
    modbus_free(m_context);
}

void ModbusMaster::SetAddress(int address) { modbus_set_slave(m_context, address); }

int ModbusMaster::Read(uint16_t address, int count, std::vector<uint16_t>& values) {
    // At least one word is kept, so values[0] exists even for a count of 0 or less, which is
    // passed on to libmodbus unchanged.
    values.assign(size_t(count > 0 ? count : 1), 0);
    return Result(modbus_read_registers(m_context, address, count, values.data()));
}

int ModbusMaster::ReadInput(uint16_t address, int count) {
    std::vector<uint16_t> values(size_t(count), 0);
    return Result(modbus_read_input_registers(m_context, address, count, values.data()));
}

int ModbusMaster::Write(uint16_t address, uint16_t value) {
    return Result(modbus_write_register(m_context, address, value));
}

int ModbusMaster::WriteMany(uint16_t address, const std::vector<uint16_t>& values) {
    return Result(modbus_write_registers(m_context, address, int(values.size()), values.data()));
}

int ModbusMaster::WriteFloat(uint16_t address, float value) { return WriteMany(address, FloatWords(value)); }

int ModbusMaster::ReadFloat(uint16_t address, float& value) {
    std::vector<uint16_t> words;
    const int error = Read(address, 2, words);
    // On an error value keeps what the caller had in it.
    if (error == 0) value = WordsFloat(words.data());
    return error;
}

int ModbusMaster::Raw(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer) {
    // The request starts with the device address and has no CRC; libmodbus appends it.
    if (modbus_send_raw_request(m_context, request.data(), int(request.size())) < 0) return errno;
    uint8_t buffer[MODBUS_RTU_MAX_ADU_LENGTH];
    const int length = modbus_receive_confirmation(m_context, buffer);
    if (length < 0) return errno;
    answer.assign(buffer, buffer + length);
    return 0;
}
