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

// The template's theme and its time display come and go as one step: undo
// brings back the document's own time index, which the template lacks.
TEST_F(DisplayUndoWindow, ApplyingATemplateThemeIsOneStepWithTheDisplay)
{
    const double height = document->ec().doc().theme().documentStyle.eventSpanHeight;
    installDocumentTemplateLoader([height](const DocumentTemplate&) {
        LoadedDocumentContents contents;
        contents.document = std::make_unique<TimelineDocument>();
        contents.document->update(QStringLiteral("style"), [height](const TimelineDocument::Mutation& m) {
            m.updateTheme(
                [height](DocumentTheme& theme) { theme.documentStyle.eventSpanHeight = height + 7; });
        });
        contents.displayState.setValue(
            std::optional(TimeIndexStyle::monthStyle().id.rawValue()), RestorableStateKeys::timeIndexConfig);
        contents.displayState.isFromTemplate = true;
        return contents;
    });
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

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
