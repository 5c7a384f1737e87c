// The yardstick of the batch-read benchmark: a plain Modbus RTU master on libmodbus, with nothing around
// the line. It sends the given requests one after another, each as soon as the previous one is answered.
//
//   plain_master PORT BAUD FILE
//
// FILE holds one request a line as hex bytes with their CRC, as zef-emulator's frame log shows them
// ("10 03 00 01 00 03 57 4A"); libmodbus computes the CRC again. Exit code 0 when every request got a
// valid answer, 1 when one did not, 2 for a bad command line or file.
#include <modbus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadRequests(const char* path, std::vector<std::vector<std::uint8_t>>& requests) {
    std::ifstream file(path);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        std::istringstream bytes(line);
        std::vector<std::uint8_t> request;
        for (std::string hex; bytes >> hex;) request.push_back(static_cast<std::uint8_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        if (request.empty()) continue;
        // Address, function and at least one byte of data, then the CRC.
        if (request.size() < 5) return false;
        request.resize(request.size() - 2);
        requests.push_back(std::move(request));
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plain_master PORT BAUD FILE\n");
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> requests;
    if (!ReadRequests(argv[3], requests)) {
        std::fprintf(stderr, "plain_master: cannot read the requests of %s\n", argv[3]);
        return 2;
    }
    modbus_t* context = modbus_new_rtu(argv[1], std::atoi(argv[2]), 'N', 8, 1);
    if (!context || modbus_connect(context) != 0) {
        std::fprintf(stderr, "plain_master: %s: %s\n", argv[1], modbus_strerror(errno));
        if (context) modbus_free(context);
        return 1;
    }
    int failed = 0;
    std::uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH];
    for (const auto& request : requests) {
        modbus_set_slave(context, request[0]);
        if (modbus_send_raw_request(context, request.data(), static_cast<int>(request.size())) < 0 ||
            modbus_receive_confirmation(context, answer) < 0)
            ++failed;
    }
    modbus_close(context);
    modbus_free(context);
    if (failed) std::fprintf(stderr, "plain_master: %d of %zu requests unanswered\n", failed, requests.size());
    return failed ? 1 : 0;
}
