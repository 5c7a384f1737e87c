// The view's search for the previous or next parameter with an exchange problem (a non-empty error text).
#include "CKRN6TreeListView.h"

#include "CKRN6TreeListCtrl.h"
#include "app/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "resources/StringTable.h"

#include <algorithm>

using TreeList::Item;

namespace {
constexpr int kStringNoFurtherProblem = 205;
}  // namespace

void CKRN6TreeListView::GoToProblemParameter(bool forward) {
    CKRN6TreeListCtrl& tree = Tree();
    Item start = tree.GetSelectedItem();
    if (!start) {
        if (!m_document || !m_document->m_root || !tree.IsItem(m_deviceItem)) return;
        tree.ExpandQuietly(m_deviceItem);
        start = m_deviceItem;
    }
    if (Item found = FindProblemParameter(start, forward)) {
        tree.SelectItem(found);
        tree.EnsureVisible(found);
    }
}

bool CKRN6TreeListView::IsProblemParameter(Item row) const {
    const auto* parameter = dynamic_cast<const Parameter*>(Tree().GetItemObject(row));
    return parameter && !parameter->m_errorText.empty();
}

Item CKRN6TreeListView::NoFurtherProblem() const {
    AppContext::Instance().Ui().MessageBox(Resources::String(kStringNoFurtherProblem), "", Mb::IconInformation);
    return nullptr;
}

// The nearest problem parameter among the rows after (or before) `from` under the same parent; `from`
// itself only when asked.
Item CKRN6TreeListView::ProblemAmongSiblings(Item from, bool forward, bool includeFrom) const {
    const CKRN6TreeListCtrl& tree = Tree();
    Item row = includeFrom ? from : (forward ? tree.GetNextSiblingItem(from) : tree.GetPrevSiblingItem(from));
    for (; row; row = forward ? tree.GetNextSiblingItem(row) : tree.GetPrevSiblingItem(row))
        if (IsProblemParameter(row)) return row;
    return nullptr;
}

Item CKRN6TreeListView::FindProblemParameter(Item row, bool forward) {
    CKRN6TreeListCtrl& tree = Tree();
    if (!tree.GetItemObject(row)) return nullptr;

    // From a branch: down its first rows to its first parameter.
    if (dynamic_cast<DescBranch*>(tree.GetItemObject(row))) {
        for (Item current = row;;) {
            tree.ExpandQuietly(current);
            Item child = tree.GetChildItem(current);
            ModelObject* object = child ? tree.GetItemObject(child) : nullptr;
            if (!object) return NoFurtherProblem();
            if (dynamic_cast<Parameter*>(object)) {
                if (IsProblemParameter(child)) return child;
                row = child;
                break;
            }
            current = child;
        }
    }

    const auto* parameter = dynamic_cast<const Parameter*>(tree.GetItemObject(row));
    if (!parameter || parameter->HasScanTimer()) return nullptr;
    if (Item found = ProblemAmongSiblings(row, forward, false)) return found;

    // On to the other branches, in the order of the document's flat list (sub-branches before their parent).
    if (!m_document) return nullptr;
    if (m_document->m_branches.empty()) m_document->CollectBranches(m_document->m_root);
    const std::vector<DescBranch*>& branches = m_document->m_branches;
    auto* parent = dynamic_cast<DescBranch*>(tree.GetItemObject(tree.GetParentItem(row)));
    if (!parent) return nullptr;
    const auto at = std::find(branches.begin(), branches.end(), parent);
    if (at == branches.end()) return NoFurtherProblem();
    long index = at - branches.begin();
    if (forward) {
        ++index;
    } else {
        // The single-parameter children stand just before their parent and show as its rows: already seen.
        --index;
        for (const auto& child : parent->m_children)
            if (child->IsSingleParameter() && index > 0) --index;
    }
    DescBranch* target = nullptr;
    for (; index >= 0 && index < static_cast<long>(branches.size()); index += forward ? 1 : -1) {
        if (branches[index]->HasExchangeErrors(true)) {
            target = branches[index];
            break;
        }
    }
    if (!target) return NoFurtherProblem();

    Item targetRow = tree.FindItemByObject(target->GetSingleParameterOrSelf());
    if (!targetRow) return nullptr;
    tree.ExpandQuietly(targetRow);
    if (Item first = tree.GetChildItem(targetRow)) targetRow = first;
    if (forward) return ProblemAmongSiblings(targetRow, true, true);
    Item last = nullptr;
    for (Item r = targetRow; r; r = tree.GetNextSiblingItem(r))
        if (IsProblemParameter(r)) last = r;
    return last;
}
