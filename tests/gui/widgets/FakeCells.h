// Cell objects for the grid tests: plain records with a type word, a name, a comment and a range, and the
// adapter that describes them to the grid.
#pragma once

#include "controls/grid/CellObjectAdapter.h"
#include "model/ModelObject.h"

#include <string>

class FakeCell : public ModelObject {
public:
    static const RuntimeClass classFakeCell;
    // How many FakeCell objects have been destroyed so far.
    static int s_destroyed;

    explicit FakeCell(std::string type, std::string name = "0x0005", std::string comment = "Скорость",
                      double min = 0.0, double max = 0.0)
        : m_type(std::move(type)), m_name(std::move(name)), m_comment(std::move(comment)), m_min(min), m_max(max) {}
    ~FakeCell() override { ++s_destroyed; }

    const RuntimeClass& GetRuntimeClass() const override { return classFakeCell; }

    std::string m_type;
    std::string m_name;
    std::string m_comment;
    double m_min;
    double m_max;
    std::string m_value;
};

class FakeCellAdapter : public myClass::CellObjectAdapter {
public:
    myClass::CellEditInfo Describe(const ModelObject& object) const override;
    std::string ValueText(const ModelObject& object) const override;
    bool SetValueFromText(ModelObject& object, const std::string& text) override;
};
