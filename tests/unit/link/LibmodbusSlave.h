// A libmodbus RTU slave serving holding registers on the master side of a pseudo-terminal, an independent
// Modbus implementation for the link's tests. A filter decides per request whether it is answered, left
// without an answer or refused with an exception; every request is recorded.
#pragma once

#include "platform/Event.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

class LibmodbusSlave {
public:
    static constexpr int kRegisters = 0x200;

    struct Request {
        int slave = 0;
        int function = 0;
        int address = 0;
        int count = 0;                     // registers asked for or written
        std::vector<std::uint16_t> values;  // written values
        std::vector<std::uint8_t> frame;    // as it came off the line, its CRC included
        std::chrono::steady_clock::time_point at;  // when it had come
    };
    enum class Action { Answer, Silence, Refuse };
    using Filter = std::function<Action(const Request&)>;
    // For a device the test scripts beyond the filter: called under the lock with each request as it came
    // (its frame, and what the filter made of it) and the holding registers, which it may set for the
    // answer; returns how much later than the slave's own delay the answer goes out, in ms.
    using Script = std::function<int(const Request&, std::span<const std::uint8_t> frame, Action action,
                                     std::uint16_t* registers)>;

    // The request in a frame that modbus_receive took (address to CRC, `length` bytes).
    static Request ParseRequest(const std::uint8_t* query, int length);

    explicit LibmodbusSlave(int masterFd, int address = 16);
    ~LibmodbusSlave();
    LibmodbusSlave(const LibmodbusSlave&) = delete;
    LibmodbusSlave& operator=(const LibmodbusSlave&) = delete;

    bool IsValid() const { return m_context && m_mapping; }

    void Set(int address, std::initializer_list<std::uint16_t> values);
    std::vector<std::uint16_t> Get(int address, int count);
    // The six name bytes at 0x0001..0x0003, first byte high.
    void SetName(const std::string& name);

    void SetFilter(Filter filter);
    void SetScript(Script script);
    // The device thinks this long before each answer (the wait ends early when the slave stops).
    void SetAnswerDelayMs(int ms);

    std::vector<Request> Requests();
    std::size_t RequestCount();
    void ClearRequests();
    // Waits until at least `count` requests came; false after timeoutMs.
    bool WaitForRequests(std::size_t count, int timeoutMs);

private:
    void Serve(int masterFd);

    modbus_t* m_context = nullptr;
    modbus_mapping_t* m_mapping = nullptr;
    std::mutex m_lock;
    std::condition_variable m_requestCame;
    std::vector<Request> m_requests;
    Filter m_filter;
    Script m_script;
    int m_delayMs = 0;
    Event m_stop;
    std::thread m_thread;
};
