/*
 * Imports rows into a copy of the fixture document and checks what reaches it. A row is opened as
 * a new event or an update, columns write their text into the pending event, and the commit moves
 * that event and its pending section into the copy. Until the commit the copy stays unchanged, so
 * tests can inspect or spoil a row first.
 */
#include <VellumarkCore/csv/EventImportDestination.h>

#include <VellumarkCSV/columns/CSVColumn.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

class ImportDestination : public ::testing::Test {
protected:
    std::shared_ptr<EditingContext> ec = test::csvFixtureContext();
    // Must stay declared before the destination, which is built on this copy and writes into it.
    std::unique_ptr<TimelineDocument> copy = std::make_unique<TimelineDocument>(ec->doc(), false);
    EventImportDestination into { *copy };

    // Leaves the row uncommitted so that a test can add columns or look at the pending state. A
    // null section means no section column at all.
    void row(const QString& title, const QString& date, const QString& section = QString())
    {
        into.beginNewEvent();
        CSVColumn::eventTitle().importValue(title, into);
        CSVColumn::eventDate(CSVColumn::DateMode::startDate).importValue(date, into);
        if (!section.isNull())
            CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly).importValue(section, into);
    }
};

TEST_F(ImportDestination, startsWithTheLastSectionAndAFreshEvent)
{
    EXPECT_EQ(into.defaultSection, test::sectionID("B"));
    EXPECT_TRUE(into.event.id.rawValue().startsWith(u'E'));
    EXPECT_FALSE(copy->events().contains(into.event.id));
    EXPECT_EQ(into.event.title.string(), u"New Event"_s);

    TimelineDocument empty;
    EventImportDestination none(empty);
    EXPECT_EQ(none.defaultSection, std::nullopt);
}

TEST_F(ImportDestination, aNewSectionIsCommittedOnceAndFoundAgain)
{
    const qsizetype sections = copy->sections().size();
    row(u"One"_s, u"2021-01-01"_s, u"Fresh"_s);
    into.commitEvent();
    EXPECT_EQ(copy->sections().size(), sections + 1);
    // Differs from the first row in case alone, yet matches the section just committed, so nothing
    // is pending.
    row(u"Two"_s, u"2021-01-02"_s, u"fresh"_s);
    EXPECT_TRUE(into.sectionsToAdd().isEmpty());
    into.commitEvent();
    EXPECT_EQ(copy->sections().size(), sections + 1);
}

TEST_F(ImportDestination, endBeforeStartFailsAndAddsNoSection)
{
    const qsizetype sections = copy->sections().size();
    const qsizetype events = copy->events().size();
    row(u"Backwards"_s, u"2021-05-01"_s, u"Never"_s);
    CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive).importValue(u"2021-04-01"_s, into);
    try {
        into.commitEvent();
        FAIL() << "committed";
    } catch (const InputError& error) {
        EXPECT_EQ(error.error.errorCase(), InputError::ErrorType::Case::outOfOrderDates);
    }
    // The section was pending when the commit threw, so it must not have been added ahead of the
    // date check.
    EXPECT_EQ(copy->sections().size(), sections);
    EXPECT_EQ(copy->events().size(), events);
}

TEST_F(ImportDestination, updatingKeepsIdentifierSectionAndStoredStyle)
{
    copy->update(u"style"_s, [](TimelineDocument::Mutation& m) {
        // An arbitrary value that shows whether the update kept the stored style or replaced it.
        m.updateEventStyle(test::eventID("E1"), [](EventStyle& s) { s.pointShapeHeight = 77; });
    });
    into.beginUpdatingEvent(test::eventID("E1"));
    CSVColumn::eventTitle().importValue(u"Launch again"_s, into);
    into.commitEvent();
    const Event updated = *copy->events().lookup(test::eventID("E1"));
    EXPECT_EQ(updated.title.string(), u"Launch again"_s);
    EXPECT_EQ(updated.sectionID, test::sectionID("B"));
    EXPECT_EQ(copy->theme().explicitEventStyle(test::eventID("E1"))->pointShapeHeight, 77);

    // An unknown identifier falls back to a new event with a fresh identifier.
    into.beginUpdatingEvent(test::eventID("E404"));
    EXPECT_NE(into.event.id, test::eventID("E404"));
    EXPECT_TRUE(into.event.id.rawValue().startsWith(u'E'));
}

TEST_F(ImportDestination, everyCommittedRowHasItsOwnStyleEntry)
{
    row(u"Plain"_s, u"2021-01-01"_s);
    into.commitEvent();
    EXPECT_TRUE(copy->theme().explicitEventStyle(into.event.id).has_value());
    EXPECT_TRUE(into.runPostLoadChecks());
}

} // namespace
} // namespace vellumark
