// The rows of the parameter tree, as the model fills them.
//
// Parameters, elements and branches insert and refresh their own rows through this interface; the
// tree-list control of the view implements it. Texts are UTF-8; colours are 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class ModelObject;
class ObjectWithParameters;

namespace TreeList {

struct ItemTag;
using Item = ItemTag*;  // null: no item; as a parent, the top level

using Colour = std::uint32_t;

namespace Colours {
inline constexpr Colour Black = 0x000000;
inline constexpr Colour Green = 0x00C800;    // changed and not yet written
inline constexpr Colour Red = 0x0000FF;      // exchange error
inline constexpr Colour Blue = 0xFF4040;     // comparison note
}  // namespace Colours

// Texts of columns 1 to 6 (index 0 is column 1); an empty optional keeps the column's text.
using ColumnTexts = std::array<std::optional<std::string>, 6>;

class TreeRows {
public:
    virtual ~TreeRows() = default;

    // Inserts a row under `parent` (null: top level) after `insertAfter` (null: last). The row shows
    // `object` (not owned); `editBox` and `dropDown` say which editor its cells get.
    virtual Item InsertItemFast(ModelObject* object, const std::string& text, int image, int selectedImage,
                                bool editBox, bool dropDown, Item parent, Item insertAfter = nullptr) = 0;

    virtual bool SetItemText(Item item, int column, const std::string& text) = 0;
    virtual bool SetItemTexts(Item item, const ColumnTexts& columns, Colour colour) = 0;
    virtual std::string GetItemText(Item item, int column) const = 0;

    virtual ModelObject* GetItemObject(Item item) const = 0;
    virtual bool SetItemColor(Item item, Colour colour, bool redraw) = 0;

    // The state image shows whether a polled row is being polled (1 stopped, 3 polling).
    virtual int GetItemStateImage(Item item) const = 0;
    virtual void SetItemStateImage(Item item, int image) = 0;

    virtual Item GetChildItem(Item item) const = 0;
    virtual Item GetNextSiblingItem(Item item) const = 0;
    virtual Item GetParentItem(Item item) const = 0;

    // Whether a branch row is to be red: some parameter of the branch or below it has an exchange error.
    virtual bool BranchHasMismatch(const ObjectWithParameters& branch) const = 0;
};

}  // namespace TreeList
