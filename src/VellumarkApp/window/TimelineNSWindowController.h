#pragma once

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/UserActivity.h>

#include <Platform/geometry/Point.h>
#include <Platform/publish/Subscription.h>

#include <QFlags>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHideEvent;
class QShowEvent;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QSplitter;
class QVariantAnimation;

namespace vellumark {

class CSVExportRestorableState;
class CommandDispatcher;
class CommandResponder;
class EditingContext;
class EditingHost;
class InspectorContainerViewController;
class RestorableStateManager;
class TimelineNSViewController;
class TimelineView;
class ToolbarController;
class WindowDocument;

// One document window: the timeline area and the collapsible inspector
// column side by side, the main menu, whose commands go through the chain
// timeline area → registry → window → document → application, the title
// and subtitle, the frame remembered per file and the window's display
// state, gathered and applied here.
class TimelineNSWindowController final : public QMainWindow {
    Q_OBJECT
public:
    // Full-screen presentation options the window can ask for.
    enum class PresentationOption { autoHideToolbar = 0x1, autoHideMenuBar = 0x2, fullScreen = 0x4 };
    Q_DECLARE_FLAGS(PresentationOptions, PresentationOption)

    static inline const QString readOnlySubtitle = QStringLiteral("Viewing Mode");
    static inline const QString exampleSubtitle = QStringLiteral("Example Document");
    static constexpr int timelineMinimumWidth = 50;
    static constexpr int inspectorMinimumWidth = 20;
    static constexpr int inspectorAnimationMilliseconds = 200;

    TimelineNSWindowController(WindowDocument& document, std::shared_ptr<CommandResponder> applicationResponder);
    ~TimelineNSWindowController() override;

    WindowDocument& document() const { return m_document; }
    EditingContext& editingContext() const;
    TimelineNSViewController* docViewController() const { return m_docViewController; }
    InspectorContainerViewController* inspectorViewController() const { return m_inspectorViewController; }
    QSplitter* splitView() const { return m_splitView; }
    TimelineView* timelineView() const;
    const std::shared_ptr<CommandDispatcher>& dispatcher() const { return m_dispatcher; }
    std::shared_ptr<EditingHost> host() const;
    ToolbarController* toolbarController() const { return m_toolbarController; }

    // Title and subtitle (shown after the title, Qt having no subtitle).
    void synchronizeWindowTitleWithDocumentName();
    const QString& subtitle() const { return m_subtitle; }

    // A quiet line at the foot of the window, for news that needs no answer:
    // it stays until the user closes it or the document takes it back.
    void showNote(const QString& text);
    void hideNote();
    // The line shown; empty when none.
    QString note() const;

    // The inspector column: collapsed while hidden.
    bool isInspectorCollapsed() const { return m_inspectorCollapsed; }
    // Animated unless `animated` is false or the person asked for reduced motion.
    void setInspectorVisible(bool visible, bool animated = true);
    // The inspector's width as drawn (it reaches its target at the end of an animation).
    int inspectorWidth() const;

    // Display state.
    void collectRestorableState(RestorableState& state) const;
    void applyRestorableState(const RestorableState& state);
    // Marks the window's display state as changed: hands it to the display-state
    // store, for a document with a file that is not a built-in example.
    Q_INVOKABLE void invalidateRestorableState();
    // The store windows use; none for the shared one (tests put in their own).
    static RestorableStateManager*& restorableStateStore();
    // The address's absolute string: the frame's name and the store's key.
    static QString absoluteURLString(const QString& path);
    // Where a frame is remembered in the user defaults.
    static QString frameDefaultsKey(const QString& frameName);
    const std::optional<QString>& frameAutosaveName() const { return m_frameAutosaveName; }

    // The window's Handoff activity, brought up to date when marked as needing it.
    const UserActivity& userActivity();
    bool userActivityNeedsSave() const { return m_userActivityNeedsSave; }
    void updateUserActivityState();
    static UserActivity makeUserActivity();

    // The process-wide point the next untitled window cascades from.
    static Point& cascadePoint();

    // The options a full-screen window asks for, from those proposed.
    static PresentationOptions fullScreenPresentationOptions(PresentationOptions proposed);

    // The window's own commands.
    void showPropertiesDialog();
    // Asks for a CSV file and shows the import sheet for it.
    void startCSVImport();
    // The import sheet for a CSV file already chosen.
    void importCSVFile(const QString& path);
    void startCSVExport();
    void startDeclarativeCSVExport();
    // The developer menu's import views: the form alone, or the dialog with its buttons.
    void startDeclarativeCSVImport(bool asDialog);
    // Tag 3: one step bigger, 4: smaller.
    void modifyFont(int tag);

    // The developer switch for logging keys nothing handled; off at launch.
    static bool& unrecognizedKeyLogging();
    // "unhandled key-down event: " with the modifiers (^ ⌥ ⇧ ⌘) and the key's
    // character ignoring modifiers, or its scan code in angle brackets.
    static QString unhandledKeyDescription(const QKeyEvent& event);

    // Validates the command's items as a menu would, then sends it when enabled.
    bool performCommand(const QString& selector, int tag = 0);
    QAction* commandAction(const QString& selector) const;

Q_SIGNALS:
    void inspectorCollapsedChanged(bool collapsed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class WindowResponder;

    static RestorableStateManager& store();
    static void flushStoreWhenTheApplicationLeaves();
    bool remembersDisplayState() const;
    QString storeCaller() const;
    void setInspectorCollapsed(bool collapsed, bool animated);
    void placeInspector(int width);
    void cascade();
    void saveFrame();
    void restoreFrame();
    void adoptFileAddress();

    WindowDocument& m_document;
    std::shared_ptr<EditingContext> m_ec;
    std::unique_ptr<CSVExportRestorableState> m_csvExportState;
    TimelineNSViewController* m_docViewController = nullptr;
    InspectorContainerViewController* m_inspectorViewController = nullptr;
    QSplitter* m_splitView = nullptr;
    ToolbarController* m_toolbarController = nullptr;
    std::shared_ptr<CommandDispatcher> m_dispatcher;
    bool m_inspectorCollapsed = true;
    int m_inspectorShownWidth = 0;
    QPointer<QVariantAnimation> m_inspectorAnimation;
    QString m_subtitle;
    QStatusBar* m_noteBar = nullptr;
    QLabel* m_noteLabel = nullptr;
    std::optional<QString> m_frameAutosaveName;
    bool m_shouldCascade = true;
    bool m_restoringFrame = false;
    UserActivity m_userActivity = makeUserActivity();
    bool m_userActivityNeedsSave = true;
    std::vector<Subscription> m_subs;
    QMetaObject::Connection m_focusConnection;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TimelineNSWindowController::PresentationOptions)

} // namespace vellumark
