// The rows of a grid: the texts of its cells, its column titles and each row's record.
//
// The model keeps what the grid shows and carries (rows, the texts of their cells, each row's data); the
// grid decides everything else.
#pragma once

#include "TableRowData.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace myClass {

class CTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CTableModel(QObject* parent = nullptr);
    ~CTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Positions past the end append. Both return the position used.
    int InsertColumn(int column, const QString& title, Qt::Alignment alignment);
    int InsertRow(int row, const QString& text);

    bool SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;

    // Null for a row without a record (or no such row).
    TableRowData* RowData(int row);
    const TableRowData* RowData(int row) const;
    // The row's record, made when it has none; null when there is no such row.
    TableRowData* EnsureRowData(int row);

    // Asks the views to redraw the row.
    void RowChanged(int row);

private:
    struct Column {
        QString title;
        Qt::Alignment alignment;
    };
    struct Row {
        QStringList texts;  // one per column
        std::unique_ptr<TableRowData> data;
    };

    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

}  // namespace myClass
