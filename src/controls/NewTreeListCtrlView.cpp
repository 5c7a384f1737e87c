/*
 * Hosts the tree control in a layout and turns header clicks into sorts of the whole tree. Create
 * must run before the methods that use the control, since the pointers to the control and its tip
 * are null until then. The arrow picture in the header is the sole record of the sort direction: a
 * click reads it, replaces it and sorts the levels accordingly.
 */
#include "NewTreeListCtrlView.h"

#include "TreeListCtrl.h"
#include "TreeListHeaderCtrl.h"
#include "TreeToolTipCtrl.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace TreeList {

namespace {
constexpr Colour kGridColour = 0xC8C8C8;
constexpr int kLineStep = 6;
}  // namespace

// Leaves the children to Create, because a virtual call to CreateTreeCtrl from here would not
// reach a derived view's override.
CNewTreeListCtrlView::CNewTreeListCtrlView(QWidget* parent) : QWidget(parent) {}

CNewTreeListCtrlView::~CNewTreeListCtrlView() = default;

CTreeListCtrl* CNewTreeListCtrlView::CreateTreeCtrl(QWidget* parent) { return new CTreeListCtrl(parent); }

bool CNewTreeListCtrlView::Create() {
    if (m_created) return false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = CreateTreeCtrl(this);
    layout->addWidget(m_tree);

    GetHeaderCtrl().SetSortImageList(&m_sortImages);
    connect(&GetHeaderCtrl(), &QHeaderView::sectionClicked, this, &CNewTreeListCtrlView::OnHeaderClicked);
    connect(m_tree->horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, &CNewTreeListCtrlView::OnHScroll);
    m_tree->SetImageLists(&m_itemImages, &m_stateImages);
    m_toolTip = new CTreeToolTipCtrl(this);

    m_created = true;
    m_tree->SetDrawGrid(true);
    m_tree->SetGridColor(kGridColour);
    return true;
}

CTreeListHeaderCtrl& CNewTreeListCtrlView::GetHeaderCtrl() const { return m_tree->GetHeaderCtrl(); }

void CNewTreeListCtrlView::SortSubtrees(int column, bool ascending, Item first) {
    // Sorting moves the rows below item and not item itself, so the walk along its siblings stays
    // valid.
    for (Item item = first; item; item = m_tree->GetNextSiblingItem(item)) {
        if (!m_tree->ItemHasChildren(item)) continue;
        m_tree->SortChildren(column, ascending, item);
        SortSubtrees(column, ascending, m_tree->GetChildItem(item));
    }
}

void CNewTreeListCtrlView::ResetSortArrows() {
    for (int c = 0; c < m_tree->GetColumnCount(); ++c) GetHeaderCtrl().SetSortImage(c, c == 0 ? 0 : -1);
}

void CNewTreeListCtrlView::OnHeaderClicked(int column) {
    CTreeListHeaderCtrl& header = GetHeaderCtrl();
    const int image = header.GetSortImage(column);
    // Pictures are 0 for ascending, 1 for descending and -1 for none: repeated clicks on an
    // unsorted column give 0, 1, 0.
    const bool ascending = image == -1 || image == 1;
    for (int c = 0; c < m_tree->GetColumnCount(); ++c) header.SetSortImage(c, -1);
    header.SetSortImage(column, ascending ? 0 : 1);
    m_tree->SortChildren(column, ascending, nullptr);
    // The first top-level row is fetched after the top level was sorted; one fetched earlier might
    // have moved down, and the rows now above it would be skipped.
    SortSubtrees(column, ascending, m_tree->GetRootItem());
    m_tree->viewport()->update();
}

void CNewTreeListCtrlView::OnHScroll(int action) {
    QScrollBar* bar = m_tree->horizontalScrollBar();
    if (action == QAbstractSlider::SliderMove) {
        const int v = bar->sliderPosition();
        // A thumb at 13 goes to 18, and so does one at 12; 0 is kept so that the left end can be
        // reached.
        bar->setSliderPosition(v == 0 ? 0 : std::min(NextMultiple(v, kLineStep), bar->maximum()));
    }
}

bool CNewTreeListCtrlView::HasVerticalScrollBar() const { return m_tree && m_tree->verticalScrollBar()->maximum() > 0; }

bool CNewTreeListCtrlView::HasHorizontalScroll() const {
    return m_tree && m_tree->horizontalScrollBar()->maximum() > 0;
}

void CNewTreeListCtrlView::ShowCellTip(Item item, const QString& text) {
    if (!m_toolTip || !m_tree->IsItem(item)) return;
    const QRect row = m_tree->GetItemRect(item, 0);
    m_toolTip->ShowAt(m_tree->viewport()->mapToGlobal(row.bottomLeft() + QPoint(0, 1)), text);
}

}  // namespace TreeList
