/*
 * Checks what edits made through a document's update call do to its sections, events, images,
 * theme and metadata, and what stays as it was when an edit fails or names something absent. The
 * fixture fills one document and then clears the recorded changes, so the change list a test sees
 * comes from that test's own updates. Expectations inside an update body look at the working state
 * through the mutation, while those after the call look at the committed document. The last two
 * tests do without the fixture and add time index styles straight to a new document.
 */
#include "DocumentTestSupport.h"

#include "support/LogProbe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Mutation = TimelineDocument::Mutation;
using Key = DocumentMetadataKey::BuiltIn;

// S1 holds S2, which holds S3, while S4 stands alone at the top level. E1 lies in S3 and E2 in S4,
// so a change aimed at S1 has one event inside its reach and one outside it.
class Mutating : public ::testing::Test {
protected:
    Mutating()
    {
        live.doc.update(QStringLiteral("setup"), [](Mutation& m) {
            m.addOrReplace(makeSection("S1"));
            m.addOrReplace(makeSection("S2", "S1"));
            m.addOrReplace(makeSection("S3", "S2"));
            m.addOrReplace(makeSection("S4"));
            m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1), sid("S3")));
            m.addOrReplace(pointEvent("E2", DateValue(2020, 2, 1), sid("S4")));
            m.addOrReplace(makeObject("O1", "E2"));
        });
        // Without this the changes posted by the setup would still be listed, and the tests that
        // expect an empty list would fail.
        live.forget();
    }
    LiveDocument live;
};

TEST_F(Mutating, AThrowingBodyLeavesTheDocumentAndPostsNothing)
{
    // Both failing bodies delete E1 before they give up, so an equal snapshot means a real edit
    // was rolled back and not merely that nothing had been done.
    const DocumentState before = DocumentState::of(live.doc);
    EXPECT_THROW(live.doc.update(QStringLiteral("Fail"),
                     [](Mutation& m) {
                         m.deleteEvent(eid("E1"));
                         throw std::runtime_error("no");
                     }),
        std::runtime_error);
    // Here the body refuses by returning false instead of throwing, and the call passes that false
    // on to its caller.
    EXPECT_FALSE(live.doc.failableUpdate(QStringLiteral("Declined"), [](Mutation& m) {
        m.deleteEvent(eid("E1"));
        return false;
    }));
    EXPECT_EQ(DocumentState::of(live.doc), before);
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(Mutating, AThrowingTransformKeepsCollectionAndTheme)
{
    // The exceptions are caught inside the body, so the update itself runs to its normal end. The
    // empty change list afterwards shows that a commit which altered nothing posts nothing.
    live.doc.update(QStringLiteral("Try"), [](Mutation& m) {
        const DocumentTheme theme = m.doc().theme();
        const auto events = listOf(m.doc().events());
        EXPECT_THROW(m.transformEvents([](const Event&) -> Event { throw std::runtime_error("no"); }),
            std::runtime_error);
        EXPECT_THROW(m.updateEventStyle(eid("E1"), [](EventStyle&) { throw std::runtime_error("no"); }),
            std::runtime_error);
        EXPECT_EQ(m.doc().theme(), theme);
        EXPECT_EQ(listOf(m.doc().events()), events);
    });
    EXPECT_TRUE(live.changes.isEmpty());
}

// E5 brings a title already set in Serif 17, and its new style takes that font as base font. E6
// has a plain title, so its style falls back to the default for point events.
TEST_F(Mutating, AStyledTitleLendsItsFontToTheEventStyle)
{
    const Font serif = Font::withFamily(QStringLiteral("Serif"), 17);
    live.doc.update(QStringLiteral("Add"), [&](Mutation& m) {
        Event styled = pointEvent("E5", DateValue(2020, 3, 3));
        styled.title = RichText::fromString(QStringLiteral("Styled"), serif);
        m.addOrReplace(styled);
        m.addOrReplace(pointEvent("E6", DateValue(2020, 3, 4)));
    });
    EXPECT_EQ(live.doc.theme().eventStyles.value(eid("E5")).baseFont, serif);
    EXPECT_EQ(live.doc.theme().eventStyles.value(eid("E6")).baseFont,
        live.doc.theme().defaultEventStyle(EventDurationType::point).baseFont);
}

TEST_F(Mutating, AStyleChangeRefontsATitleOnlyWhileItHasNoStylingOfItsOwn)
{
    const Font first = Font::withFamily(QStringLiteral("Serif"), 20);
    const Font second = Font::withFamily(QStringLiteral("Sans"), 30);
    live.doc.update(QStringLiteral("Restyle"), [&](Mutation& m) {
        Event event = pointEvent("E7", DateValue(2020, 3, 3));
        m.addOrReplace(event);
        m.updateEventStyle(eid("E7"), [&](EventStyle& style) { style.baseFont = first; });
        EXPECT_FALSE(m.doc().events().lookup(eid("E7"))->title.indeterminateStyling());
        EXPECT_EQ(m.doc().events().lookup(eid("E7"))->title.initialNonEmojiFont(), first);
        // The first restyling gave the plain title Serif 20, after which it counts as styled. This
        // second one therefore moves the style's base font to Sans 30 and leaves the title at
        // Serif 20.
        m.updateEventStyle(eid("E7"), [&](EventStyle& style) { style.baseFont = second; });
        EXPECT_EQ(m.doc().events().lookup(eid("E7"))->title.initialNonEmojiFont(), first);
        EXPECT_EQ(m.doc().theme().eventStyles.value(eid("E7")).baseFont, second);
    });
}

TEST_F(Mutating, UpdatingAnAbsentElementChangesNothing)
{
    const DocumentState before = DocumentState::of(live.doc);
    live.doc.update(QStringLiteral("Nothing"), [](Mutation& m) {
        EXPECT_FALSE(m.updateEvent(eid("E99"), [](Event& e) { e.isLocked = true; }));
        EXPECT_FALSE(m.updateSection(sid("S99"), [](Section& s) { s.state = Section::State::hidden; }));
        // No result is checked for this call, so the snapshot comparison below is what covers it.
        m.updateEventStyle(eid("E99"), [](EventStyle& s) { s.containsSectionColorOverrides = true; });
    });
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

TEST_F(Mutating, DeletingEventsAndImagesDropsTheirStyles)
{
    live.doc.update(QStringLiteral("Delete"), [](Mutation& m) {
        // E404 does not exist; having it in the list must not keep E1 from being deleted.
        m.deleteEvents({ eid("E1"), eid("E404") });
        m.deleteEmbeddedObjects({ EmbeddedObjectID(QStringLiteral("O1")) });
    });
    EXPECT_FALSE(live.doc.theme().eventStyles.contains(eid("E1")));
    // Mended: a deleted image's style does not wait for its identifier
    // to be handed out again.
    EXPECT_FALSE(live.doc.theme().imageStyles.contains(EmbeddedObjectID(QStringLiteral("O1"))));
    // The update returns what its body returns, here the identifier given to the new object. Using
    // O1 again must yield the default image style, not one left over from the deleted image.
    const EmbeddedObjectID reused = live.doc.update(
        QStringLiteral("Add"), [](Mutation& m) { return m.addOrReplace(makeObject("O1", "E2")); });
    EXPECT_EQ(live.doc.theme().imageStyles.value(reused), live.doc.theme().defaultImageStyle);
}

TEST_F(Mutating, DeletingASectionTakesItsSubtreeAndTheirStylesAndLeavesTheEventsToTheCommit)
{
    live.doc.update(QStringLiteral("Delete"), [](Mutation& m) {
        m.deleteSections({ sid("S1") });
        // S2 and S3 go with S1, which leaves S4 as the one remaining section.
        EXPECT_EQ(m.doc().sections().count(), 1);
        for (const char* id : { "S1", "S2", "S3" })
            EXPECT_FALSE(m.doc().theme().sectionStyles.contains(sid(id))) << id;
        // Inside the body E1 outlives its section S3; it is gone once the update has been
        // committed, while E2 in S4 remains.
        EXPECT_TRUE(m.doc().events().contains(eid("E1")));
    });
    EXPECT_FALSE(live.doc.events().contains(eid("E1")));
    EXPECT_TRUE(live.doc.events().contains(eid("E2")));
}

TEST_F(Mutating, SettingMetadataKeepsTheOtherKeys)
{
    live.doc.update(QStringLiteral("Meta"), [](Mutation& m) {
        m.setMetadataStrings(
            { { Key::dc_title, QStringLiteral("A") }, { Key::dc_creator, QStringLiteral("B") } });
    });
    live.doc.update(QStringLiteral("Meta"), [](Mutation& m) {
        // The second call names the title alone: A becomes C, and the creator B set earlier must
        // survive.
        m.setMetadataStrings({ { Key::dc_title, QStringLiteral("C") } });
    });
    EXPECT_EQ(live.doc.metadata(),
        (TimelineDocument::Metadata {
            { Key::dc_title, QStringLiteral("C") }, { Key::dc_creator, QStringLiteral("B") } }));
}

TEST_F(Mutating, TransformsUnderASectionReachItsSubsectionsOnly)
{
    live.doc.update(QStringLiteral("Lock"), [](Mutation& m) {
        m.transformEventsUnderSection(
            sid("S1"), [](const Event& e) { return e.setting(&Event::isLocked, true); });
    });
    // E1 sits two levels below S1, in S3, so this fails if the transform stops at direct members
    // of the section.
    EXPECT_TRUE(live.doc.events().lookup(eid("E1"))->isLocked);
    EXPECT_FALSE(live.doc.events().lookup(eid("E2"))->isLocked);
}

TEST(TimeIndexStyles, ABuiltInStyleTakesTheFilesRowsAndKeepsItsTitle)
{
    TimelineDocument doc;
    const TimeIndexStyle builtIn = *doc.theme().timeIndexStyles.lookup(TimeIndexStyle::monthID());
    TimeIndexStyle read = builtIn;
    read.title = QStringLiteral("From the file");
    ASSERT_FALSE(read.rows.isEmpty());
    // Picks a grid style that differs from the one the built-in has, whichever that is, so the
    // final comparison cannot succeed with rows that were left untouched.
    read.rows.first().gridStyle = read.rows.first().gridStyle == GridlineStyle::dashed(7)
        ? GridlineStyle::dotted(5)
        : GridlineStyle::dashed(7);
    doc.addTimeIndexStyle(read);
    const TimeIndexStyle stored = *doc.theme().timeIndexStyles.lookup(TimeIndexStyle::monthID());
    EXPECT_EQ(stored.title, builtIn.title);
    EXPECT_EQ(stored.rows.first().gridStyle, read.rows.first().gridStyle);
}

TEST(TimeIndexStyles, AnUnknownBuiltInIdentifierIsSkippedAndLogged)
{
    TimelineDocument doc;
    const DocumentTheme before = doc.theme();
    // Starts from a complete existing style and changes its identifier alone, so the unknown
    // identifier is the one thing that can cause the refusal.
    TimeIndexStyle read = *doc.theme().timeIndexStyles.inOrder().begin();
    read.id = TimeIndexStyle::ID(QStringLiteral("#fortnight"));
    doc.addTimeIndexStyle(read);
    EXPECT_EQ(doc.theme(), before);
    EXPECT_GE(
        test::timesLogged(QStringLiteral("|ERR] document referenced a presumably built-in time index style "
                                         "#fortnight, but that ID doesn't exist in this version; skipping")),
        1);
}

} // namespace
} // namespace vellumark
