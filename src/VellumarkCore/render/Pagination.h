#pragma once

#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>

#include <Platform/geometry/Rect.h>
#include <ReZerere/numbers/Ranges.h>

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

class Layout;

// One printed page: where it lies in the grid of pages (page coordinates,
// y downward) and which part of the body, the left panel and the time index
// band it shows (content, left panel and time index coordinates). Each frame
// is its bounds scaled by the pagination's scale.
struct TimelinePage {
    int col = 0;
    int row = 0;
    Rect frame;
    Rect bodyFrame;
    Rect leftPanelFrame;
    Rect timeIndexFrame;
    Rect bodyBounds;
    // Null when the page shows no left panel.
    Rect leftPanelBounds = Rect::null();
    Rect timeIndexBounds;

    bool operator==(const TimelinePage&) const = default;
};

// A laid-out document split into printed pages. Page breaks between rows
// move up so that no track and no across-the-top section header is cut;
// breaks between columns are not adjusted. A value; computing it draws
// nothing and keeps nothing.
struct Pagination {
    // Where a header region (left panel, time index band) is shown.
    enum class HeaderPresentation {
        // The left panel on the first columns as far as it reaches, the time
        // index on the first row.
        edgePagesOnly,
        allPages,
    };
    static QString rawValue(HeaderPresentation presentation);
    static std::optional<HeaderPresentation> headerPresentation(const QString& rawValue);

    // The whole grid of pages; null without pages.
    Rect frame = Rect::null();
    // Row by row, each row column by column.
    QList<TimelinePage> pages;
    int rows = 0;
    int cols = 0;

    bool operator==(const Pagination&) const = default;

    // The scale (never above 1) at which the document fits the pages asked
    // for; counts below 1 are ignored. With autofittingTimeIndex and both
    // counts, a width that does not fit shrinks the layout's time scale
    // (coarsening its index) rather than the drawing: the layout must be the
    // printing's own copy.
    static double computeScale(std::optional<int> pagesWide, std::optional<int> pagesTall,
        bool autofittingTimeIndex, Layout& printLayout,
        const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout, double pageWidth,
        double pageHeight, HeaderPresentation leftPanelPresentation, HeaderPresentation timeIndexPresentation,
        bool writeDebugLogs);

    // The pages at the scale for pages of the printable size.
    static Pagination paginate(const Layout& layout,
        const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout, double scale, double pageWidth,
        double pageHeight, HeaderPresentation leftPanelPresentation, HeaderPresentation timeIndexPresentation,
        bool writeDebugLogs);

    // The body height of a row starting at rowTop: the proposal, or less so
    // that the break does not cut an across-the-top section header (with
    // room for one span below it) or a track. Never moves the break to the
    // row's top or above it.
    static double bodyHeightAvoidingSplits(
        double rowTop, double proposedHeight, const Layout& layout, bool writeDebugLogs);
    // The same with the layout's track rows at hand (Layout::trackRows).
    static double bodyHeightAvoidingSplits(double rowTop, double proposedHeight, const Layout& layout,
        const QList<HalfOpenRange<double>>& trackRows, bool writeDebugLogs);
};

} // namespace vellumark
