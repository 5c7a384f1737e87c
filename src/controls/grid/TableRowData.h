// The record a grid keeps for each row: the cells' objects and flags, and the row's text colour.
#pragma once

#include <cstdint>
#include <vector>

class ModelObject;

namespace myClass {

struct TableRowData {
    std::vector<ModelObject*> m_objects;  // one per column, null where a cell has none
    std::vector<std::uint16_t> m_flags;   // one per column (CellFlags.h)
    std::uint32_t m_colour = 0;           // 0x00BBGGRR; black when the record is made
};

}  // namespace myClass
