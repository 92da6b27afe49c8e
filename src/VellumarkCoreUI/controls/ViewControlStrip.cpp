#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCoreUI/controls/ControlSegmentScale.h>
#include <VellumarkCoreUI/controls/ControlSegmentScroll.h>
#include <VellumarkCoreUI/controls/ControlSegmentZoom.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace vellumark {

namespace {
constexpr int controlSpacing = 12;
// The default padding that keeps the strip off the window's bottom edge.
constexpr int bottomPadding = 16;
constexpr double timescaleLegendNormalWidth = 85;
constexpr double timescaleToMenuGap = 6;
constexpr double timescaleToEdgeMinPadding = 16;
constexpr double smallStepDX = 100;
} // namespace

ViewControlStrip::ViewControlStrip(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host,
    Preferences* prefs, bool scrollerAvailable, QWidget* parent)
    : QWidget(parent)
    , m_ec(std::move(ec))
    , m_host(std::move(host))
    , m_prefs(prefs ? *prefs : Preferences::shared())
    , m_scrollerAvailable(scrollerAvailable)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
    , m_wrapper(new FloatingControlWrapper(m_row))
{
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(controlSpacing);
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_rowLayout->setAlignment(Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, bottomPadding);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_wrapper);

    QFont medium = font();
    medium.setWeight(QFont::Medium);
    setFont(medium);

    QPointer<ViewControlStrip> self(this);
    const auto watch = [&](Preference<bool>& preference) {
        m_preferenceChanges.push_back(preference.didChangePublisher().subscribe([self](Unit) {
            if (self)
                self->rebuild();
        }));
    };
    // Loading each preference first lets it follow changes made elsewhere.
    m_prefs.showFloatingZoomControl();
    m_prefs.showFloatingTimeScaleControl();
    m_prefs.showFloatingNavigator();
    watch(m_prefs.showFloatingZoomControlPreference());
    watch(m_prefs.showFloatingTimeScaleControlPreference());
    watch(m_prefs.showFloatingNavigatorPreference());
    rebuild();
}

ViewControlStrip::~ViewControlStrip() = default;

void ViewControlStrip::rebuild()
{
    const bool showZoom = m_prefs.showFloatingZoomControl();
    const bool showScale = m_prefs.showFloatingTimeScaleControl();
    const bool showScroll = m_scrollerAvailable && m_prefs.showFloatingNavigator();

    // A control switched off goes; switched on again it starts afresh.
    if (!showZoom && m_zoom) {
        delete m_zoom;
        m_zoom = nullptr;
    }
    if (!showScale && m_scale) {
        delete m_scale;
        m_scale = nullptr;
    }
    if (!showScroll && m_scroll) {
        delete m_scroll;
        m_scroll = nullptr;
    }
    if (showZoom && !m_zoom)
        m_zoom = new ControlSegmentZoom(m_host);
    if (showScale && !m_scale)
        m_scale = new ControlSegmentScale(
            m_ec, m_host, timescaleLegendNormalWidth, timescaleToMenuGap, timescaleToEdgeMinPadding);
    if (showScroll && !m_scroll)
        m_scroll = new ControlSegmentScroll(m_host, smallStepDX);

    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    for (QWidget* control :
        { static_cast<QWidget*>(m_zoom), static_cast<QWidget*>(m_scale), static_cast<QWidget*>(m_scroll) }) {
        if (control) {
            m_rowLayout->addWidget(control, 0, Qt::AlignVCenter);
            control->show();
        }
    }
    // The legend widens during a drag: nothing beside it may cover it.
    if (m_scale)
        m_scale->raise();
    for (QWidget* widget : m_row->findChildren<QWidget*>())
        widget->updateGeometry();
}

QList<QWidget*> ViewControlStrip::shownControls() const
{
    QList<QWidget*> controls;
    for (int index = 0; index < m_rowLayout->count(); ++index) {
        if (QWidget* widget = m_rowLayout->itemAt(index)->widget())
            controls.append(widget);
    }
    return controls;
}

QMenu* ViewControlStrip::makeContextMenu()
{
    auto* menu = new QMenu(this);
    const auto addToggle = [&](const char* title, Preference<bool>& preference) {
        QAction* action = menu->addAction(localizedMainString(QString::fromUtf8(title)));
        action->setCheckable(true);
        action->setChecked(preference.get(m_prefs));
        Preference<bool>* target = &preference;
        connect(action, &QAction::toggled, this, [this, target](bool on) { target->set(m_prefs, on); });
    };
    addToggle("Zoom Control", m_prefs.showFloatingZoomControlPreference());
    addToggle("Time Scale Control", m_prefs.showFloatingTimeScaleControlPreference());
    // Offered even where the scroll control cannot show.
    addToggle("Scroll Controls", m_prefs.showFloatingNavigatorPreference());
    return menu;
}

void ViewControlStrip::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vellumark
