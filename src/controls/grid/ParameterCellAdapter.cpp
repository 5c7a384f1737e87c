/*
 * Answers a grid's questions about a cell by casting its object to Parameter; an object of another
 * type yields an empty description, empty text or a refused edit, not an error.
 */
#include "ParameterCellAdapter.h"

#include "model/Parameter.h"

namespace myClass {

namespace {

const Parameter* AsParameter(const ModelObject& object) { return dynamic_cast<const Parameter*>(&object); }

}  // namespace

CellEditInfo CParameterCellAdapter::Describe(const ModelObject& object) const {
    const Parameter* p = AsParameter(object);
    if (!p) return {};
    return {p->m_type, p->m_name, p->m_comment, p->m_min, p->m_max};
}

std::string CParameterCellAdapter::ValueText(const ModelObject& object) const {
    const Parameter* p = AsParameter(object);
    return p ? p->m_value : std::string();
}

bool CParameterCellAdapter::SetValueFromText(ModelObject& object, const std::string& text) {
    auto* p = dynamic_cast<Parameter*>(&object);
    // Only a result of exactly 1 counts as stored.
    return p && p->SetValueFromText(text, false) == 1;
}

}  // namespace myClass
