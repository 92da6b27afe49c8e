/*
 * Draws a chevron beside a label and animates it as the button is toggled. Each toggle goes to
 * stateChanged(), which recolours the label and starts the animation; its ticks store the angle
 * and request a repaint, and paintEvent() draws the chevron at that angle.
 */
#include <QvAppKitExtensions/declarative/DisclosureToggle.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vellumark {

namespace {
constexpr int chevronBox = 12;
}

DisclosureToggle::DisclosureToggle(QWidget* label, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_turn(new QVariantAnimation(this))
{
    setCheckable(true);
    setAccessibleName(tr("Expand"));
    auto* layout = new QHBoxLayout(this);
    // Keeps 12 + 6 = 18 pixels free on the right for the chevron and its gap; sizeHint() adds the
    // same amount.
    layout->setContentsMargins(0, 0, chevronBox + 6, 0);
    // Clicks anywhere on the label reach the button.
    m_label->setParent(this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_label);
    m_turn->setDuration(200);
    m_turn->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { stateChanged(on); });
    stateChanged(false);
}

void DisclosureToggle::stateChanged(bool on)
{
    // The text colour comes from the toggle's own palette, since the label's may still hold the
    // highlight colour written by an earlier call.
    QPalette palette = m_label->palette();
    const QColor colour
        = on ? palette.color(QPalette::Highlight) : this->palette().color(QPalette::WindowText);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
        palette.setColor(role, colour);
    m_label->setPalette(palette);
    m_turn->stop();
    // Starting from the current angle avoids a jump: switched off at 40 degrees, the chevron turns
    // from 40 back to 0.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(on ? 90.0 : 0.0);
    m_turn->start();
}

QSize DisclosureToggle::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    return QSize(label.width() + chevronBox + 6, std::max(label.height(), chevronBox));
}

void DisclosureToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() - chevronBox / 2.0, height() / 2.0);
    // Moving the origin before rotating makes the chevron turn about its own centre. With y
    // pointing down, 90 degrees carries the tip from (2.5, 0) to (0, 2.5), so it points down.
    painter.translate(centre);
    painter.rotate(m_angle);
    QPainterPath chevron;
    chevron.moveTo(-2.5, -4.5);
    chevron.lineTo(2.5, 0);
    chevron.lineTo(-2.5, 4.5);
    QPen pen(palette().color(QPalette::Highlight), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(chevron);
}

} // namespace vellumark
