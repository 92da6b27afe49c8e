#pragma once

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QMenu;

namespace vellumark {

class ControlSegmentScale;
class ControlSegmentScroll;
class ControlSegmentZoom;
class EditingContext;
class EditingHost;
class FloatingControlWrapper;
class Preferences;

// The row of floating view controls at the bottom of a timeline: zoom, time
// scale and scroll, 12 points apart, each shown while its preference is on
// (the scroll control only where scrolling is available). Its context menu
// switches them; the preferences are shared by every window. After the
// first build, a control switched on or off fades and slides in or out.
class ViewControlStrip : public QWidget {
    Q_OBJECT

public:
    // Without preferences the shared ones are used.
    ViewControlStrip(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host,
        Preferences* prefs, bool scrollerAvailable, QWidget* parent = nullptr);
    ~ViewControlStrip() override;

    ControlSegmentZoom* zoomControl() const { return m_zoom; }
    ControlSegmentScale* timeScaleControl() const { return m_scale; }
    ControlSegmentScroll* scrollControl() const { return m_scroll; }
    FloatingControlWrapper* wrapper() const { return m_wrapper; }
    // The controls shown, leading to trailing.
    QList<QWidget*> shownControls() const;

    // The context menu: "Zoom Control", "Time Scale Control", "Scroll Controls".
    QMenu* makeContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Slot;

    void rebuild();

    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
    Preferences& m_prefs;
    bool m_scrollerAvailable;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    FloatingControlWrapper* m_wrapper;
    ControlSegmentZoom* m_zoom = nullptr;
    ControlSegmentScale* m_scale = nullptr;
    ControlSegmentScroll* m_scroll = nullptr;
    // The controls' places in the row, in order; a leaving one stays until
    // it has faded out.
    QList<Slot*> m_slots;
    bool m_built = false;
    std::vector<Subscription> m_preferenceChanges;
};

} // namespace vellumark
