/*
 * Runs a Modbus slave on its own thread, which takes requests off the descriptor, records them and
 * answers from libmodbus's register mapping. The test thread sets registers, filter, script and
 * delay and reads the records. One mutex guards all of that shared state, and libmodbus receives
 * outside it. Each request passes through parsing, recording, filter, script, delay and reply in
 * that order, so it is on record before its answer goes out.
 */
#include "LibmodbusSlave.h"

#include <modbus/modbus.h>
#include <poll.h>

#include <chrono>
#include <string>

LibmodbusSlave::LibmodbusSlave(int masterFd, int address) {
    m_context = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    m_mapping = modbus_mapping_new(0, 0, kRegisters, 0);
    // Leaves the thread unstarted and IsValid() false; the destructor copes with that half-built
    // state.
    if (!m_context || !m_mapping) return;
    modbus_set_slave(m_context, address);
    // A frame for another slave makes libmodbus wait out its time-outs; keep them short.
    modbus_set_response_timeout(m_context, 0, 50000);
    modbus_set_byte_timeout(m_context, 0, 50000);
    // The line is already open: no connect, the slave works on the descriptor it is given.
    modbus_set_socket(m_context, masterFd);
    m_thread = std::thread([this, masterFd] { Serve(masterFd); });
}

LibmodbusSlave::~LibmodbusSlave() {
    // The event also wakes the poll in Serve. The join comes before the frees because the thread
    // uses the context and mapping until it returns.
    m_stop.Set();
    if (m_thread.joinable()) m_thread.join();
    if (m_mapping) modbus_mapping_free(m_mapping);
    if (m_context) modbus_free(m_context);
}

void LibmodbusSlave::Set(int address, std::initializer_list<std::uint16_t> values) {
    std::lock_guard lock(m_lock);
    for (std::uint16_t v : values) m_mapping->tab_registers[address++] = v;
}

std::vector<std::uint16_t> LibmodbusSlave::Get(int address, int count) {
    std::lock_guard lock(m_lock);
    return {m_mapping->tab_registers + address, m_mapping->tab_registers + address + count};
}

// Pads short names with zero bytes and cuts long ones at six: "AB" gives 0x4142, 0, 0. Set takes
// the lock, so it must not be held here.
void LibmodbusSlave::SetName(const std::string& name) {
    std::uint8_t bytes[6] = {};
    for (std::size_t i = 0; i < name.size() && i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
    Set(1, {static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]), static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]),
            static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5])});
}

// The filter runs with m_lock held, so it must not call this object's locking methods: the mutex
// is not recursive. An empty function answers everything again.
void LibmodbusSlave::SetFilter(Filter filter) {
    std::lock_guard lock(m_lock);
    m_filter = std::move(filter);
}

void LibmodbusSlave::SetScript(Script script) {
    std::lock_guard lock(m_lock);
    m_script = std::move(script);
}

void LibmodbusSlave::SetAnswerDelayMs(int ms) {
    std::lock_guard lock(m_lock);
    m_delayMs = ms;
}

std::vector<LibmodbusSlave::Request> LibmodbusSlave::Requests() {
    std::lock_guard lock(m_lock);
    return m_requests;
}

std::size_t LibmodbusSlave::RequestCount() {
    std::lock_guard lock(m_lock);
    return m_requests.size();
}

void LibmodbusSlave::ClearRequests() {
    std::lock_guard lock(m_lock);
    m_requests.clear();
}

// Counts everything recorded since the last ClearRequests, not just new arrivals, so it returns at
// once when enough are already there.
bool LibmodbusSlave::WaitForRequests(std::size_t count, int timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_requestCame.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_requests.size() >= count; });
}

LibmodbusSlave::Request LibmodbusSlave::ParseRequest(const std::uint8_t* query, int length) {
    Request request;
    request.slave = query[0];
    request.function = query[1];
    request.address = query[2] << 8 | query[3];
    request.frame.assign(query, query + length);
    request.at = std::chrono::steady_clock::now();
    if (request.function == 6) {
        request.count = 1;
        request.values.push_back(static_cast<std::uint16_t>(query[4] << 8 | query[5]));
    } else {
        request.count = query[4] << 8 | query[5];
        // Byte 6 is the byte count, so values start at byte 7. The length test keeps a count
        // larger than the frame from reading past its end.
        if (request.function == 16)
            for (int i = 0; i < request.count && 7 + 2 * i + 1 < length; ++i)
                request.values.push_back(static_cast<std::uint16_t>(query[7 + 2 * i] << 8 | query[8 + 2 * i]));
    }
    return request;
}

void LibmodbusSlave::Serve(int masterFd) {
    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stop.IsSet()) {
        pollfd fds[2] = {{masterFd, POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
        if (poll(fds, 2, 1000) <= 0 || !(fds[0].revents & POLLIN)) continue;
        const int length = modbus_receive(m_context, query);
        // Covers errors (-1) and requests for other slaves (0), and guarantees the six bytes
        // ParseRequest reads unconditionally.
        if (length < 6) continue;
        const Request request = ParseRequest(query, length);
        Action action = Action::Answer;
        int delayMs;
        {
            std::lock_guard lock(m_lock);
            m_requests.push_back(request);
            if (m_filter) action = m_filter(request);
            delayMs = m_delayMs;
            if (m_script)
                delayMs += m_script(request, {query, static_cast<std::size_t>(length)}, action, m_mapping->tab_registers);
        }
        m_requestCame.notify_all();
        // Waits without the lock, so registers set meanwhile still reach the answer. A stop during
        // the wait ends the thread with the request unanswered.
        if (delayMs > 0 && m_stop.Wait(delayMs)) return;
        // Replying reads or writes the registers, hence the lock again. Silence matches neither
        // branch, and like Refuse it leaves a write request unapplied.
        std::lock_guard lock(m_lock);
        if (action == Action::Answer) modbus_reply(m_context, query, length, m_mapping);
        else if (action == Action::Refuse) modbus_reply_exception(m_context, query, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    }
}
