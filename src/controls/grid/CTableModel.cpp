/*
 * Keeps a grid's column titles, cell texts and row records, and presents them to Qt's views as a
 * flat table. Lookups check their positions first, so a bad one yields an empty result or null.
 * Inserting and setting text notify the views from within; a change made through a record's
 * pointer is not signalled until RowChanged is called.
 */
#include "CTableModel.h"

#include <algorithm>

namespace myClass {

CTableModel::CTableModel(QObject* parent) : QAbstractTableModel(parent) {}

CTableModel::~CTableModel() = default;

int CTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and a cell has no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return Text(index.row(), index.column());
}

QVariant CTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size())) return {};
    const Column& column = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return column.title;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CTableModel::flags(const QModelIndex& index) const {
    // The grid edits and greys its cells itself; to the view every cell is an ordinary one.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int CTableModel::InsertColumn(int column, const QString& title, Qt::Alignment alignment) {
    const int count = static_cast<int>(m_columns.size());
    // With 3 columns, 9 becomes 3 and appends, while -1 becomes 0 and inserts at the front.
    column = std::clamp(column, 0, count);
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, Column{title, alignment});
    for (Row& row : m_rows) {
        // A row too short to reach the new position is left alone: Text reads its gap as empty,
        // and SetText fills it.
        if (column <= row.texts.size()) row.texts.insert(column, QString());
    }
    endInsertColumns();
    return column;
}

int CTableModel::InsertRow(int row, const QString& text) {
    const int count = static_cast<int>(m_rows.size());
    row = std::clamp(row, 0, count);
    // The views must hear of the position before the vector changes, hence the clamping first.
    beginInsertRows({}, row, row);
    Row added;
    for (std::size_t i = 0; i < m_columns.size(); ++i) added.texts.append(QString());
    if (!added.texts.isEmpty()) added.texts[0] = text;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    endInsertRows();
    return row;
}

bool CTableModel::SetText(int row, int column, const QString& text) {
    if (!IsRow(row) || column < 0 || column >= static_cast<int>(m_columns.size())) return false;
    // Short rows are padded up to the column. An unchanged text still counts as success but emits
    // no signal.
    QStringList& texts = m_rows[static_cast<std::size_t>(row)].texts;
    while (texts.size() <= column) texts.append(QString());
    if (texts[column] == text) return true;
    texts[column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

QString CTableModel::Text(int row, int column) const {
    if (!IsRow(row) || column < 0) return {};
    const QStringList& texts = m_rows[static_cast<std::size_t>(row)].texts;
    return column < texts.size() ? texts[column] : QString();
}

TableRowData* CTableModel::RowData(int row) {
    return IsRow(row) ? m_rows[static_cast<std::size_t>(row)].data.get() : nullptr;
}

const TableRowData* CTableModel::RowData(int row) const {
    return IsRow(row) ? m_rows[static_cast<std::size_t>(row)].data.get() : nullptr;
}

TableRowData* CTableModel::EnsureRowData(int row) {
    if (!IsRow(row)) return nullptr;
    // The record lives on the heap, so its address survives the moves of m_rows when rows are
    // inserted.
    auto& data = m_rows[static_cast<std::size_t>(row)].data;
    if (!data) data = std::make_unique<TableRowData>();
    return data.get();
}

void CTableModel::RowChanged(int row) {
    if (!IsRow(row) || m_columns.empty()) return;
    // No roles are named, so the views take everything about these cells as changed.
    emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
}

}  // namespace myClass
