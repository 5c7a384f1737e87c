// The view's search for the previous or next parameter with an exchange problem (a non-empty error text).
// It walks the rows in the order they stand, whether their branches are open or not, so that no problem is
// passed over: the device's own rows, those of every branch and sub-branch, and the polled values.
#include "CKRN6TreeListView.h"

#include "CKRN6TreeListCtrl.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

using TreeList::Item;

namespace {
constexpr int kStringNoFurtherProblem = 205;
}  // namespace

void CKRN6TreeListView::GoToProblemParameter(bool forward) {
    CKRN6TreeListCtrl& tree = Tree();
    if (!tree.GetRootItem()) return;
    // Nothing selected: the walk starts at the first row, or backward at the last one.
    const Item start = tree.GetSelectedItem();
    Item row = start ? StepInRowOrder(start, forward) : (forward ? tree.GetRootItem() : LastRow());
    for (; row; row = StepInRowOrder(row, forward)) {
        if (!IsProblemParameter(row)) continue;
        for (Item up = tree.GetParentItem(row); up; up = tree.GetParentItem(up)) tree.ExpandQuietly(up);
        tree.SelectItem(row);
        tree.EnsureVisible(row);
        return;
    }
    AppContext::Instance().Ui().MessageBox(Resources::String(kStringNoFurtherProblem), "", Mb::IconInformation);
}

bool CKRN6TreeListView::IsProblemParameter(Item row) const {
    const auto* parameter = dynamic_cast<const Parameter*>(Tree().GetItemObject(row));
    return parameter && !parameter->m_errorText.empty();
}

Item CKRN6TreeListView::StepInRowOrder(Item row, bool forward) {
    CKRN6TreeListCtrl& tree = Tree();
    if (forward) {
        tree.FillRows(row);
        if (Item child = tree.GetChildItem(row)) return child;
        for (; row; row = tree.GetParentItem(row))
            if (Item next = tree.GetNextSiblingItem(row)) return next;
        return nullptr;
    }
    if (Item previous = tree.GetPrevSiblingItem(row)) return LastRowBelow(previous);
    return tree.GetParentItem(row);
}

Item CKRN6TreeListView::LastRow() {
    Item last = Tree().GetRootItem();
    for (Item next = last; next; next = Tree().GetNextSiblingItem(next)) last = next;
    return last ? LastRowBelow(last) : nullptr;
}

// The row that stands last among `row` and all rows below it.
Item CKRN6TreeListView::LastRowBelow(Item row) {
    CKRN6TreeListCtrl& tree = Tree();
    for (;;) {
        tree.FillRows(row);
        Item child = tree.GetChildItem(row);
        if (!child) return row;
        while (Item next = tree.GetNextSiblingItem(child)) child = next;
        row = child;
    }
}
