/*
 * Works out the scale at which a timeline layout fits a wanted number of pages, and cuts the
 * scaled layout into a grid of pages. computeScale measures the layout and, when the time index is
 * autofitted, narrows its time scale in place, so paginate has to be given that same layout
 * afterwards. paginate walks down in rows and across in columns, asking bodyHeightAvoidingSplits
 * where each row may end. Bounds are kept in unscaled layout units and frames in page points, so a
 * frame's size is the scale times the size of its bounds.
 */
#include "VellumarkCore/render/Pagination.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vellumark {

namespace {

// Added to the content extent before dividing, so the fitted scale leaves a little room: 1000
// points for 1000 units gives 1000 / 1002, about 0.998, and rounding does not spill onto an extra
// page.
constexpr double contentSlack = 2;
// A remainder of this many layout units or less gets no row or column of its own, which keeps
// rounding residue from producing a blank page.
constexpr double emptyExtent = 0.05;

// Shortest plain decimal: 100000, not 1e+05.
QString paginationNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString paginationPoint(double x, double y)
{
    return QStringLiteral("{%1, %2}").arg(paginationNumber(x), paginationNumber(y));
}

QString paginationRect(const Rect& rect)
{
    return QStringLiteral("{%1, %2}")
        .arg(paginationPoint(rect.origin.x, rect.origin.y),
            paginationPoint(rect.size.width, rect.size.height));
}

// Shared by computeScale and paginate, so that the scale and the page breaks assume the same index
// height.
double paginationTimeIndexHeight(const Layout& layout)
{
    return layout.time().fitHeight();
}

// The time scale's reaction to a change: the index configuration change is
// posted, the layout invalidated and, being a detached copy that no view
// drives, laid out again so that its content width follows the new scale.
void rescaleAndReact(Layout& layout, double factor, const QList<TimeIndexStyle>& styles)
{
    layout.modifyTime([&](TimeLayout& time) { time.rescaleTimeScale(factor, styles); });
    layout.performLayout();
}

} // namespace

QString Pagination::rawValue(HeaderPresentation presentation)
{
    return presentation == HeaderPresentation::allPages ? QStringLiteral("allPages")
                                                        : QStringLiteral("edgePagesOnly");
}

// The inverse of rawValue, so the strings in both must stay equal. The match is exact and
// case-sensitive; other text gives nullopt, leaving the default to the caller.
std::optional<Pagination::HeaderPresentation> Pagination::headerPresentation(const QString& rawValue)
{
    if (rawValue == QLatin1String("edgePagesOnly"))
        return HeaderPresentation::edgePagesOnly;
    if (rawValue == QLatin1String("allPages"))
        return HeaderPresentation::allPages;
    return std::nullopt;
}

// Returns a scale of at most 1: content is shrunk to fit, never enlarged. With autofitting and
// both page counts given, printLayout itself may be rescaled and laid out again, so pass a layout
// that may be changed.
double Pagination::computeScale(std::optional<int> pagesWide, std::optional<int> pagesTall,
    bool autofittingTimeIndex, Layout& printLayout,
    const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout, double pageWidth, double pageHeight,
    HeaderPresentation leftPanelPresentation, HeaderPresentation timeIndexPresentation, bool writeDebugLogs)
{
    const double W = pageWidth;
    const double H = pageHeight;
    // A count below 1 is treated like a missing one and puts no limit on that direction.
    const bool hasWide = pagesWide && *pagesWide >= 1;
    const bool hasTall = pagesTall && *pagesTall >= 1;
    const double w = hasWide ? *pagesWide : 0;
    const double t = hasTall ? *pagesTall : 0;

    const auto leftPanelWidth = [&] {
        const double p = leftPanelColumnLayout ? leftPanelColumnLayout->totalWidth()
                                               : LeftPanelColumnLayout(printLayout).totalWidth();
        // A panel repeated on every page takes its width once per column: 100 units over 3 pages
        // use up 300.
        return leftPanelPresentation == HeaderPresentation::allPages ? p * w : p;
    };
    // Both fits are lambdas because they must read the layout anew after each rescale; a stored
    // value would be stale.
    const auto widthFit
        = [&] { return W * w / (printLayout.contentWidth() + leftPanelWidth() + contentSlack); };
    const auto heightFit = [&] {
        double i = paginationTimeIndexHeight(printLayout);
        if (timeIndexPresentation == HeaderPresentation::allPages)
            i *= t;
        return H * t / (printLayout.contentHeight() + i + contentSlack);
    };

    double tall = 1;
    if (hasTall) {
        tall = std::min(heightFit(), 1.0);
        if (writeDebugLogs)
            logMessage(QStringLiteral("to fit %1 tall, scale -> %2")
                           .arg(paginationNumber(t), paginationNumber(tall)));
    }

    if (!autofittingTimeIndex) {
        if (!hasWide)
            return tall;
        const double result = std::min(widthFit(), tall);
        if (writeDebugLogs)
            logMessage(QStringLiteral("to fit %1 wide, scale -> %2")
                           .arg(paginationNumber(w), paginationNumber(result)));
        return result;
    }
    // Autofitting needs both counts. With just one, the time scale is left alone and the height
    // limit, or 1, is the answer.
    if (!hasWide || !hasTall)
        return tall;

    const double wide = std::min(widthFit(), tall);
    // The height sets the scale and the time scale absorbs the missing width: with tall 0.8 and
    // wide 0.6, the time scale is multiplied by 0.75.
    if (wide / tall < 1) {
        const double oldScale = printLayout.time().timeScalePoints();
        const QList<TimeIndexStyle> styles(printLayout.document().theme().timeIndexStyles.begin(),
            printLayout.document().theme().timeIndexStyles.end());
        rescaleAndReact(printLayout, wide / tall, styles);
        int iterations = 0;
        // One rescale may fall short, since parts of the width, such as the slack, do not shrink
        // with the time scale. Up to five further steps of 0.9 follow, at most a factor of about
        // 0.59; the cap guarantees an end.
        while (iterations < 5 && widthFit() < tall) {
            rescaleAndReact(printLayout, 0.9, styles);
            ++iterations;
        }
        if (writeDebugLogs)
            logMessage(
                QStringLiteral("to fit %1 wide, time scale adjusted %2 -> %3 (required %4 iterations)")
                    .arg(paginationNumber(w), paginationNumber(oldScale),
                        paginationNumber(printLayout.time().timeScalePoints()), QString::number(iterations)));
    }
    const double wide2 = std::min(widthFit(), tall);
    if (writeDebugLogs)
        logMessage(QStringLiteral("rescale 1 -> %1").arg(paginationNumber(wide2)));
    // The new layout can have another content height, so the height is fitted again; the smaller
    // value satisfies both directions.
    const double result = std::min(heightFit(), wide2);
    if (writeDebugLogs)
        logMessage(QStringLiteral("rescale 2 -> %1").arg(paginationNumber(result)));
    return result;
}

double Pagination::bodyHeightAvoidingSplits(
    double rowTop, double proposedHeight, const Layout& layout, bool writeDebugLogs)
{
    return bodyHeightAvoidingSplits(rowTop, proposedHeight, layout, layout.trackRows(), writeDebugLogs);
}

// Returns the height a row starting at rowTop should take, in layout units. For a positive
// proposal the result is positive too, because a break is moved only to a position below rowTop;
// paginate relies on this to advance.
double Pagination::bodyHeightAvoidingSplits(double rowTop, double proposedHeight, const Layout& layout,
    const QList<HalfOpenRange<double>>& trackRows, bool writeDebugLogs)
{
    const double y0 = rowTop;
    const double h = proposedHeight;
    const double b = y0 + h;
    if (y0 + h / 2 < b) {
        if (const std::optional<PositionedSection> section = layout.innermostSectionAtY(b)) {
            const auto* acrossTop = std::get_if<PositionedSection::AcrossTop>(&section->headerPos);
            const double spanHeight = layout.document().theme().documentStyle.eventSpanHeight;
            // The break moves up to the section's top when it would fall between that top and the
            // end of the header's band. With rowTop 0, a break at 500, a section top at 480 and
            // the band ending at 510, the row becomes 480 high.
            if (acrossTop && y0 < section->top && b < section->bottom && b < acrossTop->toY + spanHeight) {
                if (writeDebugLogs)
                    logMessage(QStringLiteral("adjusting to not split across-top header: %1 -> %2")
                                   .arg(paginationNumber(b), paginationNumber(section->top)));
                return section->top - y0;
            }
        }
    }
    // A track that begins at or above rowTop cannot be moved to the next row, so it is split at
    // the proposed height.
    const double trackTop = Layout::trackRowTop(trackRows, b);
    if (trackTop != b && y0 < trackTop) {
        if (writeDebugLogs)
            logMessage(QStringLiteral("adjusting to not split track: %1 -> %2")
                           .arg(paginationNumber(b), paginationNumber(trackTop)));
        return trackTop - y0;
    }
    return h;
}

Pagination Pagination::paginate(const Layout& layout,
    const std::optional<LeftPanelColumnLayout>& leftPanelColumnLayout, double scale, double pageWidth,
    double pageHeight, HeaderPresentation leftPanelPresentation, HeaderPresentation timeIndexPresentation,
    bool writeDebugLogs)
{
    const double W = pageWidth;
    const double H = pageHeight;
    const double s = scale;
    const Rect content = layout.contentRect();
    Pagination result;
    const QList<HalfOpenRange<double>> trackRows = layout.trackRows();
    if (writeDebugLogs)
        logMessage(QStringLiteral("starting pagination run; content bounds ") + paginationRect(content));
    // Written as negated comparisons so that NaN is rejected as well; the result then has no
    // pages.
    if (!(s > 0) || !std::isfinite(s) || !(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H)) {
        logError(QStringLiteral("pagination: scale or page size not positive"));
        return result;
    }

    const double L = leftPanelColumnLayout ? leftPanelColumnLayout->totalWidth()
                                           : LeftPanelColumnLayout(layout).totalWidth();
    HeaderPresentation leftPresentation = leftPanelPresentation;
    // Repeating a panel this wide would leave next to no body on any page. With edgePagesOnly it
    // is spread over the first columns once and then ends.
    if (s * L > W - 0.5 && leftPresentation == HeaderPresentation::allPages) {
        logMessage(QStringLiteral("left panel too wide for one page; disabling all-pages presentation"));
        leftPresentation = HeaderPresentation::edgePagesOnly;
    }

    const double minX = content.minX();
    const double maxX = content.maxX();
    const double minY = 0;
    const double maxY = content.maxY();
    if (minY >= maxY - emptyExtent)
        return result;

    const bool hidesDates = layout.document().theme().documentStyle.hideAllDates;
    const double indexHeight = paginationTimeIndexHeight(layout);
    double y = minY;
    int r = 0;
    bool loggedShortPage = false;
    do {
        double T = (timeIndexPresentation == HeaderPresentation::allPages || r == 0) && !hidesDates
            ? indexHeight
            : 0;
        // A page too short for the time index prints its row without it,
        // so that every row moves the break down.
        if (H / s - T <= emptyExtent && T > 0) {
            if (!loggedShortPage)
                logMessage(
                    QStringLiteral("pagination: page too short for the time index; rows printed without it"));
            loggedShortPage = true;
            T = 0;
        }
        // The page height is divided by the scale to get layout units: 500 points at 0.5 hold 1000
        // units, or 960 below an index of 40.
        const double proposed = std::min(maxY - y, H / s - T);
        const double B = bodyHeightAvoidingSplits(y, proposed, layout, trackRows, writeDebugLogs);
        // y advances by B, so without a positive height the loop would not end. Rows already
        // finished are kept.
        if (!(B > 0)) {
            logError(QStringLiteral("pagination: no room for the body; ending with %1 pages")
                         .arg(result.pages.size()));
            break;
        }
        // Centres a row that does not fill its page: with H 500, s 0.5, T 40 and B 900, 470 points
        // are used and V is 15.
        const double V = std::max(0.0, H - s * (T + B)) / 2;
        const double timeIndexTop = r * H + V;
        const double bodyTop = r * H + V + s * T;

        int c = 0;
        if (minX < maxX - emptyExtent) {
            double x = minX;
            // R is the panel width still to be shown. It starts afresh in each row, so all rows
            // get the same columns.
            double R = L;
            do {
                if (writeDebugLogs)
                    logMessage(QStringLiteral("page origin %1; lower right %2")
                                   .arg(paginationPoint(x, y), paginationPoint(maxX, maxY)));
                TimelinePage page;
                page.col = c;
                page.row = r;
                double D = 0;
                if (R < 0.5) {
                    page.leftPanelBounds = Rect::null();
                    D = W / s;
                } else {
                    // At least one unit is left for the body, so x moves on even beside a wide
                    // panel. With L 300 and W / s 200, the pages show 199, then 101, then none of
                    // the panel, and 1, 99 and 200 units of body.
                    const double shown = std::min(R, W / s - 1);
                    page.leftPanelBounds = Rect(L - R, y, shown, B);
                    D = W / s - shown;
                    R -= shown;
                    if (R < 0.5 && leftPresentation == HeaderPresentation::allPages)
                        R = L;
                }
                page.bodyBounds = Rect(x, y, D, B);
                // The index lies above the content, from -T to 0, whatever row the page is in.
                page.timeIndexBounds = Rect(x, -T, D, T);
                page.frame = Rect(c * W, r * H, W, H);
                // Without a panel the frame has no width but still sits at the page's left edge,
                // because the index and body frames start at its maxX.
                page.leftPanelFrame = page.leftPanelBounds.isNull()
                    ? Rect(c * W, bodyTop, 0, 0)
                    : Rect(
                        c * W, bodyTop, s * page.leftPanelBounds.width(), s * page.leftPanelBounds.height());
                page.timeIndexFrame = Rect(page.leftPanelFrame.maxX(), timeIndexTop, s * D, s * T);
                page.bodyFrame = Rect(page.leftPanelFrame.maxX(), page.timeIndexFrame.maxY(), s * D, s * B);
                result.pages.append(page);
                ++c;
                x += D;
            } while (x < maxX - emptyExtent);
        }
        result.cols = std::max(result.cols, c);
        ++r;
        y += B;
    } while (y < maxY - emptyExtent);
    result.rows = r;
    // Pages are appended row by row with equal column counts, so the first and last are opposite
    // corners of the grid.
    if (!result.pages.isEmpty())
        result.frame = result.pages.first().frame.unionWith(result.pages.last().frame);

    if (writeDebugLogs) {
        logMessage(QStringLiteral("pagination ready; overall frame: %1; %2 pages")
                       .arg(paginationRect(result.frame))
                       .arg(result.pages.size()));
        for (const TimelinePage& page : std::as_const(result.pages)) {
            logMessage(QStringLiteral("page (%1,%2):").arg(page.col).arg(page.row));
            logMessage(QStringLiteral("  frame: ") + paginationRect(page.frame));
            logMessage(QStringLiteral("  body: %1 / %2")
                           .arg(paginationRect(page.bodyFrame), paginationRect(page.bodyBounds)));
            logMessage(QStringLiteral("  left: %1 / %2")
                           .arg(paginationRect(page.leftPanelFrame), paginationRect(page.leftPanelBounds)));
            logMessage(QStringLiteral("  indx: %1 / %2")
                           .arg(paginationRect(page.timeIndexFrame), paginationRect(page.timeIndexBounds)));
        }
    }
    return result;
}

} // namespace vellumark
