#pragma once

#include "VellumarkCore/layout/axis/CollapsedTimeIndexRow.h"
#include "VellumarkCore/layout/text/TextLine.h"

#include <ReZerere/localization/Locale.h>
#include <ReZerere/numbers/Ranges.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/timeindex/TimeIndexLabeler.h>

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace vellumark {

// The time axis of one layout: which calendar day lies at which x, at which
// scale, what part of the axis is visible, and the time index derived from
// that (rows, cells, gridlines, labels).
//
// The axis is linear in the finest unit of the active time-index style: with
// months as the finest unit every month has the same width and its days
// share it evenly. Outside the day-precise zone of the time bounds a date
// stands for January 1 of its year.
//
// The inputs change only through the setters, each of which records what
// changed; updateTimeLayout derives the index from them. The conversions are
// valid at any time; the index describes the last update. A value: print and
// export layouts work on copies (labelers are shared, being unchanging).
class TimeLayout {
public:
    // Inputs changed since the last update.
    struct UpdatedInputs {
        std::uint64_t rawValue = 0;

        static constexpr std::uint64_t timeContextChanged = 1;
        static constexpr std::uint64_t indexConfigChanged = 2;
        static constexpr std::uint64_t headerStyleChanged = 4;
        static constexpr std::uint64_t localeChanged = 8;
        static constexpr std::uint64_t zeroDateChanged = 16;
        static constexpr std::uint64_t timeScaleChanged = 32;
        static constexpr std::uint64_t timeIndexRangeChanged = 64;
        static constexpr std::uint64_t all = 127;

        constexpr bool contains(std::uint64_t bits) const { return (rawValue & bits) != 0; }
        constexpr void insert(std::uint64_t bits) { rawValue |= bits; }
        constexpr bool isEmpty() const { return rawValue == 0; }
        constexpr bool operator==(const UpdatedInputs&) const = default;
    };

    // One row of the index, in the order of the style's rows. y values are
    // relative to the bottom of the index, negative upward.
    struct Row {
        TimeIndexStyle::Row config;
        double top = 0;
        double capTop = 0;
        double baseline = 0;
        double bottom = 0;
        // Cells from one label to the next; 1 labels every cell.
        std::int64_t step = 1;
        bool allowsFullLabels = true;
        bool allowsGridline = true;

        bool operator==(const Row&) const = default;
    };

    // The first day of a cell and its normalized x (axis units from the zero date).
    struct XEntry {
        DateValue date;
        double normalizedX = 0;

        bool operator==(const XEntry&) const = default;
    };

    struct HorizontalBorder {
        TimeIndexHorizontalLineStyle which = TimeIndexHorizontalLineStyle::bottom;
        // The line's centre.
        double y = 0;

        bool operator==(const HorizontalBorder&) const = default;
    };

    struct PositionedGridline {
        DateValue date;
        // Where the line starts; it runs down from there.
        double topY = 0;
        GridlineStyle style;
        double normalizedX = 0;

        bool operator==(const PositionedGridline&) const = default;
    };

    struct PositionedLabel {
        // Index of the row in the style; 0 is the top row.
        std::int64_t rowNumber = 0;
        // The row's baseline.
        double y = 0;
        // First day of the labelled cell.
        DateValue date;
        QString text;
        TextLine textLine;
        TimeIndexStyle::RowTextStyle textStyle = TimeIndexStyle::RowTextStyle::regular;
        TimeIndexTextAlignment alignment = TimeIndexTextAlignment::leading;
        // From the cell's first day to the next labelled cell's first day.
        ClosedRange<double> normalizedXRange;

        bool operator==(const PositionedLabel&) const = default;
    };

    // Measured label lines are reused by text and text style.
    struct RichTextCacheKey {
        QString label;
        TimeIndexStyle::RowTextStyle fontStyle = TimeIndexStyle::RowTextStyle::regular;

        bool operator==(const RichTextCacheKey&) const = default;
    };

    // The width of one axis unit at which zoom() is 1.
    static constexpr double zoomUnitPoints = 50.0;
    static constexpr double maximumTimeScalePoints = 1024.0;

    // A new axis: the built-in month style at 50 points per month, showing
    // 0..<100, every input marked as changed.
    TimeLayout(const TimeContext& timeContext, const DocumentStyle::TimelineHeaderStyle& headerStyle,
        const Locale& locale);

    // Inputs.
    const TimeIndexStyle& config() const { return m_config; }
    double timeScalePoints() const { return m_timeScalePoints; }
    const ClosedRange<double>& validTimeScalePointRange() const { return m_validTimeScalePointRange; }
    const Locale& locale() const { return m_locale; }
    const TimeContext& timeContext() const { return m_timeContext; }
    const DocumentStyle::TimelineHeaderStyle& timelineHeaderStyle() const { return m_timelineHeaderStyle; }
    DateValue zeroDate() const { return m_zeroDate; }
    const HalfOpenRange<double>& timeIndexRange() const { return m_timeIndexRange; }
    bool preventTighteningOfLabeling() const { return m_preventTighteningOfLabeling; }
    UpdatedInputs updatedInputs() const { return m_updatedInputs; }
    const HalfOpenRange<double>& absoluteXRange() const { return m_absoluteXRange; }
    // The finest unit of the style.
    TimeUnit axisUnit() const { return m_config.finestUnit(); }

    // Results of the last update.
    const DateValueFormatter& datelineDVF() const { return m_datelineDVF; }
    const DateValueFormatter& standaloneDVF() const { return m_standaloneDVF; }
    const QList<PositionedLabel>& labels() const { return m_labels; }
    const QList<QList<PositionedGridline>>& gridlines() const { return m_gridlines; }
    double fitHeight() const { return m_fitHeight; }
    const QList<CollapsedTimeIndexRow>& collapsedHeadingRows() const { return m_collapsedHeadingRows; }
    const QList<HorizontalBorder>& horizontalBorders() const { return m_horizontalBorders; }
    const QList<Row>& rows() const { return m_rows; }
    const QList<std::shared_ptr<const TimeIndexLabeler>>& labelers() const { return m_labelers; }
    const QList<QList<XEntry>>& xgrid() const { return m_xgrid; }
    const Font& regularFont() const { return m_regularFont; }
    const Font& boldFont() const { return m_boldFont; }
    const Font& smallFont() const { return m_smallFont; }
    const Font& smallBoldFont() const { return m_smallBoldFont; }
    // The font of a row's text style.
    const Font& font(TimeIndexStyle::RowTextStyle style) const;
    double xgap() const { return m_xgap; }

    // Conversions. Dates before or after the timeline map to its ends.
    double xForDate(DateValue date) const;
    // The trailing edge of the day, or of the year outside the day-precise zone.
    double xForEndOfDate(DateValue date) const;
    // The start of the unit (of the year outside the day-precise zone) at x;
    // for endOfSpan inside a unit, the start of the next one.
    DateValue dateForX(double x, TimeUnit unit, DateValueRole role) const;

    // Inputs from outside. Each records its change only when the value differs.
    void setIndexConfig(const TimeIndexStyle& style, bool preserveScale);
    void setTimeContext(const TimeContext& timeContext);
    void setLocale(const Locale& locale);
    void setTimelineHeaderStyle(const DocumentStyle::TimelineHeaderStyle& headerStyle);

    double clampedTimeScalePoints(double points) const;
    void setTimeScalePoints(double points);
    // The scale in units of 50 points per axis unit.
    double zoom() const { return m_timeScalePoints / zoomUnitPoints; }
    void setZoom(double zoom);
    // The zoom that setZoom(zoom) would give.
    double clampedZoom(double zoom) const;

    // The smallest width of an axis unit at which the style's labels can be
    // placed: with compact, at least one row at its coarsest step; without,
    // every labelled row at step 1.
    double minimumTimeScalePoints(bool compact) const;
    // The widest label the labeler may produce in the visible range, in the
    // font, plus xgap; xgap without a labeler.
    double maximumLabelWidth(const TimeIndexLabeler* labeler, bool compact, const Font& font) const;

    // Zooms by the factor, moving to a finer or coarser style among the
    // candidates (when allowed) so that an axis unit stays 10 to 100 points wide.
    void fitDateRange(double scaleFactor, bool allowIndexChange, const QList<TimeIndexStyle>& candidates);

    // Printing: multiplies the scale by the factor; when an axis unit would
    // fall below 10 points, moves to coarser units (to the first candidate
    // whose finest unit is the new one) until it no longer does or the unit
    // is a year.
    void rescaleTimeScale(double factor, const QList<TimeIndexStyle>& styles);

    void updateAbsoluteXRange();
    // Clamped into the timeline; moves of at most one point on both ends are ignored.
    void setTimeIndexRange(double lower, double upper);
    // Exactly the x of the two dates; nothing when from is not before to.
    void setTimeIndexRange(DateValue from, DateValue to);

    void preventLabelTightening() { m_preventTighteningOfLabeling = true; }
    // For image and PDF export, which set the value they need.
    void setPreventTighteningOfLabeling(bool prevent) { m_preventTighteningOfLabeling = prevent; }

    // Derives the index from the changed inputs and clears them. The change
    // level: 0 nothing changed, 1 only the visible range, locale or header
    // style, 2 the scale, 3 the style, context or zero date.
    int updateTimeLayout();
    // The labels of every labelled row's visible cells.
    void updateLabels();
    // Logs the labels.
    void logIndexLayout() const;

private:
    void updateZeroDate();
    // From the style's compact minimum up to the maximum; the scale clamped into it.
    void updateValidTimeScalePointRange();
    void updateFormatters();
    void updateFonts();
    void updateLabelers(UpdatedInputs inputs);
    void updateXGrid(UpdatedInputs inputs, double lo, double hi);
    void updateRowGeometry();
    void updateGridlines();

    TimeIndexStyle m_config;
    double m_timeScalePoints = zoomUnitPoints;
    ClosedRange<double> m_validTimeScalePointRange { 0.5, maximumTimeScalePoints };
    Locale m_locale;
    TimeContext m_timeContext;
    DocumentStyle::TimelineHeaderStyle m_timelineHeaderStyle;
    DateValue m_zeroDate { 2000, 1, 1 };
    HalfOpenRange<double> m_timeIndexRange { 0, 100 };
    bool m_preventTighteningOfLabeling = false;
    UpdatedInputs m_updatedInputs { UpdatedInputs::all };
    HalfOpenRange<double> m_absoluteXRange { 0, 0 };
    DateValueFormatter m_datelineDVF;
    DateValueFormatter m_standaloneDVF;
    QList<PositionedLabel> m_labels;
    QList<QList<PositionedGridline>> m_gridlines;
    double m_fitHeight = 10.0;
    QList<CollapsedTimeIndexRow> m_collapsedHeadingRows;
    QList<HorizontalBorder> m_horizontalBorders;
    QList<Row> m_rows;
    QList<std::shared_ptr<const TimeIndexLabeler>> m_labelers;
    QList<QList<XEntry>> m_xgrid;
    Font m_regularFont;
    Font m_boldFont;
    Font m_smallFont;
    Font m_smallBoldFont;
    double m_xgap = 8.0;
};

// Feeds the label, then the style's stored text.
size_t qHash(const TimeLayout::RichTextCacheKey& key, size_t seed = 0);

} // namespace vellumark
