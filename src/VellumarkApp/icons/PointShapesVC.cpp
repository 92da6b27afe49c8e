/*
 * Fills a grid from a shared view model and turns selections, title edits, drags and drops back
 * into calls on that model. Showing the widget subscribes to the model and reloads the grid;
 * hiding it drops the subscriptions, so the grid is live only between the two. An edit of the
 * model returns an undo token that goes to registerUndo, and running that undo goes through
 * applyUndo, which registers the token of the reverse step. A drag that started here is recognised
 * by two things together: the source paths held in m_originOfLocalDrag and a marker format in the
 * dropped data.
 */
#include "VellumarkApp/icons/PointShapesVC.h"

#include "VellumarkApp/prompts/AppPrompts.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <ReZerereImages/LoadedImage.h>

#include <Platform/publish/Throttle.h>
#include <Platform/undo/UndoManager.h>

#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace vellumark {

namespace {

// A drop's data as a pasteboard of its own (the drop keeps the original).
CocoaPasteboard dropPasteboard(const QMimeData* data)
{
    // The wrapping pasteboard takes ownership of what it is given, so each format is copied into a
    // new object. Null data gives an empty pasteboard.
    auto copy = std::make_unique<QMimeData>();
    if (data) {
        for (const QString& format : data->formats())
            copy->setData(format, data->data(format));
    }
    return CocoaPasteboard::wrapping(std::move(copy));
}

bool carriesIconGridMarker(const QMimeData* data)
{
    // Only the presence of the format counts: pasteboardItem stores the marker with no bytes.
    return data && data->hasFormat(CocoaPasteboard::formatForType(PointShapesVC::shapeEntryType));
}

} // namespace

PointShapesVC::PointShapesVC(Mode mode, std::shared_ptr<IconCollectionViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_viewModel(std::move(viewModel))
    , m_collectionView(new PointShapeCollectionView(mode, this))
    , m_emptyLabel(new QLabel(emptyText, this))
{
    QFont bold = m_emptyLabel->font();
    bold.setBold(true);
    m_emptyLabel->setFont(bold);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->hide();
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Grid and label share cell 0, 0, so the label lies centred over the grid when it is shown.
    layout->addWidget(m_collectionView, 0, 0);
    layout->addWidget(m_emptyLabel, 0, 0, Qt::AlignCenter);
    // The width of the vertical scroll bar is added on top, so that a visible bar does not take
    // space from the minimum number of columns.
    const QSize minimum = minimumContentSize();
    m_collectionView->setMinimumSize(
        minimum.width() + m_collectionView->verticalScrollBar()->sizeHint().width(), minimum.height());

    m_collectionView->didSelectItems = [this](const Selection& selected) { selectionDidChange(selected); };
    // A deselection writes the whole remaining selection to the model. New selections take the
    // longer way through selectionDidChange, because in the picker a click may be a pick instead.
    m_collectionView->didDeselectItems
        = [this](const Selection&) { m_viewModel->setSelection(m_collectionView->selection()); };
    // The editing callbacks are set for the library only. The drag and drop methods still check
    // the mode themselves, since they are public and can be called without the grid.
    if (mode == Mode::libraryManagement) {
        m_collectionView->didEditTitle = [this](const IndexPath& path, const QString& text) {
            if (const std::optional<PointIcon> icon = m_collectionView->icon(path))
                renameIcon(*icon, text);
        };
        m_collectionView->canDragItems = [this](const QList<IndexPath>& paths) { return canDragItems(paths); };
        m_collectionView->performDrag = [this](const QList<IndexPath>& paths) { startDrag(paths); };
        m_collectionView->validateDrop
            = [this](const QMimeData* data, const IndexPath& proposed) { return validateDrop(data, proposed); };
        m_collectionView->acceptDrop
            = [this](const QMimeData* data, const IndexPath& at) { return acceptDrop(data, at); };
        m_collectionView->showContextMenu = [this](const QPoint& globalPos, const std::optional<IndexPath>& at) {
            // A right click on empty space has no path and opens no menu.
            if (!at)
                return;
            QMenu menu(this);
            // Rename opens the in-place editor at the clicked path. Delete only emits a signal
            // without a path, so the listener has to work out which icons are meant.
            menu.addAction(QStringLiteral("Rename"), this, [this, at] { m_collectionView->startEditingTitle(*at); });
            menu.addSeparator();
            menu.addAction(QStringLiteral("Delete"), this, [this] { Q_EMIT deleteRequested(); });
            menu.exec(globalPos);
        };
    }
}

PointShapesVC::~PointShapesVC() = default;

QSize PointShapesVC::minimumContentSize() const
{
    return m_mode == Mode::libraryManagement ? m_collectionView->minimumContentSize(4, 12)
                                             : m_collectionView->minimumContentSize(7, 7);
}

void PointShapesVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Subscriptions that still exist mean the grid is already live; a repeated show event must not
    // add a second set.
    if (!m_subs.empty())
        return;
    // The pointer turns null when the widget is destroyed, so a delivery that arrives late does
    // nothing.
    const QPointer<PointShapesVC> self(this);
    // The model announces before it changes: a zero throttle delivers after
    // the change, once per turn of the event loop.
    m_subs.push_back(
        throttleLatest(m_viewModel->objectWillChange().publisher(), std::chrono::milliseconds(0))
            .subscribe([self](const Unit&) {
                if (self)
                    self->reloadIcons();
            }));
    m_subs.push_back(m_viewModel->iconCollection()->asyncJobErrors().subscribe([self](const Error& error) {
        if (self)
            AppPrompts::current().presentError(error, self->window());
    }));
    // Changes made while the grid was hidden were not delivered, so the content is read afresh.
    reloadIcons();
}

void PointShapesVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Destroying the subscriptions ends them, and the empty list is what lets the next showEvent
    // subscribe again.
    m_subs.clear();
}

void PointShapesVC::reloadIcons()
{
    const QList<IconSet> sets = m_viewModel->presentedIconSets();
    QList<PointShapeCollectionView::Section> sections;
    sections.reserve(sets.size());
    // Sections keep the order of the presented sets, so the section number of an index path means
    // the same set in the grid and in the model.
    for (qsizetype index = 0; index < sets.size(); ++index) {
        const IconSet& set = sets.at(index);
        sections.append({ set.id, set.title, m_viewModel->canEditIconSet(index), set.entries });
    }
    m_collectionView->setSections(std::move(sections));
    // The selection is taken from the model and applied after the sections are replaced, because
    // its paths refer to the new sections.
    const Selection selection = m_viewModel->selection();
    m_collectionView->setSelection(selection);
    if (!selection.isEmpty())
        m_collectionView->scrollToItems(selection);
    m_emptyLabel->setVisible(sets.isEmpty());
}

QList<PointIconID> PointShapesVC::selectedIconIDs() const
{
    QList<PointIconID> ids;
    // Paths the model has no icon for are skipped, so the result can be shorter than the
    // selection.
    for (const IndexPath& path : m_collectionView->selection()) {
        if (const std::optional<PointIcon> icon = m_viewModel->icon(path))
            ids.append(icon->id);
    }
    return ids;
}

void PointShapesVC::selectionDidChange(const Selection& justSelected)
{
    // In the picker, one newly selected icon is a pick: the delegate is told and the model's
    // selection stays untouched, even when no delegate is set. Several icons, or a path without an
    // icon, fall through to the normal mirroring.
    if (m_mode == Mode::shapePicking && justSelected.size() == 1) {
        if (const std::optional<PointIcon> icon = m_viewModel->icon(*justSelected.cbegin())) {
            if (pickingDelegate)
                pickingDelegate->pickShape(icon->id);
            return;
        }
    }
    m_viewModel->setSelection(m_collectionView->selection());
}

bool PointShapesVC::canDragItems(const QList<IndexPath>& paths) const
{
    if (m_mode == Mode::shapePicking)
        return false;
    // A single icon from a set that cannot be edited blocks the drag of the whole selection.
    return std::all_of(
        paths.cbegin(), paths.cend(), [this](const IndexPath& path) { return m_viewModel->canEditIconSet(path.section); });
}

std::unique_ptr<QMimeData> PointShapesVC::pasteboardItem(const QList<PointIcon>& icons) const
{
    // The loop stops at the first icon that exports. If the first of three has no shape and the
    // second has export data, the second is used and the third is not looked at.
    for (const PointIcon& icon : icons) {
        if (!icon.shape)
            continue;
        const std::optional<QByteArray> data = icon.shape->exportData();
        if (!data)
            continue;
        auto mime = std::make_unique<QMimeData>();
        mime->setData(CocoaPasteboard::formatForType(shapeEntryType), QByteArray());
        mime->setData(CocoaPasteboard::formatForType(icon.shape->utiForExport()), *data);
        return mime;
    }
    return nullptr;
}

void PointShapesVC::startDrag(const QList<IndexPath>& paths)
{
    QList<PointIcon> icons;
    for (const IndexPath& path : paths) {
        if (m_viewModel->canEditIconSet(path.section)) {
            if (const std::optional<PointIcon> icon = m_viewModel->icon(path))
                icons.append(*icon);
        }
    }
    std::unique_ptr<QMimeData> data = pasteboardItem(icons);
    // Data exists only if icons holds at least one entry, which is what makes the call to first()
    // below valid.
    if (!data)
        return;
    const QPointer<PointShapesVC> self(this);
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    if (const QPixmap pixmap = PointShapeItemVC::renderShape(
            icons.first(), PointShapeItemVC::tintColor(palette()), devicePixelRatioF());
        !pixmap.isNull())
        drag->setPixmap(pixmap);
    // This must be set before exec, which blocks while the drag runs: validateDrop and acceptDrop
    // are called during it and read these paths.
    m_originOfLocalDrag = paths;
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // The widget may be destroyed while exec runs its event loop, so the member is touched only if
    // the widget still exists.
    if (self)
        m_originOfLocalDrag.clear();
}

std::optional<std::pair<IndexPath, Qt::DropAction>> PointShapesVC::validateDrop(
    const QMimeData* data, const IndexPath& proposed) const
{
    if (m_mode == Mode::shapePicking)
        return std::nullopt;
    const std::optional<IndexPath> at = m_viewModel->dropIndexPath(proposed);
    if (!at)
        return std::nullopt;
    // The marker alone is not enough. Marked data that arrives while no drag of this grid is under
    // way is judged as an image below and copied.
    if (!m_originOfLocalDrag.isEmpty() && carriesIconGridMarker(data))
        return std::pair { *at, Qt::MoveAction };
    if (PasteboardIO::canReadImages(true, dropPasteboard(data), false))
        return std::pair { *at, Qt::CopyAction };
    return std::nullopt;
}

bool PointShapesVC::acceptDrop(const QMimeData* data, const IndexPath& at)
{
    // The conditions are tested again at the drop, since the model may have changed since
    // validateDrop; a running asynchronous edit job also refuses it.
    if (m_mode == Mode::shapePicking || !m_viewModel->canEditIconSet(at.section) || m_viewModel->anyAsyncEditJobs())
        return false;
    const std::optional<IndexPath> drop = m_viewModel->dropIndexPath(at);
    if (!drop)
        return false;
    // A move needs every source set to be editable; otherwise the drop is handled as a paste and
    // named "Add Icons".
    if (!m_originOfLocalDrag.isEmpty() && carriesIconGridMarker(data)
        && std::all_of(m_originOfLocalDrag.cbegin(), m_originOfLocalDrag.cend(),
            [this](const IndexPath& path) { return m_viewModel->canEditIconSet(path.section); })) {
        registerUndo(m_viewModel->moveIcons(m_originOfLocalDrag, *drop), moveActionName(m_originOfLocalDrag.size()));
        return true;
    }
    registerUndo(m_viewModel->pasteIcons(dropPasteboard(data), *drop), QStringLiteral("Add Icons"));
    return true;
}

QString PointShapesVC::moveActionName(qsizetype count)
{
    // A count of 1 gives "Move Icon", a count of 3 gives "Move 3 Icons".
    return count == 1 ? QStringLiteral("Move Icon") : QStringLiteral("Move %1 Icons").arg(count);
}

void PointShapesVC::renameIcon(const PointIcon& icon, const QString& title)
{
    // Surrounding spaces are dropped, so "  Star " becomes "Star"; a title of spaces only leaves
    // the icon as it was.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // The icon is looked up again by its id, because the copy passed in may be out of date. An
    // unchanged title ends here and so creates no undo step.
    const std::optional<PointIcon> found = m_viewModel->icon(icon.id);
    if (!found || found->title == trimmed)
        return;
    registerUndo(m_viewModel->renameIcon(found->id, trimmed), QStringLiteral("Rename Icon"));
}

void PointShapesVC::registerUndo(
    const IconCollectionViewModel::UndoToken& undo, const std::optional<QString>& actionName)
{
    // Without a token or a manager the edit itself stands, but no undo step is registered for it.
    if (!undo || !undoManager)
        return;
    // The undo manager is not owned here and may keep the closure longer than the widget lives.
    const QPointer<PointShapesVC> self(this);
    undoManager->registerUndo([self, undo] {
        if (self)
            self->applyUndo(undo);
    });
    if (actionName)
        undoManager->setActionName(*actionName);
}

void PointShapesVC::applyUndo(const std::shared_ptr<const IconCollection::Undo>& undo)
{
    // performUndo returns a token in its turn, and registering it makes the undo reversible. No
    // name is passed, so the name already given to the step stays.
    if (undo)
        registerUndo(m_viewModel->performUndo(undo), std::nullopt);
}

} // namespace vellumark
