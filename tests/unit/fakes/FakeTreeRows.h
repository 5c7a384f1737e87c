// An in-memory tree of rows with their column texts, for tests of what the model puts into the view.
#pragma once

#include "model/TreeRows.h"

#include <memory>
#include <string>
#include <vector>

// An item handle is simply the address of its Row, cast by ItemOf and back by RowOf, so a handle
// is good only while this object keeps that row in m_rows.
class FakeTreeRows : public TreeList::TreeRows {
public:
    // The parent and child pointers do not own; m_rows does, so a Row must not be deleted through
    // them.
    struct Row {
        ModelObject* object = nullptr;
        // Seven empty texts from the start, so columns 0 to 6 can be indexed without growing the
        // vector.
        std::vector<std::string> texts = std::vector<std::string>(7);
        int image = 0, selectedImage = 0, stateImage = 0;
        bool editBox = false, dropDown = false;
        TreeList::Colour colour = 0;
        Row* parent = nullptr;
        std::vector<Row*> children;
    };

    TreeList::Item InsertItemFast(ModelObject* object, const std::string& text, int image, int selectedImage,
                                  bool editBox, bool dropDown, TreeList::Item parent,
                                  TreeList::Item insertAfter = nullptr) override;
    bool SetItemText(TreeList::Item item, int column, const std::string& text) override;
    bool SetItemTexts(TreeList::Item item, const TreeList::ColumnTexts& columns, TreeList::Colour colour) override;
    std::string GetItemText(TreeList::Item item, int column) const override;
    ModelObject* GetItemObject(TreeList::Item item) const override;
    bool SetItemColor(TreeList::Item item, TreeList::Colour colour, bool redraw) override;
    int GetItemStateImage(TreeList::Item item) const override;
    void SetItemStateImage(TreeList::Item item, int image) override;
    TreeList::Item GetChildItem(TreeList::Item item) const override;
    TreeList::Item GetNextSiblingItem(TreeList::Item item) const override;
    TreeList::Item GetParentItem(TreeList::Item item) const override;
    // Ignores its argument: a test sets mismatch and gets that answer for whichever object is
    // asked about.
    bool BranchHasMismatch(const ObjectWithParameters&) const override { return mismatch; }

    static Row* RowOf(TreeList::Item item) { return reinterpret_cast<Row*>(item); }
    static TreeList::Item ItemOf(Row* row) { return reinterpret_cast<TreeList::Item>(row); }
    const std::vector<Row*>& TopLevel() const { return m_top; }
    std::size_t RowCount() const { return m_rows.size(); }

    bool mismatch = false;

private:
    // Owning through pointers keeps a Row at its address when the vector grows, which the handles
    // and links rely on.
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<Row*> m_top;
};
