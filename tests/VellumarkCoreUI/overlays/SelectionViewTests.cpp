/*
 * Checks which shapes SelectionView computes for selected events, attached images and section
 * headers, and where they lie. The event and image tests build an OverlayCanvas from a document
 * mutation, select items, call updateBody and read the overlay's shapes(); the header tests pass
 * the overlay a list of header views instead. shapes() reflects the latest rebuild, so selection,
 * layout and document changes have to come before it. In the kind strings O is a halo with its
 * line, two entries in shapes(), H is a filled shape and D a dashed one. Anchor lines and pixel
 * alignment are checked on plain views against numbers worked out by hand.
 */
#include "VellumarkCoreUI/overlays/OverlayFixture.h"

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <VellumarkCoreUI/overlays/OverlayGeometry.h>

#include <VellumarkCore/document/ChangePort.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerereImages/RozaSVGDocument.h>
#include <ReZerereImages/VectorImage.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace vellumark {

// Prints origin and then size, not the far corner, so a failed comparison reads in the same order
// as the Rect(x, y, width, height) values written in the cases.
static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

namespace test {
namespace VELLUMARK_FILE_SCOPE {

using Item = Selection::SelectedItem;

// ---- Span outlines and handles ------------------------------------------------

struct SpanCase {
    const char* name;
    SpanEventVerticalLayout layout;
    // False builds the canvas read-only, which takes away the handles but leaves the outlines as
    // they are.
    bool editable;
    // Whether the bar gets the halo and line. It is expected for full-height bars alone; a thin
    // band shows its selection through the handles, and when read-only through nothing but the
    // dashed title.
    bool outlined;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as SpanCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectedSpan : public testing::TestWithParam<SpanCase> { };

// The expected kinds are put together from the case: an optional O, then an optional H, then the D
// of the title. An editable full-height bar gives OHD, an editable thin one HD and a read-only
// thin one just D.
TEST_P(SelectedSpan, OutlinesFullHeightBarsAndPutsHandlesOnTheDrawnBand)
{
    const SpanCase& c = GetParam();
    OverlayCanvas canvas(
        [&](TimelineDocument::Mutation& m) {
            m.addOrReplace(titledEvent("Bar", day2020(1, 10), day2020(2, 20)));
            m.updateEventStyle(EventID("Bar"), [&](EventStyle& style) {
                style.spanVerticalLayout = c.layout;
                // Puts the title beside the bar. A title inside the bar gets no dashed outline,
                // and the D expected below would be missing.
                style.titlePositioning = EventTitlePositioning::afterGraphic;
            });
        },
        c.editable);
    canvas.select({ Item::event(EventID("Bar")) });
    canvas.updateBody();
    const std::vector<DrawnPath>& shapes = canvas.overlay->shapes();
    const PositionedEvent bar = canvas.positioned(QStringLiteral("Bar"));
    // Preconditions, not results: the bar must have a title and the title must stick out of the
    // bar, or the checks on the last shape would look at something else.
    ASSERT_TRUE(bar.textFrame);
    ASSERT_FALSE(bar.timeBounds.contains(bar.textFrame->frame));

    const std::string handles = c.editable ? "H" : "";
    EXPECT_EQ(kindsOf(shapes), (c.outlined ? "O" : "") + handles + "D");

    const Rect b = canvas.inOverlay(bar.timeBounds);
    if (c.editable) {
        // The handles sit on the middle of the band that is drawn, not of the whole row. For the
        // thin layouts that middle is 3 in from the top or bottom edge: with b running from y 20
        // to 60 it is 23, 57, or 40 at full height.
        const double bandMiddle = c.layout == SpanEventVerticalLayout::thinAtTop ? b.minY() + 3
            : c.layout == SpanEventVerticalLayout::thinAtBottom                  ? b.maxY() - 3
                                                                                 : b.midY();
        // Both handles share one path and so come as one filled shape. With b from x 100 to 150
        // and the band's middle at 23, its box is (96, 19, 58, 8).
        const auto handle = std::find_if(
            shapes.begin(), shapes.end(), [](const DrawnPath& s) { return bool(s.fillColor); });
        // Two 8 × 8 squares centred on the band's ends.
        EXPECT_EQ(boxOf(*handle), Rect(b.minX() - 4, bandMiddle - 4, b.width() + 8, 8));
        // Two closed squares of five elements each, one move and four lines. The box alone would
        // not tell them from a single wide rectangle.
        EXPECT_EQ(handle->path.elementCount(), 10);
        EXPECT_EQ(handle->lineWidth, 1);
        EXPECT_EQ(handle->strokeColor, SelectionView::selectionColor());
        EXPECT_EQ(handle->fillColor, SelectionView::haloColor());
    }
    // The title beside the bar: dashed, outset by 2 and aligned.
    const DrawnPath& title = shapes.back();
    EXPECT_EQ(boxOf(title), alignedOutward(canvas.inOverlay(bar.textFrame->frame).insetBy(-2, -2)));
    EXPECT_EQ(title.lineDashPattern, (std::vector<double> { 4, 2 }));
    EXPECT_EQ(title.lineWidth, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SelectedSpan,
    testing::Values(SpanCase { "full_height", SpanEventVerticalLayout::fullHeight, true, true },
        SpanCase { "thin_at_top", SpanEventVerticalLayout::thinAtTop, true, false },
        SpanCase { "thin_at_bottom", SpanEventVerticalLayout::thinAtBottom, true, false },
        SpanCase { "full_height_read_only", SpanEventVerticalLayout::fullHeight, false, true },
        SpanCase { "thin_at_top_read_only", SpanEventVerticalLayout::thinAtTop, false, false }),
    PrintedName {});

// The halo has to come first in the list, since later shapes are drawn over earlier ones. At
// widths 4 and 2 on the same path, the halo shows for 1 on each side of the line.
TEST(SelectionView, OutlineIsAHaloUnderTheSelectionLineOnOneSpanPath)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Bar", day2020(1, 10), day2020(2, 20)));
    });
    canvas.select({ Item::event(EventID("Bar")) });
    canvas.updateBody();
    const std::vector<DrawnPath>& shapes = canvas.overlay->shapes();
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].lineWidth, 4);
    EXPECT_EQ(shapes[0].strokeColor, SelectionView::haloColor());
    EXPECT_EQ(shapes[1].lineWidth, 2);
    EXPECT_EQ(shapes[1].strokeColor, SelectionView::selectionColor());
    EXPECT_EQ(shapes[0].path, shapes[1].path);
    EXPECT_FALSE(shapes[0].fillColor);
    // The bar's own outline, neither outset nor aligned.
    const Rect b = canvas.inOverlay(canvas.positioned(QStringLiteral("Bar")).timeBounds);
    // The box is that of the path without its stroke, so it equals the bar's bounds although the
    // halo is 4 wide.
    EXPECT_EQ(boxOf(shapes[0]), b);
}

// Works the halo out again from the contrast ratios instead of naming a colour, so the test still
// holds if the selection colour changes. A tie goes to white.
TEST(SelectionView, HaloIsWhiteOrBlackWhicheverContrastsMoreWithTheSelectionColour)
{
    const QColor selection = SelectionView::selectionColor();
    const Color reference = Color::sRGB(selection.redF(), selection.greenF(), selection.blueF());
    const QColor expected
        = contrastRatio(reference, SharedColors::white) >= contrastRatio(reference, SharedColors::black)
        ? QColor(Qt::white)
        : QColor(Qt::black);
    EXPECT_EQ(SelectionView::haloColor(), expected);
}

// ---- Point events ------------------------------------------------------------------

std::shared_ptr<const LoadedImage> middleHalfIcon()
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                           "<rect x='25' y='25' width='50' height='50'/></svg>";
    return std::make_shared<const VectorImage>(std::nullopt, svg, RozaSVGDocument::read(svg));
}

TEST(SelectionView, PointOutlineHugsTheIconsContent)
{
    // The icon lives in the document's own icon set, so its ID is made with notInIconPack and the
    // same ID is used for the set's entry and the event's style.
    const PointIconID iconID = PointIconID::notInIconPack(QStringLiteral("middle"));
    OverlayCanvas canvas([&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentIconSet.entries
                = { PointIcon { iconID, QStringLiteral("Middle"), middleHalfIcon() } };
        });
        // Equal start and end dates make this a point event, drawn as an icon and not as a bar.
        m.addOrReplace(titledEvent("Dot", day2020(2, 1), day2020(2, 1)));
        m.updateEventStyle(EventID("Dot"), [&](EventStyle& style) { style.pointShapeKey = iconID; });
    });
    canvas.select({ Item::event(EventID("Dot")) });
    canvas.updateBody();
    const Rect r = canvas.inOverlay(canvas.positioned(QStringLiteral("Dot")).timeBounds);
    ASSERT_GT(r.width(), 0);
    const double m = std::min(r.width(), r.height());
    // The icon is a square of side m centred in the bounds, and its content is that square inset
    // by a quarter on each side. For bounds of 20 × 16, m is 16 and the insets are 2 + 4 = 6 and 0
    // + 4 = 4, which leaves 8 × 8. The outline then goes 2 further out on each side, before
    // alignment.
    const Rect content = r.insetBy((r.width() - m) / 2 + m / 4, (r.height() - m) / 2 + m / 4);
    ASSERT_FALSE(canvas.overlay->shapes().empty());
    EXPECT_EQ(boxOf(canvas.overlay->shapes().front()), alignedOutward(content.insetBy(-2, -2)));
}

// An icon that cannot be found leaves no content to measure, so the outline falls back to the
// whole bounds of the point, outset by 2.
TEST(SelectionView, PointWithAnUnknownIconIsOutlinedWholeAndLogged)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Dot", day2020(2, 1), day2020(2, 1)));
        m.updateEventStyle(EventID("Dot"), [](EventStyle& style) {
            style.pointShapeKey = PointIconID::notInIconPack(QStringLiteral("gone"));
        });
    });
    const QString line = QStringLiteral("|ERR] no such icon notInIconPack(\"gone\")");
    // The count is taken after the canvas is built and just before the selection, so lines logged
    // earlier do not matter. The rebuild must add exactly one.
    const int before = timesLogged(line);
    canvas.select({ Item::event(EventID("Dot")) });
    canvas.updateBody();
    const Rect r = canvas.inOverlay(canvas.positioned(QStringLiteral("Dot")).timeBounds);
    ASSERT_FALSE(canvas.overlay->shapes().empty());
    EXPECT_EQ(boxOf(canvas.overlay->shapes().front()), alignedOutward(r.insetBy(-2, -2)));
    EXPECT_EQ(timesLogged(line), before + 1);
}

// ---- Which events take part ------------------------------------------------------

TEST(SelectionView, OutlinesSelectedEventsAndThoseNotYetInTheDocumentOnly)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Kept", day2020(1, 10), day2020(1, 30)));
        m.addOrReplace(titledEvent("Other", day2020(3, 1), day2020(3, 20)));
    });
    canvas.updateBody();
    EXPECT_TRUE(canvas.overlay->shapes().empty()) << "nothing selected";

    // An event being placed: laid out, but not in the document.
    PositionedEvent ghost = canvas.positioned(QStringLiteral("Other"));
    ghost.positionableEvent.id = EventID("Ghost");
    canvas.layout->positionedEvents.insertOrAssign(ghost);
    canvas.select({ Item::event(EventID("Kept")) });
    canvas.updateBody();
    const Rect kept = canvas.inOverlay(canvas.positioned(QStringLiteral("Kept")).timeBounds);
    const Rect other = canvas.inOverlay(ghost.timeBounds);
    int keptOutlines = 0;
    int ghostOutlines = 0;
    for (const DrawnPath& shape : canvas.overlay->shapes()) {
        // Each outline has one entry of width 4, its halo. Skipping the rest keeps the line on the
        // same path from being counted as a second outline.
        if (shape.lineWidth != 4)
            continue;
        keptOutlines += boxOf(shape) == kept ? 1 : 0;
        ghostOutlines += boxOf(shape) == other ? 1 : 0;
    }
    EXPECT_EQ(keptOutlines, 1);
    EXPECT_EQ(ghostOutlines, 1);
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O'), 2);
}

// Which laid-out events are missing from the document is kept between
// rebuilds; it must follow a pass that drops the one being placed, and an
// edit of the document that the layout has not caught up with.
TEST(SelectionView, EventsBeingPlacedFollowTheLayoutAndTheDocument)
{
    // Only Kept is selected throughout, so each outline beyond the first belongs to an event that
    // is laid out but not in the document. The expected counts go from 2 with Ghost to 1 after the
    // pass, and to 2 again once Other is deleted but still laid out.
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Kept", day2020(1, 10), day2020(1, 30)));
        m.addOrReplace(titledEvent("Other", day2020(3, 1), day2020(3, 20)));
    });
    canvas.select({ Item::event(EventID("Kept")) });
    PositionedEvent ghost = canvas.positioned(QStringLiteral("Other"));
    ghost.positionableEvent.id = EventID("Ghost");
    canvas.layout->positionedEvents.insertOrAssign(ghost);
    canvas.updateBody();
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O'), 2) << "with the one being placed";

    // A full pass rebuilds the placements from the document, so Ghost, which was put straight into
    // the map, disappears. A kept list of missing events that did not notice this would still
    // count it.
    canvas.layout->relayoutFromScratch();
    canvas.layout->performLayout();
    canvas.updateBody();
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O'), 1) << "after a pass";

    // Gone from the document, still laid out until the next pass.
    canvas.ec->doc().update(QStringLiteral("Delete"),
        [](const TimelineDocument::Mutation& m) { m.deleteEvent(EventID("Other")); });
    canvas.updateBody();
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O'), 2) << "after an edit";
}

// After an edit of the document alone only the events that left it are
// looked for among the laid-out ones: one being placed stays outlined
// through a title edit, and events that leave while still laid out (a
// paste undone, a deletion) are outlined until the next pass.
TEST(SelectionView, EventsThatLeaveTheDocumentAreFoundAfterEachEdit)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Kept", day2020(1, 10), day2020(1, 30)));
        m.addOrReplace(titledEvent("Other", day2020(3, 1), day2020(3, 20)));
    });
    std::optional<DocumentUndoRecord> lastRecord;
    ChangePort undoRegistration(QStringLiteral("undo"), canvas.router);
    // Each change to the document overwrites lastRecord, so the paste's record has to be copied
    // out before the next edit.
    undoRegistration.handle<DocumentChange>(
        [&](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    const auto outlines = [&] {
        canvas.updateBody();
        return std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O');
    };
    canvas.select({ Item::event(EventID("Kept")) });
    canvas.ec->doc().update(QStringLiteral("Paste"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Pasted1", day2020(2, 1), day2020(2, 10)));
        m.addOrReplace(titledEvent("Pasted2", day2020(2, 12), day2020(2, 20)));
    });
    const std::optional<DocumentUndoRecord> paste = lastRecord;
    ASSERT_TRUE(paste);
    // The pasted events must be laid out before the undo, or there would be nothing left over to
    // outline. The pass also has to run before Ghost is inserted, because a pass drops it.
    canvas.layout->performLayout();
    // Room for the rows of the pasted events.
    const Rect bounds = canvas.body->bounds();
    const Size taller { bounds.width(), bounds.height() * 4 };
    // Frame and bounds get the same size, so the body grows without being magnified.
    canvas.body->setFrame({ canvas.body->frame().origin, taller });
    canvas.body->setBounds({ bounds.origin, taller });
    PositionedEvent ghost = canvas.positioned(QStringLiteral("Other"));
    ghost.positionableEvent.id = EventID("Ghost");
    canvas.layout->positionedEvents.insertOrAssign(ghost);
    EXPECT_EQ(outlines(), 2) << "the selected one and the one being placed";

    // Changes an event that stays in the document. No event leaves, so Ghost has to be carried
    // over from the rebuild before.
    canvas.ec->doc().update(QStringLiteral("Rename"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(
            EventID("Kept"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("New")); });
    });
    EXPECT_EQ(outlines(), 2) << "after a title edit";

    // Pasted1 and Pasted2 leave the document but keep their placements, so they join Kept and
    // Ghost: 2 + 2 = 4.
    canvas.ec->doc().applyUndo(paste);
    EXPECT_EQ(outlines(), 4) << "after the paste is undone";

    canvas.ec->doc().update(QStringLiteral("Delete"),
        [](const TimelineDocument::Mutation& m) { m.deleteEvent(EventID("Other")); });
    EXPECT_EQ(outlines(), 5) << "after a deletion";

    // The pass drops all four leftovers at once, Ghost, Other and the two pasted events, and the
    // selected Kept remains.
    canvas.layout->performLayout();
    EXPECT_EQ(outlines(), 1) << "after a pass";
}

// A pass whose rows are finished in slices and then taken over replaces
// every placement: a selected event an edit removed is no longer outlined,
// one being placed (in the map, not the document) is, and an event that
// leaves the document after the take-over is found as after any pass.
TEST(SelectionView, OutlinesFollowAFinishedPassTakenOver)
{
    // The counts rest on three sources: events that are selected and laid out, Ghost, which is
    // placed but never in the document, and Other after its deletion. Gone is selected at first,
    // but must stop counting once the finished pass replaces its placement.
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Kept", day2020(1, 10), day2020(1, 30)));
        m.addOrReplace(titledEvent("Gone", day2020(1, 20), day2020(2, 20)));
        m.addOrReplace(titledEvent("Other", day2020(3, 1), day2020(3, 20)));
    });
    const auto outlines = [&] {
        canvas.updateBody();
        return std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O');
    };
    canvas.select({ Item::event(EventID("Kept")), Item::event(EventID("Gone")), Item::event(EventID("Other")) });
    EXPECT_EQ(outlines(), 3);

    // A deletion along with a change that every row is laid out again for.
    canvas.ec->doc().update(QStringLiteral("Delete"), [](TimelineDocument::Mutation& m) {
        m.deleteEvent(EventID("Gone"));
        m.updateTheme([](DocumentTheme& theme) { theme.documentStyle.pointsBetweenTracks += 2; });
    });
    Layout& layout = *canvas.layout;
    // Ghost goes into the layout's track map and not into positionedEvents as in the tests above,
    // so this pass places it itself instead of dropping it. The new track at the bottom of the
    // content keeps it apart from the other events.
    layout.trackMap.insertEvents({ { PositionableEvent(titledEvent("Ghost", day2020(2, 1), day2020(2, 9))) } },
        NewEventVerticalPlacement::atAbsoluteY(layout.contentHeight()), true,
        EventInjectionTrackPolicy::createNewTrackAlways, {});
    // The assertions around the pass make sure it really takes the deferred path. If the layout
    // did everything in one go, the counts below could pass without testing a take-over.
    ASSERT_TRUE(layout.laysOutVisibleRowsFirst());
    layout.performLayoutVisibleFirst({ 0, 1 });
    ASSERT_TRUE(layout.isFinishingDeferredRows());
    // A time budget of zero asks for the shortest slices; the loop goes on until the layout
    // reports that no deferred rows are left.
    while (layout.finishDeferredRowsSlice(std::chrono::nanoseconds(0))) { }
    ASSERT_TRUE(layout.placedEventsNotInDocument());
    ASSERT_TRUE(layout.positionedEvents.contains(EventID("Ghost")));
    EXPECT_EQ(outlines(), 3) << "Kept, Other and the one being placed";

    canvas.ec->doc().update(
        QStringLiteral("Delete"), [](const TimelineDocument::Mutation& m) { m.deleteEvent(EventID("Other")); });
    EXPECT_EQ(outlines(), 3) << "still laid out until the next pass";
    layout.performLayout();
    EXPECT_EQ(outlines(), 1) << "after a pass";
}

// Inside is long enough to hold its title, while Beside has its title next to the bar, so one D is
// expected. Naming Beside in updateBody suppresses its title and takes that D away, but both bars
// keep their outlines.
TEST(SelectionView, SuppressedTitlesAndTitlesInsideTheBarGetNoDashedOutline)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("Inside", day2020(1, 5), day2020(3, 25)));
        m.addOrReplace(titledEvent("Beside", day2020(4, 1), day2020(4, 10)));
        m.updateEventStyle(EventID("Beside"),
            [](EventStyle& style) { style.titlePositioning = EventTitlePositioning::afterGraphic; });
    });
    canvas.select({ Item::event(EventID("Inside")), Item::event(EventID("Beside")) });
    const PositionedEvent inside = canvas.positioned(QStringLiteral("Inside"));
    ASSERT_TRUE(inside.textFrame);
    ASSERT_TRUE(inside.timeBounds.contains(inside.textFrame->frame));
    canvas.updateBody();
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'D'), 1);
    canvas.updateBody({ EventID("Beside") });
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'D'), 0);
    EXPECT_EQ(std::ranges::count(kindsOf(canvas.overlay->shapes()), 'O'), 2);
}

// ---- Attached images -------------------------------------------------------------

struct ImageSelectionCase {
    const char* name;
    bool imageSelected;
    bool eventSelected;
    // False empties the map of placed events while the image keeps its placement, as if the event
    // it hangs from were not laid out.
    bool anchorLaidOut;
    bool editable;
    // The kinds of all shapes in drawing order. An O stands for two entries, so DDHOH has six and
    // DDHO five.
    const char* kinds;
    // How many of the entries, at the end, are the image's own.
    std::size_t imageEntries;
};

void PrintTo(const ImageSelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectedImage : public testing::TestWithParam<ImageSelectionCase> { };

// Selecting the image gives it a solid outline, with corner handles if it is editable; selecting
// just its event gives it a dashed one. Either way the anchor line and its dot are drawn, provided
// the event is laid out.
TEST_P(SelectedImage, DrawsTheImageAnchorAndEventFeedback)
{
    const ImageSelectionCase& c = GetParam();
    OverlayCanvas canvas(
        [](TimelineDocument::Mutation& m) {
            m.addOrReplace(titledEvent("Bar", day2020(1, 10), day2020(2, 20)));
            m.addOrReplace(
                imageOn(QStringLiteral("Bar"), QStringLiteral("O1"), solidBitmap(40, 20, Qt::red)));
        },
        c.editable);
    ASSERT_EQ(canvas.layout->positionedImages.size(), 1);
    // Taken as a copy before the placements are changed, so the expected rectangles come from the
    // layout the canvas started with.
    const PositionedImage image = canvas.layout->positionedImages.front();
    QList<Item> items;
    if (c.imageSelected)
        items.append(Item::embeddedObject(image.id()));
    if (c.eventSelected)
        items.append(Item::event(EventID("Bar")));
    canvas.select(items);
    if (!c.anchorLaidOut) {
        PositionedEventMap others;
        canvas.layout->positionedEvents = others;
    }
    canvas.updateBody();
    const std::vector<DrawnPath>& shapes = canvas.overlay->shapes();
    EXPECT_EQ(kindsOf(shapes), c.kinds);

    const Rect r = canvas.inOverlay(image.rect);
    // The outline lies 2 outside the image and is then moved out to whole pixels. The dot below is
    // a 6 × 6 square around the anchor point, aligned the same way.
    const Rect g = alignedOutward(r.insetBy(-2, -2));
    const Point p = canvas.inOverlay(image.anchorPoint);
    const Rect dot = alignedOutward(Rect(p.x - 3, p.y - 3, 6, 6));
    ASSERT_GE(shapes.size(), c.imageEntries);
    // The image's own shapes come last, so they are cut off the end of the list. In the
    // event_selected case this skips the bar's halo, line and handles, whose boxes would not
    // match.
    const std::vector<DrawnPath> imageShapes(shapes.end() - qsizetype(c.imageEntries), shapes.end());
    if (c.eventSelected) {
        EXPECT_EQ(boxOf(imageShapes.front()), g) << "the image's dashed outline";
    }
    // Shapes are told apart by what they are made of: width 4 is the halo, and among the filled
    // ones 20 elements are four squares of five, while fewer are the dot. The squares are centred
    // on the corners of the outline and reach 4 beyond it, so their common box is g grown by 4.
    for (const DrawnPath& shape : imageShapes) {
        if (shape.lineWidth == 4) {
            EXPECT_EQ(boxOf(shape), g) << "the image's outline";
        } else if (shape.fillColor && shape.path.elementCount() == 20) {
            EXPECT_EQ(boxOf(shape), g.insetBy(-4, -4)) << "four squares on the outline's corners";
        } else if (shape.fillColor && shape.path.elementCount() < 20) {
            EXPECT_EQ(boxOf(shape), dot) << "the anchor dot";
        }
    }
    if (c.anchorLaidOut && c.imageEntries > 0) {
        // The line from the dot leaves the outset image through its left side.
        const auto line = std::find_if(shapes.begin(), shapes.end(),
            [](const DrawnPath& s) { return s.lineDashPattern && s.path.elementCount() == 2; });
        ASSERT_NE(line, shapes.end());
        EXPECT_EQ(line->path.elementAt(0).x, dot.midX());
        EXPECT_EQ(line->path.elementAt(1).x, g.minX());
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectedImage,
    testing::Values(ImageSelectionCase { "image_selected", true, false, true, true, "DDHOH", 6 },
        ImageSelectionCase { "image_selected_read_only", true, false, true, false, "DDHO", 5 },
        ImageSelectionCase { "image_selected_anchor_not_laid_out", true, false, false, true, "OH", 3 },
        // The event's own outline and handles come first.
        ImageSelectionCase { "event_selected", false, true, true, true, "OHDDH", 3 },
        ImageSelectionCase { "neither_selected", false, false, true, true, "", 0 }),
    PrintedName {});

// ---- Anchor lines ------------------------------------------------------------------

struct AnchorLineCase {
    const char* name;
    Point dotCentre;
    // Where the line ends on the outset image; empty when no line may be drawn, because the dot's
    // centre already lies inside that rectangle.
    std::optional<Point> end;
};

void PrintTo(const AnchorLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnchorLine : public testing::TestWithParam<AnchorLineCase> { };

// The image (100, 100, 40, 20) outset by 2 is (98, 98, 44, 24), centred on (120, 110).
TEST_P(AnchorLine, RunsFromTheDotToWhereItMeetsTheOutsetImage)
{
    const AnchorLineCase& c = GetParam();
    CocoaView host(Rect(0, 0, 300, 300));
    // Built with a null argument: the path is worked out from the two rectangles passed in, with
    // no document or selection involved. The view sits at whole points, so alignment does not
    // shift the expected numbers.
    auto* overlay = new SelectionView(nullptr);
    host.addSubview(overlay);
    overlay->setFrame({ 0, 0, 300, 300 });
    const Rect dot(c.dotCentre.x - 3, c.dotCentre.y - 3, 6, 6);
    const std::optional<QPainterPath> line = overlay->anchorLinePath(Rect(100, 100, 40, 20), dot);
    ASSERT_EQ(line.has_value(), c.end.has_value());
    if (!line)
        return;
    ASSERT_EQ(line->elementCount(), 2);
    EXPECT_EQ(QPointF(line->elementAt(0)), QPointF(c.dotCentre.x, c.dotCentre.y));
    EXPECT_NEAR(line->elementAt(1).x, c.end->x, 1e-9);
    EXPECT_NEAR(line->elementAt(1).y, c.end->y, 1e-9);
}

// The expected ends repeat the proportion with its signs, so that it can be read off: half the
// side, times the offset along it, divided by the offset across it. The last case, at x 99, lies
// outside the image, which starts at 100, but inside the outset one, which starts at 98.
INSTANTIATE_TEST_SUITE_P(Geometry, AnchorLine,
    testing::Values(AnchorLineCase { "left_level", { 50, 110 }, Point { 98, 110 } },
        AnchorLineCase { "right_below_centre", { 200, 120 }, Point { 142, 110 + 0.5 * 44 * 10 / 80 } },
        AnchorLineCase { "above", { 125, 40 }, Point { 120 - 0.5 * 24 * 5 / -70.0, 98 } },
        AnchorLineCase { "below", { 110, 200 }, Point { 120 + 0.5 * 24 * -10 / 90.0, 122 } },
        AnchorLineCase { "steep_upper_left", { 20, 10 }, Point { 108, 98 } },
        AnchorLineCase { "inside_the_image", { 120, 110 }, std::nullopt },
        AnchorLineCase { "inside_the_outset_only", { 99, 110 }, std::nullopt }),
    PrintedName {});

// ---- Pixel alignment -------------------------------------------------------------

struct AlignmentCase {
    const char* name;
    // In the host's coordinates. The other three are in the view's own: its bounds, the rectangle
    // to align and the expected result.
    Rect frame;
    Rect bounds;
    Rect rect;
    Rect aligned;
};

void PrintTo(const AlignmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixelAlignment : public testing::TestWithParam<AlignmentCase> { };

// Edges are rounded on the window's grid and then converted back, so the result need not be whole
// in the view. With the view at x 0.25, edges 10 and 20 lie at 10.25 and 20.25, round outward to
// 10 and 21 and come back as 9.75 and 20.75, which is a width of 11.
TEST_P(PixelAlignment, MovesEveryEdgeOutwardToThePixelGridOfTheWindow)
{
    const AlignmentCase& c = GetParam();
    CocoaView host(Rect(0, 0, 300, 300));
    auto* view = new CocoaView(c.frame);
    host.addSubview(view);
    view->setBounds(c.bounds);
    const Rect aligned = PixelGrid(*view).alignedOutward(c.rect);
    EXPECT_NEAR(aligned.minX(), c.aligned.minX(), 1e-9);
    EXPECT_NEAR(aligned.minY(), c.aligned.minY(), 1e-9);
    EXPECT_NEAR(aligned.maxX(), c.aligned.maxX(), 1e-9);
    EXPECT_NEAR(aligned.maxY(), c.aligned.maxY(), 1e-9);
}

// In the scrolled case the bounds start at x -20.5, so 0 to 5 lies at 20.5 to 25.5, grows to 20 to
// 26 and comes back as -0.5 to 5.5. Vertically the offset is whole and nothing moves.
INSTANTIATE_TEST_SUITE_P(Grids, PixelAlignment,
    testing::Values(AlignmentCase { "whole_points_stay", { 0, 0, 100, 100 }, { 0, 0, 100, 100 },
                        { 10, 20, 30, 40 }, { 10, 20, 30, 40 } },
        AlignmentCase { "fractions_grow", { 0, 0, 100, 100 }, { 0, 0, 100, 100 }, { 10.3, 5.5, 50.2, 20 },
            { 10, 5, 51, 21 } },
        AlignmentCase { "moved_view", { 0.25, 0.5, 100, 100 }, { 0, 0, 100, 100 }, { 10, 10, 10, 10 },
            { 9.75, 9.5, 11, 11 } },
        // Two pixels per bounds unit: edges land on half units.
        AlignmentCase {
            "magnified", { 0, 0, 200, 200 }, { 0, 0, 100, 100 }, { 1.3, 1.6, 2, 2 }, { 1, 1.5, 2.5, 2.5 } },
        AlignmentCase { "scrolled_bounds", { 0, 0, 100, 100 }, { -20.5, 7, 100, 100 }, { 0, 0, 5, 5 },
            { -0.5, 0, 6, 5 } }),
    PrintedName {});

// ---- Section headers ---------------------------------------------------------------

class TestHeader final : public CocoaView, public SectionHeaderViewProtocol {
public:
    TestHeader(const QString& section, const Rect& frame)
        : CocoaView(frame)
        , m_section(section)
    {
    }
    DocumentElementID<Section> sectionID() const override { return m_section; }
    const CocoaView* headerView() const override { return this; }

private:
    DocumentElementID<Section> m_section;
};

struct HeaderCase {
    const char* name;
    const char* section;
    bool selected;
    bool hidden;
    // False leaves the header without a parent, so it has no place relative to the overlay and
    // must be skipped.
    bool inPanel;
    Rect frame;
    // In the overlay; none: no outline is drawn.
    std::optional<Rect> outline;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderOutline : public testing::TestWithParam<HeaderCase> { };

// The panel lies at (5, 7) in the host, the overlay at its origin.
TEST_P(HeaderOutline, OutlinesShownHeadersOfSelectedOrNewSections)
{
    const HeaderCase& c = GetParam();
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledSection("S1"));
        m.addOrReplace(titledSection("S2"));
    });
    if (c.selected)
        canvas.select({ Item::section(DocumentElementID<Section>(QString::fromUtf8(c.section))) });
    auto* panel = new CocoaView(Rect(5, 7, 200, 100));
    canvas.host.addSubview(panel);
    TestHeader header(QString::fromUtf8(c.section), c.frame);
    if (c.inPanel)
        panel->addSubview(&header);
    header.setHidden(c.hidden);
    canvas.overlay->update(QList<TestHeader*> { &header });
    // Called directly because the sublayers are read right after it. They are the halo and the
    // line, both on the same rectangle, which is why each box is compared with the one outline.
    canvas.overlay->updateLayer();
    const std::vector<std::unique_ptr<ViewLayer>>& layers = canvas.overlay->layer().sublayers;
    if (!c.outline) {
        EXPECT_TRUE(layers.empty());
    } else {
        ASSERT_EQ(layers.size(), 2u);
        for (const auto& layer : layers)
            EXPECT_EQ(Rect::from(static_cast<const PathShapeLayer&>(*layer).path.boundingRect()), *c.outline);
    }
    // The header is a local variable, while a Qt parent deletes its children. Detaching it ends
    // that ownership before either is destroyed.
    if (c.inPanel)
        header.setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderOutline,
    testing::Values(
        HeaderCase { "selected", "S1", true, false, true, { 10.3, 5.5, 50.2, 20 }, Rect(15, 12, 51, 21) },
        HeaderCase { "not_selected", "S2", false, false, true, { 10, 5, 50, 20 }, std::nullopt },
        HeaderCase {
            "not_in_the_document", "S9", false, false, true, { 10, 5, 50, 20 }, Rect(15, 12, 50, 20) },
        HeaderCase { "hidden", "S1", true, true, true, { 10, 5, 50, 20 }, std::nullopt },
        HeaderCase { "not_in_a_view", "S1", true, false, false, { 10, 5, 50, 20 }, std::nullopt },
        HeaderCase { "narrower_than_4", "S1", true, false, true, { 10, 5, 3, 20 }, std::nullopt }),
    PrintedName {});

// Header and event outlines share one list, and each kind of rebuild starts it afresh. If the
// header's outline survived updateBody, the kinds would hold a second O.
TEST(SelectionView, EachRebuildReplacesTheShapesOfTheOtherKind)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledSection("S1"));
        m.addOrReplace(titledEvent("Bar", day2020(1, 10), day2020(2, 20), QStringLiteral("S1")));
    });
    canvas.select({ Item::section(DocumentElementID<Section>(QStringLiteral("S1"))) });
    TestHeader header(QStringLiteral("S1"), Rect(0, 0, 40, 20));
    canvas.host.addSubview(&header);
    canvas.overlay->update(QList<TestHeader*> { &header });
    EXPECT_EQ(kindsOf(canvas.overlay->shapes()), "O");
    canvas.select({ Item::event(EventID("Bar")) });
    canvas.updateBody();
    EXPECT_EQ(kindsOf(canvas.overlay->shapes()), "OH");
    // An empty list of headers still counts as a rebuild: it clears the event's shapes although
    // the event remains selected.
    canvas.overlay->update(QList<TestHeader*> {});
    EXPECT_TRUE(canvas.overlay->shapes().empty());
    header.setParent(nullptr);
}

} // namespace
} // namespace test
} // namespace vellumark
