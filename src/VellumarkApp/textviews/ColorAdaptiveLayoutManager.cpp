/*
 * Paints a text view's lines once for each background region under them, clipped to that region,
 * so that one line can change colour where the background does. drawText maps the union of the
 * line rectangles into bgview's coordinates, asks bgmapper for the regions there and maps each
 * region back to the viewport as a clip. The caret's colour goes through the same mapping. Nothing
 * is cached: each call reads the document, the selection and the scroll position afresh.
 */
#include "VellumarkApp/textviews/ColorAdaptiveLayoutManager.h"

#include "VellumarkApp/textviews/QvNSTextView.h"

#include <VellumarkCore/syntax/TagLexer.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// Text and caret use the same bias, so under automatic colours both switch between black and white
// at the same background colour.
constexpr double adaptedTextBias = -0.22;

// QWidget::mapTo needs its target to be an ancestor of the source. Other pairs, such as siblings,
// go by way of global coordinates.
QPointF mapPoint(const QWidget* from, const QWidget* to, QPointF point)
{
    if (to->isAncestorOf(from))
        return from->mapTo(to, point);
    return to->mapFromGlobal(from->mapToGlobal(point));
}

// The inverse of mapPoint: the point is again in the coordinates of "from", but here "from" is the
// possible ancestor, so the test is turned round and mapFrom is used.
QPointF mapPointBack(const QWidget* from, const QWidget* to, QPointF point)
{
    if (from->isAncestorOf(to))
        return to->mapFrom(from, point);
    return to->mapFromGlobal(from->mapToGlobal(point));
}

// Negative, since scrolling down moves the content up: with the vertical bar at 30, a line at y
// 100 in the document is drawn at y 70 in the viewport.
QPointF scrollOffset(const QvNSTextView& view)
{
    return { -double(view.horizontalScrollBar()->value()), -double(view.verticalScrollBar()->value()) };
}

} // namespace

Rect ColorAdaptiveLayoutManager::toBackground(const QvNSTextView& view, const QRectF& rect) const
{
    const QWidget* viewport = view.viewport();
    const QPointF topLeft = mapPoint(viewport, bgview, rect.topLeft());
    QRectF widgetRect(topLeft, rect.size());
    // A CocoaView's bounds can differ from its widget coordinates, so the inverse of
    // boundsToWidget is applied last. Another kind of widget keeps plain widget coordinates.
    if (const auto* cocoa = qobject_cast<const CocoaView*>(bgview.data()))
        widgetRect = cocoa->boundsToWidget().inverted().mapRect(widgetRect);
    return Rect::from(widgetRect);
}

// Undoes the steps of toBackground in the opposite order: bounds to widget first, then widget to
// viewport.
QRectF ColorAdaptiveLayoutManager::fromBackground(const QvNSTextView& view, const Rect& rect) const
{
    QRectF widgetRect = rect.toQRectF();
    if (const auto* cocoa = qobject_cast<const CocoaView*>(bgview.data()))
        widgetRect = cocoa->boundsToWidget().mapRect(widgetRect);
    const QPointF topLeft = mapPointBack(bgview, view.viewport(), widgetRect.topLeft());
    return { topLeft, widgetRect.size() };
}

bool ColorAdaptiveLayoutManager::drawText(
    QPainter& painter, const QvNSTextView& view, const QRect& exposed) const
{
    if (!adapts())
        return false;
    QTextDocument* document = view.document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QPointF offset = scrollOffset(view);

    // The rectangle the lines cover, in the viewport.
    QRectF covered;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        // Line rectangles are relative to their block, so the block's place in the document and
        // the scroll offset are added to bring them into the viewport.
        const QPointF at = layout->blockBoundingRect(block).topLeft() + offset;
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QRectF line = lines->lineAt(i).naturalTextRect().translated(at);
            // Lines without width are left out, so a document of blank lines leaves "covered" null
            // and no text is drawn.
            if (line.width() > 0)
                covered = covered.isNull() ? line : covered.united(line);
        }
    }

    if (!covered.isNull()) {
        const Rect background = toBackground(view, covered);
        const QList<BackgroundMap::Region> regions = bgmapper(background).regionsIntersecting(background);
        const TextRange selection = view.selectedRange();
        for (const BackgroundMap::Region& region : regions) {
            const QRectF clip = fromBackground(view, region.rect()).intersected(QRectF(exposed));
            if (clip.isEmpty())
                continue;
            QColor color = colorChoice.isAuto()
                ? contrastingBlackOrWhite(region.color, adaptedTextBias).toQColor()
                : colorChoice.cgColor().toQColor();
            color.setAlphaF(1.0);
            QColor faint = color;
            faint.setAlphaF(view.tagAlpha);
            painter.save();
            painter.setClipRect(clip);
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                QTextLayout* lines = block.layout();
                if (!lines)
                    continue;
                // QTextBlock::length counts the block separator: a block holding "abc" has length
                // 4, of which 3 characters are text.
                const int length = block.length() - 1;
                QList<QTextLayout::FormatRange> overrides;
                QTextLayout::FormatRange whole;
                whole.start = 0;
                whole.length = length;
                whole.format.setForeground(color);
                overrides.append(whole);
                for (const IdentifiedTag& tag : TagLexer::identifyTags(block.text())) {
                    QTextLayout::FormatRange range;
                    range.start = int(tag.range.start);
                    range.length = int(tag.range.end - tag.range.start);
                    range.format.setForeground(faint);
                    overrides.append(range);
                }
                // The selection is cut to this block and made relative to it. For a block at 10
                // with 5 characters and a selection from 12 to 40, "from" is 12 and "to" is 15,
                // which gives start 2 and length 3.
                const qsizetype from = std::max<qsizetype>(selection.start, block.position());
                const qsizetype to = std::min<qsizetype>(selection.end, block.position() + length);
                if (from < to) {
                    QTextLayout::FormatRange selected;
                    selected.start = int(from - block.position());
                    selected.length = int(to - from);
                    selected.format.setBackground(view.palette().color(QPalette::Highlight));
                    selected.format.setForeground(view.palette().color(QPalette::HighlightedText));
                    // Appended last, so that the selection's colours are painted over the ranges
                    // before it.
                    overrides.append(selected);
                }
                lines->draw(&painter, layout->blockBoundingRect(block).topLeft() + offset, overrides, clip);
            }
            painter.restore();
        }
    } else if (document->isEmpty() && view.placeholderString()) {
        // The view skips its own painting once drawText returns true, so the placeholder has to be
        // drawn here. The point given to the painter lies on the baseline, hence the ascent added
        // to the margin.
        painter.save();
        painter.setFont(QApplication::font());
        painter.setPen(view.palette().color(QPalette::PlaceholderText));
        const double margin = document->documentMargin();
        painter.drawText(QPointF(margin + 0.5, margin + 0.5 + QFontMetricsF(QApplication::font()).ascent()),
            *view.placeholderString());
        painter.restore();
    }

    // The caret is drawn here for the same reason, one pixel wide. A selection, a read-only view
    // or a view without the focus shows none.
    if (view.hasFocus() && !view.isReadOnly() && view.selectedRange().isEmpty()) {
        const QRectF caret = view.cursorRect();
        painter.fillRect(QRectF(caret.x(), caret.y(), 1, caret.height()), insertionPointColor(view, caret));
    }
    return true;
}

// Contrasts with the one region that holds the caret's centre. When drawing does not adapt, or no
// region holds the centre, the palette's window text colour serves.
QColor ColorAdaptiveLayoutManager::insertionPointColor(const QvNSTextView& view, const QRectF& caret) const
{
    const QColor control = QApplication::palette().color(QPalette::WindowText);
    if (!adapts())
        return control;
    const Rect background = toBackground(view, caret);
    const BackgroundMap map = bgmapper(background);
    const QPointF centre = background.toQRectF().center();
    for (const BackgroundMap::Region& region : map.coloredRegions(false)) {
        if (region.rect().toQRectF().contains(centre))
            return contrastingBlackOrWhite(region.color, adaptedTextBias).toQColor();
    }
    return control;
}

double ColorAdaptiveLayoutManager::defaultBaselineOffsetForFont(const Font& font) const
{
    // A font's point size is layout points.
    QFont qfont = font.toQFont();
    // One pixel per point, rounded: 12.6 points become 13 pixels, and a positive size gives at
    // least 1. A size of zero or less keeps what toQFont chose.
    if (font.pointSize > 0)
        qfont.setPixelSize(std::max(1, int(std::lround(font.pointSize))));
    return QFontMetricsF(qfont).ascent();
}

} // namespace vellumark
