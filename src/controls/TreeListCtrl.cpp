/*
 * Implements a tree whose rows carry column texts and whose cells are edited in an edit box or
 * drop-down laid over the viewport. Callers hold opaque handles, which are checked against the
 * model before use. An edit runs from BeginEditCell, which asks ChooseEditor what the cell allows,
 * to the editor's report, which clears the editor pointer, stores the text, emits editEnded and
 * may go on by Tab. Scrolling, or removing the edited row, ends the edit first. m_current is the
 * row that mouse and menu actions work on; handlers may delete rows, so it is checked again when
 * read.
 */
#include "TreeListCtrl.h"

#include "TreeListComboBox.h"
#include "TreeListDelegate.h"
#include "TreeListEditBox.h"
#include "TreeListHeaderCtrl.h"
#include "TreeListModel.h"
#include "model/AppContext.h"
#include "model/NetRS485prg.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <string_view>

namespace TreeList {

namespace {

using Node = CTreeListModel::Node;

constexpr int kStringPolledWarning = 208;
constexpr int kComboRaise = 2;  // a drop-down sits this far above its row
constexpr int kValueColumn = 3;

// A handle is the node's address under another type. The model is asked whether it is one of its
// rows before anything is read through it, so callers test the result for null and not the handle.
Node* NodeOf(const CTreeListModel& model, Item item) {
    auto* node = reinterpret_cast<Node*>(item);
    return model.IsRow(node) ? node : nullptr;
}

Item ItemOf(const Node* node) { return reinterpret_cast<Item>(const_cast<Node*>(node)); }

// Polled values of these names are the device's own readings on the models that lock them.
bool IsLockedPolledName(const std::string& name) {
    static constexpr std::array<std::string_view, 14> kNames = {"R.CN",  "IRD",   "IRDT",  "READ",  "SRD",
                                                                 "RD.IH", "RD.FH", "RD.IP", "RD.FP", "RF.IV",
                                                                 "RF.FV", "RF.IP", "RF.FP", "RD.ST"};
    const std::string upper = Text::ToUpperAscii(name);
    return std::find(kNames.begin(), kNames.end(), upper) != kNames.end();
}

// Digit runs compared as the numbers they spell, however long: leading zeros do not count, a longer run is
// a larger number.
int CompareDigitRuns(std::string_view a, std::string_view b) {
    auto strip = [](std::string_view s) {
        std::size_t i = s.find_first_not_of('0');
        return i == std::string_view::npos ? std::string_view() : s.substr(i);
    };
    a = strip(a);
    b = strip(b);
    // No conversion to a number takes place, so a run of any length cannot overflow. "010" against
    // "9" becomes "10" against "9", and the longer one wins; "000" and "0" both become empty and
    // are equal.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// In CP1251 a Cyrillic letter is a single byte, so the comparison without case works letter by
// letter.
int CompareWholeTexts(const std::string& t1, const std::string& t2) {
    return Text::CompareNoCase(Text::Utf8ToCp1251Lossy(t1), Text::Utf8ToCp1251Lossy(t2));
}

}  // namespace

// The address of a static object cannot be that of a node, so this handle is not mistaken for a
// row. It is compared and not read through.
Item InsertFirst() {
    static char tag;
    return reinterpret_cast<Item>(&tag);
}

CTreeListCtrl::CTreeListCtrl(QWidget* parent)
    : QTreeView(parent),
      m_model(new CTreeListModel(this)),
      m_delegate(new CTreeListDelegate(this)),
      m_header(new CTreeListHeaderCtrl(this)) {
    setHeader(m_header);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // Qt's own editing through the delegate stays off; editors are opened by BeginEditCell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setExpandsOnDoubleClick(true);
    setRootIsDecorated(true);
    setAnimated(false);
    setIconSize(QSize(16, 16));
    horizontalScrollBar()->setSingleStep(6);
    // The tree turns its header's clicks off unless it sorts itself; here the view sorts on them.
    m_header->setSectionsClickable(true);

    // A press on the header ends the edit before the click can sort the rows or a drag can resize
    // the column under the editor.
    connect(m_header, &CTreeListHeaderCtrl::leftButtonPressed, this, &CTreeListCtrl::CloseEditors);
    connect(m_header, &QHeaderView::sectionResized, this, &CTreeListCtrl::RecalcTotalWidth);
    connect(this, &QTreeView::expanded, this, &CTreeListCtrl::OnExpanded);
}

CTreeListCtrl::~CTreeListCtrl() {
    // The window goes away: open editors close without a report.
    for (QWidget* editor : {static_cast<QWidget*>(m_editBox), static_cast<QWidget*>(m_comboBox)}) {
        if (!editor) continue;
        // Cut off first: deleting an editor that has the focus could make it report, and the
        // report would run in a control that is being destroyed.
        editor->disconnect(this);
        delete editor;
    }
    m_editBox = nullptr;
    m_comboBox = nullptr;
}

// ---- columns ----

int CTreeListCtrl::InsertColumn(int index, const std::string& title, int alignment, int width) {
    const bool firstEver = m_model->ColumnCount() == 0;
    // The model returns the index the column really got, and the width must go to that section and
    // not to the one asked for.
    index = m_model->InsertColumn(index, title, alignment);
    m_header->resizeSection(index, width);
    if (firstEver) m_header->SetSortImage(0, 0);
    RecalcTotalWidth();
    SetBkColor(m_bkColour);
    return index;
}

int CTreeListCtrl::GetColumnCount() const { return m_model->ColumnCount(); }

int CTreeListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < m_header->count() ? m_header->sectionSize(column) : 0;
}

int CTreeListCtrl::GetColumnAlign(int column) const { return m_model->ColumnAlignment(column); }

// Runs after an insertion and after each resized section. drawRow takes the sum as the right end
// of the grid, so a stale one would draw the lines too short or too long.
void CTreeListCtrl::RecalcTotalWidth() {
    int total = 0;
    for (int c = 0; c < GetColumnCount(); ++c) total += GetColumnWidth(c);
    m_totalWidth = total;
}

// ---- rows ----

Item CTreeListCtrl::Insert(ModelObject* object, const std::string& text, int image, int selectedImage,
                           bool editBox, bool dropDown, Item parent, Item insertAfter, const char* caption) {
    // A null parent stands for the top level, whereas a handle that is not a row is an error: the
    // user gets a message and the caller null.
    Node* parentNode = parent ? NodeOf(*m_model, parent) : m_model->Root();
    if (!parentNode) {
        AppContext::Instance().Ui().MessageBox(
            "Не удается создать часть дерева '" + text + "'!\n(Возможно не хватает памяти)", caption, Mb::IconStop);
        return nullptr;
    }
    CTLItem record(FromQColor(palette().color(QPalette::WindowText)));
    record.m_object = object;
    record.SetText(0, text);
    // The flags exclude each other, so when both are asked for the later call wins and the row
    // gets the drop-down.
    record.SetEditBox(editBox);
    record.SetDropDown(dropDown);
    // The sentinel is tested before NodeOf, which would not know it. With an insertAfter that is
    // neither the sentinel nor a row, `after` is null and `first` false, and the place is left to
    // the model.
    const bool first = insertAfter == InsertFirst();
    const Node* after = first ? nullptr : NodeOf(*m_model, insertAfter);
    Node* node = m_model->Insert(parentNode, after, first, std::move(record), image, selectedImage);
    ++m_itemCount;
    return ItemOf(node);
}

Item CTreeListCtrl::InsertItem(const std::string& text, int image, int selectedImage, bool editBox, bool dropDown,
                               Item parent, Item insertAfter) {
    return Insert(nullptr, text, image, selectedImage, editBox, dropDown, parent, insertAfter, "Ошибка в InsertItem");
}

Item CTreeListCtrl::InsertItemFast(ModelObject* object, const std::string& text, int image, int selectedImage,
                                   bool editBox, bool dropDown, Item parent, Item insertAfter) {
    return Insert(object, text, image, selectedImage, editBox, dropDown, parent, insertAfter,
                  "Ошибка в InsertItemFast");
}

bool CTreeListCtrl::SetItemText(Item item, int column, const std::string& text) {
    Node* node = NodeOf(*m_model, item);
    if (!node || column < 0) return false;
    node->record.SetText(column, text);
    m_model->RowChanged(node);
    return true;
}

bool CTreeListCtrl::SetItemTexts(Item item, const ColumnTexts& columns, Colour colour) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    // Entry n of the array belongs to column n + 1, so columns[2] is the text of column 3. An
    // entry without a value leaves its cell as it was. Going down from 6 lets the record's text
    // array grow to its full length at the first write.
    for (int column = 6; column >= 2; --column)
        if (columns[column - 1]) node->record.SetText(column, *columns[column - 1]);
    // A top-level row hangs below the model's hidden root, which stands for no object, so null is
    // passed on. Under a parent for which KeepsColumnOneText is true, the text of column 1
    // survives the update.
    const ModelObject* parentObject = node->parent == m_model->Root() ? nullptr : node->parent->record.m_object;
    if (columns[0] && !KeepsColumnOneText(parentObject)) node->record.SetText(1, *columns[0]);
    node->record.m_colour = colour;
    m_model->RowChanged(node);
    return true;
}

std::string CTreeListCtrl::GetItemText(Item item, int column) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? node->record.GetText(column) : std::string();
}

ModelObject* CTreeListCtrl::GetItemObject(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? node->record.m_object : nullptr;
}

bool CTreeListCtrl::SetItemObject(Item item, ModelObject* object) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    node->record.m_object = object;
    m_model->RowChanged(node);
    return true;
}

bool CTreeListCtrl::SetItemColor(Item item, Colour colour, bool redraw) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    node->record.m_colour = colour;
    m_model->RowChanged(node);
    if (redraw) viewport()->update();
    return true;
}

Colour CTreeListCtrl::GetItemColor(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? node->record.m_colour : 0;
}

bool CTreeListCtrl::SetItemBold(Item item, bool bold, bool redraw) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    node->record.m_bold = bold;
    m_model->RowChanged(node);
    if (redraw) viewport()->update();
    return true;
}

bool CTreeListCtrl::SetItemDisabled(Item item, bool disabled, bool redraw, bool wholeSubtree) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    // Held in a std::function so that the lambda can call itself for the children. FactsOf refuses
    // an editor to a disabled row, so with wholeSubtree the branch below is locked as well.
    std::function<void(Node*)> apply = [&](Node* n) {
        n->record.m_disabled = disabled;
        m_model->RowChanged(n);
        if (wholeSubtree)
            for (const auto& child : n->children) apply(child.get());
    };
    apply(node);
    if (redraw) viewport()->update();
    return true;
}

bool CTreeListCtrl::SetItemEditBox(Item item, bool on) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    node->record.SetEditBox(on);
    return true;
}

const CTLItem* CTreeListCtrl::GetItemRecord(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? &node->record : nullptr;
}

int CTreeListCtrl::GetItemStateImage(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? node->stateImage : 0;
}

void CTreeListCtrl::SetItemStateImage(Item item, int image) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return;
    node->stateImage = image;
    m_model->RowChanged(node);
}

int CTreeListCtrl::GetItemImage(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node ? node->image : -1;
}

// This is the first top-level row, not the hidden root of the model; its siblings are the other
// top-level rows.
Item CTreeListCtrl::GetRootItem() const { return GetChildItem(nullptr); }

Item CTreeListCtrl::GetChildItem(Item item) const {
    const Node* node = item ? NodeOf(*m_model, item) : m_model->Root();
    if (!node || node->children.empty()) return nullptr;
    return ItemOf(node->children.front().get());
}

Item CTreeListCtrl::GetNextSiblingItem(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    if (!node) return nullptr;
    const auto& siblings = node->parent->children;
    // Relies on `row` being the node's position among its parent's children, which the model has
    // to keep right when it inserts, removes and sorts.
    const auto next = static_cast<std::size_t>(node->row) + 1;
    return next < siblings.size() ? ItemOf(siblings[next].get()) : nullptr;
}

Item CTreeListCtrl::GetPrevSiblingItem(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    if (!node || node->row == 0) return nullptr;
    return ItemOf(node->parent->children[node->row - 1].get());
}

Item CTreeListCtrl::GetParentItem(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    // The hidden root is not handed out, so a climb through the parents ends with null at the top
    // level.
    if (!node || node->parent == m_model->Root()) return nullptr;
    return ItemOf(node->parent);
}

bool CTreeListCtrl::ItemHasChildren(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node && !node->children.empty();
}

bool CTreeListCtrl::IsItem(Item item) const { return NodeOf(*m_model, item) != nullptr; }

Item CTreeListCtrl::GetSelectedItem() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : ItemOf(m_model->NodeOf(rows.front()));
}

// Null clears the selection and counts as success. m_current is left alone here; it follows the
// mouse, the keys and the start of an edit.
bool CTreeListCtrl::SelectItem(Item item) {
    if (!item) {
        selectionModel()->clearSelection();
        return true;
    }
    const Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    setCurrentIndex(m_model->IndexOf(node));
    return true;
}

// m_current may name a row that has gone since it was set, so it is checked at each reading.
Item CTreeListCtrl::GetCurrentItem() const { return NodeOf(*m_model, m_current) ? m_current : nullptr; }

bool CTreeListCtrl::Expand(Item item, bool expand) {
    const Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    setExpanded(m_model->IndexOf(node), expand);
    return true;
}

bool CTreeListCtrl::IsExpanded(Item item) const {
    const Node* node = NodeOf(*m_model, item);
    return node && isExpanded(m_model->IndexOf(node));
}

void CTreeListCtrl::EnsureVisible(Item item) {
    if (const Node* node = NodeOf(*m_model, item)) scrollTo(m_model->IndexOf(node));
}

Item CTreeListCtrl::HitTest(const QPoint& viewportPos) const { return ItemOf(m_model->NodeOf(indexAt(viewportPos))); }

QRect CTreeListCtrl::GetItemRect(Item item, int column) const {
    const Node* node = NodeOf(*m_model, item);
    if (!node || column < 0 || column >= GetColumnCount()) return {};
    QRect cell = visualRect(m_model->IndexOf(node, column));
    // In the tree column the rectangle starts at the text, so that what is placed by it, such as a
    // menu or a tip, lines up with the text and not with the icons. A handle that is no row, or a
    // column out of range, gives an empty rectangle.
    if (column == 0) cell.setLeft(m_delegate->LayoutColumn0(cell, node->stateImage, node->image).textLeft);
    return cell;
}

bool CTreeListCtrl::IsOnStateIcon(Item item, const QPoint& viewportPos) const {
    const Node* node = NodeOf(*m_model, item);
    if (!node || GetColumnCount() == 0) return false;
    const QRect cell = visualRect(m_model->IndexOf(node, 0));
    return m_delegate->LayoutColumn0(cell, node->stateImage, node->image).stateIcon.contains(viewportPos);
}

bool CTreeListCtrl::DeleteItem(Item item) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return false;
    if (IsEditing()) {
        Item edited = m_editBox ? m_editBox->GetItem() : m_comboBox->GetItem();
        // Climbs from the edited row to see whether it is the row to be deleted or lies below it.
        // The editor is closed while the row still exists, so its text can be stored and reported;
        // an edit elsewhere in the tree goes on.
        for (Item i = edited; i; i = GetParentItem(i))
            if (i == item) {
                CloseEditors();
                break;
            }
    }
    // The model returns how many rows went, so the count stays right when a whole branch is
    // removed.
    m_itemCount -= m_model->Remove(node);
    AfterRemoval();
    return true;
}

void CTreeListCtrl::DeleteChildren(Item item) {
    Node* node = NodeOf(*m_model, item);
    if (!node) return;
    if (IsEditing()) {
        Item edited = m_editBox ? m_editBox->GetItem() : m_comboBox->GetItem();
        // Starts at the parent, unlike DeleteItem: the item itself stays, and so may an edit in
        // it.
        for (Item i = GetParentItem(edited); i; i = GetParentItem(i))
            if (i == item) {
                CloseEditors();
                break;
            }
    }
    m_itemCount -= m_model->RemoveChildren(node);
    AfterRemoval();
}

bool CTreeListCtrl::DeleteAllItems() {
    CloseEditors();
    // The former state is remembered because a caller may have switched updates off for a longer
    // rebuild; turning them on regardless would end that too early.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_itemCount -= m_model->Clear();
    AfterRemoval();
    QApplication::restoreOverrideCursor();
    setUpdatesEnabled(updates);
    return true;
}

// Every removal ends here, so that the remembered rows do not outlive their nodes: a later node
// could get the same address and be taken for them.
void CTreeListCtrl::AfterRemoval() {
    if (!NodeOf(*m_model, m_current)) m_current = nullptr;
    if (!NodeOf(*m_model, m_pressedStateIcon)) m_pressedStateIcon = nullptr;
}

// ---- sorting ----

bool CTreeListCtrl::SortChildren(int column, bool ascending, Item parent) {
    Node* node = parent ? NodeOf(*m_model, parent) : m_model->Root();
    if (!node) return false;
    m_model->SortChildren(node, [&](const Node& a, const Node& b) {
        return CompareItems(a.record, b.record, column, ascending) < 0;
    });
    return true;
}

int CTreeListCtrl::CompareItems(const CTLItem& a, const CTLItem& b, int column, bool ascending) {
    const int result = CompareTexts(a.GetText(column), b.GetText(column));
    // Negating the result, and not the answer to "is it less", keeps equal texts equal in both
    // directions. The sort needs that, as a predicate that puts each of two rows before the other
    // is no valid order.
    return ascending ? result : -result;
}

int CTreeListCtrl::CompareTexts(const std::string& t1, const std::string& t2) {
    static constexpr std::string_view kDigits = "0123456789";
    const std::string_view v1(t1), v2(t2);
    const std::size_t i1 = v1.find_first_of(kDigits), i2 = v2.find_first_of(kDigits);
    if (i1 == std::string_view::npos && i2 == std::string_view::npos) return CompareWholeTexts(t1, t2);

    auto run = [](std::string_view v, std::size_t at) {
        if (at == std::string_view::npos) return std::string_view();
        const std::size_t end = v.find_first_not_of(kDigits, at);
        return v.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    };
    // A text without digits is its own prefix and has an empty run: "Out" against "Out 5" differs
    // in the prefix and is compared whole, while "Out" against "Out5" has equal prefixes and comes
    // first, as an empty run is shorter than "5".
    const std::string_view p1 = v1.substr(0, i1), p2 = v2.substr(0, i2);
    if (p1 != p2) return CompareWholeTexts(t1, t2);
    // "Out 2" comes before "Out 10" because 2 is less than 10, where a comparison by letters would
    // reverse them. Equal numbers, as in "A01" and "A1", or the same number with different
    // endings, fall back to the whole texts.
    const int byNumber = CompareDigitRuns(run(v1, i1), run(v2, i2));
    return byNumber != 0 ? byNumber : CompareWholeTexts(t1, t2);
}

// ---- appearance ----

void CTreeListCtrl::SetImageLists(const CTreeListImageList* items, const CTreeListImageList* states) {
    m_delegate->SetImageLists(items, states);
    viewport()->update();
}

void CTreeListCtrl::SetDrawGrid(bool on) {
    m_drawGrid = on;
    viewport()->update();
}

void CTreeListCtrl::SetGridColor(Colour colour) {
    m_gridColour = colour;
    viewport()->update();
}

void CTreeListCtrl::SetBkColor(Colour colour) {
    m_bkColour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(colour));
    setPalette(p);
}

// ---- editing ----

void CTreeListCtrl::SetSerialPortProvider(std::function<std::vector<std::string>()> provider) {
    m_portProvider = std::move(provider);
}

int CTreeListCtrl::ColumnAt(int x) const {
    if (GetColumnCount() == 0) return -1;
    // logicalIndexAt allows for the horizontal scroll position, so x is a viewport coordinate.
    // Right of the last column it gives -1, which BeginEditCell turns away.
    return m_header->logicalIndexAt(x);
}

// Copies out of a Parameter what the choice of an editor depends on. No value means that the
// object is not a Parameter; such a row can still be edited through the flags of its record.
std::optional<EditSubject> CTreeListCtrl::DescribeForEdit(const ModelObject* object) const {
    const auto* parameter = dynamic_cast<const Parameter*>(object);
    if (!parameter) return std::nullopt;
    EditSubject subject;
    subject.name = parameter->m_name;
    subject.polled = parameter->HasScanTimer();
    subject.scanning = parameter->IsScanning();
    subject.valueList = parameter->m_type;
    subject.attributeLevel = parameter->m_attributes;
    subject.editAttr = parameter->m_editAttr != 0;
    return subject;
}

void CTreeListCtrl::ReplaceValueList(ModelObject* object, const std::string& valueList) {
    if (auto* parameter = dynamic_cast<Parameter*>(object)) parameter->m_type = valueList;
}

bool CTreeListCtrl::KeepsColumnOneText(const ModelObject* parentObject) const {
    return dynamic_cast<const Elements::NetRS485prg*>(parentObject) != nullptr;
}

// What FactsOf found out about one cell. `record` points into the tree, so it is good only until
// the rows change, and it is null when the handle was no row.
struct CTreeListCtrl::EditorFacts {
    EditorChoice choice;
    std::optional<EditSubject> subject;
    const CTLItem* record = nullptr;
};

// Decides by elimination, and the order counts: a disabled row gets nothing, then the poll period
// is granted without regard to the row's flags, and after that a row with neither flag gets
// nothing. Leaving early keeps the choice as it starts out, with no editor.
CTreeListCtrl::EditorFacts CTreeListCtrl::FactsOf(Item item, int column) const {
    EditorFacts facts;
    EditorChoice& choice = facts.choice;
    const Node* node = NodeOf(*m_model, item);
    if (!node) return facts;
    const CTLItem& record = node->record;
    facts.record = &record;
    if (record.m_disabled) return facts;
    facts.subject = DescribeForEdit(record.m_object);
    const std::optional<EditSubject>& subject = facts.subject;
    // The poll period is the program's own setting: it is set even where the device's value cannot be.
    if (subject && subject->polled && column == 1) {
        // A polled parameter of this name gets no editor for its period; the comparison ignores
        // case.
        if (!Text::EqualsNoCase(subject->name, "r.oe.s")) choice.editor = CellEditor::EditBox;
        return facts;
    }
    if (!(record.HasEditBox() || record.HasDropDown())) return facts;

    // A polled parameter offers its value column here and no other, and as an edit box even if the
    // row is flagged as a drop-down. If it is being scanned at the moment, the warning is asked
    // for as well.
    if (subject && subject->polled) {
        if (column == 3) {
            if (!(DeviceModelLocksPolledValues() && IsLockedPolledName(subject->name))) {
                choice.editor = CellEditor::EditBox;
                choice.warnPolling = subject->scanning;
            }
        }
    } else if (column == 3) {
        choice.editor = record.HasDropDown() ? CellEditor::DropDown : CellEditor::EditBox;
    } else if (column == 4 && subject && subject->attributeLevel != 0) {
        // Reached only by parameters that are not polled; an attribute level of 0 leaves the
        // column without an editor.
        choice.editor = CellEditor::DropDown;
    }
    return facts;
}

// Answers without side effects, which is why it stops at FactsOf: the searches for an editable
// column ask it about cell after cell, and ChooseEditor could ask for the ports and rewrite a
// value list each time.
CellEditor CTreeListCtrl::EditorOf(Item item, int column) const { return FactsOf(item, column).choice.editor; }

EditorChoice CTreeListCtrl::ChooseEditor(Item item, int column) {
    EditorFacts facts = FactsOf(item, column);
    EditorChoice& choice = facts.choice;
    std::optional<EditSubject>& subject = facts.subject;
    // An edit box needs no list. A drop-down on a row without a Parameter gets no further items
    // either and shows just the cell's own text.
    if (choice.editor != CellEditor::DropDown || !subject) return choice;
    if (column == 4) {
        // The list box already holds the cell's present text, so the one item to add is the
        // opposite state: "not editable" for a parameter whose editAttr is set, and the other way
        // round.
        choice.listItems.push_back(Resources::String(subject->editAttr ? kStringNotEditable : kStringEditable));
        return choice;
    }
    if (Text::EqualsNoCase(subject->name, "Port") && m_portProvider) {
        std::string list;
        for (const std::string& port : m_portProvider()) {
            if (!list.empty()) list += ':';
            list += port;
        }
        // The fresh list, for example "COM1:COM3", is also written back to the parameter, so its
        // value list agrees with what the user is offered. It is built anew at each edit, since
        // ports come and go.
        ReplaceValueList(facts.record->m_object, list);
        subject->valueList = list;
    }
    const std::string cellText = facts.record->GetText(column);
    for (const std::string& piece : Text::SplitNonEmpty(subject->valueList, ':')) {
        std::string shown = Text::UnderscoreToBlank(piece);
        // The cell's text is skipped because the box puts it first itself. With the list
        // "Slow_start:Fast" and "Fast" in the cell, "Slow start" alone is added.
        if (shown == cellText || shown.find("<hide>") != std::string::npos) continue;
        choice.listItems.push_back(std::move(shown));
    }
    return choice;
}

int CTreeListCtrl::FirstEditableColumn(Item item) const {
    // The value column is preferred even if a column further left can be edited; the others are
    // tried from the left.
    if (EditorOf(item, kValueColumn) != CellEditor::None) return kValueColumn;
    for (int column = 0; column < GetColumnCount(); ++column)
        if (EditorOf(item, column) != CellEditor::None) return column;
    return -1;
}

void CTreeListCtrl::BeginEdit(int x, int /*y*/) {
    // Closed before the current row is read: the report of the old edit may delete that row, and
    // GetCurrentItem then gives null.
    CloseEditors();
    BeginEditCell(GetCurrentItem(), ColumnAt(x));
}

void CTreeListCtrl::BeginEditCell(Item item, int column) {
    // At most one editor is open at a time. Closing the old one runs its handlers, so the item is
    // checked only afterwards.
    CloseEditors();
    if (!IsItem(item) || column < 0) return;
    m_current = item;
    EditorChoice choice = ChooseEditor(item, column);
    if (choice.editor == CellEditor::None) return;
    if (choice.warnPolling) {
        AppContext::Instance().Ui().MessageBox(Resources::String(kStringPolledWarning), "", Mb::IconWarning);
        if (!IsItem(item)) return;  // the rows may have changed while the message was up
    }

    // Bring the row into sight now: scrolling later would end the edit.
    EnsureVisible(item);
    // Read after the scrolling, since the rectangle is in viewport coordinates and a scroll would
    // make it stale.
    const std::string cellText = GetItemText(item, column);
    const QRect cell = GetItemRect(item, column);
    const int rightLimit = viewport()->width();
    if (choice.editor == CellEditor::EditBox) {
        auto* box = new CTreeListEditBox(viewport(), item, column, cellText,
                                         column == 0 ? Qt::AlignLeft : Qt::AlignRight, rightLimit);
        box->setFont(font());
        box->setGeometry(cell);
        connect(box, &CTreeListEditBox::editEnded, this, &CTreeListCtrl::OnEditBoxReported);
        // Stored before the box is shown and focused: OnEditBoxReported ignores a sender that is
        // not m_editBox, so an early report would be lost.
        m_editBox = box;
        box->show();
        box->setFocus(Qt::OtherFocusReason);
    } else {
        auto* combo = new CTreeListComboBox(viewport(), item, column, cellText, rightLimit);
        combo->setFont(font());
        for (const std::string& text : choice.listItems) combo->AddListItem(text);
        // The box takes the taller of the raised cell and its own wish: a cell of 18 gives 22, and
        // a size hint of 24 makes it 24. It starts 2 pixels above the row.
        const int height = std::max(cell.height() + 2 * kComboRaise, combo->sizeHint().height());
        combo->setGeometry(cell.left(), cell.top() - kComboRaise, cell.width(), height);
        connect(combo, &CTreeListComboBox::editEnded, this, &CTreeListCtrl::OnComboBoxReported);
        m_comboBox = combo;
        combo->show();
        combo->setFocus(Qt::OtherFocusReason);
    }
}

// The reports are delivered directly, so on return the old text has been handled. A handler may
// have opened a new edit meanwhile. Calling this with no editor open does nothing.
void CTreeListCtrl::CloseEditors() {
    if (m_editBox) m_editBox->ReportEnd();
    if (m_comboBox) m_comboBox->ReportEnd();
}

void CTreeListCtrl::OnEditBoxReported() {
    CTreeListEditBox* box = m_editBox;
    // A report from a box that is no longer the current one is dropped.
    if (!box || sender() != box) return;
    EditEnd end;
    end.item = box->GetItem();
    end.column = box->GetColumn();
    end.text = box->text().toStdString();
    end.cancelled = box->Cancelled();
    end.tab = box->EndedByTab();
    end.backTab = box->EndedByBacktab();
    // Cleared before anything else happens. Taking the focus from the box can make it lose its
    // edit again, and the handlers below must find no edit in progress, so that they may delete
    // the row or start another edit.
    m_editBox = nullptr;
    DisposeEditor(box);
    // The handler stores the text first, so receivers of the signal already read the new value
    // from the cell; the step to the next cell comes last.
    OnEndEditBox(end);
    emit editEnded(end.item, end.column, QString::fromStdString(end.text), end.cancelled);
    AfterEditReport(end);
}

void CTreeListCtrl::OnComboBoxReported() {
    CTreeListComboBox* combo = m_comboBox;
    if (!combo || sender() != combo) return;
    EditEnd end;
    end.item = combo->GetItem();
    end.column = combo->GetColumn();
    // ChosenText turns the blank that stood for an empty cell back into "", so an unchanged empty
    // cell stays empty.
    end.text = combo->ChosenText();
    end.cancelled = combo->Cancelled();
    end.tab = combo->EndedByTab();
    end.backTab = combo->EndedByBacktab();
    // Cleared before the box is disposed of and the handlers run, as for the edit box.
    m_comboBox = nullptr;
    DisposeEditor(combo);
    OnEndEditCombo(end);
    emit editEnded(end.item, end.column, QString::fromStdString(end.text), end.cancelled);
    AfterEditReport(end);
}

void CTreeListCtrl::AfterEditReport(const EditEnd& end) {
    // The report may have taken the row away, or opened another edit (a message shown meanwhile).
    if (!end.tab || IsEditing() || !IsItem(end.item)) return;
    const int step = end.backTab ? -1 : 1;
    // Tab in column 3 tries 4, 5 and so on, Backtab 2, 1 and 0. The search stays in the row: past
    // either end no new edit opens and the focus remains with the tree.
    for (int column = end.column + step; column >= 0 && column < GetColumnCount(); column += step) {
        if (EditorOf(end.item, column) == CellEditor::None) continue;
        BeginEditCell(end.item, column);
        return;
    }
}

void CTreeListCtrl::DisposeEditor(QWidget* editor) {
    // The focus goes to the tree before the editor is hidden; otherwise Qt would pass it on to
    // some other widget. The deletion is put off because this runs inside a signal of the editor,
    // whose own code has still to return.
    if (editor->hasFocus()) setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
}

void CTreeListCtrl::OnEndEditBox(const EditEnd& end) {
    if (!end.cancelled) SetItemText(end.item, end.column, end.text);
}

void CTreeListCtrl::OnEndEditCombo(const EditEnd& end) {
    if (!end.cancelled) SetItemText(end.item, end.column, end.text);
}

// ---- handlers ----

void CTreeListCtrl::OnStateIconClicked(Item item) {
    const int image = GetItemStateImage(item);
    // A click toggles between 1 and 3, and any other image above 1 goes back to 1. With 0 the row
    // has no check box and stays as it is.
    if (image == 1) SetItemStateImage(item, 3);
    else if (image > 1) SetItemStateImage(item, 1);
}

void CTreeListCtrl::OnRClick(Item, const QPoint&) {}

void CTreeListCtrl::OnItemExpanding(Item) {}

// Driven by QTreeView's expanded signal, so the row is already open when the hook and the signal
// run. The hook comes first and can prepare the children for the signal's receivers.
void CTreeListCtrl::OnExpanded(const QModelIndex& index) {
    Item item = ItemOf(m_model->NodeOf(index));
    if (!item) return;
    OnItemExpanding(item);
    emit itemExpanding(item);
}

void CTreeListCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_current = HitTest(pos);
    // Remembers where the left button went down; the release compares its own place with it.
    if (event->button() == Qt::LeftButton) m_pressedStateIcon = IsOnStateIcon(m_current, pos) ? m_current : nullptr;
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        // Read again after the base class has handled the press, because its signals may have led
        // to the removal of the row. Below the last row the item is null, and the handlers are
        // called all the same.
        Item item = GetCurrentItem();
        const QPoint global = event->globalPosition().toPoint();
        OnRClick(item, global);
        emit rightClicked(item, global);
    }
}

void CTreeListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    m_current = HitTest(pos);
    // A left click on the empty area takes the selection away.
    if (!m_current) selectionModel()->clearSelection();
    Item pressed = m_pressedStateIcon;
    m_pressedStateIcon = nullptr;
    // The tick needs press and release on the same icon, so dragging off the icon before letting
    // go cancels it.
    if (pressed && pressed == m_current && IsOnStateIcon(pressed, pos)) {
        // Delivered once the click is over, as the program expects of its check boxes.
        QMetaObject::invokeMethod(this, [this, pressed] {
            // The call waits in the event queue, and the row may be deleted before it runs.
            if (IsItem(pressed)) TickStateIcon(pressed);
        }, Qt::QueuedConnection);
    }
}

void CTreeListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Item hit = HitTest(pos);
    const bool inTreeColumn = GetColumnCount() == 0 || ColumnAt(pos.x()) == 0;
    // Only the tree column expands and collapses; elsewhere a double click is an edit.
    if (inTreeColumn && !IsOnStateIcon(hit, pos)) QTreeView::mouseDoubleClickEvent(event);
    setFocus(Qt::MouseFocusReason);
    m_current = hit;
    // BeginEdit works on m_current, which is therefore set just before. In column 0 FactsOf grants
    // no editor, so a double click there expands or collapses and opens nothing.
    if (hit) BeginEdit(pos.x(), pos.y());
}

void CTreeListCtrl::keyPressEvent(QKeyEvent* event) {
    // The row's keys are tried before the base class, which has uses of its own for Enter, F2 and
    // Space.
    if (const Item selected = GetSelectedItem(); selected && HandleRowKey(selected, *event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
    // The base class may have moved the selection, for example by an arrow key, and the current
    // row has to follow.
    m_current = GetSelectedItem();
}

bool CTreeListCtrl::HandleRowKey(Item item, const QKeyEvent& event) {
    // Enter on the numeric keypad carries the keypad modifier; without removing it the key would
    // fail the test for no modifiers below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if ((key == Qt::Key_Menu && modifiers == Qt::NoModifier) || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        ShowContextMenuByKeys(item);
        return true;
    }
    if (modifiers != Qt::NoModifier) return false;
    if (key != Qt::Key_F2 && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
    // Space is the check box's key where the row has one; otherwise it edits like F2 (and where there is
    // nothing to edit it goes on searching the rows by their text).
    if (key == Qt::Key_Space && GetItemStateImage(item) > 0) {
        TickStateIcon(item);
        return true;
    }
    const int column = FirstEditableColumn(item);
    // Returning false hands the key to QTreeView, as nothing in the row can be edited.
    if (column < 0) return false;
    BeginEditCell(item, column);
    return true;
}

// The common path of a mouse click and of Space. The handler may delete the row, so the signal is
// sent only if it is still there.
void CTreeListCtrl::TickStateIcon(Item item) {
    m_current = item;
    OnStateIconClicked(item);
    if (IsItem(item)) emit stateIconClicked(item);
}

void CTreeListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu came with the right button's press; the keyboard's comes here on some platforms.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    event->accept();
    if (const Item selected = GetSelectedItem()) ShowContextMenuByKeys(selected);
}

void CTreeListCtrl::ShowContextMenuByKeys(Item item) {
    CloseEditors();
    // Scrolled into sight before the rectangle is taken, so the menu opens at the bottom left of
    // the row's text where it is finally shown.
    EnsureVisible(item);
    m_current = item;
    const QRect cell = GetItemRect(item, 0);
    const QPoint global = viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom()));
    OnRClick(item, global);
    emit rightClicked(item, global);
}

void CTreeListCtrl::scrollContentsBy(int dx, int dy) {
    // An editor cannot follow its cell: the edit ends before the rows move.
    CloseEditors();
    QTreeView::scrollContentsBy(dx, dy);
}

void CTreeListCtrl::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Rows come into sight vertically only; the columns stay where the user scrolled them.
    QScrollBar* bar = horizontalScrollBar();
    const int keep = bar->value();
    // With its signals blocked the bar may be moved by the base class without the viewport
    // following. Otherwise the columns would jump aside and back, and scrollContentsBy would end
    // an open edit although the rows stay in place.
    const QSignalBlocker blocker(bar);
    QTreeView::scrollTo(index, hint);
    bar->setValue(keep);
}

void CTreeListCtrl::updateGeometries() {
    QTreeView::updateGeometries();
    // Set again after the base call, because QTreeView computes a step of its own there when it
    // scrolls by pixels.
    horizontalScrollBar()->setSingleStep(6);
    // The tree turns its header's clicks off unless it sorts itself; here the view sorts on them.
    m_header->setSectionsClickable(true);
}

void CTreeListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!m_drawGrid || GetColumnCount() == 0) return;
    const QRect row = option.rect;
    // The section's position already contains the scroll offset and may be negative, so the lines
    // move along with the columns.
    const int left = m_header->sectionViewportPosition(0);
    const int right = left + m_totalWidth;
    painter->save();
    painter->setPen(QPen(ToQColor(m_gridColour), 1, Qt::DotLine));
    // The end is inclusive: with left 0 and a total width of 300 the line covers pixels 0 to 299.
    painter->drawLine(left, row.bottom(), right - 1, row.bottom());
    // A selected row gets the line below it but no column lines, so the highlight is not cut up.
    if (!selectionModel()->isRowSelected(index.row(), index.parent())) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            // The line runs on the last pixel of the column: one at 100 with a width of 50 gets it
            // at 149.
            const int x = m_header->sectionViewportPosition(c) + m_header->sectionSize(c) - 1;
            painter->drawLine(x, row.top(), x, row.bottom());
        }
    }
    painter->restore();
}

}  // namespace TreeList
