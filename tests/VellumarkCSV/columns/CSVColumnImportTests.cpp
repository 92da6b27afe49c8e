/*
 * Checks how columns read a cell into the event being imported. The fixture copies the document,
 * points an import destination at the copy and begins an event; the tests then feed cells to
 * importValue and look at the event, the pending sections or the computed style. Cells build on
 * one another within a test, since they write to the same event until beginNewEvent is called
 * again. Rejected cells go through failureOf, which also checks that the event and the number of
 * style patches stayed as they were.
 */
#include <VellumarkCSV/columns/CSVColumn.h>

#include <VellumarkCore/csv/EventImportDestination.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using M = CSVColumn::DateMode;

class ColumnImport : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();
    std::unique_ptr<TimelineDocument> copy = std::make_unique<TimelineDocument>(ec->doc(), false);
    // Refers to the copy, so it is declared after it: built later and destroyed earlier. Imports
    // therefore work on the copy, while ec keeps the original for lookups.
    EventImportDestination into { *copy };

    ColumnImport()
    {
        // A fixed locale keeps number parsing independent of the machine's settings. The event has
        // to be begun before a column can write to it.
        into.setLocale(LocaleChoice::use(u"en_US"_s));
        into.beginNewEvent();
    }

    CSVColumn customColumn(const char* id) const
    {
        return CSVColumn::eventCustomProperty(*ec->doc().customProperties().lookup(
            DocumentElementID<CustomPropertyDef>(QString::fromUtf8(id))));
    }
    // Imports a cell that must be refused and returns the kind of error. The state is captured
    // first, so that a column which changes the event and only then throws is caught as well.
    InputError::ErrorType::Case failureOf(const CSVColumn& column, const QString& cell)
    {
        const Event before = into.event;
        const qsizetype patches = into.eventStylePatches().size();
        try {
            column.importValue(cell, into);
        } catch (const InputError& error) {
            EXPECT_EQ(into.event, before);
            EXPECT_EQ(into.eventStylePatches().size(), patches);
            // The column names the cell; the date reader leaves that to the job.
            if (error.error.errorCase() != InputError::ErrorType::Case::invalidDate) {
                EXPECT_EQ(error.offendingText, std::optional<QString>(cell));
            }
            return error.error.errorCase();
        }
        // Reached only when nothing was thrown. The failure is already recorded; the value
        // returned next merely satisfies the return type.
        ADD_FAILURE() << "accepted " << cell.toStdString();
        return InputError::ErrorType::Case::emptyConfigName;
    }
};

TEST_F(ColumnImport, endDateCellThatIsEmptyMakesAPointEventButASpaceIsADate)
{
    CSVColumn::eventDate(M::startDate).importValue(u"2021-03-01"_s, into);
    CSVColumn::eventDate(M::endDateInclusive).importValue(u"2021-03-04"_s, into);
    EXPECT_TRUE(into.event.isSpan());
    // The inclusive end is stored exclusive: a day later.
    EXPECT_EQ(into.event.endFormula.dateValue(), std::optional(DateValue(2021, 3, 5)));
    // An empty end cell removes the end set above, even though it comes from the other end column.
    // A single space is not treated as empty: it goes to the date reader and is refused.
    CSVColumn::eventDate(M::endDateExclusive).importValue(QString(), into);
    EXPECT_TRUE(into.event.isPoint());
    EXPECT_EQ(failureOf(CSVColumn::eventDate(M::endDateInclusive), u" "_s),
        InputError::ErrorType::Case::invalidDate);
}

TEST_F(ColumnImport, pointOrSpanWords)
{
    const CSVColumn type = CSVColumn::eventDurationType();
    CSVColumn::eventDate(M::startDate).importValue(u"2021-03-01"_s, into);
    // The word is matched without regard to case. With a start but no end, the span becomes one
    // day long: start 1 March, exclusive end 2 March.
    type.importValue(u"sPaN"_s, into);
    EXPECT_EQ(into.event.endFormula.dateValue(), std::optional(DateValue(2021, 3, 2)));
    // A span keeps the end a date column gave it.
    CSVColumn::eventDate(M::endDateInclusive).importValue(u"2021-03-10"_s, into);
    // The inclusive 10 March is stored as 11 March, and the word "Span" must not shorten that back
    // to one day.
    type.importValue(u"Span"_s, into);
    EXPECT_EQ(into.event.endFormula.dateValue(), std::optional(DateValue(2021, 3, 11)));
    type.importValue(u"POINT"_s, into);
    EXPECT_TRUE(into.event.isPoint());
    type.importValue(u"  "_s, into);
    EXPECT_TRUE(into.event.isPoint());
    EXPECT_EQ(failureOf(type, u"Line"_s), InputError::ErrorType::Case::unknownValue);
}

TEST_F(ColumnImport, tagsAccumulateTrimmedPieces)
{
    into.event.tags = { u"old"_s };
    // Split at the commas, the cell gives "", " a ", " ", "b" and "". Trimming leaves "a" and "b",
    // the empty pieces are dropped, and the rest joins the tag already there instead of replacing
    // it.
    CSVColumn::eventTags().importValue(u", a , ,b,"_s, into);
    EXPECT_EQ(into.event.tags, (QSet<QString> { u"old"_s, u"a"_s, u"b"_s }));
}

TEST_F(ColumnImport, numberPropertiesReadInTheImportLocale)
{
    const CSVColumn cost = customColumn("P2");
    const auto id = DocumentElementID<CustomPropertyDef>(u"P2"_s);
    cost.importValue(u"1,234.5"_s, into);
    EXPECT_EQ(into.event.customProperties.number(id), std::optional(1234.5));
    // The comma changes its meaning with the locale: it groups thousands in en_US, so "1,234.5" is
    // 1234.5, and marks decimals in de_DE, so "3,25" is 3.25.
    into.setLocale(LocaleChoice::use(u"de_DE"_s));
    cost.importValue(u"3,25"_s, into);
    EXPECT_EQ(into.event.customProperties.number(id), std::optional(3.25));
    // An empty cell clears the value read before it; only text that is not a number is an error.
    cost.importValue(QString(), into);
    EXPECT_EQ(into.event.customProperties.number(id), std::nullopt);
    EXPECT_EQ(failureOf(cost, u"lots"_s), InputError::ErrorType::Case::expectedInt);
}

TEST_F(ColumnImport, updateKeysMatch)
{
    const Locale english = Locale::withIdentifier(u"en_US"_s);
    const CSVColumn size = customColumn("P1");
    // These results fit a comparison at one decimal: 2.04 rounds to 2.0 and matches, 2.06 rounds
    // to 2.1 and does not. Text that is not a number matches nothing, not even the same text.
    EXPECT_TRUE(size.updateKeysMatch(u"2.04"_s, u"2.0"_s, english));
    EXPECT_FALSE(size.updateKeysMatch(u"2.06"_s, u"2.0"_s, english));
    EXPECT_FALSE(size.updateKeysMatch(u"x"_s, u"x"_s, english));
    // Titles match as update keys without regard to case.
    EXPECT_TRUE(CSVColumn::eventTitle().updateKeysMatch(u"Launch"_s, u"launch"_s, english));
    const Event launch = *ec->doc().events().lookup(test::eventID("E1"));
    EXPECT_EQ(size.updateKey(launch, english), u"2.0"_s);
    EXPECT_EQ(CSVColumn::internalEventID().updateKey(launch, english), u"E1"_s);
}

TEST_F(ColumnImport, sectionsByLeafAndByPath)
{
    const CSVColumn leaf = CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly);
    const CSVColumn path = CSVColumn::eventSection(CSVColumn::SectionMode::path);
    // Leaf titles are matched without regard to case, so "b" finds the existing section B.
    leaf.importValue(u"b"_s, into);
    EXPECT_EQ(into.event.sectionID, test::sectionID("B"));
    // Leaf titles are not trimmed: " B" is a new section.
    leaf.importValue(u" B"_s, into);
    EXPECT_NE(into.event.sectionID, test::sectionID("B"));
    EXPECT_EQ(into.sectionsToAdd().size(), 1);

    into.beginNewEvent();
    // Path pieces are trimmed and empty ones dropped, unlike leaf titles, so the stray arrows at
    // both ends do no harm and the path resolves to A, then B.
    path.importValue(u"\u2192A \u2192 B\u2192"_s, into);
    EXPECT_EQ(into.event.sectionID, test::sectionID("B"));
    // An arrow with no titles around it means no section at all, whereas a blank cell puts the
    // event into the default section.
    path.importValue(u"\u2192"_s, into);
    EXPECT_EQ(into.event.sectionID, std::nullopt);
    path.importValue(u"   "_s, into);
    EXPECT_EQ(into.event.sectionID, into.defaultSection);

    into.beginNewEvent();
    path.importValue(u"X \u2192 Y"_s, into);
    // The list holds just X and Y; the section queued for " B" earlier is no longer pending.
    // Parents come before their children, and the event gets the last section of the path. ASSERT
    // is used because the next lines index into the list.
    ASSERT_EQ(into.sectionsToAdd().size(), 2);
    const Section x = into.sectionsToAdd()[0];
    const Section y = into.sectionsToAdd()[1];
    EXPECT_EQ(x.parentID, std::nullopt);
    EXPECT_EQ(y.parentID, std::optional(x.id));
    EXPECT_EQ(x.track, y.track);
    EXPECT_EQ(into.event.sectionID, std::optional(y.id));
}

struct StyleCase {
    const char* name;
    CSVColumn column;
    QString cell;
    // Tests the computed style rather than a single patch, so a case can check several properties
    // at once.
    std::function<bool(const EventStyle&)> holds;
};

// GoogleTest finds this overload through the namespace of StyleCase, so the two must stay
// together.
void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter interface is mixed in separately because ColumnImport already derives from
// ::testing::Test.
class StyleColumnImport : public ColumnImport, public ::testing::WithParamInterface<StyleCase> { };

TEST_P(StyleColumnImport, patchesTheRowStyle)
{
    const StyleCase& c = GetParam();
    c.column.importValue(c.cell, into);
    EXPECT_TRUE(c.holds(into.computedEventStyle()));
}

using CR = CSVColumn::ColorRole;

// Icon heights are clamped to 10 through 400, so "5" gives 10 and "1000" gives 400, but an empty
// cell gives 0 and skips the clamp. An unknown icon leaves the default key in place without an
// error, unlike unknown colors or shapes.
INSTANTIATE_TEST_SUITE_P(CSVColumns, StyleColumnImport,
    ::testing::Values(StyleCase { "auto_text_color", CSVColumn::eventColor(CR::text), u"Auto"_s,
                          [](const EventStyle& s) { return s.baseTextColor == ColorChoice::automatic(); } },
        StyleCase { "hex_graphic_color", CSVColumn::eventColor(CR::graphic), u"#FF0000"_s,
            [](const EventStyle& s) {
                return !s.pointShapeKeepColor && !(s.timeboxColor == ColorChoice::automatic());
            } },
        StyleCase { "graphic_color_with_alpha_as_exported", CSVColumn::eventColor(CR::graphic),
            u"#FF000080"_s,
            [](const EventStyle& s) {
                // The last two hex digits are alpha: 0x80 is 128, so the opacity is 128/255, about
                // 0.5.
                return s.timeboxColor == ColorChoice::color(Color::sRGB(1, 0, 0, 128 / 255.0));
            } },
        StyleCase { "short_hex_text_color", CSVColumn::eventColor(CR::text), u"#00f"_s,
            [](const EventStyle& s) { return s.baseTextColor == ColorChoice::color(Color::sRGB(0, 0, 1)); } },
        StyleCase { "empty_graphic_keeps_icon_colors", CSVColumn::eventColor(CR::graphic), QString(),
            [](const EventStyle& s) { return s.pointShapeKeepColor; } },
        StyleCase { "empty_highlight_removes_it", CSVColumn::eventColor(CR::highlight), QString(),
            [](const EventStyle& s) { return !s.timeRangeHighlightColor; } },
        StyleCase { "icon_height_below_10", CSVColumn::eventIconHeight(), u"5"_s,
            [](const EventStyle& s) { return s.pointShapeHeight == 10; } },
        StyleCase { "icon_height_above_400", CSVColumn::eventIconHeight(), u"1000"_s,
            [](const EventStyle& s) { return s.pointShapeHeight == 400; } },
        StyleCase { "icon_height_empty", CSVColumn::eventIconHeight(), QString(),
            [](const EventStyle& s) { return s.pointShapeHeight == 0; } },
        StyleCase { "bar_type_title_any_case", CSVColumn::eventSpanBarHeight(), u"line ABOVE"_s,
            [](const EventStyle& s) { return s.spanVerticalLayout == SpanEventVerticalLayout::thinAtTop; } },
        StyleCase { "bar_type_stored_form", CSVColumn::eventSpanBarHeight(), u"thinAtBottom"_s,
            [](const EventStyle& s) {
                return s.spanVerticalLayout == SpanEventVerticalLayout::thinAtBottom;
            } },
        StyleCase { "unknown_icon_is_ignored", CSVColumn::eventPointIcon(), u"No Such Icon Anywhere"_s,
            [](const EventStyle& s) { return s.pointShapeKey == EventStyle().pointShapeKey; } }),
    test::PrintedName());

TEST_F(ColumnImport, styleCellsThatNameNothingFail)
{
    using C = InputError::ErrorType::Case;
    // What is valid depends on the color's role. An empty cell has a meaning for graphic and
    // highlight but not for text, while "auto" is accepted for text only.
    EXPECT_EQ(failureOf(CSVColumn::eventColor(CR::text), QString()), C::unknownColor);
    EXPECT_EQ(failureOf(CSVColumn::eventColor(CR::graphic), u"auto"_s), C::unknownColor);
    EXPECT_EQ(failureOf(CSVColumn::eventColor(CR::highlight), u"auto"_s), C::unknownColor);
    // Seven hex digits fit neither the form with alpha nor the one without.
    EXPECT_EQ(failureOf(CSVColumn::eventColor(CR::graphic), u"#FF00008"_s), C::unknownColor);
    EXPECT_EQ(
        failureOf(CSVColumn::eventSpanShape(CSVColumn::Edge::start), u"blob"_s), C::unknownSpanEndShape);
    EXPECT_EQ(failureOf(CSVColumn::eventIconHeight(), u"tall"_s), C::expectedInt);
    // Title and date labeling take titles only, never stored forms.
    EXPECT_EQ(
        failureOf(CSVColumn::eventStyleEnumValue(CSVColumn::StyleEnum::titlePositioning), u"insideLeft"_s),
        C::unknownValue);
}

TEST_F(ColumnImport, onlyTheGraphicColorDecidesWhetherAnIconKeepsItsColors)
{
    CSVColumn::eventColor(CR::graphic).importValue(QString(), into);
    CSVColumn::eventColor(CR::text).importValue(u"blue"_s, into);
    CSVColumn::eventColor(CR::highlight).importValue(u"#FFFF0080"_s, into);
    // The text and highlight colors came after the empty graphic cell and must leave its flag
    // alone; only the graphic color "red" clears it.
    EXPECT_TRUE(into.computedEventStyle().pointShapeKeepColor);
    CSVColumn::eventColor(CR::graphic).importValue(u"red"_s, into);
    EXPECT_FALSE(into.computedEventStyle().pointShapeKeepColor);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
