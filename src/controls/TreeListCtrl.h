// A tree with columns. The tree keeps hierarchy, expansion, selection and images; each row's record
// (CTLItem) holds its column texts, the model object it shows, its colour and flags, and the editor its
// cells get. The parameter model fills and refreshes the rows through TreeRows; the program's own
// control derives from this one and replaces the handlers marked below.
#pragma once

#include "TLItem.h"
#include "model/TreeRows.h"

#include <QTreeView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

Q_DECLARE_OPAQUE_POINTER(TreeList::ItemTag*)

namespace TreeList {

class CTreeListComboBox;
class CTreeListDelegate;
class CTreeListEditBox;
class CTreeListHeaderCtrl;
class CTreeListImageList;
class CTreeListModel;

// As `insertAfter`: the new row becomes the first of its siblings.
Item InsertFirst();

// What an edit needs to know of a row's object (DescribeForEdit: a Parameter's name, poll timer, type
// text and attributes).
struct EditSubject {
    std::string name;
    bool polled = false;     // has a poll timer
    bool scanning = false;   // being polled right now
    std::string valueList;   // the type text: enumeration items separated by ':', "_" for a blank
    int attributeLevel = 0;  // 0: the row shows no attributes
    bool editAttr = false;   // the edit attribute is set
};

enum class CellEditor { None, EditBox, DropDown };

struct EditorChoice {
    CellEditor editor = CellEditor::None;
    std::vector<std::string> listItems;  // a drop-down's items after the cell's own text
    bool warnPolling = false;            // the value of a parameter being polled: warn first
};

// The one report of a finished edit.
struct EditEnd {
    Item item = nullptr;
    int column = 0;
    std::string text;
    bool cancelled = false;  // Esc: the cell keeps its text
    bool tab = false;        // Tab or Shift+Tab ended it
    bool backTab = false;    // Shift+Tab ended it
};

class CTreeListCtrl : public QTreeView, public TreeRows {
    Q_OBJECT

public:
    explicit CTreeListCtrl(QWidget* parent = nullptr);
    ~CTreeListCtrl() override;

    // ---- columns ----
    // alignment: 0 left, 1 right, 2 centre. Returns the column's index.
    int InsertColumn(int index, const std::string& title, int alignment, int width);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;  // 0 for no such column
    int GetColumnAlign(int column) const;
    int GetTotalWidth() const { return m_totalWidth; }
    void RecalcTotalWidth();

    // ---- rows ----
    // `insertAfter`: null last, InsertFirst() first, else after that sibling. InsertItem is for rows
    // without an object; both refuse (message, null) a parent that is no row.
    Item InsertItem(const std::string& text, int image, int selectedImage, bool editBox, bool dropDown,
                    Item parent, Item insertAfter = nullptr);
    Item InsertItemFast(ModelObject* object, const std::string& text, int image, int selectedImage, bool editBox,
                        bool dropDown, Item parent, Item insertAfter = nullptr) override;

    // Every operation on a handle that is no (longer a) row does nothing and reports false, "", null, 0.
    bool SetItemText(Item item, int column, const std::string& text) override;
    // Columns 1 to 6; an empty optional keeps the column. Column 1 is kept also when KeepsColumnOneText
    // says so for the parent row's object. The colour is always set.
    bool SetItemTexts(Item item, const ColumnTexts& columns, Colour colour) override;
    std::string GetItemText(Item item, int column) const override;
    ModelObject* GetItemObject(Item item) const override;
    bool SetItemObject(Item item, ModelObject* object);
    bool SetItemColor(Item item, Colour colour, bool redraw) override;
    Colour GetItemColor(Item item) const;
    bool SetItemBold(Item item, bool bold, bool redraw);
    bool SetItemDisabled(Item item, bool disabled, bool redraw, bool wholeSubtree);
    bool SetItemEditBox(Item item, bool on);
    const CTLItem* GetItemRecord(Item item) const;
    int GetItemStateImage(Item item) const override;
    void SetItemStateImage(Item item, int image) override;
    int GetItemImage(Item item) const;  // -1 for no row

    Item GetRootItem() const;  // the first top-level row
    Item GetChildItem(Item item) const override;  // null: the first top-level row
    Item GetNextSiblingItem(Item item) const override;
    Item GetPrevSiblingItem(Item item) const;
    Item GetParentItem(Item item) const override;
    bool ItemHasChildren(Item item) const;
    bool IsItem(Item item) const;

    Item GetSelectedItem() const;
    bool SelectItem(Item item);  // null clears the selection
    // The row last hit by a mouse button, or the selection after a key press: the row BeginEdit edits.
    Item GetCurrentItem() const;
    bool Expand(Item item, bool expand = true);
    bool IsExpanded(Item item) const;
    void EnsureVisible(Item item);
    Item HitTest(const QPoint& viewportPos) const;
    // The cell in viewport coordinates; for column 0 from the text's left edge (after the pictures).
    QRect GetItemRect(Item item, int column) const;
    bool IsOnStateIcon(Item item, const QPoint& viewportPos) const;

    bool DeleteItem(Item item);
    void DeleteChildren(Item item);
    // Lets an open editor report its end first, then removes every row.
    bool DeleteAllItems();
    int GetCount() const { return m_itemCount; }

    bool BranchHasMismatch(const ObjectWithParameters&) const override { return false; }

    // ---- sorting ----
    // Sorts the direct children of `parent` (null: the top level) by CompareItems; not recursive.
    bool SortChildren(int column, bool ascending, Item parent);
    static int CompareItems(const CTLItem& a, const CTLItem& b, int column, bool ascending);
    // Texts whose parts before their first digit agree are ordered by the digit runs that follow, as numbers
    // of any length; all others byte by byte in code page 1251, folding only A-Z.
    static int CompareTexts(const std::string& t1, const std::string& t2);

    // ---- appearance ----
    // Not owned; the view gives its lists. Without them rows show no pictures.
    void SetImageLists(const CTreeListImageList* items, const CTreeListImageList* states);
    void SetDrawGrid(bool on);
    void SetGridColor(Colour colour);
    void SetBkColor(Colour colour);
    CTreeListHeaderCtrl& GetHeaderCtrl() const { return *m_header; }
    CTreeListModel& GetModel() const { return *m_model; }

    // ---- editing ----
    // Opens the editor of the cell under x in the current row, if it has one; an edit still open ends first.
    virtual void BeginEdit(int x, int y);
    // Opens the editor of that cell, if it has one; the row becomes the current one.
    void BeginEditCell(Item item, int column);
    // The cell of the row that the keys edit first: the value, else the first other cell with an editor;
    // -1 for none.
    int FirstEditableColumn(Item item) const;
    // Ends any open edit (with its one report) and closes its editor.
    virtual void CloseEditors();
    bool IsEditing() const { return m_editBox || m_comboBox; }
    CTreeListEditBox* ActiveEditBox() const { return m_editBox; }
    CTreeListComboBox* ActiveComboBox() const { return m_comboBox; }

    // Which editor the cell gets. For a parameter named "Port" the value list is first refilled from the
    // port provider (and handed to ReplaceValueList).
    EditorChoice ChooseEditor(Item item, int column);
    // The editor alone, without its list: asking changes nothing.
    CellEditor EditorOf(Item item, int column) const;
    // The serial ports present, for the "Port" list; without a provider the parameter's list stays.
    void SetSerialPortProvider(std::function<std::vector<std::string>()> provider);

    // The column under a viewport x, -1 for none.
    int ColumnAt(int x) const;

    // Brings the row into sight vertically; the horizontal scroll position stays.
    void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::EnsureVisible) override;

signals:
    // After the handlers below have run.
    void stateIconClicked(TreeList::Item item);
    void editEnded(TreeList::Item item, int column, const QString& text, bool cancelled);
    void rightClicked(TreeList::Item item, const QPoint& globalPos);
    void itemExpanding(TreeList::Item item);

protected:
    // ---- handlers the program's control replaces ----
    // A click exactly on a row's state icon, delivered after the click has been handled. By default the
    // state image 1 becomes 3 and any other above 1 becomes 1.
    virtual void OnStateIconClicked(Item item);
    // The right button went down on a row (already selected) or on no row (null).
    virtual void OnRClick(Item item, const QPoint& globalPos);
    // A row is expanded; rows may be added below it here.
    virtual void OnItemExpanding(Item item);
    // The end of an edit; the editor is already closed. By default the text is stored unless cancelled.
    virtual void OnEndEditBox(const EditEnd& end);
    virtual void OnEndEditCombo(const EditEnd& end);

    // ---- what the kit asks of the model ----
    // Of a Parameter; null for any other object.
    virtual std::optional<EditSubject> DescribeForEdit(const ModelObject* object) const;
    // The refilled value list of a "Port" parameter becomes its type text.
    virtual void ReplaceValueList(ModelObject* object, const std::string& valueList);
    // True when the current device model forbids editing the listed polled readings (the kit knows no
    // device model: the program's control answers).
    virtual bool DeviceModelLocksPolledValues() const { return false; }
    // True under the program's own port settings (Elements::NetRS485prg): their rows keep column 1.
    virtual bool KeepsColumnOneText(const ModelObject* parentObject) const;

    // ---- QTreeView ----
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // F2, Enter and Space edit the selected row (Space ticks its check box first), Shift+F10 and the Menu
    // key open its context menu: what the mouse does to a row, the keys do as well.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateGeometries() override;

private:
    Item Insert(ModelObject* object, const std::string& text, int image, int selectedImage, bool editBox,
                bool dropDown, Item parent, Item insertAfter, const char* caption);
    void AfterRemoval();
    void OnEditBoxReported();
    void OnComboBoxReported();
    // After the report of an edit: Tab goes on to the row's next cell with an editor, Shift+Tab back.
    void AfterEditReport(const EditEnd& end);
    bool HandleRowKey(Item item, const QKeyEvent& event);
    void ShowContextMenuByKeys(Item item);
    void TickStateIcon(Item item);
    struct EditorFacts;
    EditorFacts FactsOf(Item item, int column) const;
    void DisposeEditor(QWidget* editor);
    void OnExpanded(const QModelIndex& index);

    CTreeListModel* m_model;
    CTreeListDelegate* m_delegate;
    CTreeListHeaderCtrl* m_header;
    int m_itemCount = 0;
    int m_totalWidth = 0;
    Colour m_bkColour = 0xFFFFFF;
    CTreeListEditBox* m_editBox = nullptr;
    CTreeListComboBox* m_comboBox = nullptr;
    bool m_drawGrid = false;
    Colour m_gridColour = 0xE4E4E4;
    Item m_current = nullptr;
    Item m_pressedStateIcon = nullptr;
    std::function<std::vector<std::string>()> m_portProvider;
};

}  // namespace TreeList
