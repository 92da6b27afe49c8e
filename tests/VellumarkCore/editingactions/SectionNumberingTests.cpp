#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/EventDragging.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <gtest/gtest.h>

#include <functional>

namespace vellumark::sectionnumbering {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Element = TimelineDocumentBuilderElement;
using SectionID = SectionManagementActions::SectionID;

// Headers on the left, numbered as the document check numbers an opened
// file, with no gaps: A (0) holds E1 on 1, E2 and E3 on 2; B (3) holds E4
// on 4; C (5) is empty; D (6) holds E5 on 7 and E6 on 8.
QList<Element> denseDocument()
{
    return { Element { Element::ThemePatch([](DocumentTheme& theme) {
                theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            }) },
        Element { section("A", 0) }, Element { eventIn("E1", 1, "A", 1) },
        Element { eventIn("E2", 2, "A", 2) }, Element { eventIn("E3", 3, "A", 2) },
        Element { section("B", 3) }, Element { eventIn("E4", 1, "B", 4) }, Element { section("C", 5) },
        Element { section("D", 6) }, Element { eventIn("E5", 1, "D", 7) },
        Element { eventIn("E6", 1, "D", 8) } };
}

// The rows a build of the document gives, new sections shown as "N".
QString builtRows(const TimelineDocument& document, const QList<SectionID>& made = {})
{
    TrackMap map(document);
    map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false);
    QString rows = map.debugDescription();
    for (const SectionID& id : made)
        rows.replace(id.rawValue(), QStringLiteral("N"));
    return rows;
}

struct NumberingCase {
    const char* name;
    // Returns the sections it made.
    std::function<QList<SectionID>(SectionManagementActions&)> command;
    QString rows;
    // The events the command moves; every other keeps its stored version.
    QStringList moved;
};

void PrintTo(const NumberingCase& c, std::ostream* out)
{
    *out << c.name;
}

class SectionNumbering : public ::testing::TestWithParam<NumberingCase> { };

// A section command numbers the rows and sections it leaves as a build reads
// them, writing only what it moves (and sections where no gap is left); the
// layout's map is the one a build of the committed document gives, and a
// file saved and opened again lays out the same.
TEST_P(SectionNumbering, WritesOnlyWhatMovesAndBuildsTheSameRows)
{
    const NumberingCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = contextWith(denseDocument());
    const auto host = std::make_shared<DataDrivenEditingHost>();
    Layout& layout = layoutOf(*ec);
    layout.performLayout();
    const TimelineDocument before(ec->doc(), false);

    SectionManagementActions actions(ec, host);
    const QList<SectionID> made = c.command(actions);
    layout.performLayout();

    EXPECT_EQ(builtRows(ec->doc(), made).toStdString(), c.rows.toStdString());
    EXPECT_EQ(layout.trackMap.debugDescription(), builtRows(ec->doc()));
    for (const Event& event : before.events()) {
        if (!c.moved.contains(event.id.rawValue())) {
            EXPECT_EQ(ec->doc().events().lookup(event.id), event) << event.id.rawValue().toStdString();
        }
    }

    const QByteArray bytes
        = composeDocument(ec->doc(), std::nullopt, { DocumentContainerFormat::plainFile(), false, false });
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(bytes, problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);
    EXPECT_EQ(builtRows(*loaded.value->document), builtRows(ec->doc()));
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionNumbering,
    ::testing::Values(NumberingCase { "divide_a_section_with_two_rows",
                          [](SectionManagementActions& actions) {
                              return actions.divideSections(QList<SectionID> { sectionID("A") });
                          },
                          QStringLiteral("- {A {N {[E1]} N {[E2 E3]}} B {[E4]} C {} D {[E5] [E6]}}"),
                          { QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3") } },
        // C has no room below D's number for its new subsection: D moves up,
        // its rows keep their numbers.
        NumberingCase { "divide_a_section_whose_gap_ran_out",
            [](SectionManagementActions& actions) {
                return actions.divideSections(QList<SectionID> { sectionID("C") });
            },
            QStringLiteral("- {A {[E1] [E2 E3]} B {[E4]} C {N {}} D {[E5] [E6]}}"), {} },
        NumberingCase { "merge_two_sections",
            [](SectionManagementActions& actions) {
                actions.mergeSections({ sectionID("A"), sectionID("B") });
                return QList<SectionID> {};
            },
            QStringLiteral("- {A {[E1] [E2 E3] [E4]} C {} D {[E5] [E6]}}"), { QStringLiteral("E4") } },
        NumberingCase { "merge_into_the_later_section",
            [](SectionManagementActions& actions) {
                actions.mergeSections({ sectionID("D"), sectionID("B") });
                return QList<SectionID> {};
            },
            QStringLiteral("- {A {[E1] [E2 E3]} B {[E4] [E5] [E6]} C {}}"),
            { QStringLiteral("E5"), QStringLiteral("E6") } }),
    [](const auto& info) { return std::string(info.param.name); });

// After a merge leaves a gap in A's numbers, a nudge's commit is taken as
// built: the map keeps the rows no edit touched instead of building them,
// and is the map a build gives.
TEST(SectionNumbering, ANudgeAfterAMergeKeepsTheMap)
{
    const std::shared_ptr<EditingContext> ec = contextWith(denseDocument());
    const auto host = std::make_shared<DataDrivenEditingHost>();
    Layout& layout = layoutOf(*ec);
    layout.performLayout();
    SectionManagementActions(ec, host).mergeSections({ sectionID("A"), sectionID("B") });
    layout.performLayout();
    ASSERT_EQ(ec->doc().events().lookup(eventID("E4"))->track, 4);

    const QList<PositionableEvent> farRow
        = (*std::get<0>(layout.trackMap.rootTrackGroup.findSection(sectionID("D")).value())
                .contents.trackList())
              .at(0)
              .assignedEvents;
    const std::uint64_t builds = layout.trackMap.buildCount();
    EventDragging dragging = LayoutEditing::eventDragging(layout);
    DragClipping clipping = dragging.dragClipping({ eventID("E1") },
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
    clipping.modifyDraggingEvents([](DragClipping::DraggingEvent& event) {
        event.pe.date = DateValue(2021, 1, 5);
        event.pe.end = DateValue(2021, 1, 5);
    });
    dragging.nudgeEvents(clipping, QStringLiteral("Move Events Later"));
    layout.performLayout();

    EXPECT_EQ(layout.trackMap.buildCount(), builds + 1);
    const QList<PositionableEvent>& row
        = (*std::get<0>(layout.trackMap.rootTrackGroup.findSection(sectionID("D")).value())
                .contents.trackList())
              .at(0)
              .assignedEvents;
    EXPECT_EQ(row.constData(), farRow.constData());
    EXPECT_EQ(layout.trackMap.debugDescription(), builtRows(ec->doc()));
    EXPECT_EQ(ec->doc().events().lookup(eventID("E4"))->track, 4);
}

} // namespace
} // namespace vellumark::sectionnumbering
