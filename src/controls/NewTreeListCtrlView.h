// The view that hosts the tree-list control: the column header on top, the rows below, a horizontal
// scroll bar only while the columns are wider than the rows' area. A click on a column title sorts every
// level of the tree by that column, alternating ascending and descending, with the arrow in the title.
//
// Call Create once after construction; a derived view adds its columns there and may bring its own
// control through CreateTreeCtrl.
#pragma once

#include "TreeListImageList.h"
#include "model/TreeRows.h"

#include <QWidget>

#include <memory>

namespace TreeList {

class CTreeListCtrl;
class CTreeListHeaderCtrl;
class CTreeToolTipCtrl;

class CNewTreeListCtrlView : public QWidget {
    Q_OBJECT

public:
    explicit CNewTreeListCtrlView(QWidget* parent = nullptr);
    ~CNewTreeListCtrlView() override;

    // Makes the children, gives the control its pictures and turns its grid on. False when called twice.
    virtual bool Create();

    CTreeListCtrl& GetTreeCtrl() const { return *m_tree; }
    CTreeListHeaderCtrl& GetHeaderCtrl() const;

    // Sorts the children of `first` and of each following sibling, and recursively below them.
    void SortSubtrees(int column, bool ascending, Item first);
    // The sort arrows as the columns were made with: the first column's ascending one alone.
    void ResetSortArrows();

    bool HasVerticalScrollBar() const;
    bool HasHorizontalScroll() const;
    // The next multiple of b above a; 0 when b is 0.
    static int NextMultiple(int a, int b) { return b == 0 ? 0 : b * (a / b + 1); }

    // Shows the text in a tip just below the row (until it is clicked).
    void ShowCellTip(Item item, const QString& text);

protected:
    // Set by the program's view.
    Item m_rootItem = nullptr;
    Item m_deviceItem = nullptr;
    Item m_monitoringItem = nullptr;

    // The control the view hosts; a derived view returns its own.
    virtual CTreeListCtrl* CreateTreeCtrl(QWidget* parent);
    // A click on the title of a column: sorts the whole tree by it.
    virtual void OnHeaderClicked(int column);
    // Steps of the horizontal scroll bar: lines move by 6 pixels, a dragged thumb snaps to the next
    // multiple of 6 above it.
    void OnHScroll(int action);

private:
    CTreeListImageList m_itemImages{CTreeListImageList::Kind::Items};
    CTreeListImageList m_stateImages{CTreeListImageList::Kind::States};
    CTreeListImageList m_sortImages{CTreeListImageList::Kind::SortArrows};
    CTreeListCtrl* m_tree = nullptr;
    CTreeToolTipCtrl* m_toolTip = nullptr;
    bool m_created = false;
};

}  // namespace TreeList
