// Hit testing, the left panel and its column drags, section header views,
// the across-top overlay with its pinned header, revealing and CSV drops,
// on real views of small documents under the offscreen platform.

#include "TimelineViewSupport.h"

#include <VellumarkApp/sheets/CSVImportViewController.h>
#include <VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h>
#include <VellumarkApp/timeline/LeftPanelView.h>
#include <VellumarkApp/timeline/SectionHeaderView.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/EventLoop.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;
using EventID = DocumentElementID<Event>;

// Without a parent the section is top-level. Passing one nests it, which is what gives the left
// panel its second column in leftHeadersContext. All text is read as UTF-8.
Section makeSection(const char* id, const char* title, std::optional<SectionID> parent = std::nullopt,
    Section::State state = Section::State::normal)
{
    Section section;
    section.id = SectionID(QString::fromUtf8(id));
    section.title = RichText::fromString(QString::fromUtf8(title));
    section.parentID = parent;
    section.state = state;
    return section;
}

// The one day goes in as both date arguments. The section id is taken as given, so a caller has to
// append the matching section itself.
Event makeEvent(const char* id, const char* section, DateValue day, const char* title)
{
    Event event
        = Event::make(EventID(QString::fromUtf8(id)), SectionID(QString::fromUtf8(section)), day, day);
    event.title = RichText::fromString(QString::fromUtf8(title));
    return event;
}

// Headers on the left in two columns: "Sales" holds "North" (two events,
// the first titled with a link); "Support" is collapsed.
std::shared_ptr<EditingContext> leftHeadersContext()
{
    return EditingContext::building(true, [] {
        TimelineDocument::BuilderElements elements;
        elements.append({ makeSection("S1", "Sales") });
        elements.append({ makeSection("S3", "North", SectionID(QStringLiteral("S1"))) });
        elements.append({ makeSection("S2", "Support", std::nullopt, Section::State::collapsed) });
        Event linked = makeEvent("E1", "S3", DateValue(2000, 3, 1), "Launch");
        // The link goes on before the append, because the element holds a copy of the event and a
        // later change to the local would not reach the document.
        linked.title.setLink(QUrl(QStringLiteral("https://example.com/launch")));
        elements.append({ linked });
        elements.append({ makeEvent("E2", "S3", DateValue(2000, 9, 1), "Review") });
        elements.append({ makeEvent("E3", "S2", DateValue(2000, 5, 1), "Ticket") });
        // This patch alone separates the two kinds of document here: acrossTopContext leaves the
        // theme as it is and gets its headers above the sections.
        elements.append({ TimelineDocumentBuilderElement::ThemePatch([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        }) });
        return elements;
    });
}

// `count` sections with their headers above them, one event each.
std::shared_ptr<EditingContext> acrossTopContext(int count)
{
    return EditingContext::building(true, [count] {
        TimelineDocument::BuilderElements elements;
        // Ids count from 1, so i = 0 makes S1 and E1. The month wraps with i % 12: i = 11 gives
        // December and i = 12 January again, which keeps the dates valid for the 60 sections the
        // recycling test asks for.
        for (int i = 0; i < count; ++i) {
            // The byte arrays are named locals so that the pointers from constData() stay valid
            // through the calls that read them.
            const QByteArray id = "S" + QByteArray::number(i + 1);
            const QByteArray title = "Section " + QByteArray::number(i + 1);
            elements.append({ makeSection(id.constData(), title.constData()) });
            const QByteArray event = "E" + QByteArray::number(i + 1);
            elements.append(
                { makeEvent(event.constData(), id.constData(), DateValue(2000, 1 + i % 12, 1), "Event") });
        }
        return elements;
    });
}

// A null target view means window coordinates. TimelineView::mouseHit takes its point in those,
// while frames and layout rectangles are in the coordinates of a single view.
Point windowPoint(const CocoaView* view, Point p)
{
    return view->convertTo(p, nullptr);
}

// The context's own layout is handed out, not a private copy. The hit test relies on this when it
// appends an image and expects the view to find it. Take the layout again after an edit, or after
// settling if it may have been rebuilt.
std::shared_ptr<Layout> layoutOf(const HostedTimelineView& hosted)
{
    return hosted.view->ec()->wholeLayout();
}

// Collects the intents of the document changes posted while it lives.
struct ChangeLog {
    // Declared before the subscription, so the list is built first and destroyed last, and the
    // callback has no chance to append to a list that is gone.
    QStringList intents;
    Subscription subscription;
    // The callback captures this, so a log has to stay where it was built; copying or moving it
    // would leave the subscription writing to the old object. Tests run processEvents before
    // reading the intents, so that changes delivered through the event loop are counted as well.
    explicit ChangeLog(EditingContext& ec)
        : subscription(ec.doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { intents.append(change.origin.intent); }))
    {
    }
};

// Supplies what LeftPanelView needs to turn dragged widths into an edit: the context to change and
// a host for the edit. A panel without such a delegate still resizes its columns but commits
// nothing, as the revert test shows.
class ColumnEditingOwner final : public HeaderColumnEditingDelegate {
public:
    explicit ColumnEditingOwner(std::shared_ptr<EditingContext> ec)
        : m_ec(std::move(ec))
    {
    }
    std::shared_ptr<EditingContext> columnEditingContext() const override { return m_ec; }
    std::shared_ptr<EditingHost> columnEditingHost() const override
    {
        // Each call makes a new host, so no editing state carries over from one commit to the
        // next.
        return std::make_shared<DataDrivenEditingHost>();
    }

private:
    std::shared_ptr<EditingContext> m_ec;
};

// All points are tried against one prepared view. Several lie where two answers compete, such as
// an image over an event or a column edge over a header, so the table also fixes which one wins.
TEST(TimelineHitTesting, AnswersWhatLiesUnderThePoint)
{
    HostedTimelineView hosted(leftHeadersContext(), 900, 500);
    hosted.open();
    TimelineView& view = *hosted.view;
    // Drawing the body records its link areas.
    (void)view.grab();
    const std::shared_ptr<Layout> layout = layoutOf(hosted);
    ASSERT_TRUE(layout);
    TimelineBodyNSView* body = view.bodyView();
    LeftPanelView* panel = view.leftSectionHeadersView();
    // Sales and its child North are two levels deep, hence two columns. The resize zones 0 and 1
    // expected below depend on this.
    ASSERT_EQ(panel->leftPanelColumnLayout.columnCount(), 2);

    const std::optional<PositionedEvent> linked = layout->positionedEvent(EventID(QStringLiteral("E1")));
    const std::optional<PositionedEvent> plain = layout->positionedEvent(EventID(QStringLiteral("E2")));
    ASSERT_TRUE(linked && plain);
    // Calling front() on an empty list is undefined, so a body that recorded no links has to stop
    // the test here.
    ASSERT_FALSE(body->activeRegionMap()->regions.empty());
    const ActiveRegion link = body->activeRegionMap()->regions.front();

    // An image laid over the plain event.
    PositionedImage image;
    image.embed.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O1"));
    // A 20 by 20 square around the middle of E2: starting 10 to the left and 10 above puts both
    // centres on the same point, so the hit there has to choose between image and event.
    image.rect = Rect(plain->timeBounds.midX() - 10, plain->timeBounds.midY() - 10, 20, 20);
    image.rectIncludingAnchorLine = image.rect;
    // The anchor lies far outside the body, away from every point tried below.
    image.anchorPoint = { -1000, -1000 };
    // Added after the drawing above, so the image was never painted; the hit has to come from the
    // layout's data.
    layout->positionedImages.append(image);

    const std::optional<PositionedSection> collapsed
        = layout->positionedSection(SectionID(QStringLiteral("S2")));
    const std::optional<PositionedSection> expanded
        = layout->positionedSection(SectionID(QStringLiteral("S3")));
    ASSERT_TRUE(collapsed && expanded);
    const Rect visible = view.visibleBodyRect();
    // Near the right end of the rows, where no event is expected. The collapsed and the expanded
    // row are both tried at this x, so the section's state is what makes their answers differ.
    const double emptyX = visible.maxX() - 20;
    // Right edge of the left panel, and so also of its last column. The cases with y = 5 use it
    // directly as a window x, in the band of the time index.
    const double indexEdge = view.leftSectionHeadersScrollView()->frame().maxX();
    SectionHeaderView* sales = panel->sectionHeaderViews().value(SectionID(QStringLiteral("S1")));
    ASSERT_TRUE(sales);
    const Point salesCentre = windowPoint(sales, { sales->bounds().midX(), sales->bounds().midY() });
    // Columns start at the panel's left edge, so the width of column 0 is also the x of its right
    // edge.
    const double column0Edge = panel->leftPanelColumnLayout.columnWidths.at(0);

    struct Case {
        const char* name;
        Point atInWindow;
        MouseHit expected;
    };
    // At indexEdge + 3 the point is within 5 of the panel edge and grabs the last column, number
    // 1; at + 40 it is plain index, and at - 40 it falls in the corner above the panel. The point
    // 2 past column 0's edge is level with the Sales header, yet has to answer the resize zone.
    const QList<Case> cases {
        { "image over an event", windowPoint(body, { image.rect.midX(), image.rect.midY() }),
            MouseHit::EmbeddedObject { image.embed.id, { image.rect.midX(), image.rect.midY() } } },
        { "link in an event title", windowPoint(body, { link.frame.midX(), link.frame.midY() }),
            MouseHit::EventActiveRegion { EventID(QStringLiteral("E1")), link } },
        { "event graphic", windowPoint(body, { linked->timeBounds.midX(), linked->timeBounds.midY() }),
            MouseHit::Event { EventID(QStringLiteral("E1")) } },
        { "row of a collapsed section",
            windowPoint(body, { emptyX, (collapsed->top + collapsed->bottom) / 2 }),
            MouseHit::SectionHeader { SectionID(QStringLiteral("S2")) } },
        { "row of an expanded section", windowPoint(body, { emptyX, (expanded->top + expanded->bottom) / 2 }),
            MouseHit::DocumentBodyBackground {} },
        { "index band within 5 of the panel edge", { indexEdge + 3, 5 },
            MouseHit::HeaderColumnResizeZone { 1 } },
        { "index band away from the edge", { indexEdge + 40, 5 }, MouseHit::TimeIndexBackground {} },
        { "upper-left corner", { indexEdge - 40, 5 }, MouseHit::LeftPanelBackground {} },
        { "left-panel header", salesCentre, MouseHit::SectionHeader { SectionID(QStringLiteral("S1")) } },
        { "left-panel column edge", windowPoint(panel, { column0Edge + 2, sales->frame().midY() }),
            MouseHit::HeaderColumnResizeZone { 0 } },
        { "outside the view", { -5, -5 }, MouseHit::None {} },
    };
    // The trace adds the case's name to a failure, and EXPECT lets the remaining cases run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MouseHit hit = view.mouseHit(c.atInWindow);
        EXPECT_EQ(hit, c.expected) << hit.debugDescription().toStdString();
    }
}

TEST(TimelineHitTesting, WithoutLeftColumnsTheIndexBandIsIndexBackground)
{
    HostedTimelineView hosted(monthlyEventsContext(4), 600, 400);
    hosted.open();
    // The point is only 2 from the left edge, close enough for a resize zone if a column ended
    // there. With no columns there is nothing to resize, so the index has to answer.
    EXPECT_EQ(hosted.view->mouseHit({ 2, 5 }), MouseHit::TimeIndexBackground {});
}

// The header of the section at the top lives in the overlay's separate pinned view, not in its map
// of header views. Lookup by id and hit testing both have to cover the two places.
TEST(TimelineHitTesting, PinnedHeaderWinsAndAnswersHits)
{
    HostedTimelineView hosted(acrossTopContext(3), 700, 500);
    hosted.open();
    TimelineView& view = *hosted.view;
    AcrossTopSectionHeadersOverlay* overlay = view.aboveSectionHeadersView();
    SectionHeaderView* pinned = overlay->pinnedHeader();
    ASSERT_FALSE(pinned->isHidden());
    const SectionID first(QStringLiteral("S1"));
    EXPECT_EQ(pinned->section.id, first);
    // One section must not have two views at once, so the pinned section is absent from the map.
    EXPECT_FALSE(overlay->sectionHeaderViews().contains(first));
    EXPECT_EQ(view.sectionHeaderView(first), pinned);
    const SectionID second(QStringLiteral("S2"));
    ASSERT_TRUE(overlay->sectionHeaderViews().contains(second));
    EXPECT_EQ(view.sectionHeaderView(second), overlay->sectionHeaderViews().value(second));
    // An id with no header gives null, which callers have to check.
    EXPECT_EQ(view.sectionHeaderView(SectionID(QStringLiteral("S99"))), nullptr);

    // Half of midX is a quarter of the way along the header, as its bounds start at 0.
    const Point pinnedCentre = windowPoint(pinned, { pinned->bounds().midX() / 2, pinned->bounds().midY() });
    EXPECT_EQ(view.mouseHit(pinnedCentre), MouseHit::SectionHeader { first });
    SectionHeaderView* header = overlay->sectionHeaderViews().value(second);
    EXPECT_EQ(view.mouseHit(windowPoint(header, { header->bounds().midX() / 2, header->bounds().midY() })),
        MouseHit::SectionHeader { second });
}

TEST(TimelineHitTesting, PopoverAnchorOfAnEventOutOfViewHugsTheNearestEdge)
{
    HostedTimelineView hosted(monthlyEventsContext(48), 500, 400);
    hosted.open();
    TimelineView& view = *hosted.view;
    // The anchor comes back in the timeline view's coordinates, so the visible rectangle is
    // converted out of the body's. The unconverted one below serves to compare with event bounds,
    // which are in body coordinates.
    const Rect visible = view.convertFrom(view.visibleBodyRect(), view.bodyView());
    const std::shared_ptr<Layout> layout = layoutOf(hosted);
    const Rect bodyVisible = view.visibleBodyRect();
    std::optional<EventID> right;
    // There is no break, so the last match is kept. Any event starting more than 50 beyond the
    // right edge will do, since the anchor depends only on the side it lies on.
    for (const PositionedEvent& event : layout->allPositionedEvents()) {
        if (event.timeBounds.minX() > bodyVisible.maxX() + 50)
            right = event.positionableEvent.id;
    }
    ASSERT_TRUE(right);
    const std::optional<Rect> anchor = view.popoverAnchorRect(Selection::SelectedItem::event(*right));
    ASSERT_TRUE(anchor);
    // The anchor is a strip 5 wide just inside the edge: with a visible right edge at 500 it runs
    // from 495 to 500.
    EXPECT_DOUBLE_EQ(anchor->width(), 5.0);
    EXPECT_DOUBLE_EQ(anchor->minX(), visible.maxX() - 5.0);
    EXPECT_FALSE(view.popoverAnchorRect(Selection::SelectedItem::event(EventID(QStringLiteral("nope")))));
}

TEST(LeftPanel, ShowsOneTitledHeaderViewPerLeftSectionAndRecyclesThem)
{
    HostedTimelineView hosted(leftHeadersContext(), 900, 500);
    hosted.open();
    LeftPanelView* panel = hosted.view->leftSectionHeadersView();
    const auto& views = panel->sectionHeaderViews();
    // An assertion rather than an expectation, because value() gives null for a missing id and the
    // lines below dereference the result.
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views.value(SectionID(QStringLiteral("S1")))->section.title.string(), QStringLiteral("Sales"));
    EXPECT_TRUE(views.value(SectionID(QStringLiteral("S1")))->isTitleVisible());
    // A collapsed section on the left hides its title and offers it as tool tip.
    SectionHeaderView* support = views.value(SectionID(QStringLiteral("S2")));
    EXPECT_FALSE(support->isTitleVisible());
    EXPECT_EQ(support->toolTip(), QStringLiteral("Support"));
    // isVisibleTo asks about visibility relative to the header itself, so the answer does not
    // depend on whether the window is showing.
    EXPECT_TRUE(support->disclosureButton()->isVisibleTo(support));

    // Headers far from the visible range go to the reuse queue and come back.
    const int created = panel->createdHeaderViewCount();
    SectionHeaderView* sales = views.value(SectionID(QStringLiteral("S1")));
    const int renders = sales->titleRenderCount();
    // The range 100000 to 100100 lies far below every row of this small document, so all three
    // views leave the map for the queue.
    panel->updateHeaderViews({ 100000, 100100 });
    EXPECT_TRUE(panel->sectionHeaderViews().isEmpty());
    EXPECT_EQ(panel->sectionHeaderViewReuseQueue().size(), 3);
    panel->updateHeaderViews({ 0, 400 });
    EXPECT_EQ(panel->sectionHeaderViews().size(), 3);
    EXPECT_EQ(panel->createdHeaderViewCount(), created);
    // An unchanged title kept by the same view is not rendered again.
    panel->updateHeaderViews({ 0, 400 });
    SectionHeaderView* again = panel->sectionHeaderViews().value(SectionID(QStringLiteral("S1")));
    const int before = again->titleRenderCount();
    // The range grows by 1, so this is not a repeat of the previous call, yet the same headers
    // stay in it and their titles have to be kept.
    panel->updateHeaderViews({ 0, 401 });
    EXPECT_EQ(again->titleRenderCount(), before);
    Q_UNUSED(renders);
}

// Follows a whole drag: moves change the panel's widths and header frames at once, while the
// document hears of them only on the commit, as a single change.
TEST(LeftPanel, ColumnDragStopsAtTwentyAndCommitsOnce)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    LeftPanelView* panel = hosted.view->leftSectionHeadersView();
    auto owner = std::make_shared<ColumnEditingOwner>(ec);
    // Without this the commits below would make no edit, whatever the widths.
    panel->columnEditingDelegate = owner;
    const QList<double> stored = panel->leftPanelColumnLayout.columnWidths;
    ChangeLog log(*ec);

    // Committing unchanged widths makes no edit.
    panel->commitColumnWidths();
    // Pending events run first, so that a change delivered late would still show up in the log.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.intents.isEmpty());

    // Each x is a position, not a distance. 80 and 40 are above the minimum; -300 would turn the
    // column inside out and is held at 20.
    for (double x : { 80.0, 40.0, -300.0 })
        panel->resizeColumn(0, x);
    EXPECT_DOUBLE_EQ(panel->leftPanelColumnLayout.columnWidths.at(0), 20.0);
    SectionHeaderView* sales = panel->sectionHeaderViews().value(SectionID(QStringLiteral("S1")));
    // The header follows the drag before anything is committed.
    EXPECT_DOUBLE_EQ(sales->frame().width(), 20.0);
    // The theme may hold no widths at all until the first commit, so an empty list counts as
    // untouched just like the starting widths.
    EXPECT_TRUE(ec->doc().theme().documentStyle.leftHeaderWidths.isEmpty()
        || ec->doc().theme().documentStyle.leftHeaderWidths == stored);

    panel->commitColumnWidths();
    QCoreApplication::processEvents();
    // Three moves and one commit give one intent, so the drag is one change and not three.
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Resize Section Headers") });
    EXPECT_DOUBLE_EQ(ec->doc().theme().documentStyle.leftHeaderWidths.value(0), 20.0);
    hosted.settle();
    // After settling, the panel's widths match those in the theme, so this second commit finds
    // nothing to change and the log stays at one entry.
    panel->commitColumnWidths();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.intents.size(), 1);
}

TEST(LeftPanel, RevertRestoresTheStoredWidthsAndNoDelegateCommitsNothing)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    LeftPanelView* panel = hosted.view->leftSectionHeadersView();
    const QList<double> stored = panel->leftPanelColumnLayout.columnWidths;
    ChangeLog log(*ec);
    // A width clearly different from the stored one; otherwise the revert below could pass without
    // doing anything.
    panel->resizeColumn(1, 400);
    EXPECT_NE(panel->leftPanelColumnLayout.columnWidths, stored);
    // No columnEditingDelegate was set on this panel, so the changed widths have nowhere to go.
    panel->commitColumnWidths();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.intents.isEmpty());
    panel->revertColumnWidths();
    EXPECT_EQ(panel->leftPanelColumnLayout.columnWidths, stored);
}

TEST(LeftPanel, HeadersAboveLeaveNoColumnsViewsOrDivider)
{
    HostedTimelineView hosted(acrossTopContext(2), 600, 400);
    hosted.open();
    LeftPanelView* panel = hosted.view->leftSectionHeadersView();
    EXPECT_EQ(panel->leftPanelColumnLayout.columnCount(), 0);
    // The range covers rows that do have sections. The map stays empty because those headers
    // belong to the overlay, not because nothing is in range.
    panel->updateHeaderViews({ 0, 400 });
    EXPECT_TRUE(panel->sectionHeaderViews().isEmpty());
    // With no columns the divider is null, not merely hidden, so code using it has to check.
    EXPECT_EQ(panel->bottomRightDivider(), nullptr);
}

TEST(SectionHeader, ChevronCollapsesAndExpandsWithTheirIntents)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    const SectionID sales(QStringLiteral("S1"));
    SectionHeaderView* header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(sales);
    ASSERT_TRUE(header);
    ChangeLog log(*ec);
    // Shown explicitly so that the simulated click goes to a visible button, whatever the header
    // had decided about it.
    header->disclosureButton()->show();
    QTest::mouseClick(header->disclosureButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ec->doc().sections().lookup(sales)->state, Section::State::collapsed);
    hosted.settle();
    // Fetched again after settling, because the panel recycles its header views and the old
    // pointer may by now serve another section or none.
    header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(sales);
    ASSERT_TRUE(header);
    // Not editing, a click changes nothing and the button keeps showing the state.
    ec->setIsEditing(false);
    // The point is 3 in from the right and bottom edges, away from the title, where a click
    // toggles the section instead of opening the editor.
    header->handleClick({ header->bounds().maxX() - 3, header->bounds().maxY() - 3 });
    QCoreApplication::processEvents();
    EXPECT_EQ(ec->doc().sections().lookup(sales)->state, Section::State::collapsed);
    EXPECT_EQ(header->disclosureButton()->arrowType(), Qt::RightArrow);
    // A click away from the title toggles it back.
    ec->setIsEditing(true);
    header->handleClick({ header->bounds().maxX() - 3, header->bounds().maxY() - 3 });
    QCoreApplication::processEvents();
    EXPECT_EQ(ec->doc().sections().lookup(sales)->state, Section::State::normal);
    // Two intents for three clicks: the one made while not editing posted nothing.
    EXPECT_EQ(
        log.intents, (QStringList { QStringLiteral("Collapse Section"), QStringLiteral("Expand Section") }));
}

// The pixels of the header's title area as drawn now.
QImage drawnTitle(SectionHeaderView& header)
{
    const QImage drawn = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Rect title = header.titleFrame();
    const qreal scale = drawn.devicePixelRatio();
    // A grab is in device pixels while the title frame is in view units, so the frame is scaled:
    // at a ratio of 2, a title starting at x = 10 starts at pixel 20. toAlignedRect rounds
    // outwards, so partly covered pixels at the rim are kept.
    return drawn.copy(
        QRectF(title.minX() * scale, title.minY() * scale, title.width() * scale, title.height() * scale)
            .toAlignedRect());
}

// Pixels within a small distance of the colour.
int pixelsNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are added up and must stay below 40. Against
            // (230, 0, 0), a pixel of (210, 10, 5) differs by 35 and counts; (200, 10, 10) differs
            // by 50 and does not. This leaves room for rounding and for softened glyph edges.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 40)
                ++count;
        }
    }
    return count;
}

// One style change paired with the colour the title must then have. The change runs on the style
// of the Sales section only.
struct HeaderStyleCase {
    const char* name;
    std::function<void(SectionStyle&)> change;
    // The title's colour once changed.
    QColor titleColour;
};

class HeaderStyleChange : public ::testing::TestWithParam<HeaderStyleCase> { };

// A header style change is drawn at once, by the header already shown: the
// title is laid out again in its new colour, not only the background.
TEST_P(HeaderStyleChange, IsDrawnByTheShownHeader)
{
    const HeaderStyleCase& c = GetParam();
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    const SectionID sales(QStringLiteral("S1"));
    SectionHeaderView* header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(sales);
    ASSERT_TRUE(header);
    // Draws the header once in its old colours, so the test starts from a title that has already
    // been rendered.
    ASSERT_FALSE(drawnTitle(*header).isNull());

    ec->doc().update(QStringLiteral("Change Text Color"), [&](const TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.modifySectionStyle(sales, c.change); });
    });
    hosted.settle();
    // It must be the same view as before. A replacement would be filled from scratch and would
    // hide a shown header that fails to redraw.
    ASSERT_EQ(hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(sales), header);
    // Asking for more than 10 matching pixels keeps a few stray ones from passing as a drawn
    // title.
    EXPECT_GT(pixelsNear(drawnTitle(*header), c.titleColour), 10);
}

// The first case sets the colour directly: 0.9 of 255 is 229.5, hence 230. The second changes the
// background and leaves the text automatic, so the title's colour has to be worked out anew from
// it. Case names become part of the test names, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SectionHeader, HeaderStyleChange,
    ::testing::Values(
        HeaderStyleCase { "textColor",
            [](SectionStyle& style) { style.baseTextColor = ColorChoice::color(Color::sRGB(0.9, 0, 0)); },
            QColor(230, 0, 0) },
        // Automatic text over a dark background turns white.
        HeaderStyleCase { "backgroundUnderAutomaticText",
            [](SectionStyle& style) {
                style.baseTextColor = ColorChoice::automatic();
                style.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(0.05, 0.05, 0.3));
            },
            QColor(255, 255, 255) }),
    [](const ::testing::TestParamInfo<HeaderStyleCase>& info) { return std::string(info.param.name); });

TEST(SectionHeader, ClickOnTheTitleEditsOnlyInEditMode)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    SectionHeaderView* header
        = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(SectionID(QStringLiteral("S3")));
    ASSERT_TRUE(header);
    const Rect title = header->titleFrame();
    ec->setIsEditing(false);
    // With editing off, a click on the title neither opens the editor nor falls through to
    // toggling the section, so the state is checked too.
    header->handleClick({ title.midX(), title.midY() });
    EXPECT_FALSE(header->isEditingTitle());
    EXPECT_EQ(ec->doc().sections().lookup(SectionID(QStringLiteral("S3")))->state, Section::State::normal);
    ec->setIsEditing(true);
    // 10 to the right of the text but level with it still counts as the title, unlike the corner
    // click that toggles in the chevron test.
    header->handleClick({ title.maxX() + 10, title.midY() });
    EXPECT_TRUE(header->isEditingTitle());
}

// A header keeps its own copy of the section, which can fall behind the document. Renaming has to
// write the title alone into the live section; writing the copy back would undo the collapse made
// here.
TEST(SectionHeader, RenameChangesOnlyTheTitleOfTheLiveSection)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    const SectionID north(QStringLiteral("S3"));
    SectionHeaderView* header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(north);
    ASSERT_TRUE(header);
    // Collapsed elsewhere after the header was filled.
    ec->doc().update(QStringLiteral("Collapse Section"), [&](const TimelineDocument::Mutation& m) {
        m.updateSection(north, [](Section& s) { s.state = Section::State::collapsed; });
    });
    // Starts after the collapse, so the rename is the only change it should record.
    ChangeLog log(*ec);
    header->inlineEditorDidEndEditing(RichText::fromString(QStringLiteral("North-East")));
    QCoreApplication::processEvents();
    const Section live = ec->doc().sections().lookup(north).value();
    EXPECT_EQ(live.title.string(), QStringLiteral("North-East"));
    EXPECT_EQ(live.state, Section::State::collapsed);
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Rename Section") });

    // The same title commits nothing.
    header->inlineEditorDidEndEditing(ec->doc().sections().lookup(north)->title);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.intents.size(), 1);
}

TEST(SectionHeader, TypedTitleCommitsOnReturnAndEscapeKeepsTheOldOne)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    const SectionID north(QStringLiteral("S3"));
    SectionHeaderView* header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(north);
    ASSERT_TRUE(header);
    const QString before = ec->doc().sections().lookup(north)->title.string();
    ChangeLog log(*ec);

    header->beginTitleEditing();
    // The editor is needed as the target of the key events, so a null one ends the test here.
    ASSERT_NE(header->titleEditor(), nullptr);
    QTest::keyClicks(header->titleEditor(), QStringLiteral("Arctic"));
    QTest::keyClick(header->titleEditor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(header->isEditingTitle());
    // Typing had already changed the editor's text, so this shows that the document gets it only
    // on a commit.
    EXPECT_EQ(ec->doc().sections().lookup(north)->title.string(), before);
    EXPECT_TRUE(log.intents.isEmpty()) << "Escape commits nothing";

    header->beginTitleEditing();
    // Asked for again after the second beginTitleEditing; the editor from the cancelled round is
    // not reused by pointer.
    ASSERT_NE(header->titleEditor(), nullptr);
    QTest::keyClicks(header->titleEditor(), QStringLiteral("Arctic"));
    QTest::keyClick(header->titleEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(header->isEditingTitle());
    // The result is the typed text alone, so typing has to replace the old title and not add to
    // it: "Arctic", not "NorthArctic".
    EXPECT_EQ(ec->doc().sections().lookup(north)->title.string(), QStringLiteral("Arctic"));
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Rename Section") });
}

TEST(SectionHeader, RenamingADeletedSectionDropsTheEdit)
{
    auto ec = leftHeadersContext();
    HostedTimelineView hosted(ec, 900, 500);
    hosted.open();
    const SectionID support(QStringLiteral("S2"));
    SectionHeaderView* header = hosted.view->leftSectionHeadersView()->sectionHeaderViews().value(support);
    ASSERT_TRUE(header);
    // There is no settling after the deletion, so the header still holds its copy of the removed
    // section when the edit ends.
    ec->doc().update(QStringLiteral("Delete Section"),
        [&](const TimelineDocument::Mutation& m) { m.deleteSections({ support }); });
    ChangeLog log(*ec);
    header->inlineEditorDidEndEditing(RichText::fromString(QStringLiteral("Back from the dead")));
    QCoreApplication::processEvents();
    // The rename must not bring the section back from the header's copy, and with nothing to
    // rename it posts no change either.
    EXPECT_FALSE(ec->doc().sections().contains(support));
    EXPECT_TRUE(log.intents.isEmpty());
}

TEST(SectionHeader, LinkInTheTitleAnswersAnActiveRegion)
{
    auto ec = EditingContext::building(true, [] {
        TimelineDocument::BuilderElements elements;
        Section section = makeSection("S1", "Docs");
        section.title.setLink(QUrl(QStringLiteral("https://example.com/docs")));
        elements.append({ section });
        return elements;
    });
    // The header stands alone here, with no panel to fill it, so the test does the steps itself:
    // section, frame, style, then title. Laying out the title needs the other three and yields the
    // link areas read below.
    SectionHeaderView header(ec);
    header.section = ec->doc().sections().lookup(SectionID(QStringLiteral("S1"))).value();
    header.setFrame(Rect(0, 0, 300, 30));
    header.updateStyle();
    header.updateTitle();
    ASSERT_EQ(header.activeRegionMap().regions.size(), 1u);
    const ActiveRegion region = header.activeRegionMap().regions.front();
    EXPECT_EQ(region.action.url, QUrl(QStringLiteral("https://example.com/docs")));
    const SectionID id(QStringLiteral("S1"));
    // Three points in a header 300 wide and 30 high: the middle of the link answers the link,
    // (295, 2) is inside but off the title and answers the header, and (301, 2) is past the right
    // edge and answers nothing.
    EXPECT_EQ(header.mouseHit({ region.frame.midX(), region.frame.midY() }),
        (MouseHit::SectionActiveRegion { id, region }));
    EXPECT_EQ(header.mouseHit({ 295, 2 }), MouseHit::SectionHeader { id });
    EXPECT_EQ(header.mouseHit({ 301, 2 }), MouseHit::None {});
}

TEST(AcrossTopHeaders, ScrollingRecyclesHeaderViewsWithoutMakingNewOnes)
{
    HostedTimelineView hosted(acrossTopContext(60), 600, 400);
    hosted.open();
    AcrossTopSectionHeadersOverlay* overlay = hosted.view->aboveSectionHeadersView();
    const std::shared_ptr<Layout> layout = layoutOf(hosted);
    const double height = layout->contentRect().height();
    // Two distant positions warm up the pool, so the count taken next includes the views needed
    // for a jump as well as for the start.
    overlay->updateHeaderViews(Rect(0, 0, 500, 400), 0, 1);
    overlay->updateHeaderViews(Rect(0, height / 2, 500, 400), 0, 1);
    const int warm = overlay->createdHeaderViewCount();
    for (double y = 0; y < height; y += 50)
        overlay->updateHeaderViews(Rect(0, y, 500, 400), 0, 1);
    // The leeway of 2 is for positions that show slightly more headers than the warm-up ones did.
    // The second limit rules out one view per section.
    EXPECT_LE(overlay->createdHeaderViewCount(), warm + 2);
    EXPECT_LT(overlay->createdHeaderViewCount(), 60);
}

TEST(AcrossTopHeaders, ASectionsHeaderRidesAtItsBottomOnceTheNextComesUp)
{
    HostedTimelineView hosted(acrossTopContext(3), 600, 400);
    hosted.open();
    AcrossTopSectionHeadersOverlay* overlay = hosted.view->aboveSectionHeadersView();
    const std::shared_ptr<Layout> layout = layoutOf(hosted);
    const PositionedSection first = *layout->positionedSection(SectionID(QStringLiteral("S1")));
    // Distance from the section's top to the end of its header. std::get throws if the header is
    // not placed across the top, so this needs an acrossTopContext document.
    const double headerHeight = std::get<PositionedSection::AcrossTop>(first.headerPos).toY - first.top;
    // The pin line just above the first section's bottom: its header rides there.
    const double pinY = first.bottom - 1;
    overlay->updateHeaderViews(Rect(0, pinY, 500, 300), 0, 1);
    SectionHeaderView* riding = overlay->sectionHeaderViews().value(first.section.id);
    ASSERT_TRUE(riding);
    // Only 1 of the section is left below the pin line, too little for the header, so it is placed
    // from the section's bottom. With a bottom at 100 and a header 20 high, the pin line is at 99
    // and the header starts at 78, 2 short of touching the bottom.
    EXPECT_DOUBLE_EQ(riding->frame().minY(), first.bottom - headerHeight - 2);
    // A top exactly on the pin line is pinned.
    overlay->updateHeaderViews(Rect(0, first.top, 500, 300), 0, 1);
    EXPECT_FALSE(overlay->pinnedHeader()->isHidden());
    EXPECT_EQ(overlay->pinnedHeader()->section.id, first.section.id);
}

TEST(TimelineRevealing, EventOutOfViewIsScrolledIntoTheRevealRectangle)
{
    HostedTimelineView hosted(monthlyEventsContext(60), 500, 400);
    hosted.open();
    TimelineView& view = *hosted.view;
    const std::shared_ptr<Layout> layout = layoutOf(hosted);
    const EventID last(QStringLiteral("E60"));
    const PositionedEvent event = *layout->positionedEvent(last);
    // The event has to start out of view, or the reveal would prove nothing.
    ASSERT_FALSE(view.visibleBodyRect().contains(event.timeBounds));
    view.revealEvents(last, false);
    hosted.settle();
    EXPECT_TRUE(view.visibleBodyRect().contains(event.timeBounds));
    // Revealed already: nothing moves.
    const Point before = view.targetPosition();
    // Revealing again must leave the target position exactly as it was, so repeated calls do not
    // make the view creep.
    view.revealEvents(last, false);
    EXPECT_EQ(view.targetPosition(), before);

    Selection selection;
    // The view now stands at E60, which leaves E1, 59 events earlier, out of sight.
    selection.selectContentsOf(
        QList<Selection::SelectedItem> { Selection::SelectedItem::event(EventID(QStringLiteral("E1"))),
            Selection::SelectedItem::event(last) });
    // The visible one wins over the one above and to the left.
    EXPECT_EQ(view.eventIDsToReveal(selection), last);
}

TEST(TimelineRevealing, SectionRevealNeverMovesHorizontally)
{
    HostedTimelineView hosted(acrossTopContext(30), 500, 300);
    hosted.open();
    TimelineView& view = *hosted.view;
    // Only the vertical position may change; the x is compared exactly.
    const double x = view.targetPosition().x;
    view.revealSections(SectionID(QStringLiteral("S30")), false);
    hosted.settle();
    EXPECT_EQ(view.targetPosition().x, x);
    // Taken after settling, and compared by its bottom, so the whole row and not just its top has
    // to have come up into view.
    const PositionedSection last = *layoutOf(hosted)->positionedSection(SectionID(QStringLiteral("S30")));
    EXPECT_LE(last.bottom, view.visibleBodyRect().maxY());
}

// Each format is set only when given, so an empty list and no text make data with no formats at
// all, as the "nothing" case needs.
std::unique_ptr<QMimeData> mime(const QList<QUrl>& urls, std::optional<QByteArray> csvText = std::nullopt)
{
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (csvText)
        data->setData(QStringLiteral("text/csv"), *csvText);
    return data;
}

TEST(TimelineDrops, AcceptCSVTextOrExactlyOneLocalCSVFile)
{
    // Only supplies local paths. None of the files is created, so acceptance is decided from the
    // address and its ending, without opening anything.
    QTemporaryDir dir;
    const QUrl csvA = QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.csv")));
    const QUrl csvB = QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.csv")));
    const QUrl text = QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt")));
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::optional<QByteArray> csv;
        bool accepted;
    };
    // CSV text is enough by itself, even beside two files that would be refused alone. The web
    // address ends in .csv but is not a local file.
    const QList<Case> cases {
        { "csv text", {}, QByteArray("date,title\n2000-01-01,A\n"), true },
        { "one csv file", { csvA }, std::nullopt, true },
        { "two csv files", { csvA, csvB }, std::nullopt, false },
        { "one text file", { text }, std::nullopt, false },
        { "a web address", { QUrl(QStringLiteral("https://example.com/a.csv")) }, std::nullopt, false },
        { "two files with csv text", { csvA, csvB }, QByteArray("a,b\n"), true },
        { "nothing", {}, std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineView::isAcceptableDrop(*mime(c.urls, c.csv)), c.accepted);
    }
}

TEST(TimelineDrops, DropOpensTheImportSheetAndAFileWinsOverText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.csv"));
    {
        // The inner block closes the file, and so writes it out, before the drop reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("date,title\n2001-02-03,From file\n");
    }
    HostedTimelineView hosted(monthlyEventsContext(3), 600, 400);
    hosted.open();
    TimelineView& view = *hosted.view;

    // The data carries both a file and the text "x,y"; the sheet has to hold the file's contents.
    ASSERT_TRUE(view.performDrop(*mime({ QUrl::fromLocalFile(path) }, QByteArray("x,y\n"))));
    auto* sheet = hosted.host->findChild<CSVImportViewController*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->importer().fileContents(), QStringLiteral("date,title\n2001-02-03,From file\n"));
    // Removes the sheet from the host, so that the next search cannot find this one and pass by
    // mistake.
    delete sheet;

    ASSERT_TRUE(view.performDrop(*mime({}, QByteArray("date,title\n"))));
    sheet = hosted.host->findChild<CSVImportViewController*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->importer().fileContents(), QStringLiteral("date,title\n"));
    delete sheet;

    // A CSV file that cannot be read is refused.
    EXPECT_FALSE(view.performDrop(*mime({ QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.csv"))) })));
    // The missing file has an acceptable name, so the refusal comes only when it is read, and no
    // empty sheet may be left open.
    EXPECT_EQ(hosted.host->findChild<CSVImportViewController*>(), nullptr);
}

TEST(TimelineDrops, ViewOutsideAWindowRefusesDrops)
{
    // Declared before the view, which is given it on construction, so it outlives the view.
    ContextMenuManager menus;
    TimelineView view(monthlyEventsContext(2), menus);
    // CSV text would be accepted by isAcceptableDrop, so the refusal is due to the view having no
    // window to open a sheet in.
    EXPECT_FALSE(view.performDrop(*mime({}, QByteArray("a,b\n"))));
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

struct TitleFitCase {
    const char* name;
    const char* title;
    double width;
    double height;
    // The title keeps all its lines; otherwise it is cut to whole lines within the
    // height (at least one: three equal lines here when cut below one).
    bool whole;
};

// googletest finds this through the type's namespace and prints the case's name instead of its raw
// bytes.
void PrintTo(const TitleFitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionHeaderTitleFit : public ::testing::TestWithParam<TitleFitCase> { };

// A header shows whole lines of its title only: lines that do not fit give
// way to a marker instead of being clipped through their letters.
TEST_P(SectionHeaderTitleFit, ShowsWholeLinesWithinTheHeader)
{
    const TitleFitCase& c = GetParam();
    auto ec = EditingContext::building(true, [&] {
        TimelineDocument::BuilderElements elements;
        Section section = makeSection("S1", "");
        section.title = RichText::fromMultilineString(QString::fromUtf8(c.title));
        elements.append({ section });
        return elements;
    });
    SectionHeaderView header(ec);
    header.section = ec->doc().sections().lookup(SectionID(QStringLiteral("S1"))).value();
    // First given 400 of height, more than any title here needs, to measure the uncut title. Only
    // the height changes afterwards, so the lines wrap the same way in both measurements.
    header.setFrame(Rect(0, 0, c.width, 400));
    header.updateStyle();
    header.updateTitle();
    // Qt holds back resize events for hidden widgets, so the header has to be shown for the new
    // frame below to reach its title layout.
    header.show();
    QCoreApplication::processEvents();
    const double fullHeight = header.titleFrame().height();
    header.setFrame(Rect(0, 0, c.width, c.height));
    QCoreApplication::processEvents();
    const Rect shown = header.titleFrame();
    if (c.whole) {
        // The 0.5 allows for rounding in text heights.
        EXPECT_LE(shown.height(), c.height + 0.5);
        EXPECT_GE(shown.minY(), 0);
        return;
    }
    EXPECT_LT(shown.height(), fullHeight);
    EXPECT_LE(shown.height(), std::max(c.height, fullHeight / 3) + 0.5);
    EXPECT_GT(shown.height(), 0);
}

// The wrapped title has two lines in its text but needs more at a width of 100, so it is cut where
// "North\nSouth" at the same size is not.
INSTANTIATE_TEST_SUITE_P(Titles, SectionHeaderTitleFit,
    ::testing::Values(TitleFitCase { "OneLineFits", "North", 100, 40, true },
        TitleFitCase { "TwoLinesFit", "North\nSouth", 100, 40, true },
        TitleFitCase { "WrappedThirdLineIsCut", "Inner section\nsecond line of inner", 100, 40, false },
        TitleFitCase { "ShorterThanALineKeepsTheFirst", "North\nSouth\nEast", 100, 6, false }),
    [](const ::testing::TestParamInfo<TitleFitCase>& info) { return std::string(info.param.name); });

} // namespace
