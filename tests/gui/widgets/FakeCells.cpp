/*
 * Backs the grid tests with plain records: the adapter casts each object to `FakeCell` by
 * reference, so another type throws `std::bad_cast`, and reads its fields or stores the text
 * unparsed.
 */
#include "FakeCells.h"

const RuntimeClass FakeCell::classFakeCell{"FakeCell", 1, nullptr, nullptr};
int FakeCell::s_destroyed = 0;

myClass::CellEditInfo FakeCellAdapter::Describe(const ModelObject& object) const {
    const auto& cell = dynamic_cast<const FakeCell&>(object);
    return {cell.m_type, cell.m_name, cell.m_comment, cell.m_min, cell.m_max};
}

std::string FakeCellAdapter::ValueText(const ModelObject& object) const {
    return dynamic_cast<const FakeCell&>(object).m_value;
}

bool FakeCellAdapter::SetValueFromText(ModelObject& object, const std::string& text) {
    dynamic_cast<FakeCell&>(object).m_value = text;
    return true;
}
