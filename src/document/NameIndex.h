// Positions of named records in a list, found by name as the description language compares names
// (without regard to case, A-Z folded). A description's lines look up what they name here rather than
// walk the lists, so a long description parses in linear time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class NameIndex {
public:
    void Add(std::string_view name, std::size_t position);
    // The positions of that name in the order they were added; empty when there are none.
    const std::vector<std::size_t>& Find(std::string_view name) const;
    void Clear() { m_positions.clear(); }

private:
    std::unordered_map<std::string, std::vector<std::size_t>> m_positions;
};
