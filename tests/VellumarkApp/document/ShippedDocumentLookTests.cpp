// What a person sees of the shipped examples and templates: every header has
// room to show, every axis row shows dates, and events and sections with a
// style of their own keep the look of their document's theme.

#include <VellumarkApp/document/DocumentTemplateLibrary.h>

#include <ReZerere/storage/BundleResourceDirectory.h>
#include <ReZerere/storage/InCoreBlobStorage.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The path is put together by plain concatenation onto a folder that ends in a slash, so callers
// pass names without a leading one. It points into the source tree, so the tests read the files as
// they are kept there.
QString shippedPath(const QString& relative)
{
    return testDataPath(QStringLiteral("../../src/VellumarkApp/share/vellumark/") + relative);
}

// A file that can't be opened and one that can't be parsed both end in default contents instead of
// a failure here. Callers therefore assert on the document before they use it.
LoadedDocumentContents loadShipped(const QString& relative)
{
    QFile file(shippedPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    auto loaded = loadDocumentWithoutPassword(file.readAll(), problems);
    return loaded.value ? std::move(*loaded.value) : LoadedDocumentContents {};
}

// Takes the contents by value because the document is moved out into the layout's shared
// ownership; a caller that moves its contents in must read everything further through the layout.
// The display state goes in before the layout is performed, so that the computed positions reflect
// it.
std::shared_ptr<Layout> laidOut(LoadedDocumentContents loaded)
{
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(std::move(loaded.document)));
    layout->applyDisplayState(loaded.displayState);
    layout->performLayout();
    return layout;
}

// The parameter is a path below the shared folder. Each test loads its own copy, so one that gives
// its document away to a layout doesn't affect the others.
class ShippedDocument : public ::testing::TestWithParam<const char*> {
protected:
    LoadedDocumentContents load() const { return loadShipped(QString::fromUtf8(GetParam())); }
};

TEST_P(ShippedDocument, EverySectionHeaderHasRoomToShow)
{
    LoadedDocumentContents loaded = load();
    ASSERT_TRUE(loaded.document);
    const std::shared_ptr<Layout> layout = laidOut(std::move(loaded));
    const LeftPanelColumnLayout columns(*layout);
    // Without this, a layout with no sections would pass the loop below with nothing checked.
    ASSERT_FALSE(layout->positionedSections.isEmpty());
    for (const PositionedSection& section : std::as_const(layout->positionedSections)) {
        const std::string title = section.section.title.string().toStdString();
        if (const PositionedSection::OnLeft* onLeft = section.headerOnLeft()) {
            // The upper bound is exclusive, so it may equal the column count: with three columns,
            // a header that reaches the last one has an upper bound of 3.
            EXPECT_LE(onLeft->inColumns.upperBound, columns.columnCount()) << title;
            const PositionedSectionHeaderColumn extent = columns.xExtent(onLeft->inColumns);
            EXPECT_GE(extent.right - extent.left, 20.0) << title;
        } else {
            // Only a top-level section may go without a header in the left panel; one with a
            // parent fails here.
            EXPECT_FALSE(section.section.parentID) << title << ": a subsection under headers above";
        }
    }
}

TEST_P(ShippedDocument, EveryTimeIndexRowShowsDates)
{
    const LoadedDocumentContents loaded = load();
    ASSERT_TRUE(loaded.document);
    for (const TimeIndexStyle& style : loaded.document->theme().timeIndexStyles.inOrder()) {
        // The expectation doesn't stop the test, so one run reports every row without a labeling,
        // under the title of its style.
        for (const TimeIndexStyle::Row& row : style.rows)
            EXPECT_TRUE(row.labeling) << style.title.toStdString();
    }
}

// A style of an event's or a section's own replaces the theme's whole: one
// that only meant to change an icon or a colour must carry the rest along.
TEST_P(ShippedDocument, ElementsWithAStyleOfTheirOwnKeepTheThemesType)
{
    const LoadedDocumentContents loaded = load();
    ASSERT_TRUE(loaded.document);
    const TimelineDocument& document = *loaded.document;
    const DocumentTheme& theme = document.theme();
    for (const Event& event : document.events().inOrder()) {
        const EventStyle* own = theme.eventStyles.find(event.id);
        if (!own)
            continue;
        // The theme's default depends on the event's duration type, so an own style is measured
        // against the default for that same type. Fields not compared below are free to differ.
        const EventStyle kind = theme.defaultEventStyle(event.durationType());
        const std::string title = event.title.string().toStdString();
        EXPECT_EQ(own->baseFont, kind.baseFont) << title;
        EXPECT_EQ(own->baseTextColor, kind.baseTextColor) << title;
        EXPECT_EQ(own->timeboxColor, kind.timeboxColor) << title;
        EXPECT_EQ(own->titlePositioning, kind.titlePositioning) << title;
        EXPECT_EQ(own->dateLabeling, kind.dateLabeling) << title;
    }
    for (const Section& section : document.sections().inOrder()) {
        if (const SectionStyle* own = theme.sectionStyles.find(section.id)) {
            EXPECT_EQ(own->baseFont, theme.defaultSectionStyle.baseFont)
                << section.title.string().toStdString();
            EXPECT_EQ(own->baseTextColor, theme.defaultSectionStyle.baseTextColor)
                << section.title.string().toStdString();
        }
    }
}

// A newly shipped file is covered only once its path is added here. GoogleTest allows just
// letters, digits and underscores in parameter names, so paths with spaces, slashes and dots need
// a name generator.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedDocument,
    ::testing::Values("BundledExamples/Ancient Rome.vellumark", "BundledExamples/Family History.vellumark",
        "BundledExamples/Space Race.vellumark", "BundledTemplates/History.vellumarkt",
        "BundledTemplates/Presentation.vellumarkt", "BundledTemplates/Project Plan.vellumarkt"),
    PrintedName {});

// A new plan opens on its own axis design: quarters above the first day of
// each week.
TEST(ProjectPlanTemplate, ShowsQuartersAndTheFirstDayOfEachWeek)
{
    auto bundled = std::make_shared<BundleResourceDirectory>(
        shippedPath(QString()), QStringLiteral("BundledTemplates"));
    const DocumentTemplateLibrary library(std::make_shared<InCoreBlobStorage>(), bundled);
    // Goes through the library instead of loadShipped, so finding the built-in template by its
    // title is tested too.
    LoadedDocumentContents loaded
        = library.loadTemplateDocument(DocumentTemplate::builtIn(QStringLiteral("Project Plan")));
    ASSERT_TRUE(loaded.document);
    const std::shared_ptr<Layout> layout = laidOut(std::move(loaded));
    // The label loop takes row 0 for quarters and whatever else there is for weeks, which holds
    // only with exactly two rows.
    ASSERT_EQ(layout->time().rows().size(), 2);
    layout->modifyTime(
        [](TimeLayout& time) { time.setTimeIndexRange(DateValue(2027, 1, 1), DateValue(2027, 7, 1)); });
    // The labels read below come from the last layout performed, so the new range needs a second
    // pass.
    layout->performLayout();
    QStringList quarters;
    QStringList weeks;
    for (const TimeLayout::PositionedLabel& label : layout->time().labels())
        (label.rowNumber == 0 ? quarters : weeks).append(label.text);
    EXPECT_TRUE(quarters.contains(QStringLiteral("Q1"))) << quarters.join(u' ').toStdString();
    EXPECT_TRUE(quarters.contains(QStringLiteral("Q2"))) << quarters.join(u' ').toStdString();
    // The week of 4 January 2027, a Monday, in whatever the locale makes of it.
    EXPECT_TRUE(std::any_of(weeks.cbegin(), weeks.cend(), [](const QString& text) {
        return text.contains(u'4');
    })) << weeks.join(u' ').toStdString();
    // The range spans 181 days and holds 26 Mondays, from 4 January to 28 June, so 20 leaves some
    // slack while still ruling out a row labelled by month.
    EXPECT_GE(weeks.size(), 20);
    // A null QString equals an empty one, so this catches a label placed without text.
    EXPECT_FALSE(weeks.contains(QString()));
}

} // namespace VELLUMARK_FILE_SCOPE
