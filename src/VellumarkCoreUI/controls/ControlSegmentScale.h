#pragma once

#include <VellumarkCoreUI/controls/ScaleView.h>

#include <VellumarkCore/time/TimeUnit.h>

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class QToolButton;

namespace vellumark {

class EditingContext;
class EditingHost;
class FloatingControlGroup;

// The floating time-scale control: the scale legend, on which a horizontal
// drag changes the time scale (the legend's width to the right doubles it),
// and a menu of three fixed scale choices. It reads the layout's time scale
// and the host's zoom, and changes the scale only through the host.
class ControlSegmentScale : public QWidget {
    Q_OBJECT

public:
    ControlSegmentScale(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host,
        double timescaleLegendNormalWidth, double timescaleToMenuGap, double timescaleToEdgeMinPadding,
        QWidget* parent = nullptr);
    ~ControlSegmentScale() override;

    // Reads the finest unit of the time index, the time scale and the zoom.
    void updateFromLayout();
    // The legend's width: the normal width at rest; during a drag it covers
    // the menu and ends the edge padding before the control's end.
    double legendWidth() const;
    // One step of a drag: the scale at the start times 2^(offset / legend width).
    void applyDrag(double offset);
    void endDrag(double offset);

    double scale() const { return m_scale; }
    TimeUnit unit() const { return m_unit; }
    double zoom() const { return m_zoom; }
    std::optional<double> dragStart() const { return m_dragStart; }
    double timescaleWidthExtension() const { return m_timescaleWidthExtension; }

    FloatingControlGroup* group() const { return m_group; }
    ScaleView* legend() const { return m_legend; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Content;
    friend class Content;

    void refreshLegend();
    void sendScale(double newScale);

    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
    double m_timescaleLegendNormalWidth;
    double m_timescaleToMenuGap;
    double m_timescaleToEdgeMinPadding;
    double m_timescaleWidthExtension = 0;
    double m_scale = 1.0;
    TimeUnit m_unit = TimeUnit::day;
    double m_zoom = 1.0;
    std::optional<double> m_dragStart;
    bool m_shownOnce = false;

    FloatingControlGroup* m_group;
    Content* m_content;
    ScaleView* m_legend;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    Subscription m_layoutChanges;
    Subscription m_zoomNotifications;
};

} // namespace vellumark
