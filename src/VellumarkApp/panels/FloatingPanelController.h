#pragma once

#include <ReZerere/reactive/State.h>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vellumark {

// Describes the panel around a piece of content, for the content to read.
struct EnclosingFloatingPanel {
    QPointer<QWidget> window;
    State<bool> closeAllowed { false };
    State<bool> pinAllowed { false };
};

// Where a panel of `size` goes beside `anchor` (screen coordinates, y down):
// its top at the anchor, just right of the pointer's arrow, or left of the
// anchor when it would leave the visible frame on the right; never below
// the visible frame's bottom.
QPoint floatingPanelOrigin(const QPoint& anchor, const QSize& size, const QRect& visible, int lgap, int rgap);

// A small frameless panel next to a point of a window, shown without taking
// focus, above that window and moving with it (under Wayland, where windows
// cannot be placed, an overlay inside the window).
class FloatingPanelController final : public QObject {
    Q_OBJECT
public:
    explicit FloatingPanelController(QWidget* rootView);
    ~FloatingPanelController() override;

    QWidget* panel() const { return m_panel; }
    QWidget* rootVC() const { return m_rootVC; }
    const std::shared_ptr<EnclosingFloatingPanel>& envRef() const { return m_envRef; }
    QPoint screenAnchor() const { return m_screenAnchor; }
    int lgap() const { return m_lgap; }
    int rgap() const { return m_rgap; }

    // Attaches the panel to the parent window, places it at the point (in the
    // parent window's coordinates) and shows it, fading in unless it was
    // already shown there or motion is reduced.
    void show(QWidget* parentWindow, bool movable, const QPoint& point);
    void reposition();
    void close();
    void pinWindow();

    std::vector<std::function<void(FloatingPanelController&)>> onCloseCallbacks;

    // When on, panels appear at once without fading.
    static bool& reduceMotion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowWillClose();
    QRect visibleFrame() const;
    bool isOverlay() const;

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_rootVC;
    QPointer<QWidget> m_parentWindow;
    QPoint m_screenAnchor;
    QPoint m_parentOrigin;
    int m_lgap = 0;
    int m_rgap = 0;
    bool m_movable = false;
    std::shared_ptr<EnclosingFloatingPanel> m_envRef;
};

} // namespace vellumark
