#include "TrackMapFixture.h"

#include <VellumarkCore/trackmap/AutomaticEventLayout.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Style = AutomaticEventLayout::Style;

std::optional<std::int64_t> trackOf(const TimelineDocument& document, const QString& id)
{
    return document.events().lookup(EventID(id))->track;
}

TEST(AutomaticEventLayout, WaterfallGivesEveryEventARowInDateOrder)
{
    const auto document = makeDocument(
        { { "S" } }, { { "E3", "S", 3, 4, 0 }, { "E1", "S", 1, 2, 0 }, { "E2", "S", 2, 3, 0 } });
    AutomaticEventLayout::arrange(Style::waterfall, *document);
    EXPECT_EQ(builtMap(*document).debugDescription(), "- {S {[E1] [E2] [E3]}}");
    EXPECT_EQ(document->sections().lookup(SectionID("S"))->track, 0);
    EXPECT_EQ(trackOf(*document, "E1"), 1);
    EXPECT_EQ(trackOf(*document, "E2"), 2);
    EXPECT_EQ(trackOf(*document, "E3"), 3);
}

TEST(AutomaticEventLayout, CompactPacksFirstFit)
{
    const auto document = makeDocument({},
        { { "Ea", "", 1, 3, 4 }, { "Eb", "", 5, 8, 0 }, { "Ep", "", 1, 1, 9 }, { "Eq", "", 6, 6 },
            { "Er", "", 6, 6 } });
    AutomaticEventLayout::arrange(Style::compact, *document);
    EXPECT_EQ(builtMap(*document).debugDescription(), "- {[Ea Eb Ep] [Eq] [Er]}");
}

TEST(AutomaticEventLayout, EventsOutsideTheMapLoseTheirNumber)
{
    const auto document
        = makeDocument({ { "P" }, { "P1", "P" } }, { { "Ein", "P1", 1, 2, 7 }, { "Eout", "P", 1, 2, 3 } });
    AutomaticEventLayout::arrange(Style::waterfall, *document);
    EXPECT_EQ(trackOf(*document, "Eout"), std::nullopt);
    EXPECT_EQ(trackOf(*document, "Ein"), 2);
}

TEST(AutomaticEventLayout, ArrangingTwiceGivesTheSameNumbers)
{
    const auto document = makeDocument({ { "S" }, { "T" } },
        { { "E1", "S", 1, 5 }, { "E2", "S", 2, 3 }, { "E3", "T", 1, 1 }, { "E4", "T", 1, 1 },
            { "E5", "S", 6, 7 } });
    for (const Style style : { Style::compact, Style::waterfall }) {
        AutomaticEventLayout::arrange(style, *document);
        const QList<Event> first = listOf(document->events());
        AutomaticEventLayout::arrange(style, *document);
        EXPECT_EQ(listOf(document->events()), first);
    }
}

TEST(AutomaticEventLayout, WaterfallSeparatesEventsThatSharedANumber)
{
    const auto document = makeDocument({}, { { "E1", "", 1, 2, 5 }, { "E2", "", 3, 4, 5 } });
    AutomaticEventLayout::arrange(Style::waterfall, *document);
    EXPECT_EQ(trackOf(*document, "E1"), 0);
    EXPECT_EQ(trackOf(*document, "E2"), 1);
}

} // namespace
} // namespace vellumark
