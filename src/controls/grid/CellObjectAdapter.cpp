/*
 * Turns an enumeration's type word into drop-down items, unless a derived adapter overrides the
 * choice.
 */
#include "CellObjectAdapter.h"

namespace myClass {

std::vector<std::string> CellObjectAdapter::DropDownItems(const ModelObject& object) const {
    return SplitTypeWord(Describe(object).type);
}

std::vector<std::string> CellObjectAdapter::SplitTypeWord(const std::string& type) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= type.size()) {
        std::size_t end = type.find(':', start);
        // The last piece ends at the text's end; "a::b" gives "a" and "b".
        if (end == std::string::npos) end = type.size();
        if (end > start) items.push_back(type.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace myClass
