/*
 * Checks how styles are copied from one selection to another and how a hex colour in the clipboard
 * text becomes a style. A test selects items in a small document, runs a command and reads the
 * result from the theme. A copied style outlives the handler that copied it and can be pasted into
 * a different document, so the order is select, copy, select anew, paste. The hex cases write to
 * Qt's clipboard, which is shared by the process and needs a QGuiApplication.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/CopyPasteStyleActions.h>
#include <VellumarkCore/theme/StylePasteboard.h>

#include <support/QStringPrinting.h>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Each call builds a separate document, which the copy between two documents relies on. S1 and S2
// share section A, and S3 lies in B.
std::shared_ptr<EditingContext> styleSample()
{
    return contextWith({ Element { section("A", 0) }, Element { section("B", 2) },
        Element { spanEvent("S1", DateValue(2021, 1, 1), DateValue(2021, 1, 9), sectionID("A")) },
        Element { spanEvent("S2", DateValue(2021, 2, 1), DateValue(2021, 2, 9), sectionID("A")) },
        Element { spanEvent("S3", DateValue(2021, 3, 1), DateValue(2021, 3, 9), sectionID("B")) } });
}

// No colour means that the text must be refused.
struct HexCase {
    const char* name;
    QString text;
    std::optional<Color> color;
};

class PasteHexColor : public ::testing::TestWithParam<HexCase> { };

TEST_P(PasteHexColor, ColoursEventBoxesAndSectionHeadersOrRefuses)
{
    auto ec = styleSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    ec->setSel(selectionOf({ ev("S1"), sec("B") }));
    QGuiApplication::clipboard()->setText(GetParam().text);
    UndoLog undo(ec->doc());
    CopyPasteStyleActions(ec, host).performAction(u"qv_pasteHexColor:"_s, nullptr);
    // A refusal shows an alert and leaves no undo entry. The early return is needed because the
    // lines below dereference the colour, which is empty here.
    if (!GetParam().color) {
        EXPECT_EQ(host->lastAlertMessage, u"The clipboard didn't contain an RGB hex color string"_s);
        EXPECT_TRUE(undo.intents.isEmpty());
        return;
    }
    const ColorChoice expected = ColorChoice::color(*GetParam().color);
    EXPECT_EQ(undo.intents, QStringList { u"Paste Color"_s });
    EXPECT_EQ(ec->doc().theme().eventStyle(eventID("S1"), EventDurationType::span).timeboxColor, expected);
    EXPECT_EQ(ec->doc().theme().sectionStyle(sectionID("B")).sectionHeaderBackgroundColor, expected);
    // S2 was not selected, so it must not pick up the colour although it sits in the same section
    // as S1.
    EXPECT_NE(ec->doc().theme().eventStyle(eventID("S2"), EventDurationType::span).timeboxColor, expected);
}

// The hash and the letter case do not matter. Pairs of digits are divided by 255: 1E is 30, giving
// 30/255, and 90 is 144, giving 144/255. With three digits each one is doubled, so F00 reads as
// FF0000. With eight, the last pair is the opacity: 80 gives 128/255, about half.
INSTANTIATE_TEST_SUITE_P(Table, PasteHexColor,
    ::testing::Values(HexCase { "hash_upper", u"#1E90FF"_s, Color::sRGB(0x1e / 255.0, 0x90 / 255.0, 1, 1) },
        HexCase { "lower_case", u"1e90ff"_s, Color::sRGB(0x1e / 255.0, 0x90 / 255.0, 1, 1) },
        HexCase { "three_digits", u"F00"_s, Color::sRGB(1, 0, 0, 1) },
        HexCase { "eight_digits", u"FF000080"_s, Color::sRGB(1, 0, 0, 0x80 / 255.0) },
        HexCase { "five_digits", u"#12345"_s, std::nullopt }, HexCase { "a_name", u"blue"_s, std::nullopt },
        HexCase { "empty", QString(), std::nullopt }),
    ByName {});

TEST(CopyPasteStyleActions, AStyleCopiedInOneDocumentPastesOntoTwoEventsOfAnother)
{
    auto source = styleSample();
    source->doc().update(u"style"_s, [](const TimelineDocument::Mutation& m) {
        m.updateEventStyle(
            eventID("S1"), [](EventStyle& style) { style.rightEndStyle = SpanEventEndStyle::zigzag; });
    });
    auto host = std::make_shared<DataDrivenEditingHost>();
    source->setSel(selectionOf({ ev("S1") }));
    CopyPasteStyleActions(source, host).performAction(u"qv_copyStyle:"_s, nullptr);

    auto target = styleSample();
    target->setSel(selectionOf({ ev("S2"), ev("S3") }));
    // A copy of the whole theme, so that the comparison after the undo would also notice leftovers
    // outside the two events.
    const DocumentTheme before = target->doc().theme();
    CopyPasteStyleActions handler(target, host);
    EXPECT_EQ(handler.availabilityForAction(u"qv_pasteStyle:"_s), ActionAvailability::ready);
    UndoLog undo(target->doc());
    handler.performAction(u"qv_pasteStyle:"_s, nullptr);
    // Two events in different sections are restyled as one entry, and a single undo takes both
    // back.
    EXPECT_EQ(undo.intents, QStringList { u"Paste Style"_s });
    for (const char* id : { "S2", "S3" })
        EXPECT_EQ(target->doc().theme().eventStyle(eventID(id), EventDurationType::span).rightEndStyle,
            SpanEventEndStyle::zigzag)
            << id;
    undo.undoLast();
    EXPECT_EQ(target->doc().theme(), before);
}

// With editing off, copying is unready just as pasting is, even though a section is selected. The
// hex colour is asked for its availability and nothing is pasted.
TEST(CopyPasteStyleActions, ReadOnlyOffersOnlyTheHexColour)
{
    auto ec = styleSample();
    ec->setSel(selectionOf({ sec("A") }));
    ec->setIsEditing(false);
    CopyPasteStyleActions handler(ec, std::make_shared<DataDrivenEditingHost>());
    for (const QString& selector :
        { u"qv_copyStyle:"_s, u"qv_copySectionStyle:"_s, u"qv_pasteStyle:"_s, u"qv_pasteSectionStyle:"_s })
        EXPECT_EQ(handler.availabilityForAction(selector), ActionAvailability::unready)
            << selector.toStdString();
    EXPECT_EQ(handler.availabilityForAction(u"qv_pasteHexColor:"_s), ActionAvailability::ready);
}

TEST(CopyPasteStyleActions, SectionStylePastesOnlyOntoSelectedSections)
{
    auto ec = styleSample();
    ec->doc().update(u"style"_s, [](const TimelineDocument::Mutation& m) {
        m.updateSectionStyle(sectionID("A"), [](SectionStyle& style) {
            style.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(0, 1, 0, 1));
        });
    });
    auto host = std::make_shared<DataDrivenEditingHost>();
    ec->setSel(selectionOf({ sec("A") }));
    // The handler is a temporary and gone after this line, so the paste below depends on the
    // copied style being kept elsewhere.
    CopyPasteStyleActions(ec, host).copySectionStyle();
    ec->setSel(selectionOf({ sec("B"), ev("S1") }));
    // S1 is selected beside B to show that a section paste passes over events.
    const EventStyle eventBefore = ec->doc().theme().eventStyle(eventID("S1"), EventDurationType::span);
    CopyPasteStyleActions(ec, host).pasteSectionStyle();
    EXPECT_EQ(ec->doc().theme().sectionStyle(sectionID("B")).sectionHeaderBackgroundColor,
        ColorChoice::color(Color::sRGB(0, 1, 0, 1)));
    EXPECT_EQ(ec->doc().theme().eventStyle(eventID("S1"), EventDurationType::span), eventBefore);
}

} // namespace
} // namespace vellumark
