// A module description of the calibration tests' fixtures/ (UTF-8 text), to be loaded as a document.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadModuleFixture(const char* fixture) {
    std::ifstream in(std::string(ZEF_MODULE_FIXTURES) + "/" + fixture, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
