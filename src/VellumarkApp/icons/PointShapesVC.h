#pragma once

#include "VellumarkApp/icons/PointShapeCollectionView.h"

#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMimeData;

namespace vellumark {

class UndoManager;

// Told which icon the user picked in an icon grid.
class PointShapePickingDelegate {
public:
    virtual ~PointShapePickingDelegate() = default;
    virtual void pickShape(const PointIconID& id) = 0;
};

// The icon grid of the library window and of the icon picker: the view
// model's presented sets as sections, rebuilt after every change of the
// model (one reload per turn of the event loop), the selection mirrored
// into the model. In the library the user's own icons are renamed in place,
// reordered by dragging, added by dropping images, and every edit is undone
// through the window's undo manager; in the picker a click picks an icon.
class PointShapesVC final : public QWidget {
    Q_OBJECT
public:
    using Mode = PointShapesMode;
    using Selection = IconCollectionViewModel::Selection;
    static inline const QString shapeEntryType = QStringLiteral("app.vellumark.pointIcon");
    static inline const QString emptyText = QStringLiteral("No Matching Icons");

    PointShapesVC(Mode mode, std::shared_ptr<IconCollectionViewModel> viewModel, QWidget* parent = nullptr);
    ~PointShapesVC() override;

    Mode mode() const { return m_mode; }
    const std::shared_ptr<IconCollectionViewModel>& viewModel() const { return m_viewModel; }
    PointShapeCollectionView* collectionView() const { return m_collectionView; }
    QLabel* emptyLabel() const { return m_emptyLabel; }

    PointShapePickingDelegate* pickingDelegate = nullptr;
    // Where the edits are registered; none in the picker.
    UndoManager* undoManager = nullptr;

    // The viewport is never smaller than 4 × 12 items in the library, 7 × 7 in the picker.
    QSize minimumContentSize() const;
    void reloadIcons();
    QList<PointIconID> selectedIconIDs() const;

    // Drags and drops.
    bool canDragItems(const QList<IndexPath>& paths) const;
    // The dragged data of icons: the grid's marker and the first icon's
    // export data; none when no icon has export data.
    std::unique_ptr<QMimeData> pasteboardItem(const QList<PointIcon>& icons) const;
    std::optional<std::pair<IndexPath, Qt::DropAction>> validateDrop(
        const QMimeData* data, const IndexPath& proposed) const;
    bool acceptDrop(const QMimeData* data, const IndexPath& at);
    const QList<IndexPath>& originOfLocalDrag() const { return m_originOfLocalDrag; }
    void setOriginOfLocalDrag(QList<IndexPath> paths) { m_originOfLocalDrag = std::move(paths); }

    void renameIcon(const PointIcon& icon, const QString& title);
    void applyUndo(const std::shared_ptr<const IconCollection::Undo>& undo);
    // Registers the undo of an edit under the name (none: keep the group's).
    void registerUndo(const IconCollectionViewModel::UndoToken& undo, const std::optional<QString>& actionName);

    static QString moveActionName(qsizetype count);

Q_SIGNALS:
    // Rename and Delete of an item's context menu.
    void deleteRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void selectionDidChange(const Selection& justSelected);
    void startDrag(const QList<IndexPath>& paths);

    Mode m_mode;
    std::shared_ptr<IconCollectionViewModel> m_viewModel;
    PointShapeCollectionView* m_collectionView;
    QLabel* m_emptyLabel;
    QList<IndexPath> m_originOfLocalDrag;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
