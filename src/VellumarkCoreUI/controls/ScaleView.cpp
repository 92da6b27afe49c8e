/*
 * Draws a legend for a time scale and reports horizontal drags on it. setFields supplies the
 * values; exponent picks a power of ten of time units from them, and the bracket's length, the
 * repeats and the label all follow from that one number, so bar and text agree. The mouse handlers
 * keep only the x of the press and hand offsets to onDragChanged and onDragEnded; they do not
 * change the fields or the drawing themselves.
 */
#include <VellumarkCoreUI/controls/ScaleView.h>

#include <VellumarkCoreUI/controls/CaptionFont.h>
#include <VellumarkCoreUI/controls/ControlNumberFormats.h>

#include <ReZerere/localization/LocalizedStringPrototype.h>
#include <ReZerere/localization/PositionalFormat.h>
#include <ReZerere/localization/QvLocaleGetter.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vellumark {

namespace {

constexpr double barHeight = 3;
constexpr double labelLeadingPadding = 2;
// Room under the bar for the half of the bracket's stroke that hangs below it.
constexpr double labelGap = 2;

// The keys of the main string table, with their English texts.
QString unitFormatKey(TimeUnit unit, bool plural)
{
    switch (unit) {
    case TimeUnit::day:
        return plural ? QStringLiteral("%@ days") : QStringLiteral("%@ day");
    case TimeUnit::week:
        return plural ? QStringLiteral("%@ weeks") : QStringLiteral("%@ week");
    case TimeUnit::month:
        return plural ? QStringLiteral("%@ months") : QStringLiteral("%@ month");
    case TimeUnit::quarter:
        return plural ? QStringLiteral("%@ quarters") : QStringLiteral("%@ quarter");
    case TimeUnit::year:
        return plural ? QStringLiteral("%@ years") : QStringLiteral("%@ year");
    }
    // A unit not listed above shows the number alone.
    return QStringLiteral("%@");
}

QColor legendColor(const QPalette& palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ScaleView::ScaleView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Moves are only acted on between a press and its release.
    setMouseTracking(true);
}

void ScaleView::setFields(const Fields& fields)
{
    if (fields == m_fields)
        return;
    const bool widthChanged = fields.width != m_fields.width;
    m_fields = fields;
    // The size hint depends on the width and the font, so the other fields need only a repaint.
    if (widthChanged)
        updateGeometry();
    update();
}

double ScaleView::exponent(double width, double scalePoints, double zoom)
{
    // With a width of 85, 5 points a unit and a zoom of 1, 17 units fit: log10 is 1.23, so the
    // exponent is 1 and the bracket spans 50 points. At 100 points a unit the log is negative, the
    // exponent is held at 0 and the bracket, 100 points long, no longer fits.
    const double x = std::floor(std::log10(width / scalePoints / zoom));
    return std::isnan(x) || x < 0 ? 0 : x;
}

double ScaleView::bracketLength(double width, double scalePoints, double zoom)
{
    return zoom * scalePoints * std::pow(10.0, exponent(width, scalePoints, zoom));
}

QPainterPath ScaleView::bracketPath(const QRectF& bar, double length)
{
    QPainterPath path;
    path.moveTo(bar.left(), bar.top());
    path.lineTo(bar.left(), bar.bottom());
    if (length <= bar.width()) {
        path.lineTo(bar.left() + length, bar.bottom());
        path.lineTo(bar.left() + length, bar.top());
    } else {
        // The end of the length lies beyond the bar, so no closing tick is drawn. On a bar from 0
        // to 85 the line is solid to 75, then dashes run from 77 to 80 and from 82 to 85.
        path.lineTo(bar.right() - 10, bar.bottom());
        path.moveTo(bar.right() - 8, bar.bottom());
        path.lineTo(bar.right() - 5, bar.bottom());
        path.moveTo(bar.right() - 3, bar.bottom());
        path.lineTo(bar.right(), bar.bottom());
    }
    return path;
}

QPainterPath ScaleView::repeatsPath(const QRectF& bar, double length)
{
    QPainterPath path;
    // A length of zero or less would never carry p to the right end, and the loop would not stop.
    if (!std::isfinite(length) || !(length > 0))
        return path;
    // Starts at the bracket's end, whose tick bracketPath has already drawn. With a length of 20
    // on a bar from 0 to 85 the ticks stand at 40, 60 and 80, and the last stretch stops at 85.
    double p = bar.left() + length;
    while (p < bar.right()) {
        path.moveTo(p, bar.bottom());
        p += length;
        if (p < bar.right()) {
            path.lineTo(p, bar.bottom());
            path.lineTo(p, bar.top());
        } else {
            path.lineTo(bar.right(), bar.bottom());
        }
    }
    return path;
}

QString ScaleView::labelText(TimeUnit unit, const Locale& locale, double exponent)
{
    const double number = std::pow(10.0, exponent);
    const QString key = unitFormatKey(unit, number > 1);
    const QString numberText = compactSingleDigitText(number, locale);
    const QString format = localizedMainString(key);
    // The localized format is tried first; if it cannot be filled, the English key serves as the
    // format.
    if (auto text = formatWithArguments(format, { FormattableArgument(numberText) }, locale))
        return *text;
    return *formatWithArguments(key, { FormattableArgument(numberText) }, locale);
}

QString ScaleView::currentLabel() const
{
    return labelText(m_fields.timeUnit, QvLocaleGetter::shared().currentLocale(),
        exponent(m_fields.width, m_fields.scalePoints, m_fields.zoom));
}

QFont ScaleView::labelFont() const
{
    QFont caption = captionFont(font());
    caption.setWeight(QFont::Medium);
    return caption;
}

double ScaleView::contentHeight() const
{
    return barHeight + labelGap + QFontMetricsF(labelFont()).height();
}

QSize ScaleView::sizeHint() const
{
    return { int(std::ceil(m_fields.width)), int(std::ceil(contentHeight())) };
}

QRectF ScaleView::barRect() const
{
    // With a text height of 13 the content is 3 + 2 + 13 = 18 high, so a view 30 high puts the bar
    // at 6.
    const double top = (height() - contentHeight()) / 2;
    return { 0, top, m_fields.width, barHeight };
}

void ScaleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    const double length = bracketLength(m_fields.width, m_fields.scalePoints, m_fields.zoom);

    QPen bracketPen(
        legendColor(palette(), 0.6), m_fields.active ? 3 : 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    bracketPen.setMiterLimit(10);
    painter.strokePath(bracketPath(bar, length), bracketPen);

    QPen repeatPen(legendColor(palette(), 0.3), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    repeatPen.setMiterLimit(10);
    painter.strokePath(repeatsPath(bar, length), repeatPen);

    painter.setFont(labelFont());
    painter.setPen(legendColor(palette(), 0.6));
    const QRectF labelRect(labelLeadingPadding, bar.bottom() + labelGap, width() - labelLeadingPadding,
        QFontMetricsF(labelFont()).height());
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, currentLabel());
}

void ScaleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A set start marks a drag in progress, which the move and release handlers test.
    m_dragStartX = event->position().x();
    if (onDragChanged)
        onDragChanged(0);
}

void ScaleView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStartX)
        return QWidget::mouseMoveEvent(event);
    if (onDragChanged)
        onDragChanged(event->position().x() - *m_dragStartX);
}

void ScaleView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a left-button drag running.
    if (!m_dragStartX || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The offset is taken before the start is cleared, and the start is cleared before the
    // callback runs, so code called from there finds no drag in progress.
    const double offset = event->position().x() - *m_dragStartX;
    m_dragStartX.reset();
    if (onDragEnded)
        onDragEnded(offset);
}

} // namespace vellumark
