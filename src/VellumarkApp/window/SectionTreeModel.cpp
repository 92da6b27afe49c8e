/*
 * Presents a tree of section nodes to an item view through a second tree of rows, each knowing its
 * parent and position, which the view's indexes point into. An update arrives as deltas and is
 * replayed row by row, so that the view can keep its state for untouched rows; if the result does
 * not match the node tree, the model resets. A hash from node to row ties the two trees together
 * and must change along with the rows. Edits and drops leave through hooks and alter no row here;
 * the rows follow with the next apply.
 */
#include "VellumarkApp/window/SectionTreeModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace vellumark {

// Marks a drag as coming from this kind of model; data without this format is refused as a drop.
const QString SectionTreeModel::dragType = QStringLiteral("com.marrowby.vellumark.section.dnd");

// The root must not be null. A hook may be left empty, as each is tested before use; without
// isEditing the model counts as read-only.
SectionTreeModel::SectionTreeModel(std::shared_ptr<SectionTreeNode> root, Hooks hooks, QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::move(root))
    , m_hooks(std::move(hooks))
{
    m_rootRow = makeRows(m_root, nullptr, 0, nullptr);
}

SectionTreeModel::~SectionTreeModel() = default;

// Builds the rows for a node and all its descendants and enters them in the hash, replacing any
// older entry for the same node. The caller must still link the returned row into its parent.
std::unique_ptr<SectionTreeModel::Row> SectionTreeModel::makeRows(
    const std::shared_ptr<SectionTreeNode>& node, Row* parent, int row,
    QHash<const SectionTreeNode*, Row*>* fresh)
{
    // Without recursion: sections may nest deeply.
    auto top = std::make_unique<Row>(Row { node, parent, row, {} });
    QList<Row*> pending { top.get() };
    while (!pending.isEmpty()) {
        Row* current = pending.takeLast();
        m_rowOfNode.insert(current->node.get(), current);
        if (fresh)
            fresh->insert(current->node.get(), current);
        const auto& children = current->node->children;
        current->children.reserve(size_t(children.size()));
        for (qsizetype i = 0; i < children.size(); ++i) {
            // Rows live behind unique pointers so that their addresses stay fixed when siblings
            // shift; indexes and the hash hold those addresses.
            current->children.push_back(std::make_unique<Row>(Row { children.at(i), current, int(i), {} }));
            pending.append(current->children.back().get());
        }
    }
    return top;
}

// Must run before the row is destroyed, because it reads the nodes and children of the whole
// subtree.
void SectionTreeModel::forget(const Row& row)
{
    QList<const Row*> pending { &row };
    while (!pending.isEmpty()) {
        const Row* current = pending.takeLast();
        // A moved node may already be shown at its new place.
        const auto found = m_rowOfNode.constFind(current->node.get());
        if (found != m_rowOfNode.cend() && found.value() == current)
            m_rowOfNode.erase(found);
        for (const auto& child : current->children)
            pending.append(child.get());
    }
}

// The view drops its selection and expansion on a reset, so this is kept for a new root, a
// requested reset or a failed replay.
void SectionTreeModel::resetRows()
{
    beginResetModel();
    m_rowOfNode.clear();
    m_rootRow = makeRows(m_root, nullptr, 0, nullptr);
    endResetModel();
}

// Compares node pointers, child counts and stored positions through the whole subtree, not just
// the first level.
bool SectionTreeModel::mirrorsTree(const Row& top) const
{
    QList<const Row*> pending { &top };
    while (!pending.isEmpty()) {
        const Row* current = pending.takeLast();
        const auto& children = current->node->children;
        if (qsizetype(current->children.size()) != children.size())
            return false;
        for (qsizetype i = 0; i < children.size(); ++i) {
            const Row* child = current->children.at(size_t(i)).get();
            if (child->node != children.at(i) || child->row != i)
                return false;
            pending.append(child);
        }
    }
    return true;
}

// The node tree already has its final shape here, and the deltas bring the rows up to it. In a
// changed delta the node is the one to repaint; in a removed or inserted one it is the parent, and
// lower is the child's position.
void SectionTreeModel::apply(const SectionTreeUpdate& update, bool reset)
{
    m_root = update.newRoot;
    if (reset || m_rootRow->node != m_root) {
        resetRows();
        return;
    }
    using Kind = SectionTreeDelta::Kind;
    // Rows inserted during this update show their subtree as it is now: the
    // deltas inside them are already there.
    QHash<const SectionTreeNode*, Row*> fresh;
    // Holds nodes and not rows: a later delta may destroy the row, and the lookup at the end then
    // finds nothing.
    QSet<const SectionTreeNode*> reshaped;
    bool consistent = true;
    for (const SectionTreeDelta& delta : update.deltas) {
        if (delta.kind == Kind::changed) {
            if (delta.node == m_root)
                continue;
            // Repaints the full width of the row. A node without a row is ignored, as there is
            // nothing to repaint.
            if (const Row* row = m_rowOfNode.value(delta.node.get()))
                Q_EMIT dataChanged(indexOf(row, 0), indexOf(row, columnCount_ - 1));
            continue;
        }
        if (fresh.contains(delta.node.get()))
            continue;
        Row* parent = m_rowOfNode.value(delta.node.get());
        if (!parent) {
            consistent = false;
            continue;
        }
        const QModelIndex parentIndex = indexOf(parent, 0);
        const auto i = delta.lower;
        if (delta.kind == Kind::removed) {
            if (i < 0 || i >= qsizetype(parent->children.size())) {
                consistent = false;
                continue;
            }
            reshaped.insert(delta.node.get());
            beginRemoveRows(parentIndex, int(i), int(i));
            forget(*parent->children.at(size_t(i)));
            parent->children.erase(parent->children.begin() + i);
            // Positions are corrected before endRemoveRows, because the view asks for indexes
            // again there. Removing row 1 of four turns the former rows 2 and 3 into 1 and 2.
            for (size_t k = size_t(i); k < parent->children.size(); ++k)
                parent->children[k]->row = int(k);
            endRemoveRows();
        } else {
            if (i < 0 || i > qsizetype(parent->children.size()) || i >= delta.node->children.size()) {
                consistent = false;
                continue;
            }
            reshaped.insert(delta.node.get());
            beginInsertRows(parentIndex, int(i), int(i));
            // Takes whatever node stands at this position in the final tree. If that is not the
            // one the delta meant, the check after the loop finds the mismatch and resets.
            parent->children.insert(
                parent->children.begin() + i, makeRows(delta.node->children.at(i), parent, int(i), &fresh));
            for (size_t k = size_t(i); k < parent->children.size(); ++k)
                parent->children[k]->row = int(k);
            endInsertRows();
        }
    }
    // The rows whose children changed must now show the tree's lists.
    for (const SectionTreeNode* node : std::as_const(reshaped))
        if (const Row* row = m_rowOfNode.value(node))
            consistent = consistent && mirrorsTree(*row);
    if (!consistent)
        resetRows();
}

// An invalid index means the hidden root row. A valid one must come from this model, since its
// pointer is cast unchecked.
SectionTreeModel::Row* SectionTreeModel::rowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Row*>(index.internalPointer()) : m_rootRow.get();
}

QModelIndex SectionTreeModel::indexOf(const Row* row, int column) const
{
    if (!row || !row->parent)
        return {};
    return createIndex(row->row, column, const_cast<Row*>(row));
}

QModelIndex SectionTreeModel::indexOf(const SectionTreeNode* node, int column) const
{
    return indexOf(m_rowOfNode.value(node), column);
}

std::shared_ptr<SectionTreeNode> SectionTreeModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this ? rowOf(index)->node : nullptr;
}

QModelIndex SectionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Row* container = rowOf(parent);
    if (row < 0 || column < 0 || column >= columnCount_ || size_t(row) >= container->children.size())
        return {};
    return createIndex(row, column, container->children.at(size_t(row)).get());
}

// Parents are given in column 0, the only column that has children in rowCount. A top-level row's
// parent is the root row, which indexOf turns into an invalid index.
QModelIndex SectionTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(rowOf(child)->parent, 0) : QModelIndex();
}

int SectionTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(rowOf(parent)->children.size());
}

int SectionTreeModel::columnCount(const QModelIndex&) const
{
    return columnCount_;
}

bool SectionTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QString SectionTreeModel::titleText(const SectionTreeNode& node)
{
    if (!node.section)
        return {};
    const QString text = node.section->title.string();
    return text.trimmed().isEmpty() ? QStringLiteral("(no title)") : text;
}

QString SectionTreeModel::stateTitle(Section::State state)
{
    switch (state) {
    case Section::State::collapsed:
        return tr("Collapsed");
    case Section::State::hidden:
        return tr("Hidden");
    case Section::State::normal:
        break;
    }
    return tr("Normal");
}

// The edit role gives the raw title, so an untitled section opens an empty editor and not the text
// "(no title)". For the state it gives an integer, or an invalid value without a section, by which
// the delegate knows to draw no pop-up.
QVariant SectionTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const SectionTreeNode& node = *rowOf(index)->node;
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case titleColumn:
        if (role == Qt::EditRole)
            return node.section ? node.section->title.string() : QString();
        return titleText(node);
    case eventCountColumn: {
        const QString text
            = m_hooks.countText ? m_hooks.countText(node.summary.recursiveEventCount) : QString();
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    case dateRangeColumn:
        return m_hooks.dateRangeText ? m_hooks.dateRangeText(node.summary) : QString();
    case stateColumn:
        if (!node.section)
            return {};
        if (role == Qt::EditRole)
            return int(node.section->state);
        return stateTitle(node.section->state);
    default:
        return {};
    }
}

QVariant SectionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case titleColumn:
        return tr("Section");
    case eventCountColumn:
        return tr("Events");
    case dateRangeColumn:
        return tr("Event Date Range");
    case stateColumn:
        return tr("Display");
    default:
        return {};
    }
}

Qt::ItemFlags SectionTreeModel::flags(const QModelIndex& index) const
{
    // The empty area must accept drops, or sections could not be dropped between top-level rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    const bool editing = m_hooks.isEditing && m_hooks.isEditing();
    if (editing && rowOf(index)->node->section) {
        flags |= Qt::ItemIsDragEnabled;
        if (index.column() == titleColumn || index.column() == stateColumn)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// Passes the value to a hook and emits no dataChanged, because the row changes only when the
// document's change comes back through apply. A state outside the range from normal to hidden is
// refused.
bool SectionTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // A shared pointer of its own, since the hook may cause a rebuild that destroys the row.
    const std::shared_ptr<SectionTreeNode> node = rowOf(index)->node;
    if (!node->section)
        return false;
    if (index.column() == titleColumn && m_hooks.titleEdited) {
        m_hooks.titleEdited(node, value.toString());
        return true;
    }
    if (index.column() == stateColumn && m_hooks.stateChosen) {
        bool ok = false;
        const int state = value.toInt(&ok);
        if (!ok || state < int(Section::State::normal) || state > int(Section::State::hidden))
            return false;
        m_hooks.stateChosen(node, Section::State(state));
        return true;
    }
    return false;
}

QStringList SectionTreeModel::mimeTypes() const
{
    return { dragType };
}

// A selected row arrives as one index per column, so rows already seen are skipped. Each entry
// holds the id and the path length, for example depth 2 for a section at 1, 2. Null means that no
// drag starts.
QMimeData* SectionTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_hooks.isEditing || !m_hooks.isEditing())
        return nullptr;
    QJsonArray items;
    QSet<const Row*> seen;
    for (const QModelIndex& index : indexes) {
        const Row* row = index.isValid() ? rowOf(index) : nullptr;
        if (!row || !row->node->section || seen.contains(row))
            continue;
        seen.insert(row);
        items.append(QJsonObject { { QStringLiteral("id"), row->node->section->id.rawValue() },
            { QStringLiteral("depth"), qint64(row->node->path.count()) } });
    }
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(dragType, QJsonDocument(items).toJson(QJsonDocument::Compact));
    return data;
}

Qt::DropActions SectionTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions SectionTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

namespace {

QJsonArray draggedSections(const QMimeData* data)
{
    if (!data || !data->hasFormat(SectionTreeModel::dragType))
        return {};
    // Malformed JSON gives an empty array, which dropDestination refuses.
    return QJsonDocument::fromJson(data->data(SectionTreeModel::dragType)).array();
}

// The "depth" of a dragged entry; none for an entry of the wrong shape.
std::optional<qsizetype> draggedDepth(const QJsonValue& entry)
{
    const QJsonValue depth = entry.toObject().value(QStringLiteral("depth"));
    // Refuses fractions: for 2.5 toInteger falls back to 0, which differs from 2.5.
    if (!depth.isDouble() || depth.toDouble() != double(depth.toInteger()))
        return std::nullopt;
    return qsizetype(depth.toInteger());
}

} // namespace

// Sections may only move within their own level, judged by the first dragged entry. One of depth 2
// dropped at row 3 under the parent at path 1 fits, since that path has one step, and goes to 1,
// 3. A negative row means a drop onto an item: it becomes the first child, provided that item has
// no events directly in it. Over empty space there is no item, so the drop is refused.
std::optional<TreeIndexPath> SectionTreeModel::dropDestination(
    const QMimeData* data, int row, const QModelIndex& parent) const
{
    const QJsonArray items = draggedSections(data);
    const std::optional<qsizetype> depth = items.isEmpty() ? std::nullopt : draggedDepth(items.first());
    if (!depth)
        return std::nullopt;
    if (parent.isValid() && parent.model() != this)
        return std::nullopt;
    const SectionTreeNode* target = parent.isValid() ? rowOf(parent)->node.get() : nullptr;
    if (row < 0 && (!target || target->summary.directEventCount > 0))
        return std::nullopt;
    const TreeIndexPath parentPath = target ? target->path : TreeIndexPath {};
    if (parentPath.count() != *depth - 1)
        return std::nullopt;
    return parentPath.appending(row < 0 ? 0 : row);
}

bool SectionTreeModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    return action == Qt::MoveAction && m_hooks.isEditing && m_hooks.isEditing()
        && dropDestination(data, row, parent).has_value();
}

bool SectionTreeModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const TreeIndexPath destination = *dropDestination(data, row, parent);
    QList<DocumentElementID<Section>> ids;
    // Entries of another depth than the first are left out: of depths 2, 2 and 3, the last stays
    // where it is.
    for (const QJsonValue& entry : draggedSections(data)) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
        if (id.isString() && draggedDepth(entry) == destination.count())
            ids.append(DocumentElementID<Section>(id.toString()));
    }
    if (m_hooks.moveSections)
        m_hooks.moveSections(ids, destination);
    return true;
}

} // namespace vellumark
