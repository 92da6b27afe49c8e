/*
 * Splits its own copy of a document's layout into pages and paints them one at a time onto a paged
 * device. printPages drives the work: knowsPageRange builds the pagination, rectForPage hands out
 * a page's frame, and drawRect looks that frame up again and paints the page's left panel, body
 * and time index through QuartzDocumentRenderer. The pagination is the shared state, so
 * knowsPageRange has to succeed before a page can be found or drawn. Drawing changes the layout
 * copy too, since the time index range is set for the page at hand and the layout is performed
 * again.
 */
#include "VellumarkCore/render/PrintingNSView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/render/PrintInfo.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <ReZerere/graphics/GeometryUtilities.h>
#include <ReZerere/logging/Log.h>

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace vellumark {

// The comma expression lays the copy out before the column widths and the time index height are
// taken from it, so the order of the members matters. The time scale and index config are saved
// here for knowsPageRange to restore.
PrintingNSView::PrintingNSView(const Layout& layout)
    : printLayout(std::make_shared<Layout>(Layout::Copying {}, layout))
    , leftPanelColumnLayout((printLayout->performLayout(), *printLayout))
    , documentTimeScalePoints(printLayout->time().timeScalePoints())
    , documentIndexConfig(printLayout->time().config())
    , timeIndexHeight(
          printLayout->document().theme().documentStyle.hideAllDates ? 0.0 : printLayout->time().fitHeight())
{
    printLayout->modifyTime([](TimeLayout& time) { time.setPreventTighteningOfLabeling(true); });
    const Rect content = printLayout->contentRect();
    // Until the first pagination the frame is one rect around everything: content of 1000 by 500
    // with a 150 wide panel and a 40 high time index gives 1150 by 540.
    frame = Rect(
        0, 0, content.width() + leftPanelColumnLayout.totalWidth(), content.height() + timeIndexHeight);
    bounds = frame;
}

std::optional<int> PrintingNSView::knowsPageRange(PrintInfo* printInfo)
{
    // Dropped before any check, so that after a failed request rectForPage returns null and
    // drawRect draws nothing, instead of both using old pages. Frame and bounds keep their earlier
    // values in that case.
    pagination.reset();
    if (!printInfo) {
        logError(QStringLiteral("pagination: no current print info"));
        return std::nullopt;
    }
    printInfo->horizontalPagination = PrintInfo::PaginationMode::clip;
    printInfo->verticalPagination = PrintInfo::PaginationMode::clip;

    printLayout->modifyTime([&](TimeLayout& time) {
        time.setIndexConfig(documentIndexConfig, false);
        time.setTimeScalePoints(documentTimeScalePoints);
    });
    printLayout->performLayout();

    const Rect imageable = printInfo->imageableBounds();
    // The smaller of the space inside the margins and the imageable width wins. The default A4
    // settings without imageable bounds give min(595 - 72 - 72, 595) = 451 wide and min(842 - 90 -
    // 90, 842) = 662 high.
    const double pageWidth = std::min(
        printInfo->paperSize.width - printInfo->leftMargin - printInfo->rightMargin, imageable.width());
    const double pageHeight = std::min(
        printInfo->paperSize.height - printInfo->topMargin - printInfo->bottomMargin, imageable.height());
    // Written as negated comparisons so that NaN is rejected as well. Left and right margins of
    // 300 on a 595 point sheet leave -5 and end here.
    if (!(pageWidth > 0) || !(pageHeight > 0)) {
        logError(QStringLiteral("pagination: computed page heights were nonpositive"));
        return std::nullopt;
    }

    const bool debug = Preferences::shared().printDebugging();
    const auto leftPanel = printInfo->leftPanelOnEachPage() ? Pagination::HeaderPresentation::allPages
                                                            : Pagination::HeaderPresentation::edgePagesOnly;
    const auto timeIndex = printInfo->timeIndexOnEachPage() ? Pagination::HeaderPresentation::allPages
                                                            : Pagination::HeaderPresentation::edgePagesOnly;
    const PageFittingInstructions fitting = printInfo->pageFitting();
    // A fitting request replaces scalingFactor altogether. computeScale and paginate must get the
    // same page size and header choices, or the scale would be worked out for other pages than
    // those built from it.
    const double scale = fitting.asksForFitting()
        ? Pagination::computeScale(fitting.pagesWide, fitting.pagesTall, printInfo->autoTimeScaling(),
            *printLayout, std::nullopt, pageWidth, pageHeight, leftPanel, timeIndex, debug)
        : printInfo->scalingFactor;
    pagination = Pagination::paginate(
        *printLayout, std::nullopt, scale, pageWidth, pageHeight, leftPanel, timeIndex, debug);
    // Without pages the geometry stays empty rather than null.
    frame = pagination->frame.isNull() ? Rect() : pagination->frame;
    bounds = frame;
    return int(pagination->pages.size());
}

// Pages 1 to n map to indexes 0 to n - 1; page 0 and page n + 1 give the null rect, as does any
// page while there is no pagination.
Rect PrintingNSView::rectForPage(int page) const
{
    if (!pagination || page < 1 || page > pagination->pages.size())
        return Rect::null();
    return pagination->pages.at(page - 1).frame;
}

// Starts from the full set and only takes layers away, so a setting that is on leaves the set as
// it is.
ContentToDisplay PrintingNSView::printedContent(const PrintInfo& printInfo, bool excludeClippedDateLabels)
{
    ContentToDisplay content { ContentToDisplay::allDateLabels | ContentToDisplay::allBodyContent };
    if (excludeClippedDateLabels)
        content = content.without(ContentToDisplay::clippedDateLabels);
    if (!printInfo.printGridlines())
        content = content.without(ContentToDisplay::allGridlines);
    if (!printInfo.printBackground())
        content = content.without(ContentToDisplay::allBackgrounds);
    return content;
}

void PrintingNSView::drawRect(const Rect& d, QPainter* painter, const PrintInfo* printInfo)
{
    const Rect r = d.intersection(bounds);
    if (r.isEmpty())
        return;
    if (!painter || !painter->isActive()) {
        logMessage(QStringLiteral("what the heck"));
        return;
    }
    if (!printInfo) {
        logMessage(QStringLiteral("no print info"));
        return;
    }
    if (!pagination) {
        logMessage(QStringLiteral("not paginated"));
        return;
    }
    // The match is exact: the rect has to be a page's frame just as rectForPage returns it. Half a
    // page, or a rect across two pages, matches none.
    const auto found = std::find_if(pagination->pages.cbegin(), pagination->pages.cend(),
        [&](const TimelinePage& page) { return page.frame == r; });
    if (found == pagination->pages.cend()) {
        logMessage(QStringLiteral("requested page unknown"));
        return;
    }
    const TimelinePage page = *found;

    Preferences& preferences = Preferences::shared();
    const ContentToDisplay content = printedContent(*printInfo, preferences.printExcludeClippedDateLabels());
    const bool debug = preferences.printDebugging();

    // The range has to be set before performLayout, and both before the renderers below read the
    // layout. A page with only a left panel keeps the range of the page drawn before it.
    if (!page.bodyFrame.isEmpty() || !page.timeIndexFrame.isEmpty()) {
        printLayout->modifyTime([&](TimeLayout& time) {
            time.setTimeIndexRange(page.timeIndexBounds.minX(), page.timeIndexBounds.maxX());
        });
    }
    printLayout->performLayout();

    const Colors::BackgroundColorMode background = printInfo->printBackground()
        ? Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1, 1))
        : Colors::BackgroundColorMode::fixedBackground(Color::sRGB(1, 1, 1, 1));
    const std::shared_ptr<const Layout> layout = printLayout;
    using Policy = QuartzDocumentRenderer::SectionHeaderPolicy;
    // Each region gets a renderer of its own with an empty region map, so link regions recorded
    // for one are not carried into the next. All of them share the layout performed above.
    const auto renderer = [&](ContentToDisplay including, Policy policy, bool addPDFLinks) {
        return QuartzDocumentRenderer(layout, std::nullopt, including, policy, nullptr,
            std::make_shared<ActiveRegionMap>(), addPDFLinks, background, {},
            &QuartzDocumentRenderer::identityAlignment, debug);
    };
    // The clip is set while the painter still uses page coordinates; after the transform the same
    // rect would be read as layout coordinates. Save and restore keep both from reaching the next
    // region.
    const auto drawRegion = [&](const Rect& regionFrame, const Rect& regionBounds, const auto& draw) {
        if (regionFrame.isEmpty() || regionBounds.isEmpty())
            return;
        painter->save();
        painter->setClipRect(regionFrame.toQRectF(), Qt::IntersectClip);
        painter->setTransform(mappingRect(regionBounds, regionFrame), true);
        draw();
        painter->restore();
    };

    // The panel is given a fixed set with the horizontal gridlines alone, not the content chosen
    // by the print settings.
    drawRegion(page.leftPanelFrame, page.leftPanelBounds, [&] {
        renderer(ContentToDisplay { ContentToDisplay::horizontalGridlines }, Policy::drawNative, true)
            .drawLeftPanel(page.leftPanelBounds, *painter);
    });
    const bool headersOnLeft = printLayout->document().theme().documentStyle.toplevelSectionHeaderStyle
        == ToplevelSectionHeaderStyle::headerOnLeft;
    // Headers that stand on the left belong to the panel, so the body omits them. Otherwise they
    // are drawn within the body, starting at each page's own rect if they are to repeat, or at
    // their native place in the layout.
    const Policy bodyPolicy = headersOnLeft ? Policy::omit
        : printInfo->leftPanelOnEachPage()  ? Policy::drawInRect
                                            : Policy::drawNative;
    drawRegion(page.bodyFrame, page.bodyBounds,
        [&] { renderer(content, bodyPolicy, true).drawBody(page.bodyBounds, *painter); });
    // PDF links are written for the panel and the body but not for the time index.
    drawRegion(page.timeIndexFrame, page.timeIndexBounds,
        [&] { renderer(content, Policy::omit, false).drawTimeIndex(page.timeIndexBounds, *painter); });
}

std::optional<int> printPages(PrintingNSView& view, PrintInfo& printInfo, QPagedPaintDevice& device)
{
    const std::optional<int> pages = view.knowsPageRange(&printInfo);
    if (!pages)
        return std::nullopt;
    // Returns before the painter begins, so nothing is started on the device when there are no
    // pages.
    if (*pages == 0)
        return 0;
    QPainter painter;
    if (!painter.begin(&device)) {
        logError(QStringLiteral("printing: the printer could not be painted on"));
        return std::nullopt;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Page points onto device pixels; the painter starts at the paint rect.
    const double pixelsPerPoint = device.logicalDpiX() / 72.0;
    for (int page = 1; page <= *pages; ++page) {
        // Beginning the painter already opens the first page, so newPage is needed from page 2 on.
        // If it fails before page 3, two pages have been drawn and 2 is returned.
        if (page > 1 && !device.newPage()) {
            logError(QStringLiteral("printing: no new page after %1 pages").arg(page - 1));
            painter.end();
            return page - 1;
        }
        const Rect pageFrame = view.rectForPage(page);
        painter.save();
        // The painter applies the later call first: a point is moved to the page's origin, then
        // scaled. At 144 dpi the factor is 2, so x = 551 on a page starting at 451 becomes 100
        // points and lands on pixel 200.
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        painter.translate(-pageFrame.minX(), -pageFrame.minY());
        view.drawRect(pageFrame, &painter, &printInfo);
        painter.restore();
    }
    painter.end();
    return *pages;
}

} // namespace vellumark
