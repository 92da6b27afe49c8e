/*
 * Turns a gridline style, a kind with a whole-number width in quarter units, into stored text and
 * back, into a readable title, and into pen settings. The text leaves out the width when it is 2,
 * and reading fills it in again. configureStroke() changes the painter's pen and returns false,
 * with the pen untouched, when there is no line to draw.
 */
#include <VellumarkCore/styles/GridlineStyle.h>
#include <ReZerere/text/CLocaleNumber.h>

#include <Roza/render/SVGPainterSemantics.h>

#include <QLocale>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace vellumark {

namespace {

QString kindText(GridlineStyle::Kind kind)
{
    switch (kind) {
    case GridlineStyle::Kind::none:
        return QStringLiteral("none");
    case GridlineStyle::Kind::solid:
        return QStringLiteral("solid");
    case GridlineStyle::Kind::dotted:
        return QStringLiteral("dotted");
    case GridlineStyle::Kind::dashed:
        return QStringLiteral("dashed");
    }
    return {};
}

// An optional sign and decimal digits only, within the signed 64-bit range.
std::optional<std::int64_t> readInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    if (text.front() == u'+' || text.front() == u'-')
        start = 1;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong does not take a leading "+".
    const QStringView digits = text.front() == u'+' ? text.mid(1) : text;
    const qlonglong value = digits.toLongLong(&ok, 10);
    // Only digits are left by now, so what fails here is a number outside the 64-bit range.
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

} // namespace

QString GridlineStyle::stringValue() const
{
    if (kind == Kind::none)
        return QStringLiteral("none");
    // This must agree with the width fromStringValue() gives a bare name: solid at 2 is written
    // "solid", at 6 "solid#6".
    if (width == 2)
        return kindText(kind);
    return kindText(kind) + u'#' + QString::number(width);
}

std::optional<GridlineStyle> GridlineStyle::fromStringValue(const QString& text)
{
    if (text == u"none")
        return none();
    for (const Kind kind : { Kind::solid, Kind::dotted, Kind::dashed }) {
        const QString bare = kindText(kind);
        if (text == bare)
            return GridlineStyle { kind, 2 };
        const QString prefix = bare + u'#';
        if (text.size() > prefix.size() && text.startsWith(prefix)) {
            // "dashed#3" gives a dashed line of width 3 and "solid#0" gives none. After a
            // malformed number the loop goes on, but no other kind matches, so the result is
            // nothing.
            if (const auto width = readInteger(QStringView(text).mid(prefix.size())))
                return *width == 0 ? none() : GridlineStyle { kind, *width };
        }
    }
    return std::nullopt;
}

double GridlineStyle::lineWidth() const
{
    // Width 2 gives 0.5 and width 6 gives 1.5.
    return kind == Kind::none ? 0 : double(width) * 0.25;
}

QString GridlineStyle::title() const
{
    switch (kind) {
    case Kind::none:
        return QStringLiteral("None");
    case Kind::solid:
        return shortestDecimalText(lineWidth()) + QStringLiteral(" Solid");
    case Kind::dotted:
        return shortestDecimalText(lineWidth()) + QStringLiteral(" Dotted");
    case Kind::dashed:
        return shortestDecimalText(lineWidth()) + QStringLiteral(" Dashed");
    }
    return {};
}

bool GridlineStyle::configureStroke(QPainter& painter, const Color& color, double dashPhase) const
{
    if (kind == Kind::none)
        return false;
    QPen pen = painter.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setColor(color.toQColor());
    pen.setWidthF(lineWidth());
    if (kind != Kind::solid) {
        const QList<double> lengths = kind == Kind::dotted ? QList<double> { 2, 2 } : QList<double> { 6, 3 };
        const double total = kind == Kind::dotted ? 4 : 9;
        // Whole periods do not alter the pattern, so remainder() reduces the phase to at most half
        // a period either side of zero: with dashes of 6 and 3, phase 10 becomes 1 and phase 7
        // becomes -2. The line width is passed along because QPen measures dashes in pen widths.
        const QtDashPattern dashes = qtDashPattern(lengths, std::remainder(dashPhase, total), lineWidth());
        // With an empty pattern the pen keeps the solid style set above.
        if (!dashes.pattern.isEmpty()) {
            pen.setDashPattern(dashes.pattern);
            pen.setDashOffset(dashes.offset);
        }
    }
    painter.setPen(pen);
    return true;
}

const QList<GridlineStyle>& UserPickable<GridlineStyle>::allChoices()
{
    // None comes first, then six widths for each of three kinds, 19 choices in all, with line
    // widths from 0.25 to 2.
    static const QList<GridlineStyle> choices = [] {
        QList<GridlineStyle> result { GridlineStyle::none() };
        for (const auto kind :
            { GridlineStyle::Kind::solid, GridlineStyle::Kind::dotted, GridlineStyle::Kind::dashed }) {
            for (const std::int64_t width : { 1, 2, 3, 4, 6, 8 })
                result.append(GridlineStyle { kind, width });
        }
        return result;
    }();
    return choices;
}

} // namespace vellumark
