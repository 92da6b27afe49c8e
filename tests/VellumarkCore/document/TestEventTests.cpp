/*
 * Checks that testEvent() makes a titled and described event on the document's current day, with a
 * new identifier per call.
 */
#include <VellumarkCore/document/TestEvent.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(TestEvent, SpansTheDocumentsTodayUnderAFreshIdentifier)
{
    TimelineDocument document;
    const Event first = testEvent(document);
    const Event second = testEvent(document);
    EXPECT_TRUE(first.id.rawValue().startsWith(QLatin1Char('E')));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.title.string(), QStringLiteral("Test"));
    EXPECT_EQ(first.date, document.timeContext().today);
    // The expected end is worked out from the start by formula, so the check holds whatever day
    // today is.
    EXPECT_EQ(first.end,
        DateFormula::fromDateValue(first.date)
            .dayAfter(document.timeContext())
            .evaluate(document.timeContext(), std::nullopt));
    EXPECT_FALSE(first.description.string().isEmpty());
}

} // namespace
} // namespace vellumark
