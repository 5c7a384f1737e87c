// What a grid needs of the objects its cells carry.
//
// Cells carry model objects (parameters in every grid of the program), but the grid itself knows no
// parameter class: the dialog that fills a grid supplies an adapter that reads and sets its objects.
#pragma once

#include <string>
#include <vector>

class ModelObject;

namespace myClass {

// What the editors show of a cell's object.
struct CellEditInfo {
    std::string type;     // type word: "float", "int", ... or an enumeration "a:b:c"
    std::string name;
    std::string comment;  // the display name
    double min = 0.0;
    double max = 0.0;
    // The drop-down list also takes a typed text (a path that no list can know).
    bool typable = false;
};

class CellObjectAdapter {
public:
    virtual ~CellObjectAdapter() = default;

    virtual CellEditInfo Describe(const ModelObject& object) const = 0;

    // The items of the drop-down list: by default the pieces of the type word split at ':', empty ones left out.
    virtual std::vector<std::string> DropDownItems(const ModelObject& object) const;

    // The object's value text, and storing an edited text after validation (false when refused, the value
    // then unchanged). The base grid never calls these; the grids derived from it do when an edit ends.
    virtual std::string ValueText(const ModelObject& object) const = 0;
    virtual bool SetValueFromText(ModelObject& object, const std::string& text) = 0;

    static std::vector<std::string> SplitTypeWord(const std::string& type);
};

}  // namespace myClass
