#include "VellumarkApp/app/AppDelegate.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/app/WindowNoticeManager.h"
#include "VellumarkApp/developer/DoctorMenu.h"
#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/icons/IconCollectionManagementWindowController.h"
#include "VellumarkApp/panels/FeedbackWindowController.h"
#include "VellumarkApp/settings/SettingsWindowController.h"
#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"
#include "VellumarkApp/welcome/WelcomeWindowController.h"

#include <VellumarkCore/document/AutonomousDocumentUpdater.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/defaults/UserDefaults.h>
#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>

namespace vellumark {

namespace {

// What the desktop's standard about panel shows: the application's icon,
// name, version and copyright line, from the bundle information.
void showAboutPanel(QWidget* parent)
{
    auto* panel = new QMessageBox(parent);
    panel->setObjectName(QStringLiteral("AboutPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(QStringLiteral("About ") + QvBundleProperties::name());
    const QIcon icon = QApplication::windowIcon().isNull() ? QIcon::fromTheme(QStringLiteral("vellumark"))
                                                          : QApplication::windowIcon();
    if (!icon.isNull())
        panel->setIconPixmap(icon.pixmap(64, 64));
    panel->setTextFormat(Qt::RichText);
    panel->setText(QStringLiteral("<h3>%1</h3>").arg(QvBundleProperties::name().toHtmlEscaped()));
    QStringList lines { QStringLiteral("Version ") + QvBundleProperties::fullVersionString() };
    if (!QvBundleProperties::humanReadableCopyright().isEmpty())
        lines.append(QvBundleProperties::humanReadableCopyright());
    panel->setInformativeText(lines.join(QLatin1Char('\n')));
    panel->setStandardButtons(QMessageBox::Close);
    panel->open();
}

int senderTag(QObject* sender)
{
    if (const auto* action = qobject_cast<QAction*>(sender))
        return ActionBinding::tag(action);
    return 0;
}

} // namespace

AppDelegate::AppDelegate()
    : m_openURL([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_terminate([] { QCoreApplication::quit(); })
{
}

AppDelegate::~AppDelegate() = default;

SettingsWindowController& AppDelegate::settingsWindow()
{
    if (!m_settingsWindow)
        m_settingsWindow = std::make_unique<SettingsWindowController>(Preferences::instance());
    return *m_settingsWindow;
}

void AppDelegate::applicationWillFinishLaunching()
{
    logLaunchTimer(QStringLiteral("startup.1"));
    IconCollection::shared();
    m_documentController = std::make_unique<TimelineDocumentController>();
    m_applicationResponder = makeApplicationResponder();
    m_documentController->setApplicationResponder(m_applicationResponder);
    WelcomeWindowController::setApplicationResponder(m_applicationResponder);
    DocumentTemplatesWindowController::setApplicationResponder(m_applicationResponder);
    // The examples submenu is put into each window's main menu as it is built.
    createICloudDocumentsFolder();
}

void AppDelegate::createICloudDocumentsFolder()
{
    // There is no cloud document container on this platform: nothing to create.
}

void AppDelegate::applicationDidFinishLaunching(bool active)
{
    logLaunchTimer(QStringLiteral("startup.2"));
    m_documentController->okToPresentOpenPanel = true;
    if (!WindowNoticeManager::shared()) {
        QvFirstTimeLaunchDetector detector(UserDefaults::standard());
        WindowNoticeManager::setShared(std::make_unique<WindowNoticeManager>(
            detector.confirmAppLaunchSuccessful(QDateTime::currentDateTimeUtc())));
    }
    // Documents still being read count as open: their windows come.
    if (active && Preferences::instance().showWelcomeAtStartup()
        && m_documentController->documents().isEmpty() && m_documentController->openingsInProgress() == 0) {
        WelcomeWindowController::shared().showWindow();
        // An icon pack named at start showed the icon library: the window
        // the user asked for stays in front.
        if (IconCollectionManagementWindowController::exists()) {
            IconCollectionManagementWindowController& library
                = IconCollectionManagementWindowController::shared();
            if (library.isVisible()) {
                library.raise();
                library.activateWindow();
            }
        }
    }
    m_allStartupWindowsHaveBeenConsidered = true;
    // The automatic background colour follows the application palette, the
    // initial value included.
    Colors::followApplicationPalette();
    CalendarDayChangeNotifier::shared();
    // The developer menu follows its setting from now on.
    DoctorMenu::shared();
}

void AppDelegate::applicationWillTerminate()
{
    UserDefaults::standard().synchronize();
}

bool AppDelegate::shouldOpenUntitledFile(bool applicationIsActive, bool welcomeWindowVisible,
    bool allStartupWindowsConsidered, bool showWelcomeAtStartup)
{
    if (!applicationIsActive)
        return false;
    if (welcomeWindowVisible)
        return false;
    if (allStartupWindowsConsidered)
        return true;
    return !showWelcomeAtStartup;
}

bool AppDelegate::applicationShouldOpenUntitledFile(bool applicationIsActive) const
{
    return shouldOpenUntitledFile(applicationIsActive, WelcomeWindowController::isVisibleNow(),
        m_allStartupWindowsHaveBeenConsidered,
        Preferences::instance().showWelcomeAtStartup());
}

Error AppDelegate::presentableError(const Error& error)
{
    return AppPrompts::presentableError(error);
}

bool AppDelegate::continueUserActivity(const QString& activityType, const QVariantMap& userInfo)
{
    if (activityType != Identifiers::editingActivityType) {
        logError(QStringLiteral("asked to resume activity of unknown type ") + activityType);
        return false;
    }
    const QString exampleName = userInfo.value(exampleNameKey).toString();
    if (!exampleName.isEmpty()) {
        const std::optional<ExampleDocuments::ExampleDoc> example
            = ExampleDocuments::shared().example(exampleName);
        if (!example) {
            logError(QStringLiteral("asked to resume unknown example name ") + exampleName);
            return false;
        }
        m_documentController->openExample(*example);
        return true;
    }
    QString path = userInfo.value(documentURLKey).toString();
    if (path.isEmpty())
        path = userInfo.value(bookmarkKey).toString();
    if (path.isEmpty()) {
        logMessage(QStringLiteral("asked to continue a user activity missing any document locator"));
        return false;
    }
    m_documentController->openDocument(path, true);
    return true;
}

void AppDelegate::terminate()
{
    m_documentController->closeAllForQuit([this](bool mayQuit) {
        if (!mayQuit)
            return;
        applicationWillTerminate();
        if (m_terminate)
            m_terminate();
    });
}

std::shared_ptr<CommandResponder> AppDelegate::makeApplicationResponder()
{
    auto target = std::make_shared<SelectorTarget>();
    TimelineDocumentController* controller = m_documentController.get();
    const auto activeWindow = [] { return QApplication::activeWindow(); };
    target->add(QStringLiteral("newDocument:"),
        { [controller](QObject*) { controller->openUntitledDocumentAndDisplay(); } });
    target->add(QStringLiteral("openDocument:"),
        { [controller, activeWindow](QObject*) { controller->openDocumentCommand(activeWindow()); } });
    target->add(QStringLiteral("qv_openRecentDocument:"),
        { [controller](QObject* sender) { controller->openRecentDocument(senderTag(sender)); } });
    target->add(QStringLiteral("clearRecentDocuments:"),
        { [controller](QObject*) { controller->clearRecentDocuments(); },
            [controller](ValidatedMenuItem&) { return !controller->recentDocumentURLs().isEmpty(); } });
    target->add(QStringLiteral("qv_openExampleDocument:"),
        { [controller](QObject* sender) { controller->openExampleDocument(senderTag(sender)); } });
    target->add(QStringLiteral("qv_chooseTemplate:"),
        { [](QObject*) { WelcomeWindowController::shared().showTemplateChooser(); } });
    target->add(QStringLiteral("qv_manageTemplates:"),
        { [](QObject*) { DocumentTemplatesWindowController::showForManaging(); } });
    target->add(QStringLiteral("qv_showWelcomeWindow:"),
        { [](QObject*) { WelcomeWindowController::shared().showWindow(); } });
    // Quitting closes the windows whose menus send the command: after it has returned.
    target->add(QStringLiteral("terminate:"), { [this](QObject*) {
        QMetaObject::invokeMethod(
            this, [this] { terminate(); }, Qt::QueuedConnection);
    } });
    target->add(QStringLiteral("showPreferences:"), { [this](QObject*) { settingsWindow().showWindow(); } });
    target->add(QStringLiteral("qv_openFeedbackDialog:"),
        { [](QObject*) { FeedbackWindowController::shared().show(); } });
    target->add(QStringLiteral("qv_viewPointShapes:"), { [this](QObject*) {
        IconCollectionManagementWindowController::shared(m_applicationResponder).show();
    } });
    target->add(QStringLiteral("qv_showAbout:"), { [activeWindow](QObject*) { showAboutPanel(activeWindow()); } });
    const auto openPage = [this, activeWindow](const std::optional<QUrl>& url) {
        if (url && m_openURL && !m_openURL(*url))
            AppPrompts::current().presentWebBrowserUnavailable(*url, activeWindow());
    };
    target->add(
        QStringLiteral("qv_showWeb:"), { [openPage](QObject*) { openPage(Identifiers::websiteURL()); } });
    target->add(QStringLiteral("openTimelineGallery:"),
        { [openPage](QObject*) { openPage(Identifiers::timelineGalleryURL()); } });
    target->add(QStringLiteral("qv_showWhatsNew:"), { [openPage](QObject*) {
        openPage(Identifiers::releaseNotesURL());
        if (WindowNoticeManager* notices = WindowNoticeManager::shared())
            notices->dismissNotice();
    } });
    // The document window fills the Bookmarks menu; this answers when none does.
    target->add(QStringLiteral("qv_updateBookmarksMenu:"), { [](QObject*) {} });
    return std::make_shared<TargetResponder>(target);
}

} // namespace vellumark
