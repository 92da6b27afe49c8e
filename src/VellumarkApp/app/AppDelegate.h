#pragma once

#include <Platform/errors/Error.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace vellumark {

class CommandResponder;
class SettingsWindowController;
class TimelineDocumentController;

// The application's delegate: the two steps of start-up, the untitled
// document decision, errors adapted before they are shown, the continuation
// of an editing activity, and the application-wide menu commands.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static inline const QString iCloudContainerIdentifier = QStringLiteral("iCloud.com.marrowby.vellumark");
    static inline const QString exampleNameKey = QStringLiteral("QvExampleName");
    static inline const QString documentURLKey = QStringLiteral("QvDocumentURL");
    static inline const QString bookmarkKey = QStringLiteral("QvBookmark");

    AppDelegate();
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    // An application started inactive (by the message bus, for automation)
    // shows no welcome window.
    void applicationDidFinishLaunching(bool active = true);
    void applicationWillTerminate();

    // The decision itself, first rule that applies: inactive → no; welcome
    // window visible → no; start-up windows considered → yes; otherwise yes
    // only without the welcome window at start-up.
    static bool shouldOpenUntitledFile(bool applicationIsActive, bool welcomeWindowVisible,
        bool allStartupWindowsConsidered, bool showWelcomeAtStartup);
    bool applicationShouldOpenUntitledFile(bool applicationIsActive) const;

    // The error to show: one that offers recovery, else its underlying error
    // when that one does ("NSUnderlyingError" in the user information), else itself.
    static Error presentableError(const Error& error);

    // An activity of the editing type, from its user information (an example
    // name, or the document's address or bookmark). False when not handled.
    bool continueUserActivity(const QString& activityType, const QVariantMap& userInfo);

    bool allStartupWindowsHaveBeenConsidered() const { return m_allStartupWindowsHaveBeenConsidered; }
    TimelineDocumentController& documentController() const { return *m_documentController; }
    const std::shared_ptr<CommandResponder>& applicationResponder() const { return m_applicationResponder; }

    // The settings window, made on first use and shown again on every request.
    SettingsWindowController& settingsWindow();

    // Opens web pages (tests replace it).
    // Opens a web page; false when nothing could show it.
    void setURLOpener(std::function<bool(const QUrl&)> opener) { m_openURL = std::move(opener); }
    // Runs when the Quit command has closed every document.
    void setTerminationHandler(std::function<void()> handler) { m_terminate = std::move(handler); }
    // Quit: every document closes or is kept as a draft, then the handler runs.
    void terminate();

private:
    std::shared_ptr<CommandResponder> makeApplicationResponder();
    static void createICloudDocumentsFolder();

    std::unique_ptr<TimelineDocumentController> m_documentController;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::shared_ptr<CommandResponder> m_applicationResponder;
    bool m_allStartupWindowsHaveBeenConsidered = false;
    std::function<bool(const QUrl&)> m_openURL;
    std::function<void()> m_terminate;
};

} // namespace vellumark
