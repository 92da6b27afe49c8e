/*
 * Checks what an editing action meets when a script drives it instead of a person: a request for
 * an answer becomes the error of the ScriptCommand alive at that moment, while a view request goes
 * on to the delegate host. The tests make the host first and then a ScriptCommand on the stack,
 * which is never passed to the host, so the host has to find the command by itself. The outcome is
 * read back from errorMessage() and from flags that the callbacks set.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/automation/scripting/ScriptCommand.h>
#include <VellumarkApp/automation/scripting/ScriptingActionHost.h>

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/errors/Error.h>

#include <QWidget>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

TEST(ScriptingActionHost, AnAlertBecomesAnErrorAndTheActionCarriesOnAsIfDismissed)
{
    auto delegate = std::make_shared<DataDrivenEditingHost>();
    // The delegate is primed with the very choice offered below, so an alert passed on to it would
    // show up in alertCount or in chosen.
    delegate->applyChoiceInNextAlert = QStringLiteral("Delete");
    ScriptingActionHost host(delegate);
    ScriptCommand command(QStringLiteral("Set"));
    bool chosen = false;
    bool cancelled = false;
    host.presentAlert(QStringLiteral("Delete the design?"), std::nullopt,
        { AlertChoice { QStringLiteral("Delete"), [&] { chosen = true; } } }, [&] { cancelled = true; });
    EXPECT_EQ(command.errorMessage(), QStringLiteral("-2700: Delete the design?"));
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(delegate->alertCount, 0) << "nobody is asked";

    host.zoom(2, false);
    EXPECT_EQ(delegate->lastZoomAnimated, false) << "view requests go to the window";
    EXPECT_EQ(host.invocationLocationInDocument(), std::nullopt);
}

TEST(ScriptingActionHost, PromptsEndTheActionWithAnErrorWithoutText)
{
    ScriptingActionHost host(std::make_shared<DataDrivenEditingHost>());
    ScriptCommand command(QStringLiteral("Set"));
    bool renamed = false;
    // The validator accepts every name, so validation cannot be what holds the rename back. A name
    // prompt brings no message of its own, and the error reads "not specified" after the number.
    host.promptForNewName(
        QStringLiteral("Name"), QStringLiteral("Old"),
        [](const QString&) { return std::pair<bool, QString>(true, QString()); },
        [&](const QString&) { return renamed = true; });
    EXPECT_FALSE(renamed);
    EXPECT_EQ(command.errorMessage(), QStringLiteral("-2700: not specified"));
    bool templateChosen = false;
    // Runs under the same command, which already carries an error, so only the callback is
    // checked.
    host.chooseDocumentTemplate(
        QStringLiteral("New"), [&](const DocumentTemplate&) { templateChosen = true; });
    EXPECT_FALSE(templateChosen);
}

TEST(ScriptingActionHost, AnActionOfADocumentWindowReportsItsRefusal)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("One") }), QStringLiteral("HostWindow"));
    ASSERT_TRUE(document);
    const std::shared_ptr<ScriptingActionHost> host = ScriptingActionHost::make(document->window());
    EXPECT_EQ(host->delegate(), document->window()->docViewController()->host());
    ScriptCommand command(QStringLiteral("Set"));
    const TimeIndexStyle::ID shown = document->ec().wholeLayout()->time().config().id;
    // The empty name makes the action return false and hand an InputError to the host, which puts
    // "-2700: " before its localized description.
    EXPECT_FALSE(TimeIndexActions(document->editingContext(), host).renameCalendarDesign(shown, QString()));
    EXPECT_EQ(command.errorMessage(),
        QStringLiteral("-2700: ")
            + localizedDescriptionOf(InputError(InputError::ErrorType::Case::emptyConfigName)));

    QWidget plain;
    EXPECT_NE(std::dynamic_pointer_cast<DataDrivenEditingHost>(ScriptingActionHost::make(&plain)->delegate()),
        nullptr)
        << "a window without a timeline gets the headless stand-in";
}

} // namespace
