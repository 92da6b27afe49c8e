#pragma once

#include "VellumarkApp/icons/PointShapeItemVC.h"

#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QLineEdit;
class QMimeData;

namespace vellumark {

// The icon grid's view: sections of icons laid out row by row (6 points of
// inset, 2 between items and lines), optional headers that stay pinned
// while their section scrolls, single or multiple selection, in-place
// titles, local drags and drops with a gap indicator. Only the visible
// cells are drawn; rendered icons are kept by picture. What the gestures
// mean is decided by the owner through the hooks.
class PointShapeCollectionView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Selection = QSet<IndexPath>;
    struct Section {
        QString id;
        QString title;
        bool editable = false;
        QList<PointIcon> icons;
    };
    static constexpr double sectionInset = 6;
    static constexpr double lineSpacing = 2;
    static constexpr double interItemSpacing = 2;

    explicit PointShapeCollectionView(PointShapesMode mode, QWidget* parent = nullptr);

    PointShapesMode mode() const { return m_mode; }
    void setSections(QList<Section> sections);
    const QList<Section>& sections() const { return m_sections; }
    std::optional<PointIcon> icon(const IndexPath& path) const;

    Selection selection() const { return m_selection; }
    // Without telling the hooks.
    void setSelection(const Selection& selection);
    void scrollToItems(const Selection& items);

    QSize itemSize() const { return m_itemSize; }
    int headerHeight() const { return m_headerHeight; }
    int columnCount() const;
    // In content coordinates (the viewport's plus the scroll offset).
    QRectF itemRect(const IndexPath& path) const;
    QRectF visibleRect() const;
    std::optional<IndexPath> indexPathAt(const QPoint& viewportPos) const;
    // The gap nearest to the point: before the item at the answered path.
    std::optional<IndexPath> proposedDropIndexPath(const QPoint& viewportPos) const;
    // The smallest viewport that shows the given grid of items.
    QSize minimumContentSize(int columns, int rows) const;

    void startEditingTitle(const IndexPath& path);
    void endTitleEditing();
    bool isEditingTitle() const;
    QLineEdit* titleEditor() const;
    std::optional<IndexPath> dropIndicator() const { return m_dropIndicator; }

    // Hooks of the owner.
    std::function<void(const Selection& justSelected)> didSelectItems;
    std::function<void(const Selection& justDeselected)> didDeselectItems;
    std::function<void(const IndexPath&, const QString& text)> didEditTitle;
    std::function<bool(const QList<IndexPath>&)> canDragItems;
    // Runs the drag of the given items; answers when it has ended.
    std::function<void(const QList<IndexPath>&)> performDrag;
    // The redirected drop position and the operation, or none to refuse.
    std::function<std::optional<std::pair<IndexPath, Qt::DropAction>>(const QMimeData*, const IndexPath&)>
        validateDrop;
    std::function<bool(const QMimeData*, const IndexPath&)> acceptDrop;
    std::function<void(const QPoint& globalPos, const std::optional<IndexPath>&)> showContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout();
    void updateScrollBars();
    // The top of each section's band (its header, then its items).
    double sectionTop(qsizetype section) const { return m_sectionTops.at(section); }
    double sectionItemsTop(qsizetype section) const;
    double sectionBottom(qsizetype section) const;
    QPoint offset() const;
    const QPixmap& shapePixmap(const PointIcon& icon);
    void changeSelection(const Selection& selection);
    void moveSelection(int key);
    bool gridFocused() const;
    void updateDrop(QDropEvent* event);
    void finishEditing(bool commit);

    PointShapesMode m_mode;
    QList<Section> m_sections;
    QList<double> m_sectionTops;
    double m_contentHeight = 0;
    QSize m_itemSize;
    int m_headerHeight = 0;
    Selection m_selection;
    std::optional<IndexPath> m_anchor;
    std::optional<IndexPath> m_pressed;
    QPoint m_pressPos;
    std::optional<IndexPath> m_dropIndicator;
    QHash<QString, QPixmap> m_shapes;
    QPointer<QLineEdit> m_editor;
    std::optional<IndexPath> m_editing;
};

} // namespace vellumark
