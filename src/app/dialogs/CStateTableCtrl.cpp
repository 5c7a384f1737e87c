/*
 * Fills and edits the grid and routes its writes. OnBeginEdit raises the parameter's changed flag
 * and records the old flag, cell text and editor in m_edit. OnEndEdit then queues a write, or, if
 * the editor goes without a text, OnEditorGone puts the flag back. Button cells and finished edits
 * both go through Write, to the worker when one is set and otherwise at once. Column widths are
 * kept in m_widths, from which the grid's widths are set again after each change.
 */
#include "CStateTableCtrl.h"


#include "controls/grid/CmyComboBox.h"
#include "controls/grid/CmyEdit.h"
#include "model/Parameter.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

namespace myClass {

namespace {

// Carries over just the two known bits; other bits of the model's flags are dropped.
std::uint16_t GridFlags(unsigned flags) {
    std::uint16_t grid = 0;
    if (flags & BaseDevice::IoStateTable::CellReadOnly) grid |= CellReadOnly;
    if (flags & BaseDevice::IoStateTable::CellButton) grid |= CellButton;
    return grid;
}

}  // namespace

CStateTableCtrl::CStateTableCtrl(DeviceLink& link, QWidget* parent) : CTableCtrl(parent), m_link(link) {
    SetCellAdapter(&m_adapter);
    SetRowHeight(kRowHeight);
}

CStateTableCtrl::~CStateTableCtrl() {
    // The base still closes an open editor; its end must not come back here.
    disconnect(m_editorWatch);
    // With the watch cut, an edit still open gives its flag back here. Otherwise the parameter
    // would outlive the grid marked as being edited, and a worker would go on skipping it.
    if (m_edit.parameter) m_edit.parameter->m_changed = m_edit.flagBefore;
}

void CStateTableCtrl::ApplyColumnWidths() {
    // Columns that have no stored width get 0, so the list matches the column count.
    m_widths.resize(static_cast<std::size_t>(GetColumnCount()), 0);
    SetColumnWidths(m_widths);
}

void CStateTableCtrl::SetWidthKeepingColumnShares(int width) {
    const int before = GetClientWidth();
    resize(width, height());
    const int after = GetClientWidth();
    // A zero or negative old width would make the division below meaningless, and an equal one
    // changes nothing.
    if (before <= 0 || after == before) return;
    // Multiplying before dividing keeps the integer share: going from 400 to 300 pixels, a column
    // of 55 becomes 16500 / 400 = 41, rounded down.
    for (int& w : m_widths) w = w * after / before;
    SetColumnWidths(m_widths);
}

Parameter* CStateTableCtrl::RowParameter(int row) const { return dynamic_cast<Parameter*>(GetCellObject(row, 0)); }

// ---- counters and edits ----

void CStateTableCtrl::Write(IoState::WriteRequest request) {
    // With a worker, the outcome arrives later on the dialog's thread; without one, both callbacks
    // have run by the time this returns.
    if (m_writer)
        m_writer->QueueWrite(std::move(request));
    else
        request.done(request.write(m_link));
}

void CStateTableCtrl::OnButtonCell(int row, int) {
    Parameter* counter = RowParameter(row);
    if (!counter) return;
    Write({[counter](DeviceLink& link) { return IoState::ResetCounter(link, *counter); },
           [](const IoState::WriteOutcome& outcome) { IoState::Tell(outcome); }});
}

void CStateTableCtrl::OnBeginEdit(ModelObject* object) {
    auto* parameter = dynamic_cast<Parameter*>(object);
    if (!parameter) return;
    // The old watch is cut first, so that the end of an earlier editor cannot touch the new
    // record.
    ForgetEdit();
    m_edit.parameter = parameter;
    m_edit.flagBefore = parameter->m_changed;
    m_edit.row = GetEditRow();
    m_edit.column = GetEditColumn();
    // Taken before the user can change anything, so that a write that fails can put this text
    // back.
    m_edit.cellBefore = GetItemText(m_edit.row, m_edit.column);
    parameter->m_changed = 1;
    QObject* editor = GetEditBox();
    if (!editor) editor = GetDropDown();
    m_edit.editor = editor;
    if (editor)
        m_editorWatch =
            connect(editor, &QObject::destroyed, &m_editWatch, [this](QObject* gone) { OnEditorGone(gone); });
}

void CStateTableCtrl::OnEditorGone(const QObject* editor) {
    // The editor is already being destroyed, so its address is compared and nothing is called on
    // it. The comparison also ignores an editor other than the one on record.
    if (!m_edit.parameter || editor != m_edit.editor) return;
    m_edit.parameter->m_changed = m_edit.flagBefore;
    ForgetEdit();
}

void CStateTableCtrl::ForgetEdit() {
    disconnect(m_editorWatch);
    m_edit = {};
}

void CStateTableCtrl::OnEndEdit(const std::string& text) {
    const int row = GetEditRow();
    const int column = GetEditColumn();
    auto* parameter = dynamic_cast<Parameter*>(GetCellObject(row, column));
    // The text saved at the start counts only if the record belongs to this parameter; otherwise
    // the cell's present text is used.
    const std::string before = m_edit.parameter == parameter ? m_edit.cellBefore : GetItemText(row, column);
    // Dropping the record leaves the changed flag set on purpose: the row stays unread until
    // WriteEditedValue clears it. It also keeps the editor's destruction from restoring the flag
    // early.
    ForgetEdit();
    if (!parameter) return;
    // The failure text is copied into the request, because the worker may run it after
    // SetWriteFailureText has been called again.
    Write({[parameter, text, failureText = m_writeFailureText](DeviceLink& link) {
               return IoState::WriteEditedValue(link, *parameter, text, failureText);
           },
           [this, row, column, before](const IoState::WriteOutcome& outcome) {
               // A drop-down has put its choice into the cell already; a value not written is not shown.
               SetItemText(row, column, outcome.written ? outcome.shown : before);
               IoState::Tell(outcome);
           }});
}

// ---- what the device model fills in ----

void CStateTableCtrl::SetFullRowSelectAndInfoTips() {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_infoTips = true;
}

void CStateTableCtrl::AddColumn(const std::string& title, int width) {
    InsertColumn(GetColumnCount(), title, Qt::AlignHCenter, width);
    m_widths.push_back(width);
}

void CStateTableCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return;
    m_widths.resize(static_cast<std::size_t>(GetColumnCount()), 0);
    m_widths[static_cast<std::size_t>(column)] = width;
    SetColumnWidths(m_widths);
}

int CStateTableCtrl::AddRow(int index, const std::string& text) {
    const int row = InsertItem(index, text);
    SetRowData(row, -1, nullptr, 0);
    return row;
}

void CStateTableCtrl::SetRowObject(int row, Parameter* parameter, unsigned flags) {
    for (int column = 0; column < GetColumnCount(); ++column)
        SetRowData(row, column, parameter, GetCellFlags(row, column) | GridFlags(flags));
}

void CStateTableCtrl::SetCell(int row, int column, const std::string& text, unsigned flags) {
    if (column < 0 || column >= GetColumnCount()) return;
    SetItemText(row, column, text);
    const std::uint16_t added = GridFlags(flags);
    // The same bits serve as mask and value, so the cell's other flags stay as they are; with no
    // flags the call is skipped.
    if (added) SetCellFlags(row, column, added, added);
}

// A cell too narrow for its text shows the whole text as a tip.
bool CStateTableCtrl::viewportEvent(QEvent* event) {
    if (m_infoTips && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? DisplayText(QString::fromStdString(GetItemText(index.row(), index.column())))
                                             : QString();
        // The text is measured in the grid's own cell font with 6 pixels added, so a text that
        // just about fills the column also gets a tip.
        if (!text.isEmpty() && QFontMetrics(GetCellFont()).horizontalAdvance(text) + 6 > columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        // The event ends here even when no tip is shown, so the base class does not handle it as
        // well.
        return true;
    }
    return CTableCtrl::viewportEvent(event);
}

}  // namespace myClass
