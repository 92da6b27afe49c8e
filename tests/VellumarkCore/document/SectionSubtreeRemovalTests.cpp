/*
 * Runs removeSectionAndAllSubsections over a table of small section collections. Each SubtreeCase
 * gives the sections, the identifier to remove and two expected lists, which the test compares
 * with the returned change and with what is left in the collection. The removed list goes by
 * level: a section, then its children, then theirs.
 */
#include <VellumarkCore/document/SectionSubtreeRemoval.h>

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

struct SubtreeCase {
    const char* name;
    QList<Section> sections;
    QString removing;
    QStringList removed; // in the change's order
    QStringList remaining;

    // GoogleTest finds this through argument-dependent lookup and prints a failing case by its
    // name.
    friend void PrintTo(const SubtreeCase& c, std::ostream* out) { *out << c.name; }
};

class SectionSubtreeRemoval : public ::testing::TestWithParam<SubtreeCase> { };

QStringList sectionIdsOf(const auto& sections)
{
    QStringList ids;
    for (const Section& section : sections)
        ids << section.id.rawValue();
    return ids;
}

TEST_P(SectionSubtreeRemoval, RemovesLevelByLevel)
{
    DocumentElementCollection<Section> sections(GetParam().sections);
    const DocumentElementCollection<Section>::Change change
        = removeSectionAndAllSubsections(sections, sid(GetParam().removing));
    EXPECT_EQ(sectionIdsOf(change.old), GetParam().removed);
    // A removal puts nothing in place of the old sections, so the new side stays empty.
    EXPECT_TRUE(change.new_.isEmpty());
    EXPECT_EQ(sectionIdsOf(listOf(sections)), GetParam().remaining);
    for (const QString& id : GetParam().removed)
        EXPECT_FALSE(sections.contains(sid(id)));
}

// makeSection takes the identifier, then the parent's. In the second case S4, a child of S1, comes
// before S3, a grandchild through S2. In the cycle S1 and S2 are each other's parent, and each is
// removed once.
INSTANTIATE_TEST_SUITE_P(Cases, SectionSubtreeRemoval,
    ::testing::Values(SubtreeCase { "leaf", { makeSection("S1"), makeSection("S2", "S1"), makeSection("S3") },
                          "S2", { "S2" }, { "S1", "S3" } },
        SubtreeCase { "children_then_grandchild",
            { makeSection("S1"), makeSection("S2", "S1"), makeSection("S3", "S2"), makeSection("S4", "S1"),
                makeSection("S5") },
            "S1", { "S1", "S2", "S4", "S3" }, { "S5" } },
        SubtreeCase { "cycle_from_either_side", { makeSection("S1", "S2"), makeSection("S2", "S1") }, "S2",
            { "S2", "S1" }, {} },
        SubtreeCase {
            "own_parent", { makeSection("S1", "S1"), makeSection("S2") }, "S1", { "S1" }, { "S2" } },
        SubtreeCase { "missing_identifier_takes_its_children",
            { makeSection("S1", "gone"), makeSection("S2", "S1"), makeSection("S3") }, "gone", { "S1", "S2" },
            { "S3" } },
        SubtreeCase { "empty_collection", {}, "S1", {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
