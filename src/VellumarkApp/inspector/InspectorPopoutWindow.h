#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vellumark {

// The floating tool window a popped-out module panel lives in while it is
// out of the inspector column. It floats over its document window, hides
// while the application is inactive and shows again when it returns, and
// keeps its frame in the user defaults under its autosave name. A close
// request is put to the column (which may refuse it and pop the module in
// itself); the column alone drops the window.
class InspectorPopoutWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize { 80, 20 };
    // Asked on a close request; false refuses it.
    using ShouldClose = std::function<bool(InspectorPopoutWindow&)>;

    InspectorPopoutWindow(QWidget* panel, ShouldClose shouldClose, QWidget* parent);
    ~InspectorPopoutWindow() override;

    // The frame autosave name of a module's window.
    static QString autosaveName(const QString& moduleID) { return QStringLiteral("inspectorPopout_") + moduleID; }
    // Takes the name and moves the window to the frame saved under it, if
    // any; false, leaving the window unnamed, when another window holds it.
    bool setFrameAutosaveName(const QString& name);
    const std::optional<QString>& frameAutosaveName() const { return m_autosaveName; }
    // Frees the name for the next window, before this one is gone.
    void releaseFrameAutosaveName();

    QWidget* panel() const { return m_panel; }
    // Gives the panel back: it leaves this window, parentless and hidden.
    QWidget* takePanel();

    // Bars shown above the panel (the notes formatting bar), in order.
    const QList<QPointer<QWidget>>& titlebarAccessories() const { return m_accessories; }
    void addTitlebarAccessory(QWidget* accessory);

    // Hides the window while the application is inactive; shows it again
    // when it becomes active.
    void applicationStateDidChange(Qt::ApplicationState state);
    bool isHiddenForDeactivation() const { return m_hiddenForDeactivation; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();

    QPointer<QWidget> m_panel;
    ShouldClose m_shouldClose;
    QVBoxLayout* m_layout = nullptr;
    QList<QPointer<QWidget>> m_accessories;
    std::optional<QString> m_autosaveName;
    bool m_hiddenForDeactivation = false;
    bool m_restoringFrame = false;
};

// The row that stands in the column for a popped-out module: its title in
// bold and the pin button that brings it back.
QWidget* makePoppedOutPlaceholder(const QString& title, const QIcon& pinImage, std::function<void()> popin,
    QWidget* parent = nullptr);

} // namespace vellumark
