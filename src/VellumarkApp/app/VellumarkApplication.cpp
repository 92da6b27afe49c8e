#include "VellumarkApp/app/VellumarkApplication.h"

#include "VellumarkApp/app/AppDelegate.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/app/SingleInstance.h"
#include "VellumarkApp/app/StartupHooks.h"
#include "VellumarkApp/app/ToolTipWrapping.h"
#include "VellumarkApp/automation/AutomationService.h"
#include "VellumarkApp/document/DraftStore.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/welcome/WelcomeWindowController.h"

#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <VellumarkCore/module/VellumarkNSErrors.h>

#include <QApplication>
#include <QIcon>
#include <QDBusConnection>
#include <QProxyStyle>
#include <QTimer>

namespace vellumark {

namespace {

constexpr int automationIdleQuitMilliseconds = 10000;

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
    if (!options.files.isEmpty()) {
        auto pending = std::make_shared<qsizetype>(options.files.size());
        auto anyOpened = std::make_shared<bool>(false);
        for (const QString& file : options.files) {
            controller.openDocument(file, true,
                [pending, anyOpened, controller = &controller, active](
                    const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                    presentOpeningError(error);
                    // An icon pack opens its library window and no document.
                    *anyOpened = *anyOpened || !error;
                    // None of the files opened: the welcome window, where the
                    // user can choose another; never an empty document.
                    if (--*pending == 0 && active && !*anyOpened && controller->documents().isEmpty())
                        WelcomeWindowController::shared().showWindow();
                });
        }
    }
    const bool hasDrafts = options.files.isEmpty() && active && !DraftStore::existingDrafts().isEmpty();
    if (hasDrafts)
        controller.reopenDrafts();
    delegate->applicationDidFinishLaunching(active);
    if (options.files.isEmpty() && !hasDrafts)
        considerUntitledDocument();
    return delegate;
}

int runVellumark(int argc, char** argv)
{
    QApplication application(argc, argv);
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
    if (!files.isEmpty() && SingleInstance::handOff(files))
        return 0;
    const bool automation = arguments.contains(QStringLiteral("--automation"));

    std::unique_ptr<AppDelegate> delegate = startApplication({ files, !automation, automation });
    AutomationService automationService(delegate->documentController());
    const bool serving = automationService.registerOn(QDBusConnection::sessionBus());
    if (automation && !serving)
        return 0;
    // Started for automation: leave once calls have stopped and no document is open.
    QTimer idleQuit;
    if (automation) {
        idleQuit.setSingleShot(true);
        idleQuit.setInterval(automationIdleQuitMilliseconds);
        QObject::connect(&automationService, &AutomationService::callFinished, &idleQuit, qOverload<>(&QTimer::start));
        QObject::connect(&idleQuit, &QTimer::timeout, &idleQuit, [&] {
            if (delegate->documentController().documents().isEmpty() && automationService.callsInFlight() == 0)
                QApplication::quit();
            else
                idleQuit.start();
        });
        idleQuit.start();
    }
    SingleInstance instance;
    instance.listen([controller = &delegate->documentController()](const QStringList& handed) {
        for (const QString& file : handed) {
            controller->openDocument(file, true,
                [](const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                    presentOpeningError(error);
                });
        }
    });
    const int result = QApplication::exec();
    delegate->applicationWillTerminate();
    return result;
}

} // namespace vellumark
