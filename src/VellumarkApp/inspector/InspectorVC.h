#pragma once

#include <VellumarkInspector/modules/InspectorEnvironment.h>

#include <VellumarkCore/document/ChangePort.h>

#include <Platform/publish/Subscription.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace vellumark {

class EditingHost;
class InspectorEditingHost;
class InspectorModuleVC;
class InspectorPopoutWindow;

// The inspector column of one document window: for the current selection
// it offers the applicable groups of the catalogue, shows the applicable
// modules of the active group as panels from top to bottom, and keeps them
// current. It is the environment through which items read and edit the
// document: every edit is one commit of a working copy.
class InspectorVC final : public QWidget, public InspectorEnvironment {
    Q_OBJECT
public:
    enum class ModulePresentation { collapsed, poppedOut };

    // The delay after the last change notice before the column updates.
    static constexpr int updateDelayMilliseconds = 50;
    static constexpr int minimumWidth = 238;

    InspectorVC(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost,
        QWidget* parent = nullptr);
    // With other groups than the catalogue's.
    InspectorVC(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost,
        QList<InspectorModuleGroup> groups, QWidget* parent = nullptr);
    ~InspectorVC() override;

    const QStringList& availableGroupNames() const { return m_availableGroupNames; }
    int activeGroupIndex() const { return m_activeGroupIndex; }
    // Told after the offered group titles changed.
    std::function<void()> onToplevelGroupChange;

    // Recomputes the offered groups; the active one, none when none applies.
    std::optional<InspectorModuleGroup> activeGroup();
    // The user's (or the restored state's) choice; an index out of range is
    // ignored, one given before the groups are known waits for them.
    void selectGroup(int index);
    // Brings the panels in line with the active group.
    void updateModules();
    // Tab follows the controls of the column, and of each popped-out
    // module's window, in reading order.
    void orderKeyboardFocus();
    // Collapses (or, with none, expands) a module's panel, animated unless
    // the user asks for reduced motion.
    void setPresentation(std::optional<ModulePresentation> presentation, const QString& moduleID);
    std::optional<ModulePresentation> presentation(const QString& moduleID) const;

    const QList<InspectorModuleVC*>& realizedModules() const { return m_realizedModules; }
    // The window and the placeholder row of a popped-out module while it
    // is realized; none otherwise.
    InspectorPopoutWindow* popoutWindow(const QString& moduleID) const;
    QWidget* poppedOutPlaceholder(const QString& moduleID) const;
    // The placeholder's pin button: the module comes back into the column.
    void popinModule(const QString& moduleID);
    // A close request of a pop-out window: refused for a popped-out module,
    // which is popped in by the next turn of the event loop.
    bool windowShouldClose(InspectorPopoutWindow& window);
    int inFlightAnimations() const { return m_inFlightAnimations; }
    // A change notice waits for the update it asks for.
    bool isUpdatePending() const;
    int minGap() const { return 8; }
    int lineHeight() const { return m_lineHeight; }

    // InspectorEnvironment.
    std::shared_ptr<EditingContext> editingContext() const override { return m_ec; }
    std::shared_ptr<EditingHost> editingHost() const override;
    QList<InspectorModuleGroup> allModuleGroups() const override { return m_groups; }
    void noteChange() override;
    void performEdit(const QString& actionName, const EditBody& body) override;
    QIcon namedImage(const QString& name) const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shouldSwallowPress(QWidget* receiver, const QPoint& globalPosition);
    void animatePanels(const QHash<QString, int>& oldHeights);
    InspectorPopoutWindow* makePopoutWindow(InspectorModuleVC& panel);
    // Closes the module's window, taking its panel back, and removes the
    // placeholder; the module's presentation stays.
    void dropPopout(const QString& moduleID);

    struct Popout {
        QPointer<InspectorPopoutWindow> window;
        QPointer<QWidget> placeholder;
    };

    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<InspectorEditingHost> m_host;
    QList<InspectorModuleGroup> m_groups;
    QStringList m_availableGroupNames;
    int m_activeGroupIndex = 0;
    QHash<QStringList, int> m_previousSelectedGroups;
    std::optional<int> m_initialGroupSelection;
    QHash<QString, ModulePresentation> m_modulePresentations;
    QList<InspectorModuleVC*> m_realizedModules;
    QHash<QString, Popout> m_popouts;
    int m_inFlightAnimations = 0;
    int m_lineHeight = 0;
    bool m_loaded = false;
    bool m_guardInstalled = false;
    QVBoxLayout* m_stack = nullptr;
    QTimer* m_changeTimer = nullptr;
    ChangePort m_changePort;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
