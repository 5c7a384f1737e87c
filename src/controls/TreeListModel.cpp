/*
 * Keeps the rows as a tree of nodes owned by their parents and presents it to Qt views. A model
 * index carries the node's pointer, so IndexOf and NodeOf translate directly between the two. Each
 * change to the rows goes through the matching begin and end calls or layout signals, and must
 * keep three things in step: the children vectors, the row number stored in each node, and m_live,
 * the set of existing rows by which a handle is checked.
 */
#include "TreeListModel.h"

#include <algorithm>

namespace TreeList {

CTreeListModel::CTreeListModel(QObject* parent) : QAbstractItemModel(parent) {}

CTreeListModel::~CTreeListModel() = default;

int CTreeListModel::InsertColumn(int index, const std::string& title, int alignment) {
    index = std::clamp(index, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.insert(m_columns.begin() + index, Column{QString::fromStdString(title), alignment});
    endInsertColumns();
    return index;
}

int CTreeListModel::ColumnAlignment(int column) const {
    return column >= 0 && column < ColumnCount() ? m_columns[column].alignment : 0;
}

Qt::Alignment CTreeListModel::QtAlignment(int column) const {
    switch (ColumnAlignment(column)) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// `first` wins over `after`. Neither pointer is looked up in m_live, so both must be null or
// belong to existing nodes. With three children and `after` at row 0 the new node gets row 1, and
// the former rows 1 and 2 become 2 and 3.
CTreeListModel::Node* CTreeListModel::Insert(Node* parent, const Node* after, bool first, CTLItem record,
                                             int image, int selectedImage) {
    if (!parent) parent = &m_root;
    auto& siblings = parent->children;
    std::size_t at = siblings.size();
    if (first) {
        at = 0;
    } else if (after && after->parent == parent) {
        at = static_cast<std::size_t>(after->row) + 1;
    }

    auto node = std::make_unique<Node>();
    node->record = std::move(record);
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = parent;
    Node* raw = node.get();

    beginInsertRows(IndexOf(parent), static_cast<int>(at), static_cast<int>(at));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    Renumber(parent, at);
    m_live.insert(raw);
    endInsertRows();
    return raw;
}

int CTreeListModel::Remove(Node* node) {
    // The set is searched by address alone, so a handle is refused without being dereferenced.
    if (!IsRow(node)) return 0;
    Node* parent = node->parent;
    const int row = node->row;
    int count = 0;
    beginRemoveRows(IndexOf(parent), row, row);
    // Forget walks the subtree, so it has to run before the erase destroys the nodes.
    Forget(node, count);
    parent->children.erase(parent->children.begin() + row);
    Renumber(parent, static_cast<std::size_t>(row));
    endRemoveRows();
    return count;
}

int CTreeListModel::RemoveChildren(Node* node) {
    // The root is not in m_live and needs its own test; passing it empties the whole tree.
    if (node != &m_root && !IsRow(node)) return 0;
    if (node->children.empty()) return 0;
    int count = 0;
    beginRemoveRows(IndexOf(node), 0, static_cast<int>(node->children.size()) - 1);
    for (const auto& child : node->children) Forget(child.get(), count);
    node->children.clear();
    endRemoveRows();
    return count;
}

int CTreeListModel::Clear() {
    // m_live holds every row at every depth but not the root, so its size is the number removed.
    int count = static_cast<int>(m_live.size());
    beginResetModel();
    m_live.clear();
    m_root.children.clear();
    endResetModel();
    return count;
}

void CTreeListModel::SortChildren(Node* parent, const std::function<bool(const Node&, const Node&)>& less) {
    if (!parent) parent = &m_root;
    auto& siblings = parent->children;
    if (siblings.size() < 2) return;

    const QModelIndex parentIndex = IndexOf(parent);
    emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);

    // Views keep selections and expansions in persistent indexes, which hold old row numbers. Only
    // those directly under this parent change; deeper ones keep row and pointer.
    QModelIndexList before;
    for (const QModelIndex& index : persistentIndexList())
        if (index.parent() == parentIndex) before.push_back(index);

    // Sorting moves the owning pointers, not the nodes, so handles stay valid.
    std::stable_sort(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) { return less(*a, *b); });
    Renumber(parent, 0);

    QModelIndexList after;
    // The old index still carries its node's pointer, and IndexOf reads the row just renumbered: a
    // node moved from row 2 to 0 gets an index with row 0.
    for (const QModelIndex& index : before) after.push_back(IndexOf(NodeOf(index), index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
}

void CTreeListModel::RowChanged(const Node* node) {
    if (!IsRow(node)) return;
    // Without columns the last index would be -1; the max makes it 0.
    emit dataChanged(IndexOf(node, 0), IndexOf(node, std::max(ColumnCount(), 1) - 1));
}

QModelIndex CTreeListModel::IndexOf(const Node* node, int column) const {
    if (!node || node == &m_root) return {};
    return createIndex(node->row, column, const_cast<Node*>(node));
}

CTreeListModel::Node* CTreeListModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

CTreeListModel::Node* CTreeListModel::ParentNode(const QModelIndex& parent) const {
    // An invalid index stands for the root, while one of another model gives null and so no rows.
    if (!parent.isValid()) return const_cast<Node*>(&m_root);
    return NodeOf(parent);
}

QModelIndex CTreeListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount() || row < 0) return {};
    // Rows hang under column 0 alone; rowCount applies the same test, and the two must agree.
    if (parent.isValid() && parent.column() != 0) return {};
    const Node* p = ParentNode(parent);
    if (!p || row >= static_cast<int>(p->children.size())) return {};
    return createIndex(row, column, p->children[row].get());
}

QModelIndex CTreeListModel::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    if (!node || node->parent == &m_root) return {};
    return IndexOf(node->parent, 0);
}

int CTreeListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const Node* p = ParentNode(parent);
    return p ? static_cast<int>(p->children.size()) : 0;
}

int CTreeListModel::columnCount(const QModelIndex&) const { return ColumnCount(); }

QVariant CTreeListModel::data(const QModelIndex& index, int role) const {
    const Node* node = NodeOf(index);
    if (!node) return {};
    const CTLItem& r = node->record;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(r.GetText(index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(QtAlignment(index.column()) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return ToQColor(r.m_colour);
    case ImageRole:
        return node->image;
    case SelectedImageRole:
        return node->selectedImage;
    case StateImageRole:
        return node->stateImage;
    case BoldRole:
        return r.m_bold;
    case DisabledRole:
        return r.m_disabled;
    case ColourRole:
        return static_cast<uint>(r.m_colour);
    default:
        return {};
    }
}

QVariant CTreeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return {};
    if (role == Qt::DisplayRole) return m_columns[section].title;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(QtAlignment(section) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CTreeListModel::flags(const QModelIndex& index) const {
    if (!NodeOf(index)) return Qt::NoItemFlags;
    // Rows stay enabled and selectable even when their record is disabled; that state is given out
    // through DisabledRole alone.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CTreeListModel::Forget(const Node* node, int& count) {
    m_live.erase(node);
    ++count;
    for (const auto& child : node->children) Forget(child.get(), count);
}

// Rows before `from` kept their places, so only the later ones are written.
void CTreeListModel::Renumber(Node* parent, std::size_t from) {
    for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<int>(i);
}

}  // namespace TreeList
