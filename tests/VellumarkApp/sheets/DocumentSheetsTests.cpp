/*
 * Checks the document properties sheet and the automatic layout dialog, first alone and then, for
 * the properties, through the running application. A small nested document supplies the counts and
 * dates, and expected days are formatted by the same formatter class with the document's time
 * context, so the texts match in any locale. The last test saves that document, opens it at
 * startup, runs the menu command and closes the window again, waiting on the event loop wherever a
 * result comes later.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/sheets/AutomaticEventLayoutDialog.h>
#include <VellumarkApp/sheets/DocumentPropertiesVC.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;

// Without a parent the section sits at the top level of the document.
Section section(const char* id, std::optional<const char*> parent = std::nullopt)
{
    Section s;
    s.id = SectionID(QString::fromLatin1(id));
    if (parent)
        s.parentID = SectionID(QString::fromLatin1(*parent));
    return s;
}

// The end is exclusive: an event whose last day is 31 December gets 1 January as its end.
Event span(const char* id, std::optional<const char*> inSection, DateValue start, DateValue end)
{
    return Event::make(DocumentElementID<Event>(QString::fromLatin1(id)),
        inSection ? std::optional(SectionID(QString::fromLatin1(*inSection))) : std::nullopt, start, end);
}

// Two sections, one nested, with events at every level; the last ends on
// 31 December 2021 (stored end 1 January 2022).
std::unique_ptr<TimelineDocument> nestedDocument()
{
    // A parent is added before the items that name it. E1 is at the top level, E2 in S1 and E3 in
    // S2 inside S1, so a count that does not descend would find one event and one section.
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(section("S1"));
        m.addOrReplace(section("S2", "S1"));
        m.addOrReplace(span("E1", std::nullopt, DateValue(1990, 3, 4), DateValue(1990, 3, 5)));
        m.addOrReplace(span("E2", "S1", DateValue(2000, 1, 1), DateValue(2000, 6, 1)));
        m.addOrReplace(span("E3", "S2", DateValue(2021, 6, 1), DateValue(2022, 1, 1)));
    });
}

// Formats the given day as the start of a span so that it is printed as it stands. Callers pass
// the inclusive last day themselves.
QString dayText(const TimeContext& context, DateValue day)
{
    const DateValueFormatter formatter(context, Locale::current(),
        DateValueFormatSpec::Components::yearMonthDay(), false, false, false, false);
    return formatter.string(day, DateValueRole::startOfSpan);
}

TEST(DocumentProperties, AnEmptyDocumentHasNoDates)
{
    // With no events there is no earliest or latest day, and both fields must show the placeholder
    // text instead of a made-up date.
    const auto doc = TimelineDocument::build([](TimelineDocument::Mutation&) {});
    DocumentPropertiesVC sheet(doc->summary().document, QStringLiteral("Empty"), doc->timeContext());
    EXPECT_EQ(sheet.documentNameField->text(), QStringLiteral("Empty"));
    EXPECT_EQ(sheet.eventCountField->text(), QStringLiteral("0"));
    EXPECT_EQ(sheet.sectionCountField->text(), QStringLiteral("0"));
    EXPECT_EQ(sheet.earliestDateField->text(), DocumentPropertiesVC::noDateText());
    EXPECT_EQ(sheet.latestEndField->text(), DocumentPropertiesVC::noDateText());
}

TEST(DocumentProperties, CountsRecursivelyAndShowsTheInclusiveLastDay)
{
    const auto doc = nestedDocument();
    DocumentPropertiesVC sheet(doc->summary().document, QStringLiteral("Nested"), doc->timeContext());
    EXPECT_EQ(sheet.eventCountField->text(), QStringLiteral("3"));
    EXPECT_EQ(sheet.sectionCountField->text(), QStringLiteral("2"));
    EXPECT_EQ(sheet.earliestDateField->text(), dayText(doc->timeContext(), DateValue(1990, 3, 4)));
    // The latest stored end is 1 January 2022, which the sheet must turn into the day before.
    EXPECT_EQ(sheet.latestEndField->text(), dayText(doc->timeContext(), DateValue(2021, 12, 31)));
    EXPECT_TRUE(sheet.latestEndField->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(AutomaticEventLayout, OKWithoutTouchingPicksWaterfall)
{
    AutomaticEventLayoutDialog dialog;
    dialog.show();
    // No layout button is touched, so the result shows that waterfall is already chosen when the
    // dialog opens. Result 1 is QDialog's accepted code, 0 its rejected one.
    dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.selectedStyle, AutomaticEventLayout::Style::waterfall);
}

TEST(AutomaticEventLayout, CompactThenCancelPicksNothing)
{
    AutomaticEventLayoutDialog dialog;
    dialog.show();
    dialog.compactLayoutTypeButton->click();
    EXPECT_EQ(dialog.selectedStyle, AutomaticEventLayout::Style::compact);
    // Choosing one layout must release the other, so that the buttons never disagree with
    // selectedStyle.
    EXPECT_FALSE(dialog.waterfallLayoutTypeButton->isChecked());
    EXPECT_TRUE(dialog.compactLayoutTypeButton->isChecked());
    dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(dialog.result(), 0);
    // Cancel clears the choice made before it. Callers can therefore tell a cancelled dialog by
    // the empty optional as well as by its result.
    EXPECT_FALSE(dialog.selectedStyle.has_value());
}

TEST(AutomaticEventLayout, ClickingTheButtonThatIsOnKeepsTheChoice)
{
    AutomaticEventLayoutDialog dialog;
    dialog.show();
    // A lone checkable button would switch off when clicked again. Here the click must leave it
    // on, or the dialog would have no layout chosen.
    dialog.waterfallLayoutTypeButton->click();
    EXPECT_TRUE(dialog.waterfallLayoutTypeButton->isChecked());
    EXPECT_FALSE(dialog.compactLayoutTypeButton->isChecked());
    EXPECT_EQ(dialog.selectedStyle, AutomaticEventLayout::Style::waterfall);
}

// `vellumark nested.vellumark`, then File ▸ Document Properties…
TEST(EndToEnd, PropertiesOfAnOpenedFile)
{
    const QString folder = makeScratchFolder(QStringLiteral("properties"));
    const QString path
        = writeDocument(QDir(folder).filePath(QStringLiteral("nested.vellumark")), *nestedDocument());
    // Set up before the application starts and, being declared first, destroyed after the
    // delegate, so it covers prompts during startup and shutdown alike.
    ScriptedPromptsScope prompts;
    const std::unique_ptr<AppDelegate> delegate = startApplication({ { path }, false });
    TimelineDocumentController& controller = delegate->documentController();
    // The file opens on a later pass of the event loop, so the list is empty at first.
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1; }));
    std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window && window->isVisible());
    ASSERT_TRUE(window->commandAction(QStringLiteral("qv_showPropertiesDialog:")));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_showPropertiesDialog:")));
    auto* sheet = window->findChild<DocumentPropertiesVC*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The name comes from the file, without its folder and extension.
    EXPECT_EQ(sheet->documentNameField->text(), QStringLiteral("nested"));
    EXPECT_EQ(sheet->eventCountField->text(), QStringLiteral("3"));
    EXPECT_EQ(sheet->sectionCountField->text(), QStringLiteral("2"));
    EXPECT_EQ(
        sheet->latestEndField->text(), dayText(document->ec().doc().timeContext(), DateValue(2021, 12, 31)));
    sheet->findChild<QPushButton*>(QStringLiteral("dismissButton"))->click();
    // It is not enough for the sheet to be hidden: it must be gone from the window's children, and
    // that deletion may take another pass of the event loop.
    EXPECT_TRUE(runUntil([&] { return !window->findChild<DocumentPropertiesVC*>(); }));

    // The document has not been edited, and closing its window must also take it off the
    // controller's list. The window pointer is not used after this.
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
}

} // namespace
