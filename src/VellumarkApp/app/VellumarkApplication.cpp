#include "VellumarkApp/app/VellumarkApplication.h"

#include "VellumarkApp/app/AppDelegate.h"
#include "VellumarkApp/app/SingleInstance.h"
#include "VellumarkApp/app/StartupHooks.h"
#include "VellumarkApp/app/ToolTipWrapping.h"
#include "VellumarkApp/automation/AutomationService.h"
#include "VellumarkApp/document/DraftStore.h"
#include "VellumarkApp/document/SavedVersionStore.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/welcome/WelcomeWindowController.h"

#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace vellumark {

namespace {

// How long a program started for automation stays after its last call;
// tests lengthen it to start another program while it lingers.
int automationIdleQuitMilliseconds()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue("VELLUMARK_AUTOMATION_LINGER_MS", &ok);
    return ok && milliseconds > 0 ? milliseconds : 10000;
}

// The platforms a program started for automation tries, in order: the
// display it can reach, else none (offscreen). Nothing when the caller chose
// a platform itself.
std::optional<QByteArray> automationPlatforms(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return std::nullopt;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-platform") == 0 || std::strncmp(argv[index], "-platform=", 10) == 0)
            return std::nullopt;
    }
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        platforms += "wayland;";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms += "xcb;";
    return platforms + "offscreen";
}

void presentOpeningError(const std::optional<Error>& error)
{
    // A cancelled password prompt is the user's choice, not a failure to show.
    if (error && !isUserCancelled(*error) && !VellumarkNSErrors::encryptionParameters(*error))
        AppPrompts::current().presentError(AppDelegate::presentableError(*error), nullptr);
}

// Dialog buttons show icons only from the desktop's icon theme, never Qt's
// own old fallback pictures.
class DesktopDialogButtonsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons && !QIcon::hasThemeIcon(QStringLiteral("dialog-ok")))
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

namespace {

// Opens the files a person started the program with, in windows; when none
// of them opens, the welcome window, where the user can choose another.
void openStartFiles(TimelineDocumentController& controller, const QStringList& files, bool active)
{
    auto pending = std::make_shared<qsizetype>(files.size());
    auto anyOpened = std::make_shared<bool>(false);
    for (const QString& file : files) {
        controller.openDocument(file, true,
            [pending, anyOpened, controller = &controller, active](
                const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                presentOpeningError(error);
                // An icon pack opens its library window and no document.
                *anyOpened = *anyOpened || !error;
                // Never an empty document.
                if (--*pending == 0 && active && !*anyOpened && controller->documents().isEmpty())
                    WelcomeWindowController::shared().showWindow();
            });
    }
}

// What a start without files shows once start-up has ended: the welcome
// window, or a new document.
void showWhatAStartWithoutFilesShows(TimelineDocumentController& controller)
{
    if (Preferences::instance().showWelcomeAtStartup())
        WelcomeWindowController::shared().showWindow();
    else
        controller.openUntitledDocumentAndDisplay();
}

// The drafts of earlier runs, in windows; when none comes back (a password
// declined), what a start without them shows.
void reopenDraftsAtStart(TimelineDocumentController& controller)
{
    controller.reopenDrafts([controller = &controller](bool anyReopened) {
        // Documents an automation action opened have no window, and count for nothing here.
        const QList<std::shared_ptr<TimelineNSDocument>>& documents = controller->documents();
        const bool windowShows = std::any_of(
            documents.begin(), documents.end(), [](const std::shared_ptr<TimelineNSDocument>& document) {
                return document->window() != nullptr;
            });
        if (!anyReopened && !windowShows && controller->openingsInProgress() == 0)
            showWhatAStartWithoutFilesShows(*controller);
    });
}

} // namespace

std::unique_ptr<AppDelegate> startApplication(const StartupOptions& options)
{
    // Buttons that name a symbol draw it from the application's catalogue.
    installVkSymbolResolver();
    // The hooks through which lower folders reach this one.
    installStartupHooks();
    auto delegate = std::make_unique<AppDelegate>();
    delegate->applicationWillFinishLaunching();
    TimelineDocumentController& controller = delegate->documentController();
    controller.setQuitsWhenLastDocumentCloses(options.quitWhenLastDocumentCloses);
    // Files touched by automation are not the user's recent documents.
    controller.setKeepsRecentDocuments(!options.automation);

    AppDelegate* const raw = delegate.get();
    const bool active = !options.automation;
    const auto considerUntitledDocument = [raw, controller = &controller, active] {
        if (controller->documents().isEmpty() && controller->openingsInProgress() == 0
            && raw->applicationShouldOpenUntitledFile(active))
            controller->openUntitledDocumentAndDisplay();
    };
    // Saved versions kept aside by instances that ended without removing them.
    SavedVersionStore::removeStale();
    openStartFiles(controller, options.files, active);
    const bool hasDrafts = options.files.isEmpty() && active && !DraftStore::existingDrafts().isEmpty();
    if (hasDrafts)
        reopenDraftsAtStart(controller);
    delegate->applicationDidFinishLaunching(active);
    if (options.files.isEmpty() && !hasDrafts)
        considerUntitledDocument();
    return delegate;
}

void takePersonStart(AppDelegate& delegate, const QStringList& files, bool quitWhenLastDocumentCloses)
{
    TimelineDocumentController& controller = delegate.documentController();
    controller.setQuitsWhenLastDocumentCloses(quitWhenLastDocumentCloses);
    controller.setKeepsRecentDocuments(true);
    if (!files.isEmpty()) {
        openStartFiles(controller, files, true);
        return;
    }
    if (!DraftStore::existingDrafts().isEmpty()) {
        reopenDraftsAtStart(controller);
        return;
    }
    // Documents the actions opened have no window: the person sees what a
    // fresh start shows.
    showWhatAStartWithoutFilesShows(controller);
}

void reactivate(AppDelegate& delegate)
{
    // The window the person used last, else any that shows.
    QWidget* front = QApplication::activeWindow();
    if (!front || !front->isVisible()) {
        front = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowType() == Qt::Window)
                front = window;
        }
    }
    if (front) {
        front->raise();
        front->activateWindow();
        return;
    }
    TimelineDocumentController& controller = delegate.documentController();
    if (controller.openingsInProgress() == 0 && delegate.applicationShouldOpenUntitledFile(true))
        controller.openUntitledDocumentAndDisplay();
}

int runVellumark(int argc, char** argv)
{
    const bool automation = std::any_of(argv + 1, argv + argc,
        [](const char* argument) { return std::strcmp(argument, "--automation") == 0; });
    // Started for automation, the program needs no window: without a display
    // it runs on the offscreen platform rather than abort. The choice is not
    // handed down to the programs it starts.
    const std::optional<QByteArray> platforms = automation ? automationPlatforms(argc, argv) : std::nullopt;
    if (platforms)
        qputenv("QT_QPA_PLATFORM", *platforms);
    QApplication application(argc, argv);
    if (platforms)
        qunsetenv("QT_QPA_PLATFORM");
    const bool headless = platforms && QGuiApplication::platformName() == u"offscreen";
    if (headless)
        logMessage(QStringLiteral("automation: no display, running without windows"));
    QApplication::setApplicationName(QStringLiteral("Vellumark"));
    QApplication::setOrganizationName(QStringLiteral("marrowby"));
    QApplication::setDesktopFileName(QStringLiteral("app.vellumark"));
    // Documents decide when the application ends, not windows.
    QApplication::setQuitOnLastWindowClosed(false);
    installToolTipWrapping(&application);
    QApplication::setStyle(new DesktopDialogButtonsStyle);

    QStringList files;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        if (!arguments[index].startsWith(QLatin1Char('-')))
            files.append(arguments[index]);
    }
    // A person's start goes to the running program: it opens the files, or,
    // when it only serves automation, becomes the person's program.
    if (!automation && SingleInstance::handOff(files))
        return 0;

    std::unique_ptr<AppDelegate> delegate = startApplication({ files, !automation, automation });
    AutomationService automationService(delegate->documentController());
    // A password prompt on no screen would never be answered: the call says why instead.
    automationService.handling().setAsksForPasswords(QGuiApplication::platformName() != u"offscreen");
    // A person's program that finds the bus served (by a program started
    // for automation that could not take this start, or by another person's
    // program) waits in line and serves once that one leaves.
    const bool serving = automationService.registerOn(QDBusConnection::sessionBus(),
        automation ? AutomationService::NameRequest::ifFree : AutomationService::NameRequest::queue);
    if (automation && !serving)
        return 0;
    // Started for automation: leave once calls have stopped and no document is open.
    bool servesAutomationOnly = automation;
    QTimer idleQuit;
    if (automation) {
        idleQuit.setSingleShot(true);
        idleQuit.setInterval(automationIdleQuitMilliseconds());
        QObject::connect(&automationService, &AutomationService::callFinished, &idleQuit, [&] {
            if (servesAutomationOnly)
                idleQuit.start();
        });
        QObject::connect(&idleQuit, &QTimer::timeout, &idleQuit, [&] {
            if (delegate->documentController().documents().isEmpty() && automationService.callsInFlight() == 0)
                QApplication::quit();
            else
                idleQuit.start();
        });
        idleQuit.start();
    }
    SingleInstance instance;
    instance.listen([&](const QStringList& handed) {
        if (servesAutomationOnly) {
            // Windows it cannot show: the person's program runs beside it.
            if (headless)
                return false;
            servesAutomationOnly = false;
            idleQuit.stop();
            logMessage(QStringLiteral("automation: a person's start, staying as the person's program"));
            takePersonStart(*delegate, handed);
            return true;
        }
        // A person's program already runs: a start without files brings it
        // forward, never a second program beside it.
        if (handed.isEmpty()) {
            logMessage(QStringLiteral("a later start without files: reactivating"));
            reactivate(*delegate);
            return true;
        }
        for (const QString& file : handed) {
            delegate->documentController().openDocument(file, true,
                [](const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                    presentOpeningError(error);
                });
        }
        return true;
    });
    const int result = QApplication::exec();
    delegate->applicationWillTerminate();
    return result;
}

} // namespace vellumark
