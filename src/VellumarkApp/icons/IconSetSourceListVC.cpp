/*
 * Shows the view model's icon sets as rows and keeps selection and focused set in step in both
 * directions. While the list is visible, a subscription to the model calls reloadNodes(), which
 * edits the rows in place and then selects the focused set; a selection made by the user goes back
 * to the model through focusSelectedSet(). m_nodes runs parallel to the rows, entry for entry, and
 * selectedNode() relies on that to turn a row number into a set.
 */
#include "VellumarkApp/icons/IconSetSourceListVC.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/desktop/RevealInFileManager.h"

#include <Platform/publish/Throttle.h>

#include <QPointer>

#include <algorithm>

namespace vellumark {

namespace {

// A row of the list: the set's title, truncated at its end, centred vertically.
QListWidgetItem* makeIconSetRow(const QString& title)
{
    auto* row = new QListWidgetItem(title);
    row->setSizeHint(QSize(0, 24));
    row->setToolTip(title);
    return row;
}

} // namespace

IconSetSourceListVC::IconSetSourceListVC(std::shared_ptr<IconCollectionViewModel> viewModel, QWidget* parent)
    : QListWidget(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("iconSetList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Also fires for selections made in code, so setCurrentRow() in reloadNodes() reaches the
    // model by this route too.
    connect(this, &QListWidget::itemSelectionChanged, this, &IconSetSourceListVC::focusSelectedSet);
}

void IconSetSourceListVC::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    // A second show event without a hide between them must not add a second subscription.
    if (!m_subs.empty())
        return;
    // The callback holds a guarded pointer, so one that runs after the list is destroyed finds
    // null and does nothing.
    const QPointer<IconSetSourceListVC> self(this);
    m_subs.push_back(
        throttleLatest(m_viewModel->objectWillChange().publisher(), std::chrono::milliseconds(0))
            .subscribe([self](const Unit&) {
                if (self)
                    self->reloadNodes();
            }));
    // Catches up with changes made while the list was hidden and had no subscription.
    reloadNodes();
}

void IconSetSourceListVC::hideEvent(QHideEvent* event)
{
    QListWidget::hideEvent(event);
    m_subs.clear();
}

void IconSetSourceListVC::reloadNodes()
{
    const QList<IconSet> sets = m_viewModel->allIconSets();
    QList<Node> fresh;
    fresh.reserve(sets.size());
    for (const IconSet& set : sets)
        fresh.append({ set.id, set.title });
    if (m_nodes.isEmpty()) {
        m_nodes = fresh;
        // Signals are blocked while the list is filled, so the model's focused set is not changed
        // by it. An empty m_nodes is what counts as a first filling, so this also applies after
        // the model had no sets.
        const QSignalBlocker blocker(this);
        clear();
        for (const Node& node : m_nodes)
            addItem(makeIconSetRow(node.title));
        return;
    }

    // Rows that went away, then rows that came, matched by set.
    for (qsizetype row = m_nodes.size() - 1; row >= 0; --row) {
        const QString& id = m_nodes.at(row).iconSetID;
        if (std::none_of(fresh.cbegin(), fresh.cend(), [&](const Node& node) { return node.iconSetID == id; })) {
            m_nodes.removeAt(row);
            // takeItem() hands the item over to the caller, which has to delete it.
            delete takeItem(int(row));
        }
    }
    // After each step, the rows up to index agree with the fresh list by id. With A, C against A,
    // B, C, step 1 inserts B before C and step 2 finds C in place. With A, B, C against A, C, B,
    // step 1 takes C from row 2 and puts it in at row 1.
    for (qsizetype index = 0; index < fresh.size(); ++index) {
        if (index < m_nodes.size() && m_nodes.at(index).iconSetID == fresh.at(index).iconSetID)
            continue;
        const auto existing = std::find_if(m_nodes.cbegin(), m_nodes.cend(),
            [&](const Node& node) { return node.iconSetID == fresh.at(index).iconSetID; });
        if (existing != m_nodes.cend()) {
            // Moved: take it out of its old place.
            const qsizetype from = existing - m_nodes.cbegin();
            m_nodes.removeAt(from);
            delete takeItem(int(from));
        }
        m_nodes.insert(index, fresh.at(index));
        insertItem(int(index), makeIconSetRow(fresh.at(index).title));
    }
    // Surplus rows can remain if an id occurs twice: A, A against A loses nothing in the first
    // pass, and the second A goes here. Afterwards both lists have the same length, which the next
    // loop needs for its indexing.
    while (m_nodes.size() > fresh.size()) {
        m_nodes.removeLast();
        delete takeItem(count() - 1);
    }
    // A renamed set: its stored node is replaced before its row shows it.
    for (qsizetype row = 0; row < m_nodes.size(); ++row) {
        if (m_nodes.at(row).title != fresh.at(row).title) {
            m_nodes[row] = fresh.at(row);
            item(int(row))->setText(fresh.at(row).title);
            item(int(row))->setToolTip(fresh.at(row).title);
        }
    }

    const std::optional<QString>& focused = m_viewModel->focusedIconSet();
    // The selection already shows the focused set, so it is not set again.
    if (const std::optional<Node> selected = selectedNode(); selected && focused && selected->iconSetID == *focused)
        return;
    if (!focused) {
        // With no set focused, the first row is selected, and the selection signal then makes it
        // the focused set.
        if (count() > 0)
            setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        return;
    }
    const auto at = std::find_if(
        sets.cbegin(), sets.cend(), [&](const IconSet& set) { return set.id == *focused; });
    // Rows now follow the order of the sets, so a position in one is a row in the other. A focused
    // set that is not listed leaves the selection as it is.
    if (at != sets.cend())
        setCurrentRow(int(at - sets.cbegin()), QItemSelectionModel::ClearAndSelect);
}

std::optional<IconSetSourceListVC::Node> IconSetSourceListVC::selectedNode() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    const int row = this->row(items.first());
    if (row < 0 || row >= m_nodes.size())
        return std::nullopt;
    return m_nodes.at(row);
}

void IconSetSourceListVC::focusSelectedSet()
{
    if (const std::optional<Node> node = selectedNode())
        m_viewModel->setFocusedIconSet(node->iconSetID);
}

bool IconSetSourceListVC::selectedRowIsIconPack() const
{
    const std::optional<Node> node = selectedNode();
    return node && m_viewModel->isInstallableIconPackWithID(node->iconSetID);
}

void IconSetSourceListVC::removeSelectedIconPack()
{
    const QList<QListWidgetItem*> items = selectedItems();
    // The first row can't be removed, whichever set it shows.
    if (items.isEmpty() || row(items.first()) == 0)
        return;
    const std::optional<Node> node = selectedNode();
    if (!node)
        return;
    // The set is looked up afresh in the model, because the node holds only an id and a title and
    // can't tell whether the set is an installable pack.
    const QList<IconSet> presented = m_viewModel->presentedIconSets();
    const auto set = std::find_if(presented.cbegin(), presented.cend(),
        [&](const IconSet& candidate) { return candidate.id == node->iconSetID; });
    if (set == presented.cend() || !set->isInstallableIconPack)
        return;
    const int answer = AppPrompts::current().runAlert({ AlertRequest::Style::informational,
                                                          QStringLiteral("Remove icon pack “%1”?").arg(node->title),
                                                          QString(),
                                                          { QStringLiteral("Remove"), QStringLiteral("Cancel") } },
        window());
    // Remove is entry 0 of the buttons above. The node is a copy taken before the question, so a
    // reload meanwhile can't change which set is deleted.
    if (answer == 0)
        m_viewModel->iconCollection()->deleteIconSet(node->iconSetID);
}

void IconSetSourceListVC::revealSelectedIconPack()
{
    const std::optional<Node> node = selectedNode();
    if (!node)
        return;
    // A set without a storage file is passed over silently.
    if (const std::optional<QUrl> file = m_viewModel->iconCollection()->storageFileURL(node->iconSetID))
        RevealInFileManager::desktop().reveal({ file->toLocalFile() });
}

} // namespace vellumark
