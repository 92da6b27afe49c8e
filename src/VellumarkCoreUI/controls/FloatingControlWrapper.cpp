/*
 * Measures one button size for a set of floating controls and hands it to the widgets inside. An
 * invisible probe child takes its natural size from its font; the wrapper filters the probe's
 * events, and a resize there becomes the square that computedButtonSize returns. The descendants
 * of the content are then told to ask for their size hints again, and buttonSizeChanged is emitted
 * last.
 */
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <cmath>

namespace vellumark {

namespace {

// Takes part in layout, draws nothing and is never hit.
class ButtonSizeProbe final : public QWidget {
public:
    explicit ButtonSizeProbe(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const QSizeF size = FloatingControlWrapper::probeSize(font());
        return { int(std::ceil(size.width())), int(std::ceil(size.height())) };
    }
};

} // namespace

FloatingControlWrapper::FloatingControlWrapper(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_probe(new ButtonSizeProbe(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the content is in the layout, so the wrapper is held at the content's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    m_probe->lower();
    // The filter has to be in place before the first placeProbe, as the button size is learned
    // only from the probe's resize events.
    m_probe->installEventFilter(this);
    placeProbe();
}

QSizeF FloatingControlWrapper::probeSize(const QFont& font)
{
    QFont semibold = font;
    semibold.setWeight(QFont::DemiBold);
    const double extent = std::ceil(QFontMetricsF(semibold).height());
    // The widest of the five symbols, width over height, read once.
    static const double widestAspect = [] {
        double widest = 1;
        for (const VkSymbol& symbol :
            { VkSymbol::systemSymbol(QStringLiteral("chevron.left.2")), VkSymbol::nudgeUp,
                VkSymbol::nudgeLeft, VkSymbol::systemSymbol(QStringLiteral("rectangle")), VkSymbol::nudge }) {
            const Size size = symbol.image().size();
            if (size.height > 0)
                widest = std::max(widest, size.width / size.height);
        }
        return widest;
    }();
    // With an extent of 17 and a widest aspect of 1.5 the probe is 25.5 + 16 = 41.5 by 33, which
    // its sizeHint rounds up to 42 by 33 and probeResized turns into 33 by 33.
    const double labelWidth = extent * widestAspect;
    constexpr double labelPadding = 8;
    return { labelWidth + 2 * labelPadding, extent + 2 * labelPadding };
}

void FloatingControlWrapper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeProbe();
}

void FloatingControlWrapper::placeProbe()
{
    const QSize size = m_probe->sizeHint();
    m_probe->setGeometry(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

bool FloatingControlWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_probe && event->type() == QEvent::Resize)
        probeResized(QSizeF(m_probe->size()));
    // A new font changes the probe's hint; placeProbe then resizes the probe, which comes back
    // here as a Resize event.
    if (watched == m_probe && event->type() == QEvent::FontChange)
        placeProbe();
    return QWidget::eventFilter(watched, event);
}

void FloatingControlWrapper::probeResized(QSizeF size)
{
    // Only the height counts: every floating button is a square.
    const QSizeF buttonSize(size.height(), size.height());
    if (buttonSize == m_computedButtonSize)
        return;
    // Stored before the widgets are told, since their new hints read it back.
    m_computedButtonSize = buttonSize;
    // Everything inside reads the size when it lays itself out.
    for (QWidget* widget : m_content->findChildren<QWidget*>()) {
        widget->updateGeometry();
        widget->update();
    }
    m_content->updateGeometry();
    Q_EMIT buttonSizeChanged(buttonSize);
}

} // namespace vellumark
