/*
 * Exercises copying, cutting, pasting and duplicating timeline events and images, mostly by
 * running the real actions against small in-memory documents and then inspecting document,
 * selection, alerts and undo records. Data goes from a selection in one window to the shared
 * ClipboardManager and the system pasteboard, and from there into another window. Both of those
 * are process-wide state, so the Clipboard fixture resets them before each of its tests, and
 * replacing the manager in mid-test forces the next paste to read the pasteboard itself. Later
 * tests go below the actions: they place clippings, compare stored styles, and read and write the
 * pasteboard payload directly.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/clipboard/ClipboardManager.h>
#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/EventClipping.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/editing/actions/CopyPasteDupeActions.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/trackmap/PositionedTrack.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/PlaceholderImage.h>

#include <support/QStringPrinting.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Encodes the filled bitmap as PNG and loads it back through the image cache, so that tests hold
// an image backed by real encoded bytes rather than a bare QImage. The placeholders used further
// down are the opposite case, a name without data.
std::shared_ptr<const LoadedImage> pngImage(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into the byte array declared before it, so the array has to outlive the
    // buffer. It does, since locals are destroyed in reverse order.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ImageCache::shared()->loadImage(bytes, std::nullopt);
}

// One open document with the host that its actions talk to. Brace initialisation with just a
// context leaves the host at its default, a new one per window, so alerts of one window never show
// up in another. Copying a Window shares both objects.
struct Window {
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    // Builds a new actions object on each call. Whatever has to last from one action to the next
    // is therefore held by the context, the host or the shared clipboard manager, not by the
    // actions object.
    CopyPasteDupeActions actions() const { return CopyPasteDupeActions(ec, host); }
    void select(const Selection& selection) const { ec->setSel(selection); }
};

// A: E1 on 1 March and E2 on 5 March (with an image on E1), no sections.
Window documentA()
{
    EmbeddedObject image = imageOn("O1", "E1");
    image.image = pngImage(4, 2, qRgb(255, 0, 0));
    // Unlike the bitmap's own width of 4, so a paste that recomputed the width from the picture
    // instead of carrying it over would be noticed.
    image.width = 40;
    return { contextWith({ Element { pointEvent("E1", 3, 1, RichText::fromString(u"First"_s)) },
        Element { pointEvent("E2", 3, 5, RichText::fromString(u"Second"_s)) }, Element { image } }) };
}

// B: one event E9 of its own.
Window documentB()
{
    return { contextWith({ Element { pointEvent("E9", 7, 1, RichText::fromString(u"Own"_s)) } }) };
}

// Gives each test an empty clipboard and a manager without memory. Tests that need a clipping must
// make one themselves; none is carried over from the test before.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        // Assigned through the reference that shared() returns, so code asking for the shared
        // manager afterwards gets the new one. Clearing the system clipboard alone would leave the
        // former manager object, with whatever it remembers, in place.
        ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    }
};

// Finds events by title because a paste gives them new identifiers that a test can't know
// beforehand. The title must match exactly, the result follows the document's own event order, and
// no match gives an empty list, so check the size before taking the first.
QList<Event> eventsTitled(const TimelineDocument& doc, const QString& title)
{
    QList<Event> found;
    for (const Event& event : doc.events())
        if (event.title.string() == title)
            found.append(event);
    return found;
}

// Pastes the same clipping twice to show that it isn't used up, and that each paste is an undoable
// change of its own.
TEST_F(Clipboard, CopyInOneDocumentPasteTwiceInAnother)
{
    Window a = documentA();
    Window b = documentB();
    // E2 is named before E1 on purpose: the outcome must not hang on the order in which the
    // selection was put together.
    a.select(selectionOf({ ev("E2"), ev("E1") }));
    a.actions().performAction(u"copy:"_s, nullptr);

    // Made after the copy and before the first paste, because the log subscribes when it is
    // constructed and records just the changes posted from then on.
    UndoLog undo(b.ec->doc());
    ASSERT_TRUE(b.actions().paste(std::nullopt));
    ASSERT_TRUE(b.actions().paste(std::nullopt));
    EXPECT_EQ(undo.intents, (QStringList { u"Paste 2 Events"_s, u"Paste 2 Events"_s }));

    const QList<Event> firsts = eventsTitled(b.ec->doc(), u"First"_s);
    ASSERT_EQ(firsts.size(), 2);
    EXPECT_NE(firsts.at(0).id, firsts.at(1).id);
    // The copied identifier isn't reused even though the target holds no E1. Code that looks up a
    // pasted event by its old identifier would find nothing.
    EXPECT_NE(firsts.at(0).id, eventID("E1"));
    EXPECT_EQ(firsts.at(0).date, DateValue(2021, 3, 1));
    EXPECT_EQ(eventsTitled(b.ec->doc(), u"Second"_s).first().date, DateValue(2021, 3, 5));
    // One event of its own and two from each of two pastes: 1 + 2 + 2 = 5.
    EXPECT_EQ(b.ec->doc().events().count(), 5);
    // Each pasted event brought its own copy of the image.
    EXPECT_EQ(b.ec->doc().embeddedObjects().count(), 2);
    // The latest paste is selected.
    EXPECT_EQ(b.ec->sel().eventCount(), 2);
    // Looks at the selected events only. None of them may be the first "First" found, which
    // belongs to the earlier paste, and their titles must come from the clipping, not from E9.
    for (const Event& event : b.ec->doc().events())
        if (b.ec->sel().containsEvent(event.id)) {
            EXPECT_NE(event.id, firsts.at(0).id);
            EXPECT_TRUE(event.title.string() == u"First"_s || event.title.string() == u"Second"_s);
        }

    // Takes back the second paste alone, so 5 - 2 = 3 events are left: E9 and the first pasted
    // pair.
    undo.undoLast();
    EXPECT_EQ(b.ec->doc().events().count(), 3);
}

// Covers the path on which the manager has no clipping in memory and must decode what the copy
// wrote to the pasteboard. The image has to survive that trip with its data, its width and its tie
// to the event.
TEST_F(Clipboard, APayloadFromElsewhereIsReadFromThePasteboard)
{
    Window a = documentA();
    Window b = documentB();
    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().copy();
    // Another process would remember nothing.
    ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    // The new manager has been told nothing, so this answer can come only from what lies on the
    // pasteboard.
    EXPECT_EQ(ClipboardManager::shared().availableClipping(),
        ClipboardManager::PotentiallyAvailableClipping::events);
    ASSERT_TRUE(b.actions().paste(std::nullopt));
    ASSERT_EQ(eventsTitled(b.ec->doc(), u"First"_s).size(), 1);
    EXPECT_EQ(eventsTitled(b.ec->doc(), u"First"_s).first().date, DateValue(2021, 3, 1));
    ASSERT_EQ(b.ec->doc().embeddedObjects().count(), 1);
    const EmbeddedObject image = *b.ec->doc().embeddedObjects().begin();
    // Asserted before the next line dereferences it. After that, being a bitmap shows that real
    // picture data arrived and not merely a name for it.
    ASSERT_TRUE(image.image);
    EXPECT_TRUE(image.image->isBitmap());
    EXPECT_EQ(image.width, 40);
    // The copied image was anchored to E1, which doesn't exist here. The paste has to redirect the
    // anchor to the event's new identifier, or the image would belong to nothing.
    EXPECT_EQ(image.anchor.event, eventsTitled(b.ec->doc(), u"First"_s).first().id);
}

// A remembered clipping counts only as long as the pasteboard still holds what the manager wrote
// there.
TEST_F(Clipboard, ASecondWriterMakesTheRememberedClippingStale)
{
    Window a = documentA();
    Window b = documentB();
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    // Establishes that the clipping was available at first, so that its absence below is due to
    // the foreign write and not to a failed copy.
    EXPECT_EQ(ClipboardManager::shared().availableClipping(),
        ClipboardManager::PotentiallyAvailableClipping::events);
    // Writes through Qt directly, past the manager, as another application would. The manager gets
    // no call about it and has to notice the change by itself.
    QGuiApplication::clipboard()->setText(u"from elsewhere"_s);
    EXPECT_EQ(ClipboardManager::shared().availableClipping(), std::nullopt);
    EXPECT_FALSE(b.actions().paste(std::nullopt));
    EXPECT_EQ(b.host->lastAlertMessage, u"There are no events or images on the clipboard"_s);
    EXPECT_EQ(b.ec->doc().events().count(), 1);
    // The stale clipping is also gone from the manager's memory, not just reported as unavailable.
    EXPECT_FALSE(ClipboardManager::shared().lastClipped());
}

// Duplicating works within the document and must not replace what the user copied earlier. An
// event copied from A is put on the clipboard first, so that there is something to lose.
TEST_F(Clipboard, DuplicateLeavesTheClipboardAlone)
{
    Window a = documentA();
    Window b = documentB();
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    // Taken after the copy, which itself writes to the pasteboard. Comparing the count later
    // detects any write in between, even one that put back equal content.
    const auto changeCount = CocoaPasteboard::general().changeCount();

    b.select(selectionOf({ ev("E9") }));
    UndoLog undo(b.ec->doc());
    b.actions().performAction(u"qv_duplicateEvent:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Duplicate Event"_s });
    const QList<Event> copies = eventsTitled(b.ec->doc(), u"Own"_s);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.at(0).date, copies.at(1).date);
    EXPECT_EQ(CocoaPasteboard::general().changeCount(), changeCount);

    // The final proof: the paste still brings A's event and not the one just duplicated.
    b.actions().paste(std::nullopt);
    EXPECT_EQ(eventsTitled(b.ec->doc(), u"First"_s).size(), 1);
}

// Compares two documents whose only section is hidden in one and collapsed in the other. The
// hidden one refuses with an alert and posts no undoable change; the collapsed one accepts the
// paste.
TEST_F(Clipboard, PastingEventsNeedsASectionThatIsNotHidden)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    Section hidden = section("S", 0);
    hidden.state = Section::State::hidden;
    Window b { contextWith({ Element { hidden } }) };
    UndoLog undo(b.ec->doc());
    EXPECT_FALSE(b.actions().paste(std::nullopt));
    EXPECT_EQ(b.host->lastAlertMessage, u"All sections are hidden or collapsed"_s);
    EXPECT_TRUE(undo.intents.isEmpty());

    // Starts from a new section rather than changing the hidden one, so the state is the only
    // difference between the two cases.
    Section collapsed = section("S", 0);
    collapsed.state = Section::State::collapsed;
    Window c { contextWith({ Element { collapsed } }) };
    EXPECT_TRUE(c.actions().paste(std::nullopt));
}

// An image needs exactly one event to hang on. With two selected there is no single target, so the
// action is unready, and calling paste anyway returns false.
TEST_F(Clipboard, ImagesPasteOnlyOntoOneSelectedEvent)
{
    Window a = documentA();
    a.select(selectionOf({ img("O1") }));
    a.actions().copy();
    Window b { contextWith({ Element { pointEvent("E8", 1, 1) }, Element { pointEvent("E9", 1, 2) } }) };
    b.select(selectionOf({ ev("E8"), ev("E9") }));
    UndoLog undo(b.ec->doc());
    EXPECT_EQ(b.actions().availabilityForAction(u"paste:"_s), ActionAvailability::unready);
    EXPECT_FALSE(b.actions().paste(std::nullopt));
    // This refusal is silent, unlike that of an empty clipboard or a hidden section, which raise
    // an alert.
    EXPECT_FALSE(b.host->lastAlertMessage);

    b.select(selectionOf({ ev("E9") }));
    EXPECT_TRUE(b.actions().paste(std::nullopt));
    EXPECT_EQ(undo.intents, QStringList { u"Paste Image"_s });
    ASSERT_EQ(b.ec->doc().embeddedObjects().count(), 1);
    const EmbeddedObject pasted = *b.ec->doc().embeddedObjects().begin();
    // The anchor moves from E1, where the image was copied, to the selected E9, while the width of
    // 40 comes along unchanged.
    EXPECT_EQ(pasted.anchor.event, eventID("E9"));
    EXPECT_EQ(pasted.width, 40);
    // The selection passes from the target event to the new image, so a second paste straight
    // afterwards would no longer have an event selected.
    EXPECT_EQ(b.ec->sel(), selectionOf({ Selection::SelectedItem::embeddedObject(pasted.id) }));
}

// Two parts: a selection mixing an event with an image is left alone, then a selection of events
// alone is cut, undone and still pasteable.
TEST_F(Clipboard, CutRemovesWhatWasCopiedAndMixedSelectionsDoNothing)
{
    Window a = documentA();
    UndoLog undo(a.ec->doc());
    a.select(selectionOf({ ev("E1"), img("O1") }));
    // Availability says ready even for the mixed selection. The refusal happens in cut() itself,
    // so callers can't take ready as a promise that something will change.
    EXPECT_EQ(a.actions().availabilityForAction(u"cut:"_s), ActionAvailability::ready);
    a.actions().cut();
    EXPECT_TRUE(undo.intents.isEmpty());

    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().cut();
    EXPECT_EQ(undo.intents, QStringList { u"Cut 2 Events"_s });
    EXPECT_TRUE(a.ec->doc().events().isEmpty());
    undo.undoLast();
    EXPECT_EQ(a.ec->doc().events().count(), 2);
    // Undo brings back the events but doesn't touch the clipboard, so the cut events can still be
    // pasted.
    EXPECT_EQ(ClipboardManager::shared().availableClipping(),
        ClipboardManager::PotentiallyAvailableClipping::events);
}

// A file from elsewhere may name pictures it does not hold: C's point event
// E1 uses a shape whose picture is missing and carries image O1 without
// data; E2 is whole.
Window documentWithMissingPictures(bool imageWithoutData = true)
{
    // Used both for the icon entry and for the style below. The two must agree, since the key is
    // what connects E1's style to the entry.
    const PointIconID shape = PointIconID::notInIconPack(u"flag"_s);
    EmbeddedObject missing = imageOn("O1", "E1");
    // A placeholder carries an identifier and no picture data, which is what makes this image
    // impossible to copy.
    missing.image = std::make_shared<PlaceholderImage>(ImageID(u"gone.png"_s, false));
    missing.width = 40;
    // Captures the shape by value, so the stored patch doesn't depend on this function's local
    // variable.
    const Element::ThemePatch theme = [shape](DocumentTheme& theme) {
        theme.documentIconSet.entries.append(PointIcon { shape, u"Flag"_s,
            std::make_shared<PlaceholderImage>(ImageID(u"flag.png"_s, false)) });
        // Starts from the default point style and changes the shape key alone, so any other
        // difference seen after a paste can't come from this setup.
        EventStyle style = theme.defaultEventStyle(EventDurationType::point);
        style.pointShapeKey = shape;
        theme.setEventStyle(eventID("E1"), style);
    };
    QList<Element> elements { Element { pointEvent("E1", 3, 1, RichText::fromString(u"First"_s)) },
        Element { pointEvent("E2", 3, 5, RichText::fromString(u"Second"_s)) }, Element { theme } };
    // Without the image, the missing shape is the only problem left. That lets a test tell an
    // omission from a mere replacement.
    if (imageWithoutData)
        elements.append(Element { missing });
    return { contextWith(elements) };
}

// Missing pictures don't stop the copy: both events are taken, the image without data is dropped,
// the missing shape is replaced, and one alert tells of both.
TEST_F(Clipboard, CopyTakesWhatExistsAndTellsWhatWasLeftOut)
{
    Window c = documentWithMissingPictures();
    c.select(selectionOf({ ev("E1"), ev("E2") }));
    c.actions().copy();
    ASSERT_TRUE(c.host->lastAlertMessage);
    EXPECT_EQ(*c.host->lastAlertMessage, u"Part of the selection couldn’t be copied."_s);
    ASSERT_TRUE(c.host->lastAlertInformativeText);
    EXPECT_TRUE(c.host->lastAlertInformativeText->contains(u"built-in shape"_s));
    EXPECT_TRUE(c.host->lastAlertInformativeText->contains(u"attached image"_s));

    // What was copied pastes, here and from the pasteboard alone.
    for (const bool fromPasteboard : { false, true }) {
        // The order of the passes matters. The first uses the clipping the manager remembers from
        // the copy; once the manager is replaced, that memory is lost and only the pasteboard
        // remains as a source.
        if (fromPasteboard)
            ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
        // A new target for each pass, so the counts below start from the same single event both
        // times.
        Window target = documentB();
        ASSERT_TRUE(target.actions().paste(std::nullopt)) << fromPasteboard;
        const QList<Event> firsts = eventsTitled(target.ec->doc(), u"First"_s);
        ASSERT_EQ(firsts.size(), 1);
        EXPECT_EQ(eventsTitled(target.ec->doc(), u"Second"_s).size(), 1);
        EXPECT_TRUE(target.ec->doc().embeddedObjects().isEmpty());
        // The replacement is written into the pasted event's own style. The target therefore never
        // refers to a shape that it has no icon entry for.
        EXPECT_EQ(target.ec->doc().theme().eventStyle(firsts.first().id, EventDurationType::point).pointShapeKey,
            PointIconID::system(u"diamond"_s));
    }
}

// The heading says what the text tells: a copy that only put the built-in
// shape in place of a missing picture holds the whole selection.
TEST_F(Clipboard, ACopyWithOnlyAReplacedShapeSaysItWasCopied)
{
    Window c = documentWithMissingPictures(false);
    c.select(selectionOf({ ev("E1"), ev("E2") }));
    c.actions().copy();
    ASSERT_TRUE(c.host->lastAlertMessage);
    EXPECT_EQ(*c.host->lastAlertMessage,
        u"The selection was copied with the built-in shape in place of a missing picture."_s);
    ASSERT_TRUE(c.host->lastAlertInformativeText);
    EXPECT_TRUE(c.host->lastAlertInformativeText->contains(u"built-in shape"_s));
    // No image was left out here, so the text must not mention one.
    EXPECT_FALSE(c.host->lastAlertInformativeText->contains(u"attached image"_s));
}

// A cut may delete only what the clipboard holds completely, or the part left out would be lost.
// Three selections are tried in turn on one document: events with missing pictures, a lone image
// without data, and a whole event.
TEST_F(Clipboard, ACutThatLeavesSomethingOutDeletesNothing)
{
    Window c = documentWithMissingPictures();
    UndoLog undo(c.ec->doc());
    c.select(selectionOf({ ev("E1"), ev("E2") }));
    c.actions().cut();
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(c.ec->doc().events().count(), 2);
    EXPECT_EQ(c.ec->doc().embeddedObjects().count(), 1);
    EXPECT_EQ(c.host->lastAlertMessage, u"The selection was copied but not cut."_s);
    // The copying half of the cut still took effect, which is what the heading says. Only the
    // deletion was held back.
    EXPECT_EQ(ClipboardManager::shared().availableClipping(),
        ClipboardManager::PotentiallyAvailableClipping::events);

    // An image without data alone: nothing to copy, and the cut leaves it.
    c.select(selectionOf({ img("O1") }));
    c.actions().cut();
    // The same log as before is still empty, so neither of the two cuts so far has changed the
    // document.
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(c.ec->doc().embeddedObjects().count(), 1);
    ASSERT_TRUE(c.host->lastAlertInformativeText);
    EXPECT_TRUE(c.host->lastAlertInformativeText->contains(u"attached image"_s));

    // Whole events cut as before.
    c.select(selectionOf({ ev("E2") }));
    c.actions().cut();
    EXPECT_EQ(undo.intents, QStringList { u"Cut Event"_s });
}

// With a section selected, the section decides the placement and the date stays as copied.
TEST_F(Clipboard, PasteWithASectionSelectedGoesToTheEndOfThatSection)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    // The second section T comes into play because the end of S is then not the end of the
    // document, so a paste appended to the document as a whole would fail the section check.
    Window b { contextWith({ Element { section("S", 0) }, Element { section("T", 2) },
        Element { pointEvent("E9", 3, 1, RichText::empty(), sectionID("S")) } }) };
    b.select(selectionOf({ sec("S") }));
    UndoLog undo(b.ec->doc());
    b.actions().paste();
    EXPECT_EQ(undo.intents, QStringList { u"Paste Event"_s });
    const QList<Event> pasted = eventsTitled(b.ec->doc(), u"First"_s);
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.first().sectionID, sectionID("S"));
    EXPECT_EQ(pasted.first().date, DateValue(2021, 3, 1));
    // A new track: not the row of E9, which has the same day.
    EXPECT_NE(pasted.first().track, b.ec->doc().events().lookup(eventID("E9"))->track);
    // The paste asks for no scrolling.
    EXPECT_FALSE(b.host->lastScrollRequest);
}

// A document as read from elsewhere, whose events carry no track numbers
// (a built document is checked, which numbers every event).
Window tracklessDocument(const QList<Event>& events)
{
    // Sets the events directly on a plain document and loads that with reload(), avoiding
    // contextWith(), whose checking would number them. Two events with the same identifier would
    // collapse into the later one, as the hash keeps one per key.
    TimelineDocument doc;
    QHash<DocumentElementID<Event>, Event> byID;
    for (const Event& event : events)
        byID.insert(event.id, event);
    doc.setEvents(byID);
    Window window { EditingContext::create(true) };
    window.ec->reload(doc, EditingContext::ReloadType::regularDocument());
    return window;
}

// The titles row by row, as the layout's map holds them.
QStringList rowsOf(const Window& window)
{
    // Works only for documents without sections: it takes the track list of the root group without
    // checking that there is one. Titles sharing a row are joined by a space, so "First T2" means
    // two events in one row.
    QStringList rows;
    for (const TrackEntry& track : *layoutOf(*window.ec).trackMap.rootTrackGroup.contents.trackList()) {
        QStringList titles;
        for (const PositionableEvent& event : track.assignedEvents)
            titles.append(event.title.string());
        rows.append(titles.join(u' '));
    }
    return rows;
}

// Pasting makes the layout write track numbers to events that had none. That rewrite belongs to
// the same undoable change, so one undo must take back both the pasted events and the numbering.
TEST_F(Clipboard, PasteIntoATracklessDocumentNumbersEveryRowAndUndoes)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().copy();
    QList<Event> own;
    // 5 March is left free for the pasted "Second", whereas 1 March is already taken by T1, the
    // same day as the pasted "First".
    for (const auto& [id, day] :
        { std::pair { "T1", 1 }, { "T2", 2 }, { "T3", 3 }, { "T4", 4 }, { "T5", 6 } })
        own.append(pointEvent(id, 3, day, RichText::fromString(QString::fromUtf8(id))));
    Window b = tracklessDocument(own);
    // Captured before the paste, to be compared with the document after the undo.
    const QList<Event> before = b.ec->doc().events().inOrder().toList();
    UndoLog undo(b.ec->doc());

    ASSERT_TRUE(b.actions().paste(std::nullopt));
    // The layout's map is built again from the committed numbers, which the
    // write-back gives every event.
    EXPECT_EQ(rowsOf(b), (QStringList { u"T1"_s, u"First T2"_s, u"T3 Second"_s, u"T4"_s, u"T5"_s }));
    for (const Event& event : b.ec->doc().events())
        EXPECT_TRUE(event.track) << event.title.string().toStdString();

    undo.undoLast();
    EXPECT_EQ(b.ec->doc().events().inOrder().toList(), before);
    EXPECT_EQ(rowsOf(b), (QStringList { u"T1"_s, u"T2"_s, u"T3"_s, u"T4"_s, u"T5"_s }));
}

// One document to paste into, given as elements and built anew in the test body. The name becomes
// the suffix of the test's name through ByName.
struct OpenedPasteCase {
    std::string name;
    QList<Element> elements;
};

// Found by GoogleTest through argument-dependent lookup, so it must stay in the namespace of the
// type. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const OpenedPasteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Thirty point events on five days of March, each day in six rows, in the
// sections given round in turn (none: no sections).
QList<Element> crowdedEvents(const QList<const char*>& sections)
{
    // The day is 1 + i % 5, so N0, N5, N10, N15, N20 and N25 fall on 1 March: six events a day.
    // With three sections, N0, N1 and N2 go to the first, second and third, and N3 starts over.
    // Since 3 and 5 share no factor, each pair of section and day gets two events.
    QList<Element> elements;
    for (int i = 0; i < 30; ++i) {
        // A named variable, because constData() points into it and has to stay valid until
        // pointEvent() has been called.
        const QByteArray id = "N" + QByteArray::number(i);
        const std::optional<DocumentElementID<Section>> in = sections.isEmpty()
            ? std::nullopt
            : std::optional(sectionID(sections.at(i % sections.size())));
        elements.append(Element { pointEvent(id.constData(), 3, 1 + i % 5, RichText::empty(), in) });
    }
    return elements;
}

// Derives from Clipboard for the reset in SetUp() and takes its parameter through
// WithParamInterface, because TestWithParam would bring in a second Test base.
class PasteIntoOpenedDocument : public Clipboard, public ::testing::WithParamInterface<OpenedPasteCase> { };

// A document as opened (checked, every event numbered): the numbers the
// layout writes back after a paste below its last row are those the check
// wrote, so only the pasted events are written.
TEST_P(PasteIntoOpenedDocument, BelowTheLastRowWritesOnlyThePastedEvents)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().copy();
    Window b { contextWith(GetParam().elements) };
    QHash<DocumentElementID<Event>, Event> before;
    // Below any track number expected here, so the first event seen replaces it.
    std::int64_t lastNumber = -1;
    for (const Event& event : b.ec->doc().events()) {
        // Guards the dereference two lines on, and confirms the premise that an opened document
        // has a number on each event.
        ASSERT_TRUE(event.track) << event.id.rawValue().toStdString();
        before.insert(event.id, event);
        lastNumber = std::max(lastNumber, *event.track);
    }
    double bottom = 0;
    // Takes the maximum over all tracks rather than the last one visited, so the result doesn't
    // depend on the order of the walk through nested sections.
    layoutOf(*b.ec).trackMap.walkPositioned({},
        [&](const PositionedTrack& track, const std::optional<Section>&) {
            bottom = std::max(bottom, track.yrange.upperBound);
        },
        {});
    // Puts the visible area just under the lowest row. The paste is given no position of its own
    // and has to land there, below everything that exists.
    b.host->documentViewportValue = Rect(0, bottom, 800, 600);
    UndoLog undo(b.ec->doc());

    ASSERT_TRUE(b.actions().paste(std::nullopt));
    ASSERT_EQ(undo.records.size(), 1);
    const auto& eventsUndo = undo.records.first().eventsUndo;
    EXPECT_EQ(eventsUndo.didAdd.size(), 2);
    QStringList rewritten;
    // An event that is rewritten appears among the deleted ones in its old form. Collecting the
    // identifiers, rather than comparing a count with 0, makes a failure name the events
    // concerned.
    for (const Event& event : eventsUndo.didDelete)
        rewritten.append(event.id.rawValue());
    EXPECT_EQ(rewritten, QStringList {});
    for (const Event& event : b.ec->doc().events()) {
        // Events known from before must be equal to their earlier copies; the others are the
        // pasted ones. For those, value_or(-1) makes a missing number fail as well, since
        // lastNumber is at least -1.
        if (const auto old = before.constFind(event.id); old != before.cend())
            EXPECT_EQ(event, *old) << event.id.rawValue().toStdString();
        else
            EXPECT_GT(event.track.value_or(-1), lastNumber) << event.id.rawValue().toStdString();
    }
}

// The second case puts S2 and S3 inside S1, with S4 beside it, and leaves S1 without events of its
// own. The numbering is thus tried across nested sections and not just on a flat list.
INSTANTIATE_TEST_SUITE_P(Table, PasteIntoOpenedDocument,
    ::testing::Values(OpenedPasteCase { "no_sections", crowdedEvents({}) },
        OpenedPasteCase { "nested_sections",
            QList<Element> { Element { section("S1") }, Element { section("S2", std::nullopt, sectionID("S1")) },
                Element { section("S3", std::nullopt, sectionID("S1")) }, Element { section("S4") } }
                + crowdedEvents({ "S2", "S3", "S4" }) }),
    ByName {});

// The clipboard isn't empty here, but it holds an image. Even with a section selected, the command
// answers with its own message instead of pasting.
TEST_F(Clipboard, PasteIntoSectionRefusesImages)
{
    Window a = documentA();
    a.select(selectionOf({ img("O1") }));
    a.actions().copy();
    Window b { contextWith({ Element { section("S", 0) } }) };
    b.select(selectionOf({ sec("S") }));
    b.actions().pasteIntoSection();
    EXPECT_EQ(b.host->lastAlertMessage,
        u"Only events can be pasted into a section; there are no events on the clipboard"_s);
}

// Pasting at a point shifts the whole clipping so that its earliest event begins at the point's
// date.
TEST_F(Clipboard, PasteAtPointStartsTheEarliestEventAtTheDateUnderThePoint)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().copy();
    Window b = documentB();
    // Asks the target's layout for the position of the date, so the test doesn't depend on the
    // scale of the time axis. The paste has to make the opposite conversion.
    const double x = layoutOf(*b.ec).time().xForDate(DateValue(2021, 6, 1));
    b.host->invocationLocationInDocumentValue = Point(x, 0);
    EXPECT_EQ(b.actions().availabilityForAction(u"qv_pasteAtPoint:"_s), ActionAvailability::ready);
    b.actions().performAction(u"qv_pasteAtPoint:"_s, nullptr);
    ASSERT_EQ(eventsTitled(b.ec->doc(), u"First"_s).size(), 1);
    EXPECT_EQ(eventsTitled(b.ec->doc(), u"First"_s).first().date, DateValue(2021, 6, 1));
    // The other keeps its distance in time.
    EXPECT_EQ(eventsTitled(b.ec->doc(), u"Second"_s).first().date, DateValue(2021, 6, 5));
}

// Copying as text replaces the earlier clipping instead of adding to it. An ordinary copy is made
// first, so that there is a clipping to forget.
TEST_F(Clipboard, CopyAsPlainTextDescribesTheSelectionAndForgetsTheClipping)
{
    Window a = documentA();
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    a.select(selectionOf({ ev("E1"), ev("E2") }));
    a.actions().performAction(u"qv_copyAsPlainText:"_s, nullptr);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(u"First"_s) && text.contains(u"Second"_s)) << text.toStdString();
    // One copy offers several formats, so a receiving program that knows RTF can keep the styling.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(u"text/rtf"_s));
    EXPECT_EQ(ClipboardManager::shared().availableClipping(), std::nullopt);
}

TEST_F(Clipboard, CopyAsTextGivesRealHTMLWithTheTitlesOwnStylesAndLinks)
{
    const Font system = Font::systemFont();
    RichText title = RichText::fromString(u"Grand "_s, system);
    // Same family and size as the first word, with italics as the only difference, so the check
    // for italics below can't be met by some other change of font.
    title.append(RichText::fromString(
        u"Opening"_s, Font::withFamily(system.familyName, system.pointSize, italicTrait)));
    RichText description;
    description.appendInParagraph(u"See "_s, {});
    // Angle brackets in the text and an ampersand in the address make both escaping too little and
    // escaping twice visible in the HTML.
    description.appendInParagraph(
        u"the <site>"_s, { RichText::InlineAttribute::link(QUrl(u"https://example.com/a?b=1&c=2"_s)) });
    Event event = pointEvent("E1", 3, 1, title);
    event.description = description;
    Window a { contextWith({ Element { event } }) };
    a.select(selectionOf({ ev("E1") }));
    a.actions().performAction(u"qv_copyAsPlainText:"_s, nullptr);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasHtml());
    const QString html = data->html();
    // The title in the title font, its italic word still italic.
    EXPECT_TRUE(html.contains(u"font-weight:bold"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"font-style:italic"_s)) << html.toStdString();
    // The space before the closing tag shows that the first word ends its own span with its
    // trailing space kept, separate from the italic word.
    EXPECT_TRUE(html.contains(u"Grand </span>"_s)) << html.toStdString();
    // The link is an anchor, its text escaped once.
    EXPECT_TRUE(html.contains(u"<a href=\"https://example.com/a?b=1&amp;c=2\">"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"the &lt;site&gt;"_s)) << html.toStdString();
    // Paragraphs are elements, not escaped text.
    EXPECT_TRUE(html.contains(u"<p>"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"&lt;p&gt;"_s)) << html.toStdString();
    // The plain form is the text itself.
    EXPECT_TRUE(data->text().startsWith(u"Grand Opening\n"_s)) << data->text().toStdString();
    // The event's dates, the plain form's second line, are in the HTML too.
    const QStringList lines = data->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // A loose check that the line holds a year such as 2021, without fixing the date format.
    EXPECT_TRUE(lines[1].contains(u"20"_s)) << lines[1].toStdString();
    // Escaped before the search, because the dates too are escaped when they are written into
    // HTML.
    EXPECT_TRUE(html.contains(lines[1].toHtmlEscaped())) << lines[1].toStdString() << "\n" << html.toStdString();
}

// Follows a custom shape, a style and an image all the way: copy, pasteboard, paste, save, load.
// Each step could drop the link between the style's key and the icon it names.
TEST_F(Clipboard, StyleIconAndImageSurviveACopyBetweenFilesAndASaveAndReopen)
{
    const auto shape = pngImage(5, 5, qRgb(0, 128, 0));
    Window a = documentA();
    // Icon and style are added in one change, the icon first, so the style's key refers to an
    // entry that exists by then.
    a.ec->doc().update(u"icon"_s, [&](const TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentIconSet.entries.append(
                PointIcon { PointIconID::notInIconPack(u"mine"_s), u"Mine"_s, shape });
        });
        m.updateEventStyle(eventID("E1"), [](EventStyle& style) {
            style.pointShapeKey = PointIconID::notInIconPack(u"mine"_s);
            style.pointShapeHeight = 33;
        });
    });
    a.select(selectionOf({ ev("E1") }));
    a.actions().copy();
    // As another process reading the clipboard.
    ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    Window b = documentB();
    UndoLog undo(b.ec->doc());
    ASSERT_TRUE(b.actions().paste(std::nullopt));

    // Saved before the undo further down, so the bytes hold the pasted state. No password is
    // given, which is why the loader without password can read them.
    const QByteArray saved = composeDocument(b.ec->doc(), std::nullopt, DocumentSavingOptions::standard());
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    auto reopened = loadDocumentWithoutPassword(saved, problems);
    ASSERT_TRUE(reopened.value);
    const TimelineDocument& doc = *reopened.value->document;
    const QList<Event> pasted = eventsTitled(doc, u"First"_s);
    ASSERT_EQ(pasted.size(), 1);
    const EventStyle style = doc.theme().eventStyle(pasted.first().id, EventDurationType::point);
    EXPECT_EQ(style.pointShapeKey, PointIconID::notInIconPack(u"mine"_s));
    EXPECT_EQ(style.pointShapeHeight, 33);
    // Having the key in the style isn't enough: the icon entry has to be in the reopened document
    // too, or the shape couldn't be drawn.
    ASSERT_TRUE(doc.theme().documentIconSet.icon(PointIconID::notInIconPack(u"mine"_s)));
    ASSERT_EQ(doc.embeddedObjects().count(), 1);
    EXPECT_EQ(doc.embeddedObjects().begin()->anchor.event, pasted.first().id);
    ASSERT_TRUE(doc.embeddedObjects().begin()->image);
    EXPECT_TRUE(doc.embeddedObjects().begin()->image->isBitmap());

    // The undo acts on the open document, not on the reopened one. The paste is a single record,
    // so the event and its image disappear together.
    undo.undoLast();
    EXPECT_EQ(b.ec->doc().events().count(), 1);
    EXPECT_TRUE(b.ec->doc().embeddedObjects().isEmpty());
}

// One row of the table below: which state the window is in, and what availability the selector
// should then have.
struct AvailabilityCase {
    const char* name;
    bool copyEvents;
    // Stands for a command chosen from a context menu at a place in the document. Without it, the
    // command is treated as coming from a main menu.
    bool withInvocationPoint;
    bool selectEvent;
    // False makes the window read-only.
    bool editing;
    QString selector;
    ActionAvailability expected;
};

class ClipboardAvailability : public Clipboard, public ::testing::WithParamInterface<AvailabilityCase> { };

// Puts a window into the state the case describes and then only asks for availability. No action
// is performed on the target.
TEST_P(ClipboardAvailability, FollowsClippingPointAndSelection)
{
    const AvailabilityCase& c = GetParam();
    Window a = documentA();
    if (c.copyEvents) {
        // E2 is the event without an image, so the clipping holds events and nothing else.
        a.select(selectionOf({ ev("E2") }));
        a.actions().copy();
    }
    Window b = documentB();
    if (c.withInvocationPoint)
        b.host->invocationLocationInDocumentValue = Point(10, 10);
    if (c.selectEvent)
        b.select(selectionOf({ ev("E9") }));
    b.ec->setIsEditing(c.editing);
    EXPECT_EQ(b.actions().availabilityForAction(c.selector), c.expected);
}

// The invocation point switches between the two paste commands: with it, "paste:" is unready on
// empty space and "qv_pasteAtPoint:" ready, and without it the other way round. A selected event
// makes pasting at a point unready again. Copying needs a selection but no editing, whereas
// cutting and duplicating need both. Pasting into a section is hidden, not just unready, in a
// document without sections.
INSTANTIATE_TEST_SUITE_P(Table, ClipboardAvailability,
    ::testing::Values(AvailabilityCase { "paste_from_menu", true, false, false, true, u"paste:"_s,
                          ActionAvailability::ready },
        AvailabilityCase {
            "paste_on_empty_space", true, true, false, true, u"paste:"_s, ActionAvailability::unready },
        AvailabilityCase { "paste_at_point_on_empty_space", true, true, false, true, u"qv_pasteAtPoint:"_s,
            ActionAvailability::ready },
        AvailabilityCase { "paste_at_point_from_menu", true, false, false, true, u"qv_pasteAtPoint:"_s,
            ActionAvailability::unready },
        AvailabilityCase { "paste_at_point_with_selection", true, true, true, true, u"qv_pasteAtPoint:"_s,
            ActionAvailability::unready },
        AvailabilityCase { "paste_with_nothing_copied", false, false, false, true, u"paste:"_s,
            ActionAvailability::unready },
        AvailabilityCase { "paste_into_section_without_sections", true, false, false, true,
            u"qv_pasteIntoSection:"_s, ActionAvailability::hidden },
        AvailabilityCase {
            "copy_read_only", false, false, true, false, u"copy:"_s, ActionAvailability::ready },
        AvailabilityCase {
            "cut_read_only", false, false, true, false, u"cut:"_s, ActionAvailability::unready },
        AvailabilityCase {
            "copy_nothing_selected", false, false, false, true, u"copy:"_s, ActionAvailability::unready },
        AvailabilityCase { "duplicate_read_only", false, false, true, false, u"qv_duplicateEvent:"_s,
            ActionAvailability::unready }),
    ByName {});

// Builds the clipping directly from identifiers, without going through the clipboard. E1 has two
// images, E2 one, and E3, which has one as well, isn't copied.
TEST_F(Clipboard, ACopyTakesExactlyTheImagesOfTheCopiedEvents)
{
    const auto pictured = [](const char* id, const char* event) {
        EmbeddedObject object = imageOn(id, event);
        object.image = pngImage(2, 2, qRgb(0, 0, 255));
        return object;
    };
    Window a { contextWith({ Element { pointEvent("E1", 3, 1) }, Element { pointEvent("E2", 3, 5) },
        Element { pointEvent("E3", 3, 9) }, Element { pictured("O1", "E1") }, Element { pictured("O2", "E2") },
        Element { pictured("O3", "E1") }, Element { pictured("O4", "E3") } }) };
    const std::optional<EventClipping> clipping
        = EventClipping::fromSelection({ eventID("E2"), eventID("E1") }, a.ec->doc(), layoutOf(*a.ec));
    ASSERT_TRUE(clipping);
    // A sorted map, so the comparison doesn't depend on the order in which the attachments were
    // gathered.
    QMap<QString, QString> anchors;
    for (const EmbeddedObject& object : clipping->attachments)
        anchors.insert(object.id.rawValue(), object.anchor.event.rawValue());
    // Needed beside the map comparison, because the map would merge an image taken twice into one
    // entry and hide the duplicate.
    EXPECT_EQ(clipping->attachments.size(), 3);
    EXPECT_EQ(anchors,
        (QMap<QString, QString> { { u"O1"_s, u"E1"_s }, { u"O2"_s, u"E2"_s }, { u"O3"_s, u"E1"_s } }));
}

// What to copy, where to put it, and the date the earliest placed event should then have.
struct PlacementCase {
    std::string name;
    QList<const char*> copied;
    // The paste point's distance in days from the earliest copied date.
    int daysLater = 0;
    DateValue firstDate;
    // Placed at the end of a section instead of at a point.
    bool intoSection = false;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

// Doesn't derive from Clipboard, so nothing is reset beforehand. Each case makes its own copy
// first, and that replaces whatever the clipboard held.
class ClipboardPlacement : public ::testing::TestWithParam<PlacementCase> { };

// Placing a pasted clipping stores what moving every placed event to its
// final dates stores, whether the paste moved them or not.
TEST_P(ClipboardPlacement, StoresWhatMovingEveryEventStores)
{
    const PlacementCase& c = GetParam();
    Window a { contextWith({ Element { pointEvent("E1", 3, 1, RichText::fromString(u"First"_s)) },
        Element { spanEvent("E2", DateValue(2021, 3, 3), DateValue(2021, 3, 9)) },
        Element { pointEvent("E3", 3, 5, RichText::fromString(u"Third"_s)) } }) };
    Selection selection;
    for (const char* id : c.copied)
        selection.selectedItems.insert(ev(id));
    a.select(selection);
    a.actions().copy();

    Window b { contextWith({ Element { section("S", 0) },
        Element { pointEvent("E9", 7, 1, RichText::fromString(u"Own"_s), sectionID("S")) } }) };
    Layout& layout = layoutOf(*b.ec);
    // A working copy: the window's own document stays as it was, while the clipping is pasted and
    // placed here.
    TimelineDocument placed(b.ec->doc(), false);
    const std::optional<Clipping> clipping = ClipboardManager::shared().currentClipping(placed);
    ASSERT_TRUE(clipping && std::holds_alternative<EventClipping>(*clipping));
    // Adds the events to the working copy and returns them as a clipping being dragged. The
    // placement functions then move that, as they would during a drag with the mouse.
    std::optional<DragClipping> dragged = std::get<EventClipping>(*clipping).paste(placed, layout.time());
    ASSERT_TRUE(dragged);
    dragged->policy.trackPolicy = EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap;
    // Placing into a section changes the clipping it is given, whereas placing at a point returns
    // a new one. Working on a copy lets both branches end with the result in the same variable.
    DragClipping moved = *dragged;
    if (c.intoSection) {
        LayoutEditing::eventDragging(layout).placeClippingAtEndOfSection(moved, sectionID("S"), placed);
    } else {
        const DateValue earliest = *dragged->earliestDate();
        // Goes from days to a horizontal position, since placing takes a point. With 10 days and
        // an earliest date of 1 March, it is the position of 11 March.
        const double x
            = layout.time().xForDate(placed.timeContext().add(c.daysLater, TimeUnit::day, earliest));
        moved = LayoutEditing::eventDragging(layout).placeClipping(*dragged, Point(x, 0), placed);
    }

    // Moves all events once more in a second copy. If placing left them in their final state, this
    // changes nothing and the two documents agree event by event.
    TimelineDocument rewritten(placed, false);
    moved.moveEvents(rewritten);
    ASSERT_EQ(rewritten.events().count(), placed.events().count());
    for (const Event& event : placed.events())
        EXPECT_EQ(rewritten.events().lookup(event.id), event) << event.id.rawValue().toStdString();
    EXPECT_EQ(*moved.earliestDate(), c.firstDate);
    if (c.intoSection) {
        for (const DocumentElementID<Event>& id : moved.draggedEventIDs())
            EXPECT_EQ(placed.events().lookup(id)->sectionID, sectionID("S"));
    }
}

// Distance 0 covers the case in which no event needs moving, and the others cover real shifts.
// Twenty days back from 1 March 2021 is 9 February, as that February has 28 days. The cases with
// E2 add a span to the points.
INSTANTIATE_TEST_SUITE_P(Table, ClipboardPlacement,
    ::testing::Values(PlacementCase { "points_in_place", { "E1", "E3" }, 0, DateValue(2021, 3, 1) },
        PlacementCase { "points_moved", { "E1", "E3" }, 10, DateValue(2021, 3, 11) },
        PlacementCase { "span_in_place", { "E2" }, 0, DateValue(2021, 3, 3) },
        PlacementCase { "span_and_points_moved_back", { "E1", "E2", "E3" }, -20, DateValue(2021, 2, 9) },
        PlacementCase { "into_a_section", { "E1", "E2" }, 0, DateValue(2021, 3, 1), true }),
    ByName {});

// Two independent switches, whose four combinations make up the table below.
struct PastedStyleCase {
    std::string name;
    // The clipping carries a style of its own for the event.
    bool styled = false;
    // The title has a font of its own, unlike the clipping's style.
    bool titleFont = false;
};

void PrintTo(const PastedStyleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no clipboard reset, because the clipping is built by hand and pasted straight into a
// document.
class PastedEventStyle : public ::testing::TestWithParam<PastedStyleCase> { };

// A pasted event keeps the clipping's style as it is, whatever its title's
// font; an event without one is styled as adding it alone styles it.
TEST_P(PastedEventStyle, IsTheClippingsOrWhatAddingTheEventAloneGives)
{
    const PastedStyleCase& c = GetParam();
    const Font system = Font::systemFont();
    // Differs from the system font in size and slant, and from the clipping's base font, which is
    // 3 points larger instead of 7, so each possible source of the stored font can be recognised.
    const Font own = Font::withFamily(system.familyName, system.pointSize + 7, italicTrait);
    Event event = pointEvent("P1", 3, 1,
        c.titleFont ? RichText::fromString(u"Pasted"_s, own) : RichText::fromString(u"Pasted"_s));
    event.track = 0;
    EventStyle clippingStyle = TimelineDocument().theme().eventStyle(event.id, EventDurationType::point);
    // Height and font are both changed from the default, so a style that was recomputed instead of
    // kept wouldn't compare equal.
    clippingStyle.pointShapeHeight = 33;
    clippingStyle.baseFont = Font::withFamily(system.familyName, system.pointSize + 3);
    EventClipping clipping;
    clipping.events = { event };
    if (c.styled)
        clipping.eventStyles.insert(event.id, clippingStyle);

    Window target { contextWith({ Element { pointEvent("E9", 7, 1, RichText::fromString(u"Own"_s)) } }) };
    TimelineDocument pasted(target.ec->doc(), false);
    ASSERT_TRUE(clipping.paste(pasted, layoutOf(*target.ec).time()));
    // Looks in the stored styles instead of asking the theme for an effective style, which could
    // be answered from a default. The paste has to have stored an entry.
    const EventStyle* stored = pasted.theme().eventStyles.find(event.id);
    ASSERT_NE(stored, nullptr);
    if (c.styled) {
        EXPECT_EQ(*stored, clippingStyle);
        return;
    }
    // A second copy of the same target document, untouched by the paste, so adding the event there
    // gives an independent result to compare with.
    TimelineDocument alone(target.ec->doc(), false);
    TimelineDocument::Mutation(alone).addOrReplace(event);
    const EventStyle* expected = alone.theme().eventStyles.find(event.id);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(*stored, *expected);
    // Compares two truth values: the stored base font is the title's own font exactly when the
    // title has one. A plain title must not end up with that font.
    EXPECT_EQ(stored->baseFont == own, c.titleFont);
}

// Both styled cases must give the same style, whatever the title's font; the unstyled ones differ
// in their base font.
INSTANTIATE_TEST_SUITE_P(Table, PastedEventStyle,
    ::testing::Values(PastedStyleCase { "styled_plain_title", true, false },
        PastedStyleCase { "styled_title_with_its_own_font", true, true },
        PastedStyleCase { "unstyled_plain_title", false, false },
        PastedStyleCase { "unstyled_title_with_its_own_font", false, true }),
    ByName {});

// Looks at the raw pasteboard items. The first holds the gzipped XML, and the pictures follow as
// items of their own.
TEST(PasteboardPayload, EventPayloadHasATheme_AndOneItemPerPicture)
{
    const auto picture = pngImage(3, 3, qRgb(0, 0, 255));
    EmbeddedObject first = imageOn("O1", "E1");
    first.image = picture;
    EmbeddedObject second = imageOn("O2", "E1");
    second.image = picture;
    PointIcon shape { PointIconID::notInIconPack(u"mine"_s), u"Mine"_s, picture };
    const auto items = PasteboardIO::eventPayloadItems(
        eventsPasteboardTypeIdentifier, { pointEvent("E1", 1, 1) }, {}, { shape }, { first, second });
    ASSERT_TRUE(items);
    // Three things use the picture, one shape and two images, but it is a single object and is
    // written once: one item of XML and one picture make 2.
    ASSERT_EQ(items->size(), 2);
    const QByteArray xml = Gzip::gunzip(*items->first().data(eventsPasteboardTypeIdentifier)).data;
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>"));
    EXPECT_TRUE(xml.contains("<selection"));
    EXPECT_TRUE(xml.contains("<theme"));

    // Even without any events or styles, the payload contains a theme, so a reader can count on
    // finding one.
    const auto empty = PasteboardIO::eventPayloadItems(eventsPasteboardTypeIdentifier, {}, {}, {}, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(Gzip::gunzip(*empty->first().data(eventsPasteboardTypeIdentifier)).data.contains("theme"));
}

// The events are given with E2 of April first and E1 twice, on 2 and 3 January. Reading back gives
// two events, E1 before E2, and E1 has the date of its second appearance, 3 January.
TEST(PasteboardPayload, TheLaterOfTwoEventsWithOneIdentifierWinsAndEventsComeBackInDateOrder)
{
    const auto items = PasteboardIO::eventPayloadItems(eventsPasteboardTypeIdentifier,
        { pointEvent("E2", 4, 1), pointEvent("E1", 1, 2), pointEvent("E1", 1, 3) }, {}, {}, {});
    ASSERT_TRUE(items);
    const auto transfer
        = PasteboardIO::readTransferDocument(*items->first().data(eventsPasteboardTypeIdentifier), {});
    ASSERT_TRUE(transfer);
    EXPECT_EQ(eventIDsInOrder(*transfer), (QStringList { u"E1"_s, u"E2"_s }));
    EXPECT_EQ(transfer->events().lookup(eventID("E1"))->dateFormula,
        DateFormula::fromDateValue(DateValue(2021, 1, 3)));
}

// Three inputs that must give no document: another root element, the expected root with a section
// as its child, and bytes that aren't XML. The reader reports each by an empty result.
TEST(PasteboardPayload, OtherRootsAndChildrenAreRefused)
{
    for (const QByteArray& xml :
        { QByteArray("<?xml version=\"1.0\"?><timeline xmlns=\"https://marrowby.com/xmlns/timeline/v1\"/>"),
            QByteArray("<?xml version=\"1.0\"?><selection xmlns=\"https://marrowby.com/xmlns/timeline/v1\">"
                       "<section id=\"S1\"/></selection>"),
            QByteArray("not xml at all") }) {
        EXPECT_FALSE(PasteboardIO::readTransferDocument(xml, {})) << xml.constData();
    }
}

} // namespace
} // namespace vellumark
