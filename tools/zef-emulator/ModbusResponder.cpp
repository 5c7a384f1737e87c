#include "ModbusResponder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ZefEmulator {

ModbusResponder::ModbusResponder() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    }
    m_engineEnd = ends[0];
    m_lineEnd = ends[1];
    // The device path is never opened: the context works on the socket end set below.
    m_context = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
    if (!m_context) throw std::runtime_error(std::string("modbus_new_rtu: ") + modbus_strerror(errno));
    modbus_set_socket(m_context, m_engineEnd);
    // Whole frames arrive at once, so a short wait is only reached by a frame cut short.
    modbus_set_indication_timeout(m_context, 0, 50000);
    modbus_set_byte_timeout(m_context, 0, 2000);
    // libmodbus sleeps this long before it answers a malformed request (to let a line settle); here there
    // is no line to settle, and the sleep would only delay the exception answer.
    modbus_set_response_timeout(m_context, 0, 1);
}

ModbusResponder::~ModbusResponder() {
    if (m_context) {
        modbus_set_socket(m_context, -1);
        modbus_free(m_context);
    }
    if (m_engineEnd >= 0) close(m_engineEnd);
    if (m_lineEnd >= 0) close(m_lineEnd);
}

ModbusResponder::Received ModbusResponder::Receive(const std::vector<uint8_t>& frame, int address) {
    Received received;
    Drain(m_engineEnd);
    Drain(m_lineEnd);
    if (send(m_lineEnd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return received;
    modbus_set_slave(m_context, address);
    uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
    const int length = modbus_receive(m_context, request);
    const int error = errno;
    Drain(m_engineEnd);  // bytes past the frame libmodbus parsed
    if (length > 0) {
        received.status = Status::Request;
        received.request.assign(request, request + length);
    } else {
        received.status = length < 0 && error == EMBBADCRC ? Status::BadCrc : Status::BadFrame;
    }
    return received;
}

std::vector<uint8_t> ModbusResponder::Reply(const std::vector<uint8_t>& request, modbus_mapping_t* mapping) {
    modbus_reply(m_context, request.data(), int(request.size()), mapping);
    return TakeAnswer();
}

std::vector<uint8_t> ModbusResponder::ReplyException(const std::vector<uint8_t>& request, int code) {
    modbus_reply_exception(m_context, request.data(), unsigned(code));
    return TakeAnswer();
}

std::vector<uint8_t> ModbusResponder::TakeAnswer() {
    std::vector<uint8_t> answer;
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = recv(m_lineEnd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) break;
        answer.insert(answer.end(), buffer, buffer + n);
    }
    return answer;
}

void ModbusResponder::Drain(int fd) {
    uint8_t buffer[512];
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace ZefEmulator
