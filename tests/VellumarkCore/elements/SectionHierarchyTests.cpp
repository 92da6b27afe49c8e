#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Section.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Sections = DocumentElementCollection<Section>;
using ParentedSectionID = DocumentElementID<Section>;
using Error = HierarchicalRelationshipError<Section>;

Section parentedSection(const char* id, const char* parent = nullptr,
    std::optional<std::int64_t> track = std::nullopt, Section::State state = Section::State::normal)
{
    return Section { .id = ParentedSectionID(QString::fromUtf8(id)),
        .parentID = parent ? std::optional<ParentedSectionID>(ParentedSectionID(QString::fromUtf8(parent)))
                           : std::nullopt,
        .track = track,
        .state = state };
}

Sections sectionsOf(const QList<Section>& list)
{
    return Sections(list);
}

// A with children B and C (B on an earlier track), D a child of B.
Sections family()
{
    return sectionsOf({ parentedSection("A"), parentedSection("B", "A", 1), parentedSection("C", "A", 2),
        parentedSection("D", "B") });
}

QString name(const std::optional<Section>& node)
{
    return node ? node->id.rawValue() : u"root"_s;
}

// The visit order and each visit's path, as "node:path".
QStringList visits(const Sections& sections, const std::optional<Section>& start)
{
    QStringList log;
    sections.mapHierarchy<int>(
        start, [&](const std::optional<Section>& node, const ElementPath<Section>& path, const QList<int>&) {
            QStringList steps;
            for (const auto& [element, index] : path.elementPath)
                steps.append(element.id.rawValue() + u'@' + QString::number(index));
            log.append(name(node) + u':' + steps.join(u','));
            return 0;
        });
    return log;
}

TEST(SectionHierarchyFold, EmptyCollectionVisitsTheRootOnce)
{
    EXPECT_EQ(visits(Sections(), std::nullopt), QStringList { u"root:"_s });
}

TEST(SectionHierarchyFold, ChildrenBeforeParentsInCollectionOrder)
{
    const Sections sections = sectionsOf({ parentedSection("A"), parentedSection("X", "A"),
        parentedSection("Y", "A", 2), parentedSection("Z", "A", 1) });
    EXPECT_EQ(visits(sections, std::nullopt),
        (QStringList { u"Z:A@0,Z@0"_s, u"Y:A@0,Y@1"_s, u"X:A@0,X@2"_s, u"A:A@0"_s, u"root:"_s }));
    EXPECT_EQ(visits(sections, sections.lookup(ParentedSectionID("A"))),
        (QStringList { u"Z:Z@0"_s, u"Y:Y@1"_s, u"X:X@2"_s, u"A:"_s }));
}

TEST(SectionHierarchyFold, DescendantsAndIdentifierLists)
{
    const Sections sections = family();
    const QStringList descendants
        = sections.mapHierarchy<QStringList>(sections.lookup(ParentedSectionID("A")),
            [](const std::optional<Section>& node, const ElementPath<Section>&,
                const QList<QStringList>& children) {
                QStringList list { name(node) };
                for (const QStringList& child : children)
                    list += child;
                return list;
            });
    EXPECT_EQ(descendants, (QStringList { "A", "B", "D", "C" }));
    const QStringList identifiers
        = sections.mapHierarchy<QStringList>(sections.lookup(ParentedSectionID("A")),
            [](const std::optional<Section>& node, const ElementPath<Section>&,
                const QList<QStringList>& children) {
                QStringList list;
                for (const QStringList& child : children)
                    list += child;
                if (node)
                    list.append(node->id.rawValue());
                return list;
            });
    EXPECT_EQ(identifiers, (QStringList { "D", "B", "C", "A" }));
}

TEST(SectionHierarchyFold, UnreachableSectionsAreNeverVisited)
{
    const Sections sections = sectionsOf({ parentedSection("A"), parentedSection("O", "missing"),
        parentedSection("X", "Y"), parentedSection("Y", "X") });
    EXPECT_EQ(visits(sections, std::nullopt), (QStringList { u"A:A@0"_s, u"root:"_s }));
    // A start on a cycle visits each section of it once.
    EXPECT_EQ(
        visits(sections, sections.lookup(ParentedSectionID("X"))), (QStringList { u"Y:Y@0"_s, u"X:"_s }));
}

TEST(SectionHierarchyFold, AThrowingVisitStopsTheFold)
{
    const Sections sections = family();
    int calls = 0;
    EXPECT_THROW(sections.mapHierarchy<int>(std::nullopt,
                     [&](const std::optional<Section>& node, const ElementPath<Section>&, const QList<int>&) {
                         ++calls;
                         if (node && node->id == ParentedSectionID("D"))
                             throw std::runtime_error("stop");
                         return 0;
                     }),
        std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST(SectionHierarchyFold, AVeryDeepChainNeedsNoDeepStack)
{
    QList<Section> chain { parentedSection("S0") };
    for (int i = 1; i < 50000; ++i)
        chain.append(Section { .id = ParentedSectionID(QStringLiteral("S%1").arg(i)),
            .parentID = ParentedSectionID(QStringLiteral("S%1").arg(i - 1)) });
    const Sections sections(chain);
    const int depth = sections.mapHierarchy<int>(std::nullopt,
        [](const std::optional<Section>&, const ElementPath<Section>& path, const QList<int>& children) {
            return children.isEmpty() ? int(path.count()) : children.first();
        });
    EXPECT_EQ(depth, 50000);
    EXPECT_EQ(sections.maximumNestingDepth(), 50000);
}

TEST(SectionHierarchyRelations, SelfOrAncestor)
{
    const Sections sections = family();
    const auto& index = sections.byKey();
    const int logged = test::totalLogged();
    EXPECT_TRUE(Sections::isSelfOrAncestor(ParentedSectionID("A"), ParentedSectionID("A"), index));
    EXPECT_TRUE(Sections::isSelfOrAncestor(ParentedSectionID("Q"), ParentedSectionID("Q"), index));
    EXPECT_TRUE(Sections::isSelfOrAncestor(ParentedSectionID("A"), ParentedSectionID("D"), index));
    EXPECT_TRUE(Sections::isSelfOrAncestor(ParentedSectionID("B"), ParentedSectionID("D"), index));
    EXPECT_FALSE(Sections::isSelfOrAncestor(ParentedSectionID("D"), ParentedSectionID("A"), index));
    EXPECT_FALSE(Sections::isSelfOrAncestor(ParentedSectionID("B"), ParentedSectionID("C"), index));
    EXPECT_FALSE(Sections::isSelfOrAncestor(ParentedSectionID("A"), ParentedSectionID("Q"), index));

    const Sections orphaned = sectionsOf({ parentedSection("A"), parentedSection("B", "gone") });
    EXPECT_FALSE(
        Sections::isSelfOrAncestor(ParentedSectionID("A"), ParentedSectionID("B"), orphaned.byKey()));
    EXPECT_EQ(test::totalLogged(), logged);
}

TEST(SectionHierarchyRelations, ACycleIsLoggedAndAnswersFalse)
{
    const Sections sections
        = sectionsOf({ parentedSection("X", "Y"), parentedSection("Y", "X"), parentedSection("Z") });
    const QString line = u"cycle at X"_s;
    const int before = test::timesLogged(line);
    EXPECT_FALSE(
        Sections::isSelfOrAncestor(ParentedSectionID("Z"), ParentedSectionID("X"), sections.byKey()));
    EXPECT_EQ(test::timesLogged(line), before + 1);
    EXPECT_TRUE(Sections::isSelfOrAncestor(ParentedSectionID("Y"), ParentedSectionID("X"), sections.byKey()));
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

TEST(SectionHierarchyRelations, MaximumNestingDepth)
{
    EXPECT_EQ(Sections().maximumNestingDepth(), 0);
    EXPECT_EQ(sectionsOf({ parentedSection("A"), parentedSection("B") }).maximumNestingDepth(), 1);
    EXPECT_EQ(family().maximumNestingDepth(), 3);
    // Children listed before their parents settle all the same.
    EXPECT_EQ(sectionsOf({ parentedSection("A", "B", 0), parentedSection("B", "C", 1),
                             parentedSection("C", nullptr, 2) })
                  .maximumNestingDepth(),
        3);
}

TEST(SectionHierarchyRelations, BrokenLinksRaiseTheirErrors)
{
    const QString line = u"unknown parent ID gone for ID B"_s;
    const int before = test::timesLogged(line);
    try {
        sectionsOf({ parentedSection("A"), parentedSection("B", "gone"), parentedSection("X", "Y"),
                       parentedSection("Y", "X") })
            .maximumNestingDepth();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error, Error::unknownParentID(ParentedSectionID("gone"), ParentedSectionID("B")));
    }
    EXPECT_EQ(test::timesLogged(line), before + 1);
    try {
        sectionsOf({ parentedSection("A"), parentedSection("C", "X"), parentedSection("X", "Y"),
                       parentedSection("Y", "X") })
            .maximumNestingDepth();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error, Error::parentageCycle(ParentedSectionID("C")));
    }
}

} // namespace
} // namespace vellumark
