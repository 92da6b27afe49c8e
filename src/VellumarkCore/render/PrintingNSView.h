#pragma once

#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>
#include <VellumarkCore/render/ContentToDisplay.h>
#include <VellumarkCore/render/Pagination.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <Platform/geometry/Rect.h>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace vellumark {

class Layout;
struct PrintInfo;

// What a print job prints: its own copy of the document's layout, split into
// pages for the current print settings and drawn a page at a time through
// the renderer. The page grid is a y-down plane of page points; page n lies
// at rectForPage(n). Every page-range request starts again from the
// document's own time scale and index, whatever an earlier fitting chose.
// Main thread; it shares nothing with the document window.
class PrintingNSView {
public:
    explicit PrintingNSView(const Layout& layout);

    std::optional<Pagination> pagination;
    std::shared_ptr<Layout> printLayout;
    LeftPanelColumnLayout leftPanelColumnLayout;
    double documentTimeScalePoints = 0;
    TimeIndexStyle documentIndexConfig;
    double timeIndexHeight = 0;
    // Frame and bounds: the grid of pages after a page-range request.
    Rect frame;
    Rect bounds;

    bool isFlipped() const { return true; }

    // Paginates for the settings (the current print operation's, null when
    // there is none): the number of pages, or nothing (logged) when it cannot
    // paginate. Sets the settings' paginations to clip.
    std::optional<int> knowsPageRange(PrintInfo* printInfo);
    // Pages count from 1; null outside the pagination.
    Rect rectForPage(int page) const;
    // Draws the page whose frame is the rect (in the painter's page
    // coordinates); anything else is logged and draws nothing.
    void drawRect(const Rect& rect, QPainter* painter, const PrintInfo* printInfo);

    // The layers drawn in the body and the time index for these settings.
    static ContentToDisplay printedContent(const PrintInfo& printInfo, bool excludeClippedDateLabels);
};

// The print loop: paginates the view for the settings, then draws each page
// onto one page of the device, at the device's paint rect. The number of
// pages printed; nothing when it could not paginate or the device could not
// be painted on (logged).
std::optional<int> printPages(PrintingNSView& view, PrintInfo& printInfo, QPagedPaintDevice& device);

} // namespace vellumark
