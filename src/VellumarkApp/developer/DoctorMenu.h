#pragma once

#include <Platform/publish/Subscription.h>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vellumark {

class CommandDispatcher;
class Layout;
class Preferences;
class TimelineDocument;
struct Selection;

// The developer menu "Doctor", appended to every window's menu bar while the
// "enableDoctor" setting is on. Its commands write what they find to the
// message log, flip debugging settings and open developer windows.
class DoctorMenu final : public QObject {
    Q_OBJECT
public:
    explicit DoctorMenu(Preferences& preferences, QObject* parent = nullptr);
    ~DoctorMenu() override;

    // Made on first use over the application's settings.
    static DoctorMenu& shared();

    // A window's menu bar, with the dispatcher its commands go through; it
    // gets the menu while the setting is on. Forgotten when the bar goes.
    void attachMenuBar(QMenuBar* menuBar, std::shared_ptr<const CommandDispatcher> dispatcher);
    // Follows the setting: installs the menu when it turns on, removes it
    // when it turns off. The current value counts at once.
    void observePreference();
    void installMenu();
    // Removes the menu and turns the debug inspector items and the debug
    // markup off; the setting itself stays.
    void removeMenu();
    bool isInstalled() const { return m_installed; }

    // The commands of the menu that it carries out itself.
    void armViewHierarchyTap();
    bool tapIsArmed() const { return m_tap != nullptr; }
    void dumpResponderChain();
    void dumpTrackMap();
    void dumpTimeIndex();
    void dumpAllIDs();
    void dumpOpenDocuments();
    void dumpPrefsHelp();
    void dumpSavedRestorableStateEntries();
    void toggleTimeLogging();
    void toggleRendererDebugging();
    void toggleDebugInspectorItems();
    void togglePixelAlignment();
    void enableUnknownKeystrokeLogging();
    void openLogMessageReport();
    void bumpTodaysDate();
    void reloadUserShapeLibrary();
    void openAppSupport();
    void iCloudCheckup();
    void toggleGlassClearStrip();
    void toggleGlassContentUnderBars();
    void goAway();

    // Whether unhandled key-down events are logged; once on, stays on.
    static bool unknownKeystrokeLoggingEnabled();

    // Opens folders in the file manager (tests replace it).
    void setURLOpener(std::function<void(const QUrl&)> opener) { m_openURL = std::move(opener); }
    // The first open document, front-most first (tests replace it).
    void setFirstDocumentSource(std::function<TimelineDocument*()> source)
    {
        m_firstDocument = std::move(source);
    }

    // The texts the commands log.
    static QString responderChainText(
        const QString& windowTitle, quint64 windowNumber, const QStringList& responderDescriptions);
    static QStringList allIDsEntries(const TimelineDocument& document);
    static QString openDocumentsText(const QStringList& paths);
    // "clicked at …" and the window's view tree, as the view-hierarchy
    // command logs it for a click at the point (window coordinates).
    static QString clickedWindowText(QWidget* window, const QPointF& location);
    // One record of the display-state store: its storage key and document.
    struct SavedStateEntry {
        QString key;
        QString documentAddress;
    };
    static QString savedStateListing(QList<SavedStateEntry> entries);

    // The menu last installed; none while it is not installed.
    QMenu* menu() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Attached {
        QPointer<QMenuBar> menuBar;
        // Weak: the window owns its dispatcher; the menu's items hold it while they live.
        std::weak_ptr<const CommandDispatcher> dispatcher;
        QPointer<QAction> item;
    };
    QMenu* buildMenu(const std::shared_ptr<const CommandDispatcher>& dispatcher, QWidget* owner);
    void installOn(Attached& attached);
    TimelineDocument* firstDocument() const;
    // The layout of the first open document's window.
    Layout* firstLayout() const;
    std::shared_ptr<const CommandDispatcher> keyWindowDispatcher() const;

    Preferences& m_preferences;
    QList<Attached> m_attached;
    QPointer<QMenu> m_menu;
    bool m_installed = false;
    std::vector<Subscription> m_subs;
    QObject* m_tap = nullptr;
    std::function<void(const QUrl&)> m_openURL;
    std::function<TimelineDocument*()> m_firstDocument;
};

} // namespace vellumark
