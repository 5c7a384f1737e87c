/*
 * Keeps the rows of a tree list in memory, so that code which fills a tree can be tested without a
 * window. m_rows owns the rows, while m_top and each row's children hold plain pointers in display
 * order. Callers see only Item handles, which RowOf and ItemOf turn into rows and back. With a
 * null handle the setters change nothing and the getters return an empty result, except that
 * GetChildItem starts at the top level.
 */
#include "fakes/FakeTreeRows.h"

#include <algorithm>

using TreeList::Item;

Item FakeTreeRows::InsertItemFast(ModelObject* object, const std::string& text, int image, int selectedImage,
                                  bool editBox, bool dropDown, Item parent, Item insertAfter) {
    auto row = std::make_unique<Row>();
    row->object = object;
    row->texts[0] = text;
    row->image = image;
    row->selectedImage = selectedImage;
    row->editBox = editBox;
    row->dropDown = dropDown;
    row->parent = RowOf(parent);
    auto& siblings = parent ? RowOf(parent)->children : m_top;
    auto at = siblings.end();
    // Without insertAfter, or when that row is not among these siblings, the new row goes to the
    // end.
    if (insertAfter) {
        auto it = std::find(siblings.begin(), siblings.end(), RowOf(insertAfter));
        if (it != siblings.end()) at = it + 1;
    }
    // The plain pointer is stored before the move below empties row; for the same reason the
    // handle is then taken from m_rows.back().
    siblings.insert(at, row.get());
    m_rows.push_back(std::move(row));
    return ItemOf(m_rows.back().get());
}

bool FakeTreeRows::SetItemText(Item item, int column, const std::string& text) {
    if (!item || column < 0) return false;
    auto& texts = RowOf(item)->texts;
    // Columns appear on first use; those skipped in between stay empty.
    if (static_cast<std::size_t>(column) >= texts.size()) texts.resize(column + 1);
    texts[column] = text;
    return true;
}

bool FakeTreeRows::SetItemTexts(Item item, const TreeList::ColumnTexts& columns, TreeList::Colour colour) {
    if (!item) return false;
    // Entry 0 goes to column 1, so the caption in column 0 is left alone. An unset entry keeps the
    // text that its column already has.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i]) SetItemText(item, static_cast<int>(i + 1), *columns[i]);
    RowOf(item)->colour = colour;
    return true;
}

std::string FakeTreeRows::GetItemText(Item item, int column) const {
    if (!item || column < 0) return {};
    const auto& texts = RowOf(item)->texts;
    // A column that was never set reads as empty text, not as an error.
    return static_cast<std::size_t>(column) < texts.size() ? texts[column] : std::string();
}

ModelObject* FakeTreeRows::GetItemObject(Item item) const { return item ? RowOf(item)->object : nullptr; }

bool FakeTreeRows::SetItemColor(Item item, TreeList::Colour colour, bool) {
    if (!item) return false;
    RowOf(item)->colour = colour;
    return true;
}

int FakeTreeRows::GetItemStateImage(Item item) const { return item ? RowOf(item)->stateImage : 0; }

void FakeTreeRows::SetItemStateImage(Item item, int image) {
    if (item) RowOf(item)->stateImage = image;
}

Item FakeTreeRows::GetChildItem(Item item) const {
    // A null item stands for the invisible root, which lets a walk over the tree begin here.
    const auto& children = item ? RowOf(item)->children : m_top;
    return children.empty() ? nullptr : ItemOf(children.front());
}

Item FakeTreeRows::GetNextSiblingItem(Item item) const {
    if (!item) return nullptr;
    Row* row = RowOf(item);
    // A top row has no parent, so its siblings are found in m_top.
    const auto& siblings = row->parent ? row->parent->children : m_top;
    auto it = std::find(siblings.begin(), siblings.end(), row);
    // The last sibling gives null, which ends a walk along the level.
    return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : ItemOf(*(it + 1));
}

Item FakeTreeRows::GetParentItem(Item item) const { return item ? ItemOf(RowOf(item)->parent) : nullptr; }
