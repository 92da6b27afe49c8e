#pragma once

#include <VellumarkCore/editing/ValidatedItems.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QToolButton;

namespace vellumark {

class CommandDispatcher;
class CommandTarget;
class EditingContext;
class EditingHost;

// One entry of a document toolbar: a view shown in the toolbar's row (or a
// space), its texts, and the menu item that stands for it in the overflow
// menu when the row is too narrow to show it.
class ToolbarItem : public QObject {
    Q_OBJECT
public:
    // How the row places the item.
    enum class Placement { view, fixedSpace, flexibleSpace, trackingSeparator };

    explicit ToolbarItem(QString identifier, Placement placement = Placement::view);
    ~ToolbarItem() override;

    const QString& itemIdentifier() const { return m_identifier; }
    Placement placement() const { return m_placement; }

    // The item's view; the item owns it.
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);

    QString label;
    QString paletteLabel;
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    // Shown in the overflow menu; the item owns it. None for spaces.
    QAction* menuFormRepresentation() const;
    void setMenuFormRepresentation(QAction* action);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);

    // The command the item sends, when it sends one.
    virtual std::optional<ActionSelector> action() const { return m_action; }
    virtual void setAction(const std::optional<ActionSelector>& action) { m_action = action; }

    // Brings the enabled state (and a toggle's state) up to date through the
    // command chain. Items without a command of their own have nothing to do.
    virtual void validate(const CommandDispatcher& dispatcher);

private:
    QString m_identifier;
    Placement m_placement;
    QPointer<QWidget> m_view;
    QPointer<QAction> m_menuForm;
    QString m_toolTip;
    bool m_enabled = true;
    std::optional<ActionSelector> m_action;
};

// A toolbar item whose view is an on/off button. It validates itself as a
// menu item would be validated, through a temporary action, and shows the
// state validation gives that action.
class ToggleToolbarItem final : public ToolbarItem {
    Q_OBJECT
public:
    ToggleToolbarItem(QToolButton* button, QString identifier);

    // The item's view.
    QToolButton* button() const;

    // The item and its button always agree on the command.
    std::optional<ActionSelector> action() const override;
    void setAction(const std::optional<ActionSelector>& action) override;
    // An explicit target; none lets the command chain decide.
    std::shared_ptr<CommandTarget> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<CommandTarget>& target) { m_target = target; }

    void setEnabled(bool enabled) override;
    void validate(const CommandDispatcher& dispatcher) override;

private:
    std::weak_ptr<CommandTarget> m_target;
};

// Items shown side by side as one item; each keeps its own command.
class ToolbarItemGroup final : public ToolbarItem {
    Q_OBJECT
public:
    ToolbarItemGroup(QString identifier, std::vector<std::unique_ptr<ToolbarItem>> subitems);

    const std::vector<std::unique_ptr<ToolbarItem>>& subitems() const { return m_subitems; }

    void setEnabled(bool enabled) override;
    void validate(const CommandDispatcher& dispatcher) override;

private:
    std::vector<std::unique_ptr<ToolbarItem>> m_subitems;
};

// A toolbar item whose view is a pop-up of the document's time-index
// configurations; choosing one switches the timeline to it.
class TimelineConfigPickerToolbarItem final : public ToolbarItem {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("app_vellumark_timelineConfig");

    TimelineConfigPickerToolbarItem(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);

    QComboBox* popup() const { return m_popup; }

    // One entry per time-index style of the theme, in its order, with the
    // layout's current one selected.
    void refreshConfigurations();
    // Switches to the first style titled like the pop-up's selection.
    void configChosen(QObject* sender);

private:
    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
    QComboBox* m_popup = nullptr;
    bool m_refreshing = false;
};

} // namespace vellumark
