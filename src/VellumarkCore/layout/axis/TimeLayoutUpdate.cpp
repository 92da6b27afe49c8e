/*
 * Brings the time index up to date after a change of its inputs: from style, scale and visible
 * range it derives fonts, labelers, cell starts, row heights, gridlines and labels. One method
 * runs these steps in a fixed order, and each reads members written by those before it. Lists such
 * as labelers, grid and gridlines are parallel to the rows, so a row with nothing to show still
 * takes its place. Horizontal positions are stored divided by the time scale, while y runs upwards
 * from 0 into negative values. Steps, labelers, cell positions and measured lines of the previous
 * update are reused where they still apply.
 */
#include "VellumarkCore/layout/axis/TimeLayout.h"

#include "VellumarkCore/layout/axis/FontVariants.h"
#include "VellumarkCore/layout/text/TypesetLine.h"

#include <VellumarkCore/time/AlignedDateSequence.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <QFontMetricsF>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumark {

namespace {

using Inputs = TimeLayout::UpdatedInputs;

// Label widths over cell widths: finite whenever the scale is positive; the
// clamp keeps the conversion defined should it ever not be.
std::int64_t roundedUpQuotient(double width, double cellWidth)
{
    // Rounds up, because a label that needs part of a further cell needs all of it: 45 points over
    // cells of 20 is 2.25 and gives 3.
    const double q = std::ceil(width / cellWidth);
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // ends up at the limit instead of reaching the integer conversion.
    if (!(q < double(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    return std::int64_t(q);
}

bool drawsNoLines(const GridlineStyle& style)
{
    return style.stringValue() == QLatin1String("none");
}

} // namespace

// Returns how far the change reaches: 0 when nothing was pending, 3 and 2 for the changes tested
// at the end, and 1 for the rest. The pending inputs are cleared only after all steps have run.
int TimeLayout::updateTimeLayout()
{
    const UpdatedInputs inputs = m_updatedInputs;
    if (inputs.isEmpty())
        return 0;

    updateFormatters();

    QList<Row> rows;
    rows.reserve(m_config.rows.size());
    for (qsizetype i = 0; i < m_config.rows.size(); ++i) {
        Row row { .config = m_config.rows[i] };
        // The step survives only for a row whose configuration is unchanged at the same index;
        // updateLabelers reads it as the old step when labels must not get denser.
        if (i < m_rows.size() && m_rows[i].config == row.config)
            row.step = m_rows[i].step;
        rows.append(row);
    }
    m_rows = rows;

    // The order matters: labelers are chosen by widths in the row fonts, the grid needs their
    // steps, the row geometry needs to know which rows kept a labeler, gridlines start at the row
    // tops, and labels need both the baselines and the cells.
    updateFonts();
    updateLabelers(inputs);
    updateXGrid(inputs, m_timeIndexRange.lowerBound, m_timeIndexRange.upperBound);
    updateRowGeometry();
    updateGridlines();
    updateLabels();

    m_updatedInputs = {};
    // The first test that matches decides, so a change that passes both this one and the next
    // answers 3.
    if (inputs.contains(Inputs::timeContextChanged | Inputs::indexConfigChanged | Inputs::zeroDateChanged))
        return 3;
    if (inputs.contains(Inputs::timeScaleChanged))
        return 2;
    return 1;
}

void TimeLayout::updateFormatters()
{
    const DateValueFormatSpec& standalone = m_standaloneDVF.spec();
    if (standalone.locale != m_locale || !(m_standaloneDVF.timeContext() == m_timeContext)) {
        m_standaloneDVF = DateValueFormatter(
            DateValueFormatSpec(
                m_locale, DateValueFormatSpec::Components::yearMonthDay(), false, true, true, true),
            m_timeContext);
    }
    const DateValueFormatSpec dateline(
        m_locale, DateValueFormatSpec::Components::yearMonthDay(), false, true, false, true);
    if (!(dateline == m_datelineDVF.spec()))
        m_datelineDVF = DateValueFormatter(dateline, m_timeContext);
}

void TimeLayout::updateFonts()
{
    const Font& primary = m_timelineHeaderStyle.primaryLabelFont;
    // The other three fonts derive from the primary one, so comparing it alone is enough to tell
    // whether any has to be remade.
    if (m_regularFont == primary)
        return;
    // Lines measured in the old font must not be reused.
    m_labels.clear();
    m_regularFont = primary;
    m_boldFont = withBoldTrait(primary);
    // The small fonts are three quarters of the primary size: 12 points become 9.
    m_smallFont = resized(primary, primary.pointSize * 0.75);
    m_smallBoldFont = addingBoldTraitByName(primary, primary.pointSize * 0.75);
}

// Decides for each row whether it is labelled, with full or short texts, at which step, and
// whether it may draw gridlines. Labelers are kept by row index and reused while their style
// matches.
void TimeLayout::updateLabelers(UpdatedInputs inputs)
{
    if (inputs.contains(Inputs::timeContextChanged | Inputs::localeChanged))
        m_labelers.clear();
    else if (m_labelers.size() > m_rows.size())
        m_labelers.resize(m_rows.size());

    const TimeUnit unit = axisUnit();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const auto& format = row.config.labeling;

        std::shared_ptr<const TimeIndexLabeler> labeler;
        if (format) {
            if (i < m_labelers.size() && m_labelers[i] && m_labelers[i]->style() == *format)
                labeler = m_labelers[i];
            else
                labeler = makeTimeIndexLabeler(*format, m_timeContext, m_locale);
        }

        // Taken before the reset below, which would otherwise lose the step of the previous
        // update.
        const std::int64_t oldStep = row.step;
        row.step = 1;
        row.allowsFullLabels = true;
        row.allowsGridline = true;

        // The mean width of one unit of the row.
        const DateValue later = m_timeContext.add(200, row.config.unit, m_zeroDate);
        // Averaging over 200 units evens out their unequal lengths: 200 months are about 6087
        // days, so at 2 points a day a month counts as roughly 61 points.
        const double w
            = m_timeScalePoints * m_timeContext.fractionalUnitsBetween(unit, m_zeroDate, later) / 200.0;

        if (!labeler) {
            if (w <= m_xgap)
                row.allowsGridline = false;
        } else {
            // Labels must fit the narrowest cell, not the mean one: at a
            // step chosen for the mean, February's label would run into
            // March's.
            const std::int64_t fewest = minimumCount(unit, row.config.unit);
            // With a fewest count of 28 days and 2 points a day this is 56 points rather than the
            // mean of about 61. Without a positive count the mean has to serve.
            const double narrowest = fewest > 0 ? std::min(w, m_timeScalePoints * double(fewest)) : w;
            const Font& rowFont = font(row.config.textStyle);
            // Full texts are tried first and short ones only when those need more than one cell.
            // With cells of 56 points, a full width of 70 gives 2, then a short width of 30 gives
            // 1, so every unit is labelled with its short text.
            std::int64_t n = roundedUpQuotient(maximumLabelWidth(labeler.get(), false, rowFont), narrowest);
            if (n >= 2) {
                row.allowsFullLabels = false;
                n = roundedUpQuotient(maximumLabelWidth(labeler.get(), true, rowFont), narrowest);
                row.step = n < 2 ? 1 : n;
            }
            // A row that was thinned to 5 stays at least at 5 even if 2 would now fit.
            if (m_preventTighteningOfLabeling)
                row.step = std::max(row.step, oldStep);
            if (row.step > 1) {
                // The computed step is only a lower limit from the widths; the labeler turns it
                // into one that suits its labels, or has none to offer.
                if (const auto step = labeler->reasonableStep(row.step)) {
                    row.step = *step;
                } else {
                    // Labels cannot be thinned far enough: none rather than overlapping ones.
                    labeler.reset();
                    // The empty slot left by the reset makes the next update create a labeler
                    // again, so the labels can return once the cells are wide enough.
                    if (w < m_xgap)
                        row.allowsGridline = false;
                }
            }
        }

        // When the list is too short its size equals i, as every earlier row has filled its slot,
        // so appending keeps index and row together.
        if (i < m_labelers.size())
            m_labelers[i] = labeler;
        else
            m_labelers.append(labeler);
    }
}

void TimeLayout::updateXGrid(UpdatedInputs inputs, double lo, double hi)
{
    // Normalized x of dates outlive scrolling and zooming. A new context
    // may move the day-precise zone, so it drops them with the style and
    // the zero date.
    QHash<DateValue, double> known;
    if (!inputs.contains(Inputs::indexConfigChanged | Inputs::zeroDateChanged | Inputs::timeContextChanged)) {
        for (const QList<XEntry>& cells : std::as_const(m_xgrid)) {
            for (const XEntry& entry : cells)
                known.insert(entry.date, entry.normalizedX);
        }
    }

    const double hiN = hi / m_timeScalePoints;
    const TimeBounds& bounds = m_timeContext.bounds;
    QList<QList<XEntry>> xgrid;
    xgrid.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        QList<XEntry> cells;
        const bool labelled = i < m_labelers.size() && m_labelers[i];
        // The empty list holds the row's place, since gridlines and labels look cells up by row
        // index.
        if (!labelled && (!row.allowsGridline || drawsNoLines(row.config.gridStyle))) {
            xgrid.append(cells);
            continue;
        }

        const TimeUnit unit = row.config.unit;
        const DateValue d0 = dateForX(lo, unit, DateValueRole::startOfSpan);
        // Rows finer than a year have cells only inside the day-precise zone.
        const YearRange years = unit == TimeUnit::year ? bounds.yearRange : bounds.preciseYearRange();
        const DateValue first = std::max(d0, DateValue(std::int32_t(years.lower)));
        const DateValue end(std::int32_t(years.upper));

        // The walk covers the visible range only, from the cell holding its
        // left edge to the first cell start beyond its right edge.
        TimeContext::AlignedDateSequence dates(unit, row.step, first, m_timeContext);
        while (const auto date = dates.next()) {
            const auto cached = known.constFind(*date);
            const double x = cached != known.cend() ? *cached : xForDate(*date) / m_timeScalePoints;
            cells.append({ *date, x });
            // At least two cells are taken so that the first has a right end. With a right edge at
            // 10 and starts at 0, 7 and 14, the 14 is still added and closes the last visible
            // cell.
            if (cells.size() > 1 && (x > hiN || *date >= end))
                break;
        }
        xgrid.append(cells);
    }
    m_xgrid = xgrid;
}

// Stacks the rows from the last, which sits next to the body at y 0, up to the first. The cursor
// is the top of what has been placed so far and only moves towards negative y.
void TimeLayout::updateRowGeometry()
{
    const GridlineStyle& borderStyle = m_timelineHeaderStyle.horizontalBorderStyle;
    const double t = drawsNoLines(borderStyle) ? 0.5 : borderStyle.lineWidth();
    const auto& borders = m_timelineHeaderStyle.horizontalBorders;

    QList<CollapsedTimeIndexRow> collapsed;
    QList<HorizontalBorder> lines;
    double cursor = 0;
    if (borders.contains(TimeIndexHorizontalLineStyle::bottom) && !m_rows.isEmpty()) {
        // A border line is placed by its centre: with a thickness of 1 it lies at -0.5 and the
        // next row starts at -1.
        lines.append({ TimeIndexHorizontalLineStyle::bottom, -0.5 * t });
        cursor = -t;
    }

    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        Row& row = m_rows[i];
        const bool labelled = i < m_labelers.size() && m_labelers[i];
        if (!labelled) {
            // A row without labels has no height; its gridlines start at the cursor, level with
            // the top of what lies below.
            row.top = row.capTop = row.baseline = row.bottom = cursor;
            if (!row.config.labeling)
                continue;
            // Runs of rows that lost their labels share one strip.
            if (!collapsed.isEmpty() && collapsed.last().topY() == cursor) {
                collapsed.last().inPlaceOf.append(row.config);
            } else {
                collapsed.append({ .bottomY = cursor, .height = 2.0, .inPlaceOf = { row.config } });
                cursor -= 2.0;
            }
            continue;
        }

        const QFontMetricsF metrics(font(row.config.textStyle).toQFont(), TypesetLine::measuringDevice());
        const double a = metrics.ascent();
        const double d = -metrics.descent();
        const double c = metrics.capHeight();
        // The same padding goes above the capitals and below the baseline, so it must hold the
        // larger of ascender overshoot and descent. With ascent 10, descent 3 and cap height 7 the
        // candidates are 4, 3, 3 and 3.65, giving 4 and a row height of 15.
        const double p = std::max({ 4.0, a - c, -d, ((a - d) * 1.1 - c) * 0.5 });
        row.bottom = cursor;
        row.baseline = row.bottom - p;
        row.capTop = row.baseline - c;
        row.top = row.capTop - p;
        cursor = row.top;
        // The first row gets no middle line above it, as that place belongs to the top border.
        if (i != 0 && borders.contains(TimeIndexHorizontalLineStyle::middle)) {
            lines.append({ TimeIndexHorizontalLineStyle::middle, cursor - 0.5 * t });
            cursor -= t;
        }
    }

    if (borders.contains(TimeIndexHorizontalLineStyle::top) && !m_rows.isEmpty()) {
        lines.append({ TimeIndexHorizontalLineStyle::top, cursor - 0.5 * t });
        cursor -= t;
    }

    m_fitHeight = -cursor;
    m_collapsedHeadingRows = collapsed;
    m_horizontalBorders = lines;
}

void TimeLayout::updateGridlines()
{
    QList<QList<PositionedGridline>> gridlines;
    // Normalized x of the lines of the rows above: a line is drawn once,
    // from the top of the highest row that has it.
    QSet<double> above;
    const qsizetype count = std::min(m_rows.size(), m_xgrid.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Row& row = m_rows[i];
        QList<PositionedGridline> lines;
        if (!drawsNoLines(row.config.gridStyle) && row.allowsGridline) {
            for (const XEntry& entry : std::as_const(m_xgrid[i])) {
                if (!above.contains(entry.normalizedX))
                    lines.append({ entry.date, row.top, row.config.gridStyle, entry.normalizedX });
            }
        }
        // Added only after the whole row is gathered, and only for lines it really draws. A date
        // shared with a higher row that draws no lines is therefore still drawn by this one.
        for (const PositionedGridline& line : std::as_const(lines))
            above.insert(line.normalizedX);
        gridlines.append(lines);
    }
    m_gridlines = gridlines;
}

} // namespace vellumark
