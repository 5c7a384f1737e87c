// The bytes of a configuration file as the batch tests look at them: read and written whole, a
// parameter's stored value text found after its name, and replaced.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The value text stored after a parameter's name (both counted texts of fewer than 255 bytes); empty
// when the name is not there. `at` receives where the value's count byte is.
inline std::string StoredValue(const std::string& bytes, const std::string& name,
                               std::string::size_type* at = nullptr) {
    const std::string key = std::string(1, char(name.size())) + name;
    const auto found = bytes.find(key);
    if (found == std::string::npos || found + key.size() >= bytes.size()) return {};
    if (at) *at = found + key.size();
    return bytes.substr(found + key.size() + 1, static_cast<unsigned char>(bytes[found + key.size()]));
}

// The configuration file with the parameter's value replaced.
inline std::string WithValue(std::string bytes, const std::string& name, const std::string& value) {
    std::string::size_type at = 0;
    const std::string old = StoredValue(bytes, name, &at);
    bytes.replace(at, old.size() + 1, std::string(1, char(value.size())) + value);
    return bytes;
}
