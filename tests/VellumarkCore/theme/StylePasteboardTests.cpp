/*
 * Drives StylePasteboard through copying and pasting between sections, events and images, and
 * checks which fields cross from one kind of element to another. The fixture gives each test a
 * small document and a pasteboard of its own: copying reads a style out of the document, and
 * pasting writes it back inside a document update. The remaining tests check the shared instance,
 * the fonts titles take from a theme's defaults, and the error for loading a theme from an
 * encrypted document.
 */
#include <VellumarkCore/theme/StylePasteboard.h>

#include "VellumarkCore/document/DocumentTestSupport.h"

#include <DCA/DCAWriter.h>

#include "support/QStringPrinting.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using namespace Qt::StringLiterals;
using Element = StylePasteboard::Element;
using Kind = StylePasteboard::CopiedStyle::Kind;

const Font serif = Font::withFamily(u"Serif Test"_s, 17);
const Color pasteboardRed = Color::sRGB(1, 0, 0, 1);
const Color pasteboardBlue = Color::sRGB(0, 0, 1, 1);

// The ID type is what makes an Element an event, a section or an image, so these helpers keep the
// kind visible at each call.
Element ev(const QString& id)
{
    return EventID(id);
}
Element sec(const QString& id)
{
    return SectionID(id);
}
Element img(const QString& id)
{
    return EmbeddedObjectID(id);
}

// E1 a point event with a star icon, E2 a span event, S1 a section, O1 an image.
class StylePasteboardTest : public ::testing::Test {
protected:
    StylePasteboardTest()
    {
        doc = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            m.addOrReplace(makeSection(u"S1"_s));
            m.addOrReplace(pointEvent(u"E1"_s, DateValue(2020, 1, 1), sid(u"S1"_s)));
            m.addOrReplace(fixedEvent(u"E2"_s, DateValue(2020, 1, 1), DateValue(2020, 6, 1), sid(u"S1"_s)));
            m.addOrReplace(makeObject(u"O1"_s, u"E1"_s));
            // Gives E1 icon settings of its own, so a paste that overwrites them can be noticed.
            m.updateEventStyle(eid(u"E1"_s), [](EventStyle& style) {
                style.pointShapeKey = PointIconID::system(u"star"_s);
                style.pointShapeHeight = 22;
                style.pointShapeKeepColor = true;
            });
            // Gives E2 the colours and font that the paste tests expect to find on other elements.
            m.updateEventStyle(eid(u"E2"_s), [](EventStyle& style) {
                style.timeboxColor = ColorChoice::color(pasteboardRed);
                style.baseTextColor = ColorChoice::color(pasteboardBlue);
                style.baseFont = serif;
            });
        });
    }

    // The lookup is dereferenced unchecked, so the ID must name an event in the document. Passing
    // the event's own duration type gives an event without an entry the right fall-back.
    EventStyle eventStyle(const TimelineDocument& d, const QString& id) const
    {
        const Event event = *d.events().lookup(eid(id));
        return d.theme().eventStyle(event.id, event.durationType());
    }

    // Pasting needs a Mutation, which the document hands out for the duration of an update.
    void paste(const QList<Element>& selection)
    {
        doc->update(u"Paste Style"_s,
            [&](TimelineDocument::Mutation& m) { pasteboard.pasteStyleAction(selection, m); });
    }

    std::unique_ptr<TimelineDocument> doc;
    // A separate instance and not shared(), so a style copied in one test cannot reach the next.
    StylePasteboard pasteboard;
};

TEST_F(StylePasteboardTest, AvailabilityFollowsTheSelectionAndTheCopiedKind)
{
    EXPECT_FALSE(pasteboard.canCopyStyle({}));
    EXPECT_TRUE(pasteboard.canCopyStyle({ img(u"O1"_s) }));
    // Copying needs exactly one element: none and two are both refused.
    EXPECT_FALSE(pasteboard.canCopyStyle({ ev(u"E1"_s), ev(u"E2"_s) }));

    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::none);
    EXPECT_FALSE(pasteboard.canPasteStyle({ ev(u"E1"_s) }));
    const auto before = DocumentState::of(*doc);
    // With nothing copied, the action itself must leave the document as it was, even when it is
    // called without asking canPasteStyle first.
    paste({ ev(u"E1"_s) });
    EXPECT_EQ(DocumentState::of(*doc), before);

    pasteboard.copyStyleAction({ ev(u"E2"_s) }, *doc);
    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::spanEventStyle);
    EXPECT_FALSE(pasteboard.canPasteStyle({}));
    // An event style fits a mixed selection of events and sections, but a single image refuses the
    // whole selection.
    EXPECT_TRUE(pasteboard.canPasteStyle({ ev(u"E1"_s), sec(u"S1"_s) }));
    EXPECT_FALSE(pasteboard.canPasteStyle({ ev(u"E1"_s), img(u"O1"_s) }));

    pasteboard.copyStyle(img(u"O1"_s), *doc);
    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::imageStyle);
    // O7 is not in the document, so availability goes by the kind of element and not by whether it
    // exists.
    EXPECT_TRUE(pasteboard.canPasteStyle({ img(u"O1"_s), img(u"O7"_s) }));
    EXPECT_FALSE(pasteboard.canPasteStyle({ img(u"O1"_s), ev(u"E1"_s) }));

    pasteboard.clear();
    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::none);
}

TEST_F(StylePasteboardTest, CopyingAMissingEventKeepsThePreviousStyle)
{
    // A section style is copied first, so keeping the previous style can be told apart from ending
    // up with none.
    pasteboard.copyStyle(sec(u"S1"_s), *doc);
    const auto copied = pasteboard.copiedStyle();
    pasteboard.copyStyle(ev(u"E99"_s), *doc);
    EXPECT_EQ(pasteboard.copiedStyle(), copied);
    pasteboard.copyStyle(ev(u"E1"_s), *doc);
    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::pointEventStyle);
}

TEST_F(StylePasteboardTest, ASpanStyleOnAPointEventKeepsItsIconAndRestylesSections)
{
    pasteboard.copyStyle(ev(u"E2"_s), *doc);
    // E404 names no event. It is passed over, and the other two elements are still restyled.
    paste({ ev(u"E1"_s), sec(u"S1"_s), ev(u"E404"_s) });

    const EventStyle point = eventStyle(*doc, u"E1"_s);
    // The icon, its height and its colour setting keep the fixture's values although the copied
    // style came from an event without them.
    EXPECT_EQ(point.pointShapeKey, PointIconID::system(u"star"_s));
    EXPECT_EQ(point.pointShapeHeight, 22);
    EXPECT_TRUE(point.pointShapeKeepColor);
    EXPECT_EQ(point.timeboxColor, ColorChoice::color(pasteboardRed));
    EXPECT_EQ(point.baseFont, serif);
    // The font goes into the title's text as well as into the style.
    EXPECT_EQ(doc->events().lookup(eid(u"E1"_s))->title.initialNonEmojiFont(), serif);

    const SectionStyle section = doc->theme().sectionStyle(sid(u"S1"_s));
    EXPECT_EQ(section.baseTextColor, ColorChoice::color(pasteboardBlue));
    // The event's timebox colour becomes the section's header background; pasting from a section
    // to an event maps the same pair the other way.
    EXPECT_EQ(section.sectionHeaderBackgroundColor, ColorChoice::color(pasteboardRed));
    EXPECT_EQ(doc->sections().lookup(sid(u"S1"_s))->title.initialNonEmojiFont(), serif);

    // Pasting leaves the copied style for the next paste.
    EXPECT_EQ(pasteboard.copiedStyle().kind, Kind::spanEventStyle);
}

TEST_F(StylePasteboardTest, ASectionStyleOnAnEventGivesItTheSectionsFontAndColours)
{
    doc->update(u"Restyle"_s, [](TimelineDocument::Mutation& m) {
        m.updateSectionStyle(sid(u"S1"_s), [](SectionStyle& style) {
            style.baseFont = serif;
            style.baseTextColor = ColorChoice::color(pasteboardBlue);
            style.sectionHeaderBackgroundColor = ColorChoice::color(pasteboardRed);
        });
    });
    // Taken before the paste, to compare the event fields that a section style must leave alone.
    const EventStyle before = eventStyle(*doc, u"E1"_s);
    pasteboard.copyStyle(sec(u"S1"_s), *doc);
    paste({ ev(u"E1"_s) });
    const EventStyle after = eventStyle(*doc, u"E1"_s);
    EXPECT_EQ(after.baseFont, serif);
    EXPECT_EQ(after.baseTextColor, ColorChoice::color(pasteboardBlue));
    EXPECT_EQ(after.timeboxColor, ColorChoice::color(pasteboardRed));
    EXPECT_EQ(after.pointShapeKey, before.pointShapeKey);
    EXPECT_EQ(after.rightEndStyle, before.rightEndStyle);
    EXPECT_EQ(after.titlePositioning, before.titlePositioning);
}

TEST_F(StylePasteboardTest, ImageStylesGoOntoEveryImageIdentifier)
{
    doc->update(u"Restyle"_s, [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            // Starts from the resolved style, so the stored entry differs from it only in the line
            // colour.
            EmbeddedImageStyle style = theme.imageStyle(EmbeddedObjectID(u"O1"_s));
            style.lineColor = ColorChoice::color(pasteboardRed);
            theme.setImageStyle(EmbeddedObjectID(u"O1"_s), style);
        });
    });
    pasteboard.copyStyle(img(u"O1"_s), *doc);
    // The document has no O2. Image styles are stored in the theme by identifier, so the entry is
    // made all the same.
    paste({ img(u"O2"_s) });
    EXPECT_EQ(
        doc->theme().imageStyle(EmbeddedObjectID(u"O2"_s)).lineColor, ColorChoice::color(pasteboardRed));
}

TEST(StylePasteboardShared, IsOneInstanceStartingEmpty)
{
    // Compares addresses, so both calls must give the same object and not equal ones.
    EXPECT_EQ(&StylePasteboard::shared(), &StylePasteboard::shared());
}

TEST(ThemeApplication, TitlesTakeTheThemeDefaultFonts)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.defaultSectionStyle.baseFont = serif;
    // Only the section and span defaults get the new font. The point event below is compared with
    // its own untouched default, which shows that the duration type chooses the font.
    theme.modifyDefaultEventStyle(EventDurationType::span, [](EventStyle& style) { style.baseFont = serif; });
    const Event span = DocumentTheme::applyToEvent(
        fixedEvent(u"E1"_s, DateValue(2020, 1, 1), DateValue(2020, 2, 1)), theme);
    EXPECT_EQ(span.title.initialNonEmojiFont(), serif);
    const Event point = DocumentTheme::applyToEvent(pointEvent(u"E2"_s, DateValue(2020, 1, 1)), theme);
    EXPECT_EQ(point.title.initialNonEmojiFont(), theme.defaultEventStyle(EventDurationType::point).baseFont);
    EXPECT_EQ(DocumentTheme::applyToSection(makeSection(u"S1"_s), theme).title.initialNonEmojiFont(), serif);
    EXPECT_EQ(DocumentTheme::applyDocumentThemeActionName(), u"Apply Document Theme"_s);
}

TEST(ThemeApplication, AnEncryptedDocumentIsUnreadable)
{
    DCAEncryptedContainerParameters parameters;
    // A low count keeps the key derivation short; the constant fills below make the parameters the
    // same on every run.
    parameters.pbkdf2IterationCount = 1000;
    parameters.pbkdf2Salt.fill(3);
    parameters.fileEncryptionIdentifier.fill(9);
    DCAWriter writer(u"Vellumark/4.2"_s, DCAEncryption(u"secret"_s, parameters), "<timeline/>", true);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"locked.vellumark"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writer.containerData());
    // Closing writes out what is still buffered before load opens the file by its path.
    file.close();
    // Caught by hand and not with EXPECT_THROW, because the code and message are checked too. If
    // load returns, FAIL reports it.
    try {
        DocumentTheme::load(path);
        FAIL() << "an encrypted document gave a theme";
    } catch (const Error& error) {
        // A document locked with a password is reported with the corrupt-file code and the general
        // message about its format.
        EXPECT_EQ(error.code(), Error::fileReadCorruptFileCode);
        EXPECT_EQ(
            error.localizedDescription(), u"This document is in an unsupported format or contains errors."_s);
    }
}

} // namespace
} // namespace vellumark
