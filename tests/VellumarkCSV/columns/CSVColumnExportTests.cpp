/*
 * Checks the cell text that columns produce on export. Each test takes an event, either from the
 * fixture document or built in place, and runs it through exportValue together with a context that
 * wraps the same document. The context writes dates in a fixed form that shows the role, so the
 * expectations cover what a column asks for rather than how a real formatter words it.
 */
#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/columns/EventExportContext.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using M = CSVColumn::DateMode;

// Dates as their role and ISO day, so that a test sees which date and role a column asked for.
class TestExportContext final : public EventExportContext {
public:
    explicit TestExportContext(const TimelineDocument& document)
        : m_document(document)
    {
    }
    const TimelineDocument& document() const override { return m_document; }
    QString formatDate(DateValue value, const DateFormula&, DateValueRole role) const override
    {
        // Indexed by the integer value of the role, so the order here has to follow the
        // enumerators of DateValueRole.
        const char* names[] = { "start", "end", "point" };
        // Month and day are not padded: 1 March 2021 in the start role gives "start 2021-3-1".
        return QString::fromLatin1(names[int(role)]) + u' ' + QString::number(value.year()) + u'-'
            + QString::number(value.month()) + u'-' + QString::number(value.day());
    }
    Locale numberLocale() const override { return LocaleChoice::useSystemSettings().locale(); }

private:
    // Held by reference, so the document must outlive the context.
    const TimelineDocument& m_document;
};

class ColumnExport : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();
    // Declared after ec because members are initialised in declaration order and this one binds to
    // ec's document.
    TestExportContext context { ec->doc() };

    Event event(const char* id) const { return *ec->doc().events().lookup(test::eventID(id)); }
    QString exported(const CSVColumn& column, const Event& e) const { return column.exportValue(e, context); }
};

TEST_F(ColumnExport, endColumnsAreEmptyForPointsAndGiveTheEndForSpans)
{
    Event span
        = Event::make(test::eventID("X"), test::sectionID("B"), DateValue(2021, 3, 1), DateValue(2021, 3, 5));
    // Both end columns hand over the same stored day, 5 March, and differ only in the role. The
    // inclusive column does not subtract a day itself; it passes the end role to the formatter.
    EXPECT_EQ(exported(CSVColumn::eventDate(M::startDate), span), u"start 2021-3-1"_s);
    EXPECT_EQ(exported(CSVColumn::eventDate(M::endDateInclusive), span), u"end 2021-3-5"_s);
    EXPECT_EQ(exported(CSVColumn::eventDate(M::endDateExclusive), span), u"point 2021-3-5"_s);
    EXPECT_EQ(exported(CSVColumn::eventDurationType(), span), u"Span"_s);
    EXPECT_EQ(exported(CSVColumn::eventPointIcon(), span), QString());
    EXPECT_EQ(exported(CSVColumn::eventIconHeight(), span), QString());
    const Event point = event("E1");
    EXPECT_EQ(exported(CSVColumn::eventDate(M::endDateInclusive), point), QString());
    EXPECT_EQ(exported(CSVColumn::eventDate(M::endDateExclusive), point), QString());
    EXPECT_EQ(exported(CSVColumn::eventDurationType(), point), u"Point"_s);
    EXPECT_EQ(exported(CSVColumn::eventSpanBarHeight(), point), QString());
    EXPECT_EQ(exported(CSVColumn::eventSpanShape(CSVColumn::Edge::end), point), QString());
}

TEST_F(ColumnExport, sectionsAsLeafAndAsPath)
{
    const Event launch = event("E1");
    EXPECT_EQ(exported(CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly), launch), u"B"_s);
    EXPECT_EQ(exported(CSVColumn::eventSection(CSVColumn::SectionMode::path), launch), u"A \u2192 B"_s);
    Event loose = launch;
    // A section ID that the document does not know gives an empty cell, not an error.
    loose.sectionID = test::sectionID("nowhere");
    EXPECT_EQ(exported(CSVColumn::eventSection(CSVColumn::SectionMode::path), loose), QString());
}

TEST_F(ColumnExport, fieldsOfTheEvent)
{
    Event launch = event("E1");
    launch.tags = { u"a"_s };
    EXPECT_EQ(exported(CSVColumn::eventTitle(), launch), u"Launch"_s);
    EXPECT_EQ(exported(CSVColumn::eventTags(), launch), u"a"_s);
    EXPECT_EQ(exported(CSVColumn::internalEventID(), launch), u"E1"_s);
    EXPECT_EQ(exported(CSVColumn::emptyColumn(), launch), QString());
    EXPECT_EQ(exported(CSVColumn::staticString(u"T"_s, u"v"_s, QString()), launch), u"v"_s);
    EXPECT_EQ(exported(CSVColumn::restoredEventCustomPropertyPlaceholder(u"P1"_s), launch), QString());
    const CSVColumn cost = CSVColumn::eventCustomProperty(test::numberProperty("P2", "Cost", 2, 2));
    EXPECT_EQ(exported(cost, launch), QString());
}

TEST_F(ColumnExport, tagsInTheOrderTheDocumentFileKeeps)
{
    Event launch = event("E1");
    launch.tags = { u"zz"_s, u"b"_s, u"a"_s, u"C"_s, u"m"_s, u"q"_s, u"\u00E9t\u00E9"_s };
    // The order is by character code, not alphabetical for a reader: "C" (0x43) comes before "a"
    // (0x61), and "é" (0xE9) comes after "zz".
    EXPECT_EQ(exported(CSVColumn::eventTags(), launch), u"C, a, b, m, q, zz, \u00E9t\u00E9"_s);
}

TEST_F(ColumnExport, colorsOfTheEffectiveStyle)
{
    TimelineDocument& doc = ec->doc();
    doc.update(u"style"_s, [](TimelineDocument::Mutation& m) {
        m.updateEventStyle(test::eventID("E1"), [](EventStyle& s) {
            s.pointShapeKeepColor = true;
            s.baseTextColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
            s.timeRangeHighlightColor.reset();
        });
    });
    // Fetched after the update because event() returns a copy, which would not follow later
    // changes to the document.
    const Event launch = event("E1");
    // Empty stands for two different states: the icon keeps its own colors, or there is no
    // highlight. A color that is set has eight hex digits, alpha last.
    EXPECT_EQ(exported(CSVColumn::eventColor(CSVColumn::ColorRole::graphic), launch), QString());
    EXPECT_EQ(exported(CSVColumn::eventColor(CSVColumn::ColorRole::highlight), launch), QString());
    EXPECT_EQ(exported(CSVColumn::eventColor(CSVColumn::ColorRole::text), launch), u"#FF0000FF"_s);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
