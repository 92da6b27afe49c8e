/*
 * Shows the host's zoom as a slider position and a percentage, and sends slider moves and menu
 * choices back to the host. The slider path sets m_zoom and the display first and then asks the
 * host; the menu path just asks the host, and the display follows with the zoom notification. Both
 * displays are written in showZoom, which silences the slider so that showing a zoom never
 * requests one.
 */
#include <VellumarkCoreUI/controls/CaptionFont.h>
#include <VellumarkCoreUI/controls/ControlSegmentZoom.h>

#include <VellumarkCoreUI/controls/ControlNumberFormats.h>
#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>
#include <VellumarkCoreUI/controls/FloatingControlGroup.h>

#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/EditingNotifications.h>

#include <ReZerere/localization/QvLocaleGetter.h>
#include <ReZerere/localization/StringsBundle.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace vellumark {

namespace {

// QSlider holds integers, so positions 0 to 1 are stored as 0 to 10000: 7500 is position 0.75,
// which is zoom 2.
constexpr int sliderSteps = 10000;
constexpr int sliderWidth = 70;
constexpr int sliderLeadingPadding = 16;
constexpr double menuTextPadding = 6;

QString percentText(double value)
{
    return wholePercentText(value, QvLocaleGetter::shared().currentLocale());
}

} // namespace

// The menu's place: as wide as the widest percentage ("400%"), so that the
// control keeps its width whatever the zoom, and a floating button high.
class ControlSegmentZoom::MenuArea final : public QWidget {
public:
    explicit MenuArea(QWidget* parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QToolButton* button = nullptr;

    QSize sizeHint() const override
    {
        // Measured in the caption font that the button is also given; a different font there would
        // make the reserved width wrong.
        const double textWidth = QFontMetricsF(captionFont(font())).horizontalAdvance(percentText(4.0));
        return { int(std::ceil(textWidth + 2 * menuTextPadding)),
            int(std::ceil(floatingButtonSize(this).height())) };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The button is in no layout, so it gets its geometry here; the pointer is null until the
        // constructor of the control fills it in.
        if (button)
            button->setGeometry(rect());
    }
};

const QList<double>& ControlSegmentZoom::standardZooms()
{
    static const QList<double> zooms { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0 };
    return zooms;
}

// Two doublings either side of 1 span the slider: 0.25 gives 0, 1 gives 0.5, 2 gives 0.75 and 4
// gives 1. The result is not clamped, so 8 gives 1.25.
double ControlSegmentZoom::sliderPositionForZoom(double zoom)
{
    return zoom > 0 ? std::log2(zoom) * 0.25 + 0.5 : 0;
}

double ControlSegmentZoom::zoomForSliderPosition(double position)
{
    double v = position;
    // Not a number is tested by name because it fails both comparisons and would otherwise reach
    // the power below.
    if (std::isnan(v) || v >= 1)
        v = 1;
    else if (v < 0)
        v = 0;
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::nearbyint(v * 100) / 100;
    // Position 0.125 becomes 12.5, rounds to 12 and gives 2^(-0.38 × 4), about 0.35; position 0.75
    // gives exactly 2.
    return std::pow(2.0, (rounded - 0.5) * 4);
}

ControlSegmentZoom::ControlSegmentZoom(std::shared_ptr<EditingHost> host, QWidget* parent)
    : QWidget(parent)
    , m_host(std::move(host))
    , m_slider(new QSlider(Qt::Horizontal))
    , m_menuButton(new QToolButton)
    , m_menu(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* group = new FloatingControlGroup(QStringLiteral("magnification"), 0, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(group);

    auto* sliderHolder = new QWidget;
    auto* sliderLayout = new QHBoxLayout(sliderHolder);
    sliderLayout->setContentsMargins(sliderLeadingPadding, 0, 0, 0);
    sliderLayout->setSizeConstraint(QLayout::SetFixedSize);
    sliderLayout->addWidget(m_slider);
    m_slider->setRange(0, sliderSteps);
    m_slider->setFixedWidth(sliderWidth);
    m_slider->setAccessibleName(localizedMainString(QStringLiteral("Zoom")));
    m_slider->setFocusPolicy(Qt::TabFocus);
    QPalette sliderPalette = m_slider->palette();
    QColor tint = sliderPalette.color(QPalette::WindowText);
    tint.setAlphaF(0.4f);
    sliderPalette.setColor(QPalette::Highlight, tint);
    m_slider->setPalette(sliderPalette);
    // Runs for changes made through the slider itself; those made by showZoom are blocked and do
    // not arrive here.
    connect(m_slider, &QSlider::valueChanged, this,
        [this](int value) { setSliderPosition(double(value) / sliderSteps); });
    group->addControl(sliderHolder);

    auto* menuArea = new MenuArea(nullptr);
    menuArea->button = m_menuButton;
    m_menuButton->setParent(menuArea);
    m_menuButton->setFont(captionFont(m_menuButton->font()));
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    for (const double zoom : standardZooms()) {
        QAction* action = m_menu->addAction(percentText(zoom));
        connect(action, &QAction::triggered, this, [this, zoom] {
            if (m_host)
                m_host->zoom(zoom, true);
        });
    }
    group->addControl(menuArea);

    QPointer<ControlSegmentZoom> self(this);
    // The notification serves as a signal to look again: the zoom is read from this control's own
    // host, not from the notification.
    m_zoomNotifications = NotificationCenter::defaultCenter().addObserver(
        EditingNotifications::zoomedNotificationName(), [self](const Notification&) {
            if (self)
                self->refreshFromHost();
        });
    showZoom();
}

ControlSegmentZoom::~ControlSegmentZoom() = default;

void ControlSegmentZoom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        refreshFromHost();
    }
}

// Without a host the last zoom stays and is simply shown again.
void ControlSegmentZoom::refreshFromHost()
{
    if (m_host)
        m_zoom = m_host->currentZoom();
    showZoom();
}

void ControlSegmentZoom::setSliderPosition(double position)
{
    const double zoom = zoomForSliderPosition(position);
    m_zoom = zoom;
    showZoom();
    // Asked last, so that if the host posts its zoom notification during this call, the zoom it
    // really took replaces the one shown above.
    if (m_host)
        m_host->zoom(zoom, false);
}

void ControlSegmentZoom::showZoom()
{
    m_menuButton->setText(percentText(m_zoom));
    // Zooms outside the slider's range show at its ends.
    const double position = std::clamp(sliderPositionForZoom(m_zoom), 0.0, 1.0);
    // Without the blocker a zoom of 1.5 would not survive being shown: it sits at position 0.6462,
    // which setSliderPosition would round to 0.65 and send to the host as about 1.516.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(position * sliderSteps)));
}

} // namespace vellumark
