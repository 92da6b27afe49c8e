/*
 * Runs the same event filters through the two ways a TimelineDocument answers them: a search for
 * all matching events and a check of one event at a time. Both work on one document filled from
 * the filter fixture. The search follows the section tree and so misses an event whose section
 * cannot be reached, while the single check still accepts it.
 */
#include "FilterFixture.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/filter/EventFilter.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::FilterFixture;
using F = EventFilter;

// The filter fixture as a document.
const TimelineDocument& document()
{
    // Built on the first call and shared by all cases; it is handed out as const, so each case
    // sees the same content.
    static const auto doc = [] {
        const FilterFixture fixture;
        auto doc = std::make_unique<TimelineDocument>();
        doc->update(QStringLiteral("fixture"), [&](TimelineDocument::Mutation& m) {
            for (const CustomPropertyDef& definition : fixture.customProps)
                m.addOrReplace(definition);
            for (const Section& section : fixture.sections)
                m.addOrReplace(section);
            for (const Event& event : fixture.events)
                m.addOrReplace(event);
        });
        return doc;
    }();
    return *doc;
}

struct DocumentFilterCase {
    // Becomes part of the gtest test name, so it must be unique and use only letters, digits and
    // underscores.
    std::string name;
    F filter;
    // The events the document finds, in order; then those for which
    // eventMatchesFilter holds, in document order.
    QString found;
    QString matching;
};

class DocumentFilterCases : public testing::TestWithParam<DocumentFilterCase> { };

TEST_P(DocumentFilterCases, FindsAndMatches)
{
    const TimelineDocument& doc = document();
    EXPECT_EQ(FilterFixture::ids(doc.findAllEventsMatching(GetParam().filter)), GetParam().found);
    QList<Event> matching;
    for (const Event& event : doc.events()) {
        if (doc.eventMatchesFilter(event, GetParam().filter))
            matching.append(event);
    }
    EXPECT_EQ(FilterFixture::ids(matching), GetParam().matching);
}

// With the tag client the search gives E5 before E1, while the loop over the document's events
// meets E1 first. The last case negates a match on "o", which leaves only E3: each other event has
// a match among its sections.
INSTANTIATE_TEST_SUITE_P(TimelineDocument, DocumentFilterCases,
    testing::Values(
        // E4's section lies under a parent that does not exist: never found.
        DocumentFilterCase { "any_in_section_tree_order", F::any(), "E3 E5 E1 E2", "E3 E1 E4 E2 E5" },
        DocumentFilterCase { "none", F::none(), "", "" },
        // The chain of E4 holds only its own section.
        DocumentFilterCase {
            "section_without_parent", F::withinSectionMatching(QStringLiteral("orphan")), "", "E4" },
        DocumentFilterCase {
            "ancestor_tag", F::withinSectionWithTag(QStringLiteral("client")), "E5 E1", "E1 E5" },
        DocumentFilterCase {
            "inline_section_tag", F::withinSectionWithTag(QStringLiteral("errands")), "E2", "E2" },
        DocumentFilterCase { "unsectioned_never_in_section",
            F::not_(F::withinSectionMatching(QStringLiteral("o"))), "E3", "E3" }),
    [](const testing::TestParamInfo<DocumentFilterCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumark
