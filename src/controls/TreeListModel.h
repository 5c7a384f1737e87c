// The rows of the tree-list control as a Qt item model: a tree of nodes, each with its record, its images
// and its state image. The control hands the nodes out as opaque TreeList::Item handles; a handle stays
// valid as long as its row lives, and a handle of a deleted row is recognised and refused.
#pragma once

#include "TLItem.h"

#include <QAbstractItemModel>
#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace TreeList {

// Colours of the model are 0x00BBGGRR.
inline QColor ToQColor(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline Colour FromQColor(const QColor& c) {
    return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 | static_cast<Colour>(c.blue()) << 16;
}

class CTreeListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct Node {
        CTLItem record;
        int image = 0;
        int selectedImage = 0;
        int stateImage = 0;  // 0: none
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    enum Role {
        ImageRole = Qt::UserRole + 1,
        SelectedImageRole,
        StateImageRole,
        BoldRole,
        DisabledRole,
        ColourRole,  // 0x00BBGGRR
    };

    explicit CTreeListModel(QObject* parent = nullptr);
    ~CTreeListModel() override;

    // ---- columns ----
    // alignment: 0 left, 1 right, 2 centre. Returns the column's index.
    int InsertColumn(int index, const std::string& title, int alignment);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int ColumnAlignment(int column) const;
    Qt::Alignment QtAlignment(int column) const;

    // ---- rows ----
    // The invisible root; its children are the top-level rows.
    Node* Root() { return &m_root; }
    const Node* Root() const { return &m_root; }
    bool IsRow(const Node* node) const { return node && m_live.count(node) != 0; }

    // Inserts under `parent` after `after` (null: last; `first`: as the first child). An `after` that is no
    // child of `parent` means last.
    Node* Insert(Node* parent, const Node* after, bool first, CTLItem record, int image, int selectedImage);
    // Removes the row and everything below it; returns the number of rows removed.
    int Remove(Node* node);
    int RemoveChildren(Node* node);
    int Clear();

    // Sorts the direct children of `parent` by `less` (stable), keeping selections and expansions.
    void SortChildren(Node* parent, const std::function<bool(const Node&, const Node&)>& less);

    // Tells the views that the row's texts, colours or images changed.
    void RowChanged(const Node* node);

    QModelIndex IndexOf(const Node* node, int column = 0) const;
    Node* NodeOf(const QModelIndex& index) const;

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Column {
        QString title;
        int alignment = 0;
    };

    Node* ParentNode(const QModelIndex& parent) const;
    void Forget(const Node* node, int& count);
    static void Renumber(Node* parent, std::size_t from);

    Node m_root;
    std::unordered_set<const Node*> m_live;
    std::vector<Column> m_columns;
};

}  // namespace TreeList
