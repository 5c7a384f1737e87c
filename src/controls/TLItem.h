// The record behind one row of the tree-list control: what the row shows in each column and how it may be
// edited. The tree keeps the hierarchy and the images; everything that belongs to columns lives here.
#pragma once

#include "model/TreeRows.h"

#include <string>
#include <vector>

class ModelObject;

namespace TreeList {

class CTLItem {
public:
    explicit CTLItem(Colour colour = Colours::Black) : m_colour(colour) {}

    // A column past the end reads as "".
    const std::string& GetText(int column) const;
    // The array grows when a higher column is set.
    void SetText(int column, const std::string& text);
    int TextCount() const { return static_cast<int>(m_texts.size()); }

    // The two editor flags exclude each other: setting one clears the other, clearing one leaves the other.
    bool HasEditBox() const { return m_editBox; }
    bool HasDropDown() const { return m_dropDown; }
    void SetEditBox(bool on);
    void SetDropDown(bool on);

    ModelObject* m_object = nullptr;  // not owned
    bool m_bold = false;
    bool m_disabled = false;  // drawn grey (unless red) and never edited
    Colour m_colour;

private:
    std::vector<std::string> m_texts;
    bool m_editBox = false;
    bool m_dropDown = false;
};

}  // namespace TreeList
