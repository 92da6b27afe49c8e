#pragma once

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>

class QMenu;
class QSlider;
class QToolButton;

namespace vellumark {

class EditingHost;

// The floating zoom control: a slider over zoom 0.25 to 4 on a logarithmic
// scale with 1.0 in the middle, and a menu showing the zoom as a whole
// percentage with eight standard zooms. Acts only through the host.
class ControlSegmentZoom : public QWidget {
    Q_OBJECT

public:
    explicit ControlSegmentZoom(std::shared_ptr<EditingHost> host, QWidget* parent = nullptr);
    ~ControlSegmentZoom() override;

    static const QList<double>& standardZooms();

    // log2(zoom) × 0.25 + 0.5, or 0 for a zoom that is not positive.
    static double sliderPositionForZoom(double zoom);
    // The zoom a slider position asks for: clamped to 0…1 (not a number is
    // 1), rounded half to even to hundredths, 2^((r − 0.5) × 4).
    static double zoomForSliderPosition(double position);

    double zoom() const { return m_zoom; }
    double sliderPosition() const { return sliderPositionForZoom(m_zoom); }
    // Writes a slider position: the zoom shown follows at once, then the host
    // is asked for it without animation.
    void setSliderPosition(double position);
    // Reads the host's zoom.
    void refreshFromHost();

    QSlider* slider() const { return m_slider; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class MenuArea;

    void showZoom();

    std::shared_ptr<EditingHost> m_host;
    double m_zoom = 1.0;
    bool m_shownOnce = false;
    QSlider* m_slider;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    Subscription m_zoomNotifications;
};

} // namespace vellumark
