#pragma once

#include <VellumarkCore/document/ChangePort.h>

#include <Platform/publish/Subscription.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QSplitter;
class QToolBar;

namespace vellumark {

class CommandDispatcher;
class DocumentToolbarRow;
class EditingContext;
class EditingHost;
class TimelineNSViewController;
class TimelineNSWindowController;
class ToolbarItem;

// The toolbar of a document window: builds its items from a saved list of
// identifiers (the defaults when the user never arranged it), keeps them up
// to date with the document, the selection and the window, and lets the
// user arrange them in a dialog of its own.
class ToolbarController final : public QObject {
    Q_OBJECT
public:
    // Raw values are the names; the order is that of the allowed items.
    enum class ItemType {
        newSection,
        newSpan,
        newPoint,
        toggleQuickEntry,
        timelineConfig,
        toggleDateline,
        toggleToday,
        toggleFilter,
        toggleInspector,
        fixedSpace,
        flexSpace,
        inspectorDividerTracker,
        navigateEvents,
        manageSections,
        rangeHighlight,
    };

    static inline const QString toolbarID = QStringLiteral("app.vellumark.toolbar");
    static inline const QString itemIdentifierPrefix = QStringLiteral("app_vellumark_");
    // The identifiers of the standard items every toolbar offers.
    static inline const QString toggleInspectorIdentifier
        = QStringLiteral("vellumark.toolbar.toggleInspector");
    static inline const QString spaceIdentifier = QStringLiteral("vellumark.toolbar.space");
    static inline const QString flexibleSpaceIdentifier = QStringLiteral("vellumark.toolbar.flexibleSpace");

    static const QList<ItemType>& allItemTypes();
    static QString rawValue(ItemType type);
    static QString itemIdentifier(ItemType type);
    static std::optional<ItemType> itemType(const QString& identifier);
    // Section, Span, Point and Quick Entry: enabled only while editing.
    static bool isEditingItem(ItemType type);

    ToolbarController(std::shared_ptr<EditingContext> ec, QSplitter* splitView,
        std::shared_ptr<EditingHost> host, std::shared_ptr<const CommandDispatcher> dispatcher,
        QObject* parent = nullptr);
    ~ToolbarController() override;

    // Given by the window controller once both exist; until then the toggle
    // buttons take their states from validation alone.
    void setWindowController(TimelineNSWindowController* controller);
    void setDocController(TimelineNSViewController* controller);

    // Made on first use.
    QToolBar* toolbar();

    QStringList allowedItemIdentifiers() const;
    QStringList defaultItemIdentifiers() const;
    QStringList centeredItemIdentifiers() const;

    // A new item for the identifier, brought up to date when it is to be
    // inserted (not merely shown in the customization dialog); none, logged,
    // for an identifier without a type. The caller owns it.
    std::unique_ptr<ToolbarItem> itemForItemIdentifier(const QString& identifier, bool willBeInserted);

    // The items shown, in order.
    QList<ToolbarItem*> items() const;
    QStringList itemIdentifiers() const;
    // The first item of the type, if shown.
    ToolbarItem* item(ItemType type) const;

    // Replaces the arrangement and remembers it for every document window.
    void setItemIdentifiers(const QStringList& identifiers);
    // The dialog in which the user arranges the toolbar.
    void runCustomizationDialog();

    void updateAllItems();
    void update(ToolbarItem& item, ItemType type);
    // The enabled and on/off states of the items with commands, through the
    // command chain.
    void validateVisibleItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ToolbarItem> makeItem(ItemType type);
    std::unique_ptr<ToolbarItem> makeToggleItem(ItemType type);
    std::unique_ptr<ToolbarItem> makeDividerTracker();
    void installItems(const QStringList& identifiers);
    void scheduleUpdate();
    void scheduleValidation();
    std::optional<int> dividerX() const;

    std::shared_ptr<EditingContext> m_ec;
    QPointer<QSplitter> m_splitViewController;
    std::shared_ptr<EditingHost> m_host;
    std::shared_ptr<const CommandDispatcher> m_dispatcher;
    QPointer<TimelineNSWindowController> m_windowController;
    QPointer<TimelineNSViewController> m_docController;
    QPointer<QToolBar> m_theToolbar;
    QPointer<DocumentToolbarRow> m_row;
    std::vector<std::unique_ptr<ToolbarItem>> m_items;
    std::optional<ChangePort> m_changePort;
    std::vector<Subscription> m_subs;
    bool m_updateScheduled = false;
    bool m_validationScheduled = false;
};

} // namespace vellumark
