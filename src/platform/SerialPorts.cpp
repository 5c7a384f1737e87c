/*
 * Lists serial ports by walking one folder: sysfs tty entries are filtered by driver and UART
 * type, then sorted and joined, while links are collected as full paths. File system errors go
 * into error codes, so a missing folder gives an empty result instead of an exception.
 */
#include "SerialPorts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool HasDriver(const fs::path& entry) {
    std::error_code ec;
    return fs::exists(entry / "device" / "driver", ec);
}

// Serial-core ports report their UART type; 0 means the line has none (the usual ttyS1..ttyS31).
bool IsPlaceholder(const fs::path& entry) {
    std::ifstream type(entry / "type");
    int value = -1;
    // Without a readable number in the type file the answer is false, so a port that reports no
    // type stays listed.
    return type && (type >> value) && value == 0;
}

// "ttyS10" after "ttyS9": the letters first, then the number.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
        // Stays -1 when no digits follow, which puts "ttyS" before "ttyS0".
        long number = -1;
        std::from_chars(s.data() + digits, s.data() + s.size(), number);
        return std::make_pair(s.substr(0, digits), number);
    };
    return split(a) < split(b);
}

}  // namespace

std::string EnumerateSerialPorts(const std::string& sysClassTty) {
    std::vector<std::string> names;
    std::error_code ec;
    // A failed step ends the walk, and the names found so far are kept.
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (HasDriver(entry) && !IsPlaceholder(entry)) names.push_back(entry.filename().string());
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ':';
        list += name;
    }
    return list;
}

std::vector<std::string> SerialPortLinks(const std::string& folder) {
    std::vector<std::string> links;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_symlink(ec)) links.push_back(it->path().string());
    // Directory iteration has no specified order.
    std::sort(links.begin(), links.end());
    return links;
}
