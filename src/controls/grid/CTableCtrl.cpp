/*
 * Shows a table whose cells carry model objects and flags beside their texts, and edits them in
 * place. An activated cell passes through OnCellActivate to BeginEdit, which asks the cell adapter
 * what the value is and opens an edit box or a drop-down. When the edit ends with a value,
 * OnEndEdit receives the text, and m_editRow and m_editColumn name its cell. The focus passes
 * through a selection model that consults TakeFocus. SetItemText and SetRowColor may be called
 * from another thread; the other methods do not switch threads.
 */
#include "CTableCtrl.h"

#include "CTableDelegate.h"
#include "CTableModel.h"
#include "CellObjectAdapter.h"
#include "CmyComboBox.h"
#include "CmyEdit.h"
#include "ColorRef.h"
#include "DialogFont.h"
#include "model/ModelObject.h"
#include "model/Text.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace myClass {

// Keeps the focus off disabled rows: a disabled row asking for the focus hands it to the first enabled row
// next to the current one, searched toward the disabled row (and past it); the selection follows the focus.
class FocusSkippingSelection : public QItemSelectionModel {
public:
    FocusSkippingSelection(QAbstractItemModel* model, CTableCtrl& grid) : QItemSelectionModel(model, &grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        // The view makes its first row current when it takes the focus, without selecting it; the grid draws
        // the current row as the chosen one, so a row becomes current only when the user picks it.
        if (m_grid.m_takingFocus) return;
        // An invalid index clears the current cell; it has no row to test, so it goes straight
        // through.
        if (!index.isValid()) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        // The row that comes back may differ from the one asked for, while the column is kept.
        // With -1 the current cell stays where it is.
        const int row = m_grid.TakeFocus(index.row());
        if (row < 0) return;
        QItemSelectionModel::setCurrentIndex(model()->index(row, index.column()), command);
    }

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
        // Commands without the Select bit, such as Clear or Deselect, pick no row and need no
        // check.
        if (!(command & QItemSelectionModel::Select)) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        // One disabled row in the request is enough to replace the whole request by the current
        // row. If the current row is missing or disabled as well, the replacement is empty, and a
        // command that clears first then leaves nothing selected.
        for (const QModelIndex& index : selection.indexes()) {
            if (!m_grid.IsRowDisabled(index.row())) continue;
            QItemSelection focused;
            const QModelIndex current = currentIndex();
            if (current.isValid() && !m_grid.IsRowDisabled(current.row())) focused.select(current, current);
            QItemSelectionModel::select(focused, command | QItemSelectionModel::Rows);
            return;
        }
        QItemSelectionModel::select(selection, command);
    }

    using QItemSelectionModel::select;

private:
    CTableCtrl& m_grid;
};

CTableCtrl::CTableCtrl(QWidget* parent)
    : QTableView(parent),
      m_model(new CTableModel(this)),
      m_delegate(new CTableDelegate(*this)),
      m_cellFont(DialogFont(12)) {
    setModel(m_model);
    // setModel installs a default selection model of its own, so this replacement has to come
    // after it.
    setSelectionModel(new FocusSkippingSelection(m_model, *this));
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own delegate editing stays off; editors open through the activated signal, the Enter
    // key or a direct call of BeginEdit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab goes on to the dialog's next control, as it leaves any list of a dialog; the arrow keys move
    // between the cells.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header would otherwise hold rows to the style's minimum height, and SetRowHeight allows
    // rows down to one pixel.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, FromColorRef(TableColours::Background));
    setPalette(colours);
    connect(this, &QAbstractItemView::activated, this, &CTableCtrl::OnItemActivate);
}

CTableCtrl::~CTableCtrl() {
    // The editors go first and without a commit, so that no signal of theirs arrives while the
    // grid is being taken apart.
    DiscardEditors();
    // A row's object usually sits in every cell of the row: each owned object goes once.
    std::set<ModelObject*> owned;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const TableRowData* data = m_model->RowData(row);
        if (!data) continue;
        // SetCellFlags can lengthen m_flags without m_objects, so only indexes present in both
        // vectors are read.
        const std::size_t cells = std::min(data->m_objects.size(), data->m_flags.size());
        for (std::size_t i = 0; i < cells; ++i)
            if ((data->m_flags[i] & CellOwnsObject) && data->m_objects[i]) owned.insert(data->m_objects[i]);
    }
    for (ModelObject* object : owned) delete object;
}

// ---- columns, rows and texts ----

int CTableCtrl::InsertColumn(int column, const std::string& title, Qt::Alignment alignment, int width) {
    const int used = m_model->InsertColumn(column, QString::fromStdString(title), alignment);
    // A negative width leaves the header's default. The model's returned index is used, as it may
    // differ from the one asked for.
    if (width >= 0) setColumnWidth(used, width);
    return used;
}

int CTableCtrl::InsertItem(int row, const std::string& text) {
    return m_model->InsertRow(row, QString::fromStdString(text));
}

int CTableCtrl::GetColumnCount() const { return m_model->columnCount(); }

int CTableCtrl::GetItemCount() const { return m_model->rowCount(); }

bool CTableCtrl::SetItemText(int row, int column, const std::string& text) {
    // From another thread the call is queued with copies of its arguments. The true returned then
    // means only that it was queued; whether the row and column exist is found out later, and that
    // result is dropped.
    if (QThread::currentThread() != thread()) {
        QueueCall(this, [this, row, column, text] { SetItemText(row, column, text); });
        return true;
    }
    return m_model->SetText(row, column, QString::fromStdString(text));
}

std::string CTableCtrl::GetItemText(int row, int column) const { return m_model->Text(row, column).toStdString(); }

void CTableCtrl::SetRowHeight(int pixels) {
    // At least 1, because GetCountPerPage divides by this height.
    m_rowHeight = std::max(1, pixels);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
}

int CTableCtrl::HeaderHeight() const {
    const QHeaderView* header = horizontalHeader();
    if (header->isHidden()) return 0;
    // Worked out from the size hint and its limits rather than the current height, so it can be
    // asked for before the header is laid out.
    return std::clamp(header->sizeHint().height(), header->minimumHeight(), header->maximumHeight());
}

int CTableCtrl::GetCountPerPage() const {
    // From the geometry rather than the viewport, which lags until the widget is shown and laid out.
    int height = contentsRect().height() - HeaderHeight();
    // isVisibleTo also answers for a grid that is not shown yet, where isVisible would be false.
    if (horizontalScrollBar()->isVisibleTo(this)) height -= horizontalScrollBar()->sizeHint().height();
    // Only whole rows count: 186 pixels left at a row height of 20 give 9. A grid too low for its
    // header gives 0.
    return std::max(0, height) / m_rowHeight;
}

int CTableCtrl::GetClientWidth() const {
    int width = contentsRect().width();
    if (verticalScrollBar()->isVisibleTo(this)) width -= verticalScrollBar()->sizeHint().width();
    return std::max(0, width);
}

// ---- cells ----

void CTableCtrl::CheckColumn(int column, const char* operation) const {
    if (column < 0 || column >= GetColumnCount())
        throw std::invalid_argument(std::string(operation) + ": no such column");
}

// A negative column fills every column with the same object and flags. Otherwise the vectors grow
// just far enough: column 2 makes them at least 3 long, with null objects and zero flags in the
// new cells before it. The object that was in a cell is overwritten, not deleted, even if the
// cell's flags said it was owned. False means the model gave no data for the row.
bool CTableCtrl::SetRowData(int row, int column, ModelObject* object, std::uint16_t flags) {
    TableRowData* data = m_model->EnsureRowData(row);
    if (!data) return false;
    const int columns = GetColumnCount();
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? columns - 1 : column;
    if (last >= 0) {
        const std::size_t needed = static_cast<std::size_t>(last) + 1;
        if (data->m_objects.size() < needed) data->m_objects.resize(needed, nullptr);
        if (data->m_flags.size() < needed) data->m_flags.resize(needed, 0);
        for (int i = first; i <= last; ++i) {
            data->m_objects[static_cast<std::size_t>(i)] = object;
            data->m_flags[static_cast<std::size_t>(i)] = flags;
        }
    }
    m_model->RowChanged(row);
    return true;
}

// A negative column throws, but a row without data or a column past the stored objects gives
// nullptr, so callers have to test the result.
ModelObject* CTableCtrl::GetCellObject(int row, int column) const {
    if (column < 0) throw std::invalid_argument("GetCellObject: negative column");
    const TableRowData* data = m_model->RowData(row);
    if (!data || static_cast<std::size_t>(column) >= data->m_objects.size()) return nullptr;
    return data->m_objects[static_cast<std::size_t>(column)];
}

// The vector receives copies of the pointers, not of the objects, and ownership does not move. It
// can be shorter than the column count when the last cells were never given an object.
int CTableCtrl::GetRowObjects(int row, std::vector<ModelObject*>& objects) const {
    const TableRowData* data = m_model->RowData(row);
    objects = data ? data->m_objects : std::vector<ModelObject*>{};
    return static_cast<int>(objects.size());
}

// Column -1 joins the flags of all columns with OR, so a flag on a single cell counts for the row.
// Cells past the stored flags read as 0. An empty grid answers 0 before the column is checked;
// otherwise a column that does not exist throws.
std::uint16_t CTableCtrl::GetCellFlags(int row, int column) const {
    if (GetItemCount() == 0) return 0;
    if (column >= 0) CheckColumn(column, "GetCellFlags");
    const TableRowData* data = m_model->RowData(row);
    if (!data) return 0;
    const auto flagOf = [data](int i) {
        return static_cast<std::size_t>(i) < data->m_flags.size() ? data->m_flags[static_cast<std::size_t>(i)]
                                                                   : std::uint16_t{0};
    };
    if (column >= 0) return flagOf(column);
    std::uint16_t all = 0;
    for (int i = 0; i < GetColumnCount(); ++i) all |= flagOf(i);
    return all;
}

// The mask names the bits to replace and the value gives their new state, so the value must lie
// within the mask. With flags 0101, mask 0110 and value 0010, the kept bits are 0001 and the
// result is 0011. Column -1 treats every cell of the row.
void CTableCtrl::SetCellFlags(int row, int column, std::uint16_t value, std::uint16_t mask) {
    if (column >= 0) CheckColumn(column, "SetCellFlags");
    TableRowData* data = m_model->EnsureRowData(row);
    if (!data) return;
    const std::size_t columns = static_cast<std::size_t>(GetColumnCount());
    if (data->m_flags.size() < columns) data->m_flags.resize(columns, 0);
    const std::size_t first = column < 0 ? 0 : static_cast<std::size_t>(column);
    const std::size_t last = column < 0 ? columns : first + 1;
    bool changed = false;
    for (std::size_t i = first; i < last; ++i) {
        std::uint16_t& flags = data->m_flags[i];
        // Cells that already match are passed over, so a call that changes nothing causes no
        // repaint.
        if ((flags & mask) == value) continue;
        flags = static_cast<std::uint16_t>((flags & ~mask) | value);
        changed = true;
    }
    if (changed) m_model->RowChanged(row);
}

std::uint32_t CTableCtrl::GetRowColor(int row) const {
    const TableRowData* data = m_model->RowData(row);
    return data ? data->m_colour : 0;
}

void CTableCtrl::SetRowColor(int row, std::uint32_t colour) {
    if (QThread::currentThread() != thread()) {
        QueueCall(this, [this, row, colour] { SetRowColor(row, colour); });
        return;
    }
    TableRowData* data = m_model->EnsureRowData(row);
    if (!data) return;
    data->m_colour = colour;
    m_model->RowChanged(row);
}

// One disabled cell disables the row, since column -1 joins the flags of all its cells.
bool CTableCtrl::IsRowDisabled(int row) const { return GetCellFlags(row, -1) & CellDisabled; }

int CTableCtrl::GetSelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    // selectedRows promises no order, so the topmost row is searched for.
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

int CTableCtrl::GetFocusedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CTableCtrl::FitHeightToRows() {
    const int rows = std::min(GetItemCount(), kMaxFitRows);
    const int height = GetItemCount() > 0 ? rowHeight(0) : 0;
    // The first row's height stands for all rows. Three rows of 20 with a header of 24 give 60 +
    // 24 + 10 = 94; beyond kMaxFitRows the grid stops growing and scrolls.
    const int fitted = rows * height + HeaderHeight() + 10;
    // Under a layout only a fixed height holds; a placed window just takes it.
    if (parentWidget() && parentWidget()->layout())
        setFixedHeight(fitted);
    else
        resize(width(), fitted);
}

bool CTableCtrl::SetColumnWidths(std::span<const int> widths) {
    const std::size_t columns = static_cast<std::size_t>(GetColumnCount());
    if (widths.size() < columns) throw std::invalid_argument("SetColumnWidths: a width for every column is needed");
    // The widths are stored so that the overload without arguments can apply them again after the
    // number of rows or the grid's height has changed. Extra widths in the span are ignored.
    m_columnWidths.assign(columns, 0);
    for (std::size_t i = 0; i < columns; ++i) m_columnWidths[i] = static_cast<std::uint16_t>(widths[i] & 0xFFFF);
    return SetColumnWidths();
}

bool CTableCtrl::SetColumnWidths() {
    const int columns = GetColumnCount();
    if (m_columnWidths.size() < static_cast<std::size_t>(columns))
        throw std::invalid_argument("SetColumnWidths: the stored widths do not cover every column");
    // Compares the rows with what fits on a page; when they do not fit, the columns give up room
    // for the vertical scroll bar. The result tells the caller which case applied.
    const bool overflow = GetCountPerPage() < GetItemCount();
    if (columns == 0) return overflow;
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    // Each column gives up an equal part of the bar's width. A bar of 17 over 3 columns gives (34
    // + 3) / 6 = 6 in whole numbers, so the columns lose 18 together.
    const int share = (2 * scrollBar + columns) / (2 * columns);  // to the nearest, halves up
    for (int i = 0; i < columns; ++i) {
        const int stored = m_columnWidths[static_cast<std::size_t>(i)];
        // The narrowed width stops at 0: it never wraps round to a huge column.
        setColumnWidth(i, overflow ? std::max(0, stored - share) : stored);
    }
    return overflow;
}

// ---- drawing ----

QString CTableCtrl::ShortNoData(const QString& text) {
    // The string is looked up once, on the first call. Only a cell text that equals it as a whole
    // is shortened.
    static const QString noData = QString::fromStdString(Resources::String(kStringNoData));
    return text == noData ? QStringLiteral("Н/Д") : text;
}

// Shortening comes before the cut, because a text already cut might no longer equal the full
// string.
QString CTableCtrl::DisplayText(const QString& text) { return ShortNoData(text).left(kMaxCellText); }

QRect CTableCtrl::RowRect(int row) const {
    const int columns = GetColumnCount();
    // The empty rectangle is invalid, which is how RedrawRow recognises that there is nothing to
    // draw.
    if (row < 0 || row >= GetItemCount() || columns == 0) return {};
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1);
    return QRect(left, rowViewportPosition(row), right - left, rowHeight(row));
}

void CTableCtrl::RedrawRow(int row) {
    const QRect rect = RowRect(row);
    // One pixel more: the line under the row.
    if (rect.isValid()) viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height() + 1));
}

void CTableCtrl::paintEvent(QPaintEvent* event) {
    // The cells are painted first, so that the lines and the focus frame lie on top of them.
    QTableView::paintEvent(event);
    const int rows = GetItemCount();
    if (rows == 0 || GetColumnCount() == 0) return;
    // rowAt gives -1 where no row lies. At the lower edge that means the rows end above it, so
    // drawing runs to the last row.
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0) first = 0;
    if (last < 0) last = rows - 1;

    QPainter painter(viewport());
    painter.setPen(FromColorRef(TableColours::GridLine));
    const int right = viewport()->width() - 1;
    for (int row = first; row <= last; ++row) {
        const QRect rect = RowRect(row);
        painter.drawLine(0, rect.top(), right, rect.top());
        // This line lies one pixel below the row, where the next row's upper line falls; it is
        // what closes the table under the last row.
        painter.drawLine(0, rect.top() + rect.height(), right, rect.top() + rect.height());
    }
    const int focused = GetFocusedRow();
    if (focused >= first && focused <= last && !IsRowDisabled(focused)) {
        painter.setPen(FromColorRef(TableColours::FocusFrame));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so both are reduced to keep the frame inside the row.
        painter.drawRect(RowRect(focused).adjusted(0, 0, -1, -1));
    }
}

void CTableCtrl::DrawButtonCell(QPainter& painter, const QRect& cell, int row, int column, const QString& text) {
    const QRect button = cell.adjusted(1, 1, -1, -1);
    // The pressed cell is remembered from the mouse press until OnClick has finished; during that
    // time the button is filled lighter and its text moves by one pixel.
    const bool pushed = row == m_pressedRow && column == m_pressedColumn;
    painter.fillRect(button, palette().color(pushed ? QPalette::Midlight : QPalette::Button));
    painter.setPen(FromColorRef(TableColours::FocusFrame));
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    const QRect textRect = pushed ? button.translated(1, 1) : button;
    painter.setPen(FromColorRef(TableColours::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CTableCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The focus frame surrounds the whole row, so the old and the new row are redrawn in full
    // rather than just the two cells.
    if (previous.isValid()) RedrawRow(previous.row());
    if (current.isValid()) RedrawRow(current.row());
}

// ---- focus ----

int CTableCtrl::TakeFocus(int row) {
    if (!IsRowDisabled(row)) {
        m_currentRow = row;
        return row;
    }
    // The disabled row is already the remembered one, so there is no direction to search in.
    if (m_currentRow == row) return -1;
    // The search starts beside the remembered row and goes on past the requested one. With rows 3
    // and 4 disabled, going from 2 to 3 lands on 5, and going from 5 to 4 lands on 2. If no
    // enabled row follows, -1 leaves the focus alone.
    const int step = m_currentRow < row ? 1 : -1;
    for (int candidate = m_currentRow + step; candidate >= 0 && candidate < GetItemCount(); candidate += step) {
        if (!IsRowDisabled(candidate)) {
            m_currentRow = candidate;
            return candidate;
        }
    }
    return -1;
}

// ---- mouse and keys ----

void CTableCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            // Noted before the base class handles the press, so anything it repaints already shows
            // the button as pushed.
            m_pressedRow = index.row();
            m_pressedColumn = index.column();
            RedrawRow(m_pressedRow);
        }
    }
    QTableView::mousePressEvent(event);
}

void CTableCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) OnClick();
}

void CTableCtrl::OnClick() {
    if (m_pressedRow < 0) return;
    // Kept in locals because the fields are reset below, while the row still has to be redrawn.
    const int row = m_pressedRow;
    const int column = m_pressedColumn;
    // The button stays pushed while its handler runs.
    RedrawRow(row);
    // The click belongs to the cell where the press began. Its column is checked against the
    // present count, since GetCellFlags throws for a column that does not exist.
    if (column >= 0 && column < GetColumnCount()) {
        const std::uint16_t flags = GetCellFlags(row, column);
        if ((flags & CellButton) && !(flags & CellDisabled)) OnButtonCell(row, column);
    }
    m_pressedRow = m_pressedColumn = -1;
    RedrawRow(row);
}

void CTableCtrl::focusInEvent(QFocusEvent* event) {
    // While this is set, FocusSkippingSelection::setCurrentIndex ignores every request, including
    // the one the base class makes here.
    m_takingFocus = true;
    QTableView::focusInEvent(event);
    m_takingFocus = false;
}

void CTableCtrl::wheelEvent(QWheelEvent* event) {
    // Scrolling would end the edit through scrollContentsBy, so the wheel does nothing while the
    // edit box is open. Accepting the event also keeps it from passing on to a parent that
    // scrolls.
    if (m_editBox) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void CTableCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const CmyEdit* edit = m_editBox;
        const CmyComboBox* dropDown = m_dropDown;
        if (currentIndex().isValid()) OnItemActivate(currentIndex());
        // A cell that opened its editor takes the key; a row that opens none (a read-only list) leaves it
        // to the dialog's default button.
        if (m_editBox != edit || m_dropDown != dropDown) event->accept();
        else event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CTableCtrl::scrollContentsBy(int dx, int dy) {
    // The edit box would stay over a cell that scrolled away: the edit ends first.
    if (dy != 0 && m_editBox) OnEditKillFocus();
    QTableView::scrollContentsBy(dx, dy);
}

// ---- editing ----

CmyEdit* CTableCtrl::GetEditBox() const { return m_editBox; }

CmyComboBox* CTableCtrl::GetDropDown() const { return m_dropDown; }

// The types that are typed into an edit box, compared without regard to case. BeginEdit gives
// every other type a drop-down, so a new typed kind of value has to be added here.
bool CTableCtrl::OpensEditBox(const std::string& type) {
    for (const char* word : {"float", "int", "int16", "stored_dot", "clk_frm"})
        if (Text::EqualsNoCase(type, word)) return true;
    return false;
}

void CTableCtrl::OnItemActivate(const QModelIndex& index) {
    if (index.isValid()) OnCellActivate(index.row(), index.column());
}

void CTableCtrl::OnCellActivate(int row, int column) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return;
    // CellNoEdit on any cell blocks the whole row, whereas the flags tested further down count for
    // the activated cell alone.
    if (GetCellFlags(row, -1) & CellNoEdit) return;
    // Recorded before the cell's own flags are tested, so the edit position names the activated
    // cell even when it is read-only or a button and no editor opens.
    m_editRow = row;
    m_editColumn = column;
    if (GetCellFlags(row, column) & (CellDisabled | CellReadOnly | CellButton)) return;
    BeginEdit(row, column);
}

void CTableCtrl::BeginEdit(int row, int column) {
    if (row < 0 || row >= GetItemCount()) throw std::invalid_argument("BeginEdit: no such row");
    CheckColumn(column, "BeginEdit");
    std::vector<ModelObject*> objects;
    GetRowObjects(row, objects);
    ModelObject* object = static_cast<std::size_t>(column) < objects.size() ? objects[static_cast<std::size_t>(column)]
                                                                            : nullptr;
    // An owner may open an editor without an activation: the drop-down's choice must land in this cell.
    m_editRow = row;
    m_editColumn = column;
    // A cell without an object, or a grid without an adapter, opens no editor, and OnBeginEdit is
    // not called.
    if (!object || !m_adapter) return;

    const QRect rect = visualRect(m_model->index(row, column));
    const CellEditInfo info = m_adapter->Describe(*object);
    const QString start = ShortNoData(m_model->Text(row, column));

    if (OpensEditBox(info.type)) {
        // An edit box still open is dropped without its text being committed. Disconnecting first
        // keeps the focus loss during deletion from reaching OnEditKillFocus.
        if (m_editBox) {
            m_editBox->disconnect(this);
            delete m_editBox;
        }
        auto* edit = new CmyEdit(this, viewport());
        edit->setFont(m_cellFont);
        edit->Create(rect, &info, !(GetCellFlags(row, column) & CellNoHint));
        edit->setText(start);
        edit->selectAll();
        connect(edit, &CmyEdit::endEdit, this, &CTableCtrl::OnEditKillFocus);
        // Set before the box is shown and takes the focus, because OnEditKillFocus does nothing
        // without it.
        m_editBox = edit;
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    } else {
        if (m_dropDown) {
            m_dropDown->disconnect(this);
            delete m_dropDown;
        }
        auto* combo = new CmyComboBox(this, viewport());
        combo->setFont(m_cellFont);
        combo->setGeometry(rect.adjusted(0, -2, 0, 0));
        for (const std::string& item : m_adapter->DropDownItems(*object)) combo->addItem(QString::fromStdString(item));
        // activated reports only the user's choice, so setting the current index below commits
        // nothing.
        connect(combo, &QComboBox::activated, this, &CTableCtrl::OnComboSelEndOk);
        m_dropDown = combo;
        if (info.typable) {
            // The field shows the cell's own text, and its list opens below it only when asked for: no
            // click that opened the editor can land on an item.
            combo->MakeTypable(m_model->Text(row, column));
            connect(combo, &CmyComboBox::typed, this, &CTableCtrl::OnComboTyped);
            combo->show();
            combo->setFocus(Qt::OtherFocusReason);
        } else {
            // The first item that begins with the cell's text is preselected: "12" finds "12 ms".
            // Without a match the index is -1 and no item is chosen.
            combo->setCurrentIndex(combo->findText(start, Qt::MatchStartsWith));
            combo->show();
            combo->setFocus(Qt::OtherFocusReason);
            combo->showPopup();
        }
    }
    // Called last, so an override already finds the editor through GetEditBox or GetDropDown.
    OnBeginEdit(object);
}

void CTableCtrl::OnEditKillFocus() {
    CmyEdit* edit = m_editBox;
    if (!edit) return;
    // Cleared before anything else happens: OnEndEdit, the change of focus or a scroll may lead
    // back here, and the second call must find no box.
    m_editBox = nullptr;
    edit->disconnect(this);
    // Asked before OnEndEdit, whose override may itself move the focus.
    const bool hadFocus = edit->hasFocus();
    const std::string text = edit->text().toStdString();
    // The text is handed over but not written into the cell; showing the new value is up to the
    // override. Without a commit the cell keeps its old text.
    if (edit->Commits()) OnEndEdit(text);
    // The focus comes back before the box hides: a focus widget that hides hands the focus on, and the
    // view would take that as a Tab to the next row.
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    edit->hide();
    // Deletion waits for the event loop, because this slot can be running inside a signal of the
    // same box.
    edit->deleteLater();
}

void CTableCtrl::OnComboSelEndOk(int item) {
    if (m_dropDown && item >= 0) CommitDropDown(m_dropDown->itemText(item));
}

void CTableCtrl::OnComboTyped(const QString& text) {
    if (m_dropDown) CommitDropDown(text);
}

void CTableCtrl::CommitDropDown(const QString& text) {
    CmyComboBox* combo = m_dropDown;
    // Cleared first, so a further signal finds no drop-down and the choice is committed once.
    m_dropDown = nullptr;
    combo->disconnect(this);
    // The cell shows the choice before OnEndEdit runs, so an override that refuses or reformats
    // the value can write its own text over it.
    m_model->SetText(m_editRow, m_editColumn, text);
    if (combo->hasFocus()) setFocus(Qt::OtherFocusReason);
    combo->close();
    // Comes last, when the old drop-down is detached and closed, so an override may open another
    // editor.
    OnEndEdit(text.toStdString());
}

// Drops open editors without calling OnEndEdit. In the destructor that call could no longer reach
// the override of a derived grid.
void CTableCtrl::DiscardEditors() {
    if (m_editBox) {
        m_editBox->disconnect(this);
        delete m_editBox;
    }
    if (m_dropDown) {
        m_dropDown->disconnect(this);
        delete m_dropDown;
    }
}

// ---- hooks of derived grids ----

void CTableCtrl::OnButtonCell(int, int) {}

void CTableCtrl::OnBeginEdit(ModelObject*) {}

// By default the text is dropped: a drop-down's choice still stands in the cell, but the text of
// an edit box is lost unless an override stores it.
void CTableCtrl::OnEndEdit(const std::string&) {}

// The base grid applies nothing and always answers false.
bool CTableCtrl::ApplyValue(int, int, const std::string&) { return false; }

}  // namespace myClass
