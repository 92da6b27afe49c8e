/*
 * Shows the zoom, time scale and scroll controls in a row and keeps that row in step with the
 * preferences. A change of one of the three preferences calls rebuild, which compares what should
 * show with the slots present, adds or dismisses slots and fills the row layout anew. Each Slot
 * holds one control and scales its own width and opacity, and the fixed-size layouts from the row
 * up to this widget follow its size hint. The context menu writes the same preferences, so a
 * toggle there returns through rebuild.
 */
#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCoreUI/controls/ControlSegmentScale.h>
#include <VellumarkCoreUI/controls/ControlSegmentScroll.h>
#include <VellumarkCoreUI/controls/ControlSegmentZoom.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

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

    // The subscriptions hold a guarded pointer, so a change delivered once the strip has been
    // destroyed does nothing.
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

// The place of one control in the row. Its width follows the control's
// times how far it has come in; while it comes in or goes it fades, and the
// row's width changes with it.
class ViewControlStrip::Slot final : public QWidget {
public:
    Slot(int order, QWidget* control)
        : order(order)
        , control(control)
    {
        // The slot becomes the control's parent, so deleting the slot deletes the control too.
        control->setParent(this);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    const int order;
    QWidget* const control;
    // Set by rebuild once the control is switched off; the slot stays in the row until its
    // deletion but no longer counts as shown.
    bool leaving = false;

    QSize sizeHint() const override
    {
        // A control 120 wide gives a slot 60 wide at progress 0.5; the height is not scaled.
        const QSize size = control->sizeHint();
        return { int(std::ceil(size.width() * m_progress)), size.height() };
    }

    // Comes in (to 1) or goes (to 0, then deletes itself); at once without animation.
    void animateTo(double target, bool animated)
    {
        if (!animated) {
            setProgress(target);
            if (target == 0)
                deleteLater();
            return;
        }
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(animationMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(m_progress);
        animation->setEndValue(target);
        connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
        connect(animation, &QVariantAnimation::finished, this, [this, target] {
            setProgress(target);
            // The animation is a child of the slot and is still emitting, so the slot must not be
            // deleted directly here.
            if (target == 0)
                deleteLater();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void setProgress(double progress)
    {
        m_progress = progress;
        // Passing null deletes the fade effect, so a control fully in is painted without one.
        if (progress >= 1) {
            setGraphicsEffect(nullptr);
        } else {
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
            if (!fade) {
                fade = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(fade);
            }
            fade->setOpacity(progress);
        }
        // Announces the new size hint to the row's layout; this is what moves the neighbours at
        // each step.
        updateGeometry();
    }

protected:
    bool event(QEvent* event) override
    {
        // The slot has no layout of its own, so a control's changed size hint arrives here as a
        // LayoutRequest and has to be passed on up.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            placeControl();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeControl();
    }

private:
    static constexpr int animationMilliseconds = 250;

    void placeControl()
    {
        // The control keeps its full width at the left edge; a narrower slot cuts off its right
        // part, as a parent clips its children.
        const QSize size = control->sizeHint();
        control->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
    }

    double m_progress = 1;
};

ViewControlStrip::~ViewControlStrip()
{
    // The slots go after this object's members: they must not reach them.
    for (Slot* slot : m_slots)
        slot->disconnect(this);
}

void ViewControlStrip::rebuild()
{
    const bool showZoom = m_prefs.showFloatingZoomControl();
    const bool showScale = m_prefs.showFloatingTimeScaleControl();
    const bool showScroll = m_scrollerAvailable && m_prefs.showFloatingNavigator();
    // Changes after the first build come and go animated.
    const bool animated = m_built && !m_prefs.reduceMotion();

    const auto update = [&](int order, bool show, auto*& control, const auto& make) {
        Slot* slot = nullptr;
        for (Slot* candidate : m_slots) {
            if (candidate->order == order && !candidate->leaving)
                slot = candidate;
        }
        if (!show && slot) {
            // Switched on again later it starts afresh.
            slot->leaving = true;
            // The member is cleared at once, although the control lives on in its slot until that
            // is deleted.
            control = nullptr;
            slot->animateTo(0, animated);
        } else if (show && !slot) {
            control = make();
            auto* added = new Slot(order, control);
            // The slot stays listed until it is destroyed; only the pointer is compared, so the
            // dying slot is not touched.
            connect(added, &QObject::destroyed, this, [this, added] { m_slots.removeOne(added); });
            // Keeps m_slots sorted by order: with slots 0 and 2 present, slot 1 goes to index 1.
            // The equal case puts a new slot after one of the same order that is still leaving.
            qsizetype index = 0;
            while (index < m_slots.size() && m_slots[index]->order <= order)
                ++index;
            m_slots.insert(index, added);
            if (animated)
                added->setProgress(0);
            added->animateTo(1, animated);
        }
    };
    update(0, showZoom, m_zoom, [&] { return new ControlSegmentZoom(m_host); });
    update(1, showScale, m_scale, [&] {
        return new ControlSegmentScale(
            m_ec, m_host, timescaleLegendNormalWidth, timescaleToMenuGap, timescaleToEdgeMinPadding);
    });
    update(2, showScroll, m_scroll, [&] { return new ControlSegmentScroll(m_host, smallStepDX); });
    m_built = true;

    // Deleting a layout item leaves its widget alone, so the slots keep their parent and progress
    // while the row is filled again in order.
    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    for (Slot* slot : m_slots) {
        m_rowLayout->addWidget(slot, 0, Qt::AlignVCenter);
        slot->show();
    }
    // The legend widens during a drag: nothing beside it may cover it.
    for (Slot* slot : m_slots) {
        // With the time scale control off, m_scale is null and matches no slot.
        if (slot->control == m_scale)
            slot->raise();
    }
    // A control is built outside the wrapper, where floatingButtonSize gives zero by zero, and the
    // wrapper tells its widgets only when the size changes. Asking here for fresh hints lets a
    // control added later take up the size already measured.
    for (QWidget* widget : m_row->findChildren<QWidget*>())
        widget->updateGeometry();
}

QList<QWidget*> ViewControlStrip::shownControls() const
{
    QList<QWidget*> controls;
    for (const Slot* slot : m_slots) {
        if (!slot->leaving)
            controls.append(slot->control);
    }
    return controls;
}

QMenu* ViewControlStrip::makeContextMenu()
{
    auto* menu = new QMenu(this);
    const auto addToggle = [&](const char* title, Preference<bool>& preference) {
        QAction* action = menu->addAction(localizedMainString(QString::fromUtf8(title)));
        action->setCheckable(true);
        // Checked before toggled is connected, so showing the present value does not write it
        // back.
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
    // Each request makes a new menu with the check marks read at that moment, so it is deleted
    // when it closes. popup returns at once, and the menu has to outlive this call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vellumark
