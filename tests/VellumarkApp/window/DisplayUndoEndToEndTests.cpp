#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/DocumentTemplateActions.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

TimeIndexStyle customDesign(const QString& id, const QString& title)
{
    TimeIndexStyle design = TimeIndexStyle::weekStyle();
    design.id = TimeIndexStyle::ID(id);
    design.title = title;
    return design;
}

// A window on a document with two time indexes of its own, the second shown.
struct DisplayUndoWindow : ::testing::Test {
    void SetUp() override
    {
        std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha") });
        fixture->update(QStringLiteral("designs"), [](const TimelineDocument::Mutation& m) {
            m.updateTheme([](DocumentTheme& theme) {
                theme.timeIndexStyles.insertOrReplace(
                    customDesign(QStringLiteral("I1"), QStringLiteral("Custom 1")));
                theme.timeIndexStyles.insertOrReplace(
                    customDesign(QStringLiteral("I2"), QStringLiteral("Custom 2")));
            });
        });
        document = openFixture(controller, *fixture, QStringLiteral("display-undo"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        actions().setTimeIndexConfig(TimeIndexStyle::ID(QStringLiteral("I2")));
        ASSERT_EQ(shown(), QStringLiteral("I2"));
        document->undoManager().removeAllActions();
    }
    std::shared_ptr<EditingHost> host() const { return document->window()->docViewController()->host(); }
    TimeIndexActions actions() const
    {
        return TimeIndexActions(document->window()->docViewController()->editingContext(), host());
    }
    QString shown() const { return document->ec().layout().time().config().id.rawValue(); }
    bool stored(const char* id) const
    {
        return document->ec()
            .doc()
            .theme()
            .timeIndexStyle(TimeIndexStyle::ID(QString::fromLatin1(id)))
            .has_value();
    }
    // Clicks the button of the window's open alert.
    void answer(const QString& button) const { ASSERT_TRUE(answerAlert(document->window(), button)); }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

// Deleting the shown design is asked first; one undo step brings back the
// design and the window showing it, and redo takes both away again.
TEST_F(DisplayUndoWindow, DeletingATimeIndexIsOneStepWithTheDisplay)
{
    actions().deleteCurrentCalendarDesign();
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());

    actions().deleteCurrentCalendarDesign();
    answer(QStringLiteral("Delete"));
    EXPECT_FALSE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I1"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Delete Custom Calendar Design"));

    document->undoManager().undo();
    EXPECT_TRUE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());

    document->undoManager().redo();
    EXPECT_FALSE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I1"));
    document->undoManager().undo();
    EXPECT_EQ(shown(), QStringLiteral("I2"));
}

// The next template loaded has span events 7 points taller, the given
// section header placement, and shows months.
void installTemplate(double spanHeight, ToplevelSectionHeaderStyle placement)
{
    installDocumentTemplateLoader([spanHeight, placement](const DocumentTemplate&) {
        LoadedDocumentContents contents;
        contents.document = std::make_unique<TimelineDocument>();
        contents.document->update(QStringLiteral("style"), [&](const TimelineDocument::Mutation& m) {
            m.updateTheme([&](DocumentTheme& theme) {
                theme.documentStyle.eventSpanHeight = spanHeight + 7;
                theme.documentStyle.toplevelSectionHeaderStyle = placement;
            });
        });
        contents.displayState.setValue(
            std::optional(TimeIndexStyle::monthStyle().id.rawValue()), RestorableStateKeys::timeIndexConfig);
        contents.displayState.isFromTemplate = true;
        return contents;
    });
}

// The template's theme and its time display come and go as one step: undo
// brings back the document's own time index, which the template lacks.
TEST_F(DisplayUndoWindow, ApplyingATemplateThemeIsOneStepWithTheDisplay)
{
    const DocumentStyle& style = document->ec().doc().theme().documentStyle;
    const double height = style.eventSpanHeight;
    installTemplate(height, style.toplevelSectionHeaderStyle);
    DocumentTemplateActions(document->window()->docViewController()->editingContext(), host())
        .applyTheme(DocumentTemplate::user(QStringLiteral("Plain")));
    installDocumentTemplateLoader(nullptr);
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());

    document->undoManager().undo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height);
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());

    document->undoManager().redo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());
}

// A template with headers above, applied to a document with a subsection,
// asks in the window; merging and converting is undone in one step with the
// theme and the time display.
TEST_F(DisplayUndoWindow, MergingSubsectionsForATemplateIsOneStep)
{
    TimelineDocument& doc = document->ec().doc();
    doc.update(QStringLiteral("nest"), [](const TimelineDocument::Mutation& m) {
        Section outer;
        outer.id = DocumentElementID<Section>(QStringLiteral("S1"));
        outer.title = RichText::fromString(QStringLiteral("Outer"));
        Section inner;
        inner.id = DocumentElementID<Section>(QStringLiteral("S2"));
        inner.title = RichText::fromString(QStringLiteral("Inner"));
        inner.parentID = outer.id;
        m.addOrReplace(outer);
        m.addOrReplace(inner);
        m.transformEvents([&](Event event) {
            event.sectionID = inner.id;
            return event;
        });
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
    });
    document->undoManager().removeAllActions();
    ASSERT_TRUE(doc.usesNestedSections());
    const double height = doc.theme().documentStyle.eventSpanHeight;
    installTemplate(height, ToplevelSectionHeaderStyle::headerAbove);
    DocumentTemplateActions(document->window()->docViewController()->editingContext(), host())
        .applyTheme(DocumentTemplate::user(QStringLiteral("Above")));
    installDocumentTemplateLoader(nullptr);
    EXPECT_TRUE(doc.usesNestedSections()) << "nothing changes before the answer";
    answer(QStringLiteral("Merge and Convert"));
    EXPECT_FALSE(doc.usesNestedSections());
    EXPECT_EQ(doc.theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerAbove);
    EXPECT_EQ(doc.theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Apply Document Theme"));

    document->undoManager().undo();
    EXPECT_TRUE(doc.usesNestedSections());
    EXPECT_EQ(doc.theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerOnLeft);
    EXPECT_EQ(doc.theme().documentStyle.eventSpanHeight, height);
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
