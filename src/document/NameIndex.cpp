/*
 * Folds names to lower case both when adding and when finding, so "Addr" and "ADDR" share one list
 * of positions.
 */
#include "NameIndex.h"

#include "model/Text.h"

void NameIndex::Add(std::string_view name, std::size_t position) {
    m_positions[Text::ToLowerAscii(name)].push_back(position);
}

const std::vector<std::size_t>& NameIndex::Find(std::string_view name) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<std::size_t> kNone;
    const auto found = m_positions.find(Text::ToLowerAscii(name));
    return found == m_positions.end() ? kNone : found->second;
}
