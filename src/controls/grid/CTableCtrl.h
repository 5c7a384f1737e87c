// The owner-drawn editable grid of the dialogs: every cell can carry an object and a flag word that decides
// its colour, whether it opens an editor and whether it acts as a push button; every row has a text colour.
//
// Numeric cells edit in an edit box with a range hint, every other cell in a drop-down list of the pieces
// of its type word. The grid never writes an edited text anywhere: derived grids decide in OnEndEdit.
//
// Calling order of an owner: InsertColumn, InsertItem and SetItemText for the texts; SetRowData for every
// row (column -1, or once per column); SetColumnWidths (and FitHeightToRows where the window should fit
// its rows); later SetItemText, SetRowColor and SetCellFlags as values change.
//
// Caller errors (a negative column for GetCellObject; a column outside the header for GetCellFlags,
// SetCellFlags and BeginEdit; stored widths that do not cover every column) throw std::invalid_argument.
// A row without a record reads as flags 0, no objects and black; no cell without an object opens an editor.
#pragma once

#include "CellFlags.h"
#include "TableRowData.h"

#include <QFont>
#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ModelObject;

namespace myClass {

class CellObjectAdapter;
class CmyComboBox;
class CmyEdit;
class CTableDelegate;
class CTableModel;
class FocusSkippingSelection;

class CTableCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr int kMaxFitRows = 16;
    static constexpr int kMaxCellText = 259;
    static constexpr int kDefaultRowHeight = 18;

    explicit CTableCtrl(QWidget* parent = nullptr);
    ~CTableCtrl() override;

    // ---- columns, rows and texts ----
    // Positions past the end append; each returns the position used.
    int InsertColumn(int column, const std::string& title, Qt::Alignment alignment = Qt::AlignLeft, int width = 100);
    int InsertItem(int row, const std::string& text);
    int GetColumnCount() const;
    int GetItemCount() const;
    // May be called from any thread; off the grid's thread the change is queued to it.
    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    void SetRowHeight(int pixels);
    // Rows that fit the client area below the header.
    int GetCountPerPage() const;
    int GetClientWidth() const;

    // Not owned. Without an adapter no cell opens an editor.
    void SetCellAdapter(CellObjectAdapter* adapter) { m_adapter = adapter; }

    // ---- cells ----
    // Column -1 stores the object and flags in every column of the header. False when there is no such row.
    virtual bool SetRowData(int row, int column, ModelObject* object, std::uint16_t flags);
    virtual ModelObject* GetCellObject(int row, int column) const;
    virtual int GetRowObjects(int row, std::vector<ModelObject*>& objects) const;
    // Column -1: the OR of the flags of all header columns. 0 for a row without a record.
    virtual std::uint16_t GetCellFlags(int row, int column) const;
    virtual void DrawButtonCell(QPainter& painter, const QRect& cell, int row, int column, const QString& text);
    // How the texts of column 0 are drawn (cut with an ellipsis at their end); every other column is centred.
    virtual Qt::Alignment FirstColumnAlignment() const { return Qt::AlignLeft; }
    // Opens the editor when the cell allows it.
    virtual void OnCellActivate(int row, int column);
    virtual void OnButtonCell(int row, int column);
    virtual void OnBeginEdit(ModelObject* object);
    // Column -1: every column. Cells whose bits under the mask already equal the value are left alone; the
    // others get the bits under the mask cleared and the value ORed in.
    virtual void SetCellFlags(int row, int column, std::uint16_t value, std::uint16_t mask);
    // The text of the edit cell (GetEditRow, GetEditColumn) as the editor left it.
    virtual void OnEndEdit(const std::string& text);
    // Base: false. A derived grid applies the text to the cell's object and shows the object's new value.
    virtual bool ApplyValue(int row, int column, const std::string& text);

    std::uint32_t GetRowColor(int row) const;
    // May be called from any thread; off the grid's thread the change is queued to it.
    void SetRowColor(int row, std::uint32_t colour);
    int GetSelectedRow() const;
    // Takes the height of at most 16 rows below the header.
    void FitHeightToRows();
    // Stores the widths (one per column at least) and applies them, each narrowed by a share of the scroll
    // bar when the rows overflow the page. The overload without widths applies the stored ones. Returns
    // whether the rows overflow.
    bool SetColumnWidths(std::span<const int> widths);
    bool SetColumnWidths();
    void BeginEdit(int row, int column);

    bool IsRowDisabled(int row) const;
    // The cell last offered for editing.
    int GetEditRow() const { return m_editRow; }
    int GetEditColumn() const { return m_editColumn; }
    // The last enabled row that received the focus; -1 until one has, so the first search runs from the top.
    int GetCurrentRow() const { return m_currentRow; }
    int GetFocusedRow() const;
    int GetPressedRow() const { return m_pressedRow; }
    int GetPressedColumn() const { return m_pressedColumn; }
    // The open editors, null when none.
    CmyEdit* GetEditBox() const;
    CmyComboBox* GetDropDown() const;
    const QFont& GetCellFont() const { return m_cellFont; }

    // The type words edited in the edit box; every other type word edits in the drop-down list.
    static bool OpensEditBox(const std::string& type);
    // "Нет данных" shows as "Н/Д".
    static QString ShortNoData(const QString& text);
    // What a cell shows of its text: ShortNoData, cut to 259 characters.
    static QString DisplayText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    int m_editRow = -1;
    int m_editColumn = -1;
    int m_pressedRow = -1;
    int m_pressedColumn = -1;
    int m_currentRow = -1;
    std::vector<std::uint16_t> m_columnWidths;

private:
    friend class FocusSkippingSelection;

    void OnItemActivate(const QModelIndex& index);
    void OnClick();
    void OnEditKillFocus();
    void OnComboSelEndOk(int item);
    void OnComboTyped(const QString& text);
    void CommitDropDown(const QString& text);
    // The row that takes the focus when `row` asks for it (and becomes the current row), or -1: keep it.
    int TakeFocus(int row);
    QRect RowRect(int row) const;
    void RedrawRow(int row);
    int HeaderHeight() const;
    void DiscardEditors();
    void CheckColumn(int column, const char* operation) const;

    CTableModel* m_model;
    CTableDelegate* m_delegate;
    CellObjectAdapter* m_adapter = nullptr;
    QFont m_cellFont;
    int m_rowHeight = kDefaultRowHeight;
    bool m_takingFocus = false;
    QPointer<CmyEdit> m_editBox;
    QPointer<CmyComboBox> m_dropDown;
};

}  // namespace myClass
