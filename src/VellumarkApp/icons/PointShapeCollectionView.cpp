/*
 * Lays out, paints and handles input for a scrolling grid of icons in sections, without a widget
 * for each item. relayout() derives the item size and section tops, and painting, hit testing and
 * drop placement all compute their rectangles from those. Geometry is in content coordinates, with
 * the scroll offset added to mouse positions and subtracted when painting. User input changes the
 * selection through changeSelection(), which calls the owner back, while drags, drops and title
 * edits go to the owner through optional functions. The mode decides between single picking with
 * pinned headers and multiple selection with editing and dragging.
 */
#include "VellumarkApp/icons/PointShapeCollectionView.h"

#include <ReZerereImages/LoadedImage.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// Sections compare first and items only within one section, so (0, 9) comes before (1, 0).
bool iconIndexPathLess(const IndexPath& a, const IndexPath& b)
{
    return a.section != b.section ? a.section < b.section : a.item < b.item;
}

} // namespace

PointShapeCollectionView::PointShapeCollectionView(PointShapesMode mode, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("iconGrid"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(16);
    // Drop events arrive at the viewport, so it is the viewport that must accept them.
    if (mode == PointShapesMode::libraryManagement)
        viewport()->setAcceptDrops(true);
    // The title editor sits at a fixed place in the viewport and would not follow its icon, so
    // scrolling ends the edit and keeps its text.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_editor)
            finishEditing(true);
    });
    // Sets the item size before anything can ask for columnCount(), which divides by it.
    relayout();
}

void PointShapeCollectionView::setSections(QList<Section> sections)
{
    // The edited path belongs to the old sections, so the text is dropped rather than applied to
    // whichever icon now has that path.
    if (m_editor)
        finishEditing(false);
    m_sections = std::move(sections);
    // Anchor and pressed item are paths into the old sections too. The selection is kept as it
    // stands, and setting a fitting one is left to the caller.
    m_anchor.reset();
    m_pressed.reset();
    relayout();
    viewport()->update();
}

// A path outside the sections gives no icon, so callers can test a path by asking for it.
std::optional<PointIcon> PointShapeCollectionView::icon(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= m_sections.size())
        return std::nullopt;
    const QList<PointIcon>& icons = m_sections.at(path.section).icons;
    if (path.item < 0 || path.item >= icons.size())
        return std::nullopt;
    return icons.at(path.item);
}

// Sets the selection without calling back, unlike changeSelection(), so an owner can apply its own
// state without getting it returned as a user's choice.
void PointShapeCollectionView::setSelection(const Selection& selection)
{
    m_selection = selection;
    viewport()->update();
}

void PointShapeCollectionView::changeSelection(const Selection& selection)
{
    const Selection before = m_selection;
    // Stored before the callbacks run, so a handler that reads the selection sees the new one.
    m_selection = selection;
    viewport()->update();
    // Only the differences are reported: going from a, b to b, c deselects a and selects c.
    // subtract() alters the set it is called on, hence the copies.
    const Selection deselected = Selection(before).subtract(selection);
    const Selection selected = Selection(selection).subtract(before);
    if (!deselected.isEmpty() && didDeselectItems)
        didDeselectItems(deselected);
    if (!selected.isEmpty() && didSelectItems)
        didSelectItems(selected);
}

void PointShapeCollectionView::scrollToItems(const Selection& items)
{
    if (items.isEmpty())
        return;
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (const IndexPath& path : items) {
        const QRectF rect = itemRect(path);
        if (rect.isEmpty())
            continue;
        // The header and inset above the items count as part of what must be seen, otherwise a
        // pinned header would cover the first row.
        top = std::min(top, rect.top() - (m_headerHeight + sectionInset));
        bottom = std::max(bottom, rect.bottom() + sectionInset);
    }
    // Still in their starting order if no path had a rectangle, and then there is nothing to show.
    if (top > bottom)
        return;
    const QRectF visible = visibleRect();
    QScrollBar* bar = verticalScrollBar();
    // The smallest movement that shows them.
    if (top < visible.top())
        bar->setValue(int(std::floor(top)));
    else if (bottom > visible.bottom())
        bar->setValue(int(std::ceil(std::max(top, bottom - visible.height()))));
}

int PointShapeCollectionView::columnCount() const
{
    const double available = viewport()->width() - 2 * sectionInset;
    // n items need n widths but only n - 1 gaps, so one gap is added to both sides of the
    // division. With items 60 wide, gaps of 10 and 340 available, 350 / 70 gives 5 columns, which
    // fill 5 * 60 + 4 * 10 = 340. The minimum of 1 keeps a narrow view from causing a division by
    // zero elsewhere.
    return std::max(1, int(std::floor((available + interItemSpacing) / (m_itemSize.width() + interItemSpacing))));
}

double PointShapeCollectionView::sectionItemsTop(qsizetype section) const
{
    return sectionTop(section) + m_headerHeight + sectionInset;
}

// Sections adjoin without a gap, so one ends where the next begins, and the last ends with the
// content.
double PointShapeCollectionView::sectionBottom(qsizetype section) const
{
    return section + 1 < m_sectionTops.size() ? m_sectionTops.at(section + 1) : m_contentHeight;
}

// Gives content coordinates. With 4 columns, item 6 is in row 1, column 2. The item is not checked
// against the section's length, so a path past the end still gets a rectangle and callers that
// care must check it themselves.
QRectF PointShapeCollectionView::itemRect(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= m_sections.size() || path.item < 0)
        return {};
    const int columns = columnCount();
    const qsizetype row = path.item / columns;
    const qsizetype column = path.item % columns;
    return QRectF(sectionInset + double(column) * (m_itemSize.width() + interItemSpacing),
        sectionItemsTop(path.section) + double(row) * (m_itemSize.height() + lineSpacing), m_itemSize.width(),
        m_itemSize.height());
}

QRectF PointShapeCollectionView::visibleRect() const
{
    return QRectF(QPointF(offset()), QSizeF(viewport()->size()));
}

QPoint PointShapeCollectionView::offset() const
{
    return QPoint(0, verticalScrollBar()->value());
}

std::optional<IndexPath> PointShapeCollectionView::indexPathAt(const QPoint& viewportPos) const
{
    const QPointF point = QPointF(viewportPos + offset());
    for (qsizetype section = 0; section < m_sections.size(); ++section) {
        if (point.y() < sectionTop(section) || point.y() >= sectionBottom(section))
            continue;
        // A pinned header covers the icons scrolled beneath it, so a point there must not hit
        // them.
        if (m_mode == PointShapesMode::shapePicking && viewportPos.y() < m_headerHeight)
            return std::nullopt; // on the pinned header
        const int columns = columnCount();
        const double y = point.y() - sectionItemsTop(section);
        const double x = point.x() - sectionInset;
        // Conversion to int rounds toward zero, so a point slightly left of the first column would
        // otherwise count as column 0.
        if (x < 0 || y < 0)
            return std::nullopt;
        const int column = int(x / (m_itemSize.width() + interItemSpacing));
        const int row = int(y / (m_itemSize.height() + lineSpacing));
        // Beyond the last column the number would run on into the next row: row 0, column 4 of 4
        // columns would be item 4.
        if (column >= columns)
            return std::nullopt;
        const IndexPath path { section, qsizetype(row) * columns + column };
        // The final test against the rectangle rejects points in the gaps between items, since the
        // divisions count each gap as part of the item before it.
        if (path.item >= m_sections.at(section).icons.size() || !itemRect(path).contains(point))
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

// Gives an insertion place rather than an item, so the item number may equal the section's count,
// which means appending.
std::optional<IndexPath> PointShapeCollectionView::proposedDropIndexPath(const QPoint& viewportPos) const
{
    if (m_sections.isEmpty())
        return std::nullopt;
    const QPointF point = QPointF(viewportPos + offset());
    // A point below all the content belongs to the last section.
    qsizetype section = m_sections.size() - 1;
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        if (point.y() < sectionBottom(s)) {
            section = s;
            break;
        }
    }
    const qsizetype count = m_sections.at(section).icons.size();
    const int columns = columnCount();
    const double y = point.y() - sectionItemsTop(section);
    // On the header or the inset above the first row, the place is the section's start.
    if (y < 0)
        return IndexPath { section, 0 };
    const qsizetype row = qsizetype(y / (m_itemSize.height() + lineSpacing));
    const double x = std::max(0.0, point.x() - sectionInset);
    const double pitch = m_itemSize.width() + interItemSpacing;
    // Adding a half rounds to the nearest gap: with a pitch of 70, x = 30 gives column 0 and x =
    // 40 gives column 1. The column may equal the column count, which is the same place as the
    // start of the next row.
    const qsizetype column = std::min<qsizetype>(columns, qsizetype(std::floor(x / pitch + 0.5)));
    // A place in the empty part of the last row is pulled back to the end: with 6 icons in 4
    // columns, row 1, column 3 makes 7 and becomes 6.
    return IndexPath { section, std::clamp<qsizetype>(row * columns + column, 0, count) };
}

QSize PointShapeCollectionView::minimumContentSize(int columns, int rows) const
{
    return QSize(int(m_itemSize.width() * columns + interItemSpacing * (columns - 1) + 2 * sectionInset),
        int(m_itemSize.height() * rows + lineSpacing * (rows - 1) + 2 * sectionInset));
}

void PointShapeCollectionView::relayout()
{
    // The item size has to come first, because columnCount() below is computed from it.
    m_itemSize = PointShapeItemVC::itemSize(m_mode, font());
    m_headerHeight = m_mode == PointShapesMode::shapePicking ? PointShapeSectionHeaderView::height(font()) : 0;
    const int columns = columnCount();
    m_sectionTops.clear();
    m_sectionTops.reserve(m_sections.size());
    double y = 0;
    for (const Section& section : m_sections) {
        m_sectionTops.append(y);
        // Division rounded up: 10 icons in 4 columns give (10 + 3) / 4 = 3 rows.
        const qsizetype rows = (section.icons.size() + columns - 1) / columns;
        y += m_headerHeight + 2 * sectionInset;
        // An empty section keeps its header and insets, so it still takes up room, but it must not
        // count the -1 gaps that zero rows would give.
        if (rows > 0)
            y += double(rows) * m_itemSize.height() + double(rows - 1) * lineSpacing;
    }
    m_contentHeight = y;
    updateScrollBars();
}

void PointShapeCollectionView::updateScrollBars()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // If everything fits, the range is 0 to 0, and the scroll bar, shown as needed, disappears.
    bar->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
}

// Shapes are rendered when first needed and kept by the shape's name, so icons with the same shape
// name share one pixmap. An icon without a shape gets an empty one.
const QPixmap& PointShapeCollectionView::shapePixmap(const PointIcon& icon)
{
    static const QPixmap none;
    if (!icon.shape)
        return none;
    const QString key = icon.shape->id().name;
    auto found = m_shapes.constFind(key);
    if (found == m_shapes.cend())
        found = m_shapes.insert(key,
            PointShapeItemVC::renderShape(icon, PointShapeItemVC::tintColor(palette()), devicePixelRatioF()));
    return *found;
}

// The title editor is a descendant of the grid, so the selection keeps its focused colour while a
// title is edited.
bool PointShapeCollectionView::gridFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus)) && isActiveWindow();
}

void PointShapeCollectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRectF visible = visibleRect();
    // From here on, drawing uses content coordinates, the same as itemRect().
    painter.translate(-QPointF(offset()));
    const bool focused = gridFocused();
    const int columns = columnCount();
    const double pitch = m_itemSize.height() + lineSpacing;
    for (qsizetype section = 0; section < m_sections.size(); ++section) {
        if (sectionBottom(section) <= visible.top() || sectionTop(section) >= visible.bottom())
            continue;
        const QList<PointIcon>& icons = m_sections.at(section).icons;
        const double itemsTop = sectionItemsTop(section);
        // Only rows that touch the visible part are painted. With a pitch of 80 and the view 200
        // below the first item, painting starts at row 2. The maximum covers a section that begins
        // inside the view, where the quotient is negative.
        const qsizetype firstRow = std::max<qsizetype>(0, qsizetype((visible.top() - itemsTop) / pitch));
        const qsizetype lastRow = qsizetype((visible.bottom() - itemsTop) / pitch);
        for (qsizetype row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < columns; ++column) {
                const IndexPath path { section, row * columns + column };
                // The last row may be partly filled, and the computed last row may lie past the
                // section's end.
                if (path.item >= icons.size())
                    break;
                const PointIcon& icon = icons.at(path.item);
                const bool editing = m_editing && *m_editing == path;
                PointShapeItemVC::paintItem(painter, m_mode, itemRect(path), shapePixmap(icon), icon.title,
                    PointShapeItemVC::highlightColor(palette(), m_selection.contains(path), focused),
                    palette(), font(), editing);
            }
        }
    }
    if (m_dropIndicator) {
        const IndexPath& at = *m_dropIndicator;
        const qsizetype count = at.section < m_sections.size() ? m_sections.at(at.section).icons.size() : 0;
        QRectF anchor;
        double x = sectionInset;
        // The bar goes in the middle of the gap before the item, or just left of an item that
        // begins a row. At the end of a section it goes right of the last item, so with 8 icons in
        // 4 columns, place 8 is drawn beside item 7 and not in an empty third row.
        if (at.item < count && (at.item % columns) != 0) {
            anchor = itemRect(at);
            x = anchor.left() - interItemSpacing / 2;
        } else if (at.item < count) {
            anchor = itemRect(at);
            x = anchor.left() - 1;
        } else if (count > 0) {
            anchor = itemRect({ at.section, count - 1 });
            x = anchor.right() + interItemSpacing / 2;
        } else {
            anchor = QRectF(sectionInset, sectionItemsTop(at.section), 0, m_itemSize.height());
        }
        InterItemGapView::paint(painter,
            QRectF(x - InterItemGapView::width / 2, anchor.top(), InterItemGapView::width, anchor.height()),
            palette());
    }
    // Headers are painted last, so that they cover the icons scrolled beneath them.
    if (m_headerHeight > 0) {
        // Each header stays at the top while its section scrolls under it.
        for (qsizetype section = 0; section < m_sections.size(); ++section) {
            const double top = sectionTop(section);
            const double bottom = sectionBottom(section);
            if (bottom <= visible.top() || top >= visible.bottom())
                continue;
            // Take a header 20 high and a section from 100 to 300. With the view's top at 50 the
            // header is at 100, its own place; at 150 it is pinned at 150; at 290 it stops at 280,
            // pushed out by the next section.
            const double y = std::max(top, std::min(visible.top(), bottom - m_headerHeight));
            PointShapeSectionHeaderView::paint(painter, QRectF(0, y, visible.width(), m_headerHeight), m_mode,
                m_sections.at(section).title, palette(), font());
        }
    }
}

void PointShapeCollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The editor was placed for the old column layout, so the edit is completed before the icons
    // move.
    if (m_editor)
        finishEditing(true);
    relayout();
}

void PointShapeCollectionView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange) {
        // The cached shapes were tinted from the old palette and have to be rendered again, and
        // the font determines the item and header sizes.
        m_shapes.clear();
        relayout();
    }
    // The highlight colour depends on whether the window is active.
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();
}

void PointShapeCollectionView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const std::optional<IndexPath> path = indexPathAt(event->position().toPoint());
    m_pressed = path;
    m_pressPos = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!path) {
        // Pressing on empty space clears the selection, but with Control or Shift held it stays,
        // so a near miss does not lose a selection being built up.
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            changeSelection({});
        return;
    }
    // Picking allows one icon at a time: a press replaces the choice, and Control on the chosen
    // icon clears it.
    if (m_mode == PointShapesMode::shapePicking) {
        if (modifiers & Qt::ControlModifier && m_selection.contains(*path))
            changeSelection({});
        else if (!m_selection.contains(*path))
            changeSelection({ *path });
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        Selection next = m_selection;
        if (next.contains(*path))
            next.remove(*path);
        else
            next.insert(*path);
        // The anchor moves even when the item was just deselected, so the next Shift press counts
        // from here.
        m_anchor = path;
        changeSelection(next);
    } else if (modifiers & Qt::ShiftModifier && m_anchor) {
        // A run in index-path order, within and across sections.
        IndexPath from = *m_anchor;
        IndexPath to = *path;
        if (iconIndexPathLess(to, from))
            std::swap(from, to);
        // The run replaces the old selection, and the anchor stays put, so another Shift press
        // measures from the same end. From anchor (0, 3) to (1, 1), with 5 icons in section 0, it
        // takes (0, 3), (0, 4), (1, 0) and (1, 1).
        Selection next;
        for (qsizetype section = from.section; section <= to.section && section < m_sections.size(); ++section) {
            const qsizetype first = section == from.section ? from.item : 0;
            const qsizetype last = section == to.section ? to.item : m_sections.at(section).icons.size() - 1;
            for (qsizetype item = first; item <= last; ++item)
                next.insert({ section, item });
        }
        changeSelection(next);
    } else if (!m_selection.contains(*path)) {
        m_anchor = path;
        changeSelection({ *path });
    }
}

void PointShapeCollectionView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_mode != PointShapesMode::libraryManagement)
        return;
    // Small movements during a click don't start a drag.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    QList<IndexPath> dragged(m_selection.cbegin(), m_selection.cend());
    std::sort(dragged.begin(), dragged.end(), iconIndexPathLess);
    // Forgotten before the drag begins, so that further moves don't start another one and the
    // release does not reduce the selection to one item.
    m_pressed.reset();
    if (dragged.isEmpty() || !canDragItems || !canDragItems(dragged) || !performDrag)
        return;
    performDrag(dragged);
}

void PointShapeCollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    // A plain click on one of several selected items selects it alone.
    if (m_pressed && m_mode == PointShapesMode::libraryManagement
        && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && m_selection.size() > 1
        && m_selection.contains(*m_pressed)) {
        m_anchor = m_pressed;
        changeSelection({ *m_pressed });
    }
    m_pressed.reset();
}

void PointShapeCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_mode != PointShapesMode::libraryManagement || event->button() != Qt::LeftButton)
        return;
    if (const std::optional<IndexPath> path = indexPathAt(event->position().toPoint()))
        startEditingTitle(*path);
}

void PointShapeCollectionView::startEditingTitle(const IndexPath& path)
{
    // icon() must be tested before the section is read, because it is what establishes that the
    // path is in range.
    if (m_mode != PointShapesMode::libraryManagement || !icon(path) || !m_sections.at(path.section).editable)
        return;
    if (m_editor)
        finishEditing(true);
    // Scrolls before the editor exists: its position depends on the scroll offset, and a change of
    // the scroll bar's value would end an edit in progress.
    scrollToItems({ path });
    m_editing = path;
    auto* editor = new QLineEdit(viewport());
    editor->setObjectName(QStringLiteral("iconTitleEditor"));
    editor->setText(icon(path)->title);
    const QRectF title = PointShapeItemVC::titleRect(itemRect(path), font()).translated(-QPointF(offset()));
    editor->setGeometry(title.toAlignedRect());
    editor->installEventFilter(this);
    // Return and loss of focus both keep the text; Escape is caught in eventFilter() and discards
    // it.
    connect(editor, &QLineEdit::editingFinished, this, [this] { finishEditing(true); });
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    viewport()->update();
}

bool PointShapeCollectionView::isEditingTitle() const
{
    return m_editor != nullptr;
}

QLineEdit* PointShapeCollectionView::titleEditor() const
{
    return m_editor;
}

void PointShapeCollectionView::endTitleEditing()
{
    if (m_editor)
        finishEditing(true);
}

void PointShapeCollectionView::finishEditing(bool commit)
{
    QPointer<QLineEdit> editor = m_editor;
    const std::optional<IndexPath> path = m_editing;
    // Both members are cleared before anything else happens, so that a nested call finds no edit
    // in progress and the title is reported once.
    m_editor = nullptr;
    m_editing.reset();
    if (!editor)
        return;
    const QString text = editor->text();
    // Read before hiding, which takes the focus away. If the user has already moved to another
    // control, the focus is not pulled back.
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(this);
    // Disconnected before hiding, because the loss of focus would send editingFinished again.
    editor->disconnect(this);
    editor->hide();
    // This may be running inside one of the editor's own signals or events, so it can't be deleted
    // on the spot.
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    viewport()->update();
    // Called last, when the edit is fully closed, so the handler may replace the sections. It is
    // also called for unchanged text and gets the text as typed.
    if (commit && path && didEditTitle)
        didEditTitle(*path, text);
}

bool PointShapeCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            finishEditing(false);
            // The key is used up here, so Escape ends the edit without also reaching the editor or
            // its parents.
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void PointShapeCollectionView::moveSelection(int key)
{
    if (m_sections.isEmpty())
        return;
    QList<IndexPath> selected(m_selection.cbegin(), m_selection.cend());
    std::sort(selected.begin(), selected.end(), iconIndexPathLess);
    // With nothing selected, the start is just before the first icon, so the right arrow lands on
    // item 0.
    IndexPath at = selected.isEmpty() ? IndexPath { 0, -1 } : (m_anchor ? *m_anchor : selected.first());
    const int step = (key == Qt::Key_Up || key == Qt::Key_Down) ? columnCount() : 1;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    qsizetype section = at.section;
    qsizetype item = at.item + (forward ? step : -step);
    // Carries a position that falls outside its section over to the neighbouring one and passes
    // empty sections. With 10 icons in 4 columns, Down from item 7 gives 11 and goes to item 0 of
    // the next section; Up from item 1 gives -3 and goes to the last item of the previous one.
    while (section >= 0 && section < m_sections.size()) {
        const qsizetype count = m_sections.at(section).icons.size();
        if (item >= 0 && item < count)
            break;
        if (forward && item >= count) {
            ++section;
            item = 0;
        } else if (!forward && item < 0) {
            --section;
            item = section >= 0 ? m_sections.at(section).icons.size() - 1 : 0;
        } else {
            break;
        }
    }
    // Past either end of the grid, the selection stays where it was.
    if (section < 0 || section >= m_sections.size() || item < 0
        || item >= m_sections.at(section).icons.size())
        return;
    const IndexPath next { section, item };
    m_anchor = next;
    changeSelection({ next });
    scrollToItems({ next });
}

void PointShapeCollectionView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveSelection(event->key());
        return;
    default:
        // Delete and the rest go on to the owner.
        event->ignore();
    }
}

void PointShapeCollectionView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    if (m_mode != PointShapesMode::libraryManagement || !m_selection.isEmpty() || m_editor)
        return;
    // Focus without a selection selects the first visible icon.
    const QRectF visible = visibleRect();
    for (qsizetype section = 0; section < m_sections.size(); ++section) {
        for (qsizetype item = 0; item < m_sections.at(section).icons.size(); ++item) {
            const QRectF rect = itemRect({ section, item });
            // Icons come in order from top to bottom, so once one lies below the view, no later
            // one can be visible.
            if (rect.top() >= visible.bottom())
                return;
            if (rect.intersects(visible)) {
                m_anchor = IndexPath { section, item };
                changeSelection({ { section, item } });
                return;
            }
        }
    }
}

void PointShapeCollectionView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void PointShapeCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!showContextMenu)
        return;
    const std::optional<IndexPath> path = indexPathAt(event->pos());
    // Opening the menu on an unselected icon selects it alone, while a selected icon keeps the
    // whole selection for the menu. On empty space the selection stays and the path is empty.
    if (path && !m_selection.contains(*path)) {
        m_anchor = path;
        changeSelection({ *path });
    }
    showContextMenu(event->globalPos(), path);
}

// Asks the owner about the place under the pointer. The answer may name a different place and must
// be an action the drag source offers. The indicator doubles as the result, which dropEvent()
// reads back.
void PointShapeCollectionView::updateDrop(QDropEvent* event)
{
    std::optional<std::pair<IndexPath, Qt::DropAction>> answer;
    if (const std::optional<IndexPath> proposed = proposedDropIndexPath(event->position().toPoint());
        proposed && validateDrop)
        answer = validateDrop(event->mimeData(), *proposed);
    if (!answer || !(event->possibleActions() & answer->second)) {
        m_dropIndicator.reset();
        event->ignore();
    } else {
        m_dropIndicator = answer->first;
        event->setDropAction(answer->second);
        event->accept();
    }
    viewport()->update();
}

void PointShapeCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    updateDrop(event);
    // Keep getting moves even where the drop is refused for now.
    if (validateDrop)
        event->accept();
}

void PointShapeCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    updateDrop(event);
}

void PointShapeCollectionView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropIndicator.reset();
    viewport()->update();
}

void PointShapeCollectionView::dropEvent(QDropEvent* event)
{
    // Checks again at the point of release, and copies the place before clearing the indicator, so
    // the bar is gone whatever acceptDrop answers.
    updateDrop(event);
    const std::optional<IndexPath> at = m_dropIndicator;
    m_dropIndicator.reset();
    viewport()->update();
    if (at && event->isAccepted() && acceptDrop && acceptDrop(event->mimeData(), *at))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool PointShapeCollectionView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_mode == PointShapesMode::shapePicking) {
        auto* help = static_cast<QHelpEvent*>(event);
        // indexPathAt() returns only paths to existing icons, so the icon can be read without
        // another test.
        if (const std::optional<IndexPath> path = indexPathAt(help->pos()))
            QToolTip::showText(help->globalPos(), icon(*path)->title, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace vellumark
