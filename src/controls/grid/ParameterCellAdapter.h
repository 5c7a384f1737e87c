// The grid cells of the dialogs carry parameters: what the editors show of them and how an edited text is
// stored (validated by the parameter's type and range).
#pragma once

#include "CellObjectAdapter.h"

namespace myClass {

class CParameterCellAdapter : public CellObjectAdapter {
public:
    CellEditInfo Describe(const ModelObject& object) const override;
    std::string ValueText(const ModelObject& object) const override;
    bool SetValueFromText(ModelObject& object, const std::string& text) override;
};

}  // namespace myClass
