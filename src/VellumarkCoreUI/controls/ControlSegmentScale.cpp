/*
 * Shows the time scale in a floating strip and turns drags on its legend and menu choices into
 * requests to the editing host. Data runs in a loop: a drag sends a new scale to the host, while
 * the unit, scale and zoom shown are read back by updateFromLayout on the first show, on layout
 * changes and on zoom notifications. The stored drag start also marks that a drag is running and
 * changes the legend's width, so refreshLegend has to follow whenever it is set or cleared.
 */
#include <VellumarkCoreUI/controls/ControlSegmentScale.h>

#include <VellumarkCoreUI/assets/VkSymbol.h>
#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>
#include <VellumarkCoreUI/controls/FloatingControlGroup.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <ReZerere/localization/StringsBundle.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>

#include <cmath>

namespace vellumark {

// The row inside the strip: the edge padding, the legend, the gap and the
// menu area over the trailing end. Laid out by hand so that the legend can
// widen over the menu area during a drag without moving anything.
class ControlSegmentScale::Content final : public QWidget {
public:
    explicit Content(ControlSegmentScale* owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Counts the legend's normal width even during a drag, so the strip keeps its size while the
    // legend widens. Padding 8, legend 100, gap 4 and a menu area of 30 make 142.
    QSize sizeHint() const override
    {
        const QSizeF button = floatingButtonSize(this);
        const double width = m_owner->m_timescaleToEdgeMinPadding + m_owner->m_timescaleLegendNormalWidth
            + m_owner->m_timescaleToMenuGap + menuAreaWidth();
        return { int(std::ceil(width)), int(std::ceil(std::max(button.height(), 0.0))) };
    }

    double menuAreaWidth() const { return std::ceil(floatingButtonSize(this).width()); }

    void layoutChildren()
    {
        const QSizeF button = floatingButtonSize(this);
        // The menu area is a floating button's width; the legend's width during
        // a drag depends on it.
        m_owner->m_timescaleWidthExtension = menuAreaWidth();
        // Comes after the extension is stored, because legendWidth() reads it during a drag.
        m_owner->m_legend->setFields({ m_owner->m_unit, m_owner->m_scale, m_owner->m_zoom,
            m_owner->m_dragStart.has_value(), m_owner->legendWidth() });
        const double rowHeight = height();
        const double legendWidth = m_owner->legendWidth();
        ScaleView* legend = m_owner->m_legend;
        const double legendHeight = button.height();
        legend->setGeometry(int(std::round(m_owner->m_timescaleToEdgeMinPadding)),
            int(std::round((rowHeight - legendHeight) / 2)), int(std::ceil(legendWidth)),
            int(std::ceil(legendHeight)));
        const int menuSide = int(std::ceil(button.width()));
        m_owner->m_menuButton->setGeometry(
            width() - menuSide, int(std::round((rowHeight - button.height()) / 2)), menuSide, menuSide);
    }

protected:
    bool event(QEvent* event) override
    {
        // The row has no QLayout, so Qt posts this event when a visible child's size hint changes,
        // and the children are placed again by hand.
        if (event->type() == QEvent::LayoutRequest)
            layoutChildren();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutChildren();
    }

private:
    ControlSegmentScale* m_owner;
};

namespace {
// The English text is itself the lookup key, so editing a literal passed here changes which
// translation is found.
QString tr55(const char* english)
{
    return localizedMainString(QString::fromUtf8(english));
}
} // namespace

ControlSegmentScale::ControlSegmentScale(std::shared_ptr<EditingContext> ec,
    std::shared_ptr<EditingHost> host, double timescaleLegendNormalWidth, double timescaleToMenuGap,
    double timescaleToEdgeMinPadding, QWidget* parent)
    : QWidget(parent)
    , m_ec(std::move(ec))
    , m_host(std::move(host))
    , m_timescaleLegendNormalWidth(timescaleLegendNormalWidth)
    , m_timescaleToMenuGap(timescaleToMenuGap)
    , m_timescaleToEdgeMinPadding(timescaleToEdgeMinPadding)
    , m_group(new FloatingControlGroup(QStringLiteral("timescale"), 0, this))
    , m_content(new Content(this))
    , m_legend(new ScaleView(m_content))
    , m_menuButton(new QToolButton(m_content))
    , m_menu(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_group);
    m_group->addControl(m_content);

    m_legend->setToolTip(tr55("Drag right or left to adjust the time scale (or, on a trackpad, just pinch "
                              "anywhere on the timeline)"));
    m_legend->onDragChanged = [this](double offset) { applyDrag(offset); };
    m_legend->onDragEnded = [this](double offset) { endDrag(offset); };

    const auto addChoice = [this](const char* title, TimeScaleRequest::Target target) {
        QAction* action = m_menu->addAction(tr55(title));
        connect(action, &QAction::triggered, this, [this, target] {
            if (m_host)
                m_host->setTimeScale({ target, true });
        });
    };
    addChoice("Fit All Events", TimeScaleRequest::FitAllEvents {});
    addChoice("Fit All Timeline Heading Rows", TimeScaleRequest::FitAllIndexRows {});
    addChoice("Default Scale", TimeScaleRequest::Default {});
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_menuButton->setIcon(
        VkSymbol::systemSymbol(QStringLiteral("arrow.left.and.right.square")).declarativeImage());
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_menuButton->setAccessibleName(tr55("Time Scale"));

    // The callbacks hold a guarded pointer that turns null with the control, so a late delivery
    // does nothing.
    QPointer<ControlSegmentScale> self(this);
    if (m_ec && m_ec->doc().changeRouter()) {
        m_layoutChanges = m_ec->doc().changeRouter()->publisher<Layout::Change>().subscribe(
            [self](const Layout::Change&) {
                if (self)
                    self->updateFromLayout();
            });
    }
    m_zoomNotifications = NotificationCenter::defaultCenter().addObserver(
        EditingNotifications::zoomedNotificationName(), [self](const Notification&) {
            if (self)
                self->updateFromLayout();
        });
    // Lays the row out with the member defaults (scale 1, unit day, zoom 1); the layout is not
    // read during construction.
    refreshLegend();
}

ControlSegmentScale::~ControlSegmentScale() = default;

void ControlSegmentScale::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        updateFromLayout();
    }
}

// Without an editing context the unit and scale keep their last values; without a host the zoom
// does.
void ControlSegmentScale::updateFromLayout()
{
    if (m_ec) {
        const TimeLayout& time = m_ec->layout().time();
        m_unit = time.config().finestUnit();
        m_scale = time.timeScalePoints();
    }
    if (m_host)
        m_zoom = m_host->currentZoom();
    refreshLegend();
}

// With normal width 100, gap 4, menu area 30 and padding 8, a drag gives 100 + 4 + 30 - 8 = 126.
// The legend starts at 8 and ends at 134, leaving 8 before the end of the 142-wide row.
double ControlSegmentScale::legendWidth() const
{
    if (!m_dragStart)
        return m_timescaleLegendNormalWidth;
    return m_timescaleLegendNormalWidth + m_timescaleToMenuGap + m_timescaleWidthExtension
        - m_timescaleToEdgeMinPadding;
}

// Multiplies the scale held at the start of the drag, not the last one sent, so steps do not
// compound. With a legend 126 wide and a start of 2, an offset of 126 asks for 4, -126 for 1 and
// 63 for about 2.83.
void ControlSegmentScale::applyDrag(double offset)
{
    if (!m_dragStart) {
        // Must be set before legendWidth() is used below, so that the first step already divides
        // by the widened width.
        m_dragStart = m_ec ? m_ec->layout().time().timeScalePoints() : m_scale;
        // The menu gives way to the widened legend until the drag ends.
        m_menuButton->setEnabled(false);
        m_menuButton->setVisible(false);
        refreshLegend();
    }
    if (offset != 0)
        sendScale(std::pow(2.0, offset / legendWidth()) * *m_dragStart);
}

void ControlSegmentScale::endDrag(double offset)
{
    // Applies the last offset while the start is still known; clearing the start first would make
    // this a new drag from an already changed scale.
    applyDrag(offset);
    m_dragStart.reset();
    m_menuButton->setEnabled(true);
    m_menuButton->setVisible(true);
    refreshLegend();
}

void ControlSegmentScale::sendScale(double newScale)
{
    // m_scale is left alone here; the legend shows the new value once updateFromLayout reads it
    // from the layout.
    if (m_host)
        m_host->setTimeScale({ TimeScaleRequest::Scale { newScale }, false });
}

void ControlSegmentScale::refreshLegend()
{
    // The row's size hint is the same at rest and during a drag, so no resize would come to widen
    // the legend; hence the direct call after it.
    m_content->updateGeometry();
    m_content->layoutChildren();
}

} // namespace vellumark
