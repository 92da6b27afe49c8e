#pragma once

#include "VellumarkApp/window/SectionManagementTree.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace vellumark {

// The section manager's outline model over the section tree. It shows rows
// of its own that follow the tree through each rebuild's deltas, so that
// rows, and the expansion and selection views keep for them, carry over.
class SectionTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { titleColumn, eventCountColumn, dateRangeColumn, stateColumn, columnCount_ };
    // The edit role of the state column holds the state as an int.
    static const QString dragType;

    struct Hooks {
        std::function<bool()> isEditing;
        std::function<QString(const ContentSummary&)> dateRangeText;
        std::function<QString(std::int64_t)> countText;
        // A title typed into a row, and a display state chosen in one.
        std::function<void(const std::shared_ptr<SectionTreeNode>&, const QString&)> titleEdited;
        std::function<void(const std::shared_ptr<SectionTreeNode>&, Section::State)> stateChosen;
        // An accepted drop: the sections in drag order and the destination path.
        std::function<void(const QList<DocumentElementID<Section>>&, const TreeIndexPath&)> moveSections;
    };

    SectionTreeModel(std::shared_ptr<SectionTreeNode> root, Hooks hooks, QObject* parent = nullptr);
    ~SectionTreeModel() override;

    // Follows one rebuild: a full reset when asked (the root had no rows),
    // else the deltas row by row.
    void apply(const SectionTreeUpdate& update, bool reset);

    std::shared_ptr<SectionTreeNode> nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const SectionTreeNode* node, int column = 0) const;

    static QString titleText(const SectionTreeNode& node);
    static QString stateTitle(Section::State state);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;

private:
    struct Row {
        std::shared_ptr<SectionTreeNode> node;
        Row* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Row>> children;
    };

    std::unique_ptr<Row> makeRows(const std::shared_ptr<SectionTreeNode>& node, Row* parent, int row,
        QHash<const SectionTreeNode*, Row*>* fresh);
    void forget(const Row& row);
    QModelIndex indexOf(const Row* row, int column) const;
    Row* rowOf(const QModelIndex& index) const;
    bool mirrorsTree(const Row& row) const;
    void resetRows();
    // The destination of a drop, or none when it is refused; the depth of
    // the dragged sections with it.
    std::optional<TreeIndexPath> dropDestination(
        const QMimeData* data, int row, const QModelIndex& parent) const;

    std::shared_ptr<SectionTreeNode> m_root;
    Hooks m_hooks;
    std::unique_ptr<Row> m_rootRow;
    QHash<const SectionTreeNode*, Row*> m_rowOfNode;
};

} // namespace vellumark
