/*
 * Paints a layer behind a single content view held in a one-cell grid. The setters for colours,
 * border width and radius keep the value as written, copy it into the layer and ask for a repaint;
 * paintEvent() draws from the layer alone. The backdrop view stays out of the grid, so its
 * geometry and its place at the back are kept by hand.
 */
#include <QvAppKitExtensions/containers/QvBox.h>

#include <QEvent>
#include <QGridLayout>
#include <QPainter>

#include <cmath>

namespace vellumark {

QvBox::QvBox(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_layer.frame = { 0, 0, double(width()), double(height()) };
}

// Without a content view the insets are only stored; addContent() applies them once a view is set.
void QvBox::setInsets(const EdgeInsets& insets)
{
    m_insets = insets;
    if (m_contentView) {
        m_grid->removeWidget(m_contentView);
        addContent();
        updateGeometry();
    }
}

void QvBox::setPadding(double horizontal, double vertical)
{
    setInsets({ vertical, horizontal, vertical, horizontal });
}

// Shared by setInsets() and setContentView(), and needs a content view. Margins round to the
// nearest pixel, 2.5 becoming 3, and the view is shown even if it was hidden before.
void QvBox::addContent()
{
    // Layout margins are whole pixels.
    m_grid->setContentsMargins(int(std::lround(m_insets.left)), int(std::lround(m_insets.top)),
        int(std::lround(m_insets.right)), int(std::lround(m_insets.bottom)));
    m_grid->addWidget(m_contentView, 0, 0);
    m_contentView->show();
}

void QvBox::setContentView(QWidget* view)
{
    // The pointer reads null once the old view has been destroyed. A living one is detached, not
    // deleted, so without a parent it is the caller's to delete.
    if (m_contentView) {
        m_grid->removeWidget(m_contentView);
        m_contentView->setParent(nullptr);
    }
    m_contentView = view;
    if (view) {
        addContent();
        if (m_visualEffectView)
            m_visualEffectView->lower();
    }
    updateGeometry();
}

void QvBox::setBorderColor(std::optional<AppearanceColor> color)
{
    m_borderColor = std::move(color);
    // The layer holds a colour already resolved against the current palette; the member keeps the
    // unresolved one so that changeEvent() can resolve it again.
    m_layer.borderColor = m_borderColor ? std::optional(m_borderColor->resolved(palette())) : std::nullopt;
    update();
}

void QvBox::setBackgroundColor(std::optional<AppearanceColor> color)
{
    m_backgroundColor = std::move(color);
    m_layer.backgroundColor
        = m_backgroundColor ? std::optional(m_backgroundColor->resolved(palette())) : std::nullopt;
    update();
}

void QvBox::setVisualEffectView(QWidget* view)
{
    // A backdrop that has since moved to another parent is left there.
    if (m_visualEffectView && m_visualEffectView->parentWidget() == this) {
        m_grid->removeWidget(m_visualEffectView);
        m_visualEffectView->setParent(nullptr);
    }
    m_visualEffectView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

void QvBox::setBorderWidth(double width)
{
    m_borderWidth = width;
    m_layer.borderWidth = width;
    update();
}

void QvBox::setBorderRadius(double radius)
{
    m_borderRadius = radius;
    m_layer.cornerRadius = radius;
    update();
}

QSize QvBox::sizeHint() const
{
    return m_contentView ? m_contentView->sizeHint() : QSize(0, 0);
}

void QvBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_layer.render(painter);
}

void QvBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Light and dark mode arrive as a new palette: resolve the colours anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        setBorderColor(m_borderColor);
        setBackgroundColor(m_backgroundColor);
    }
}

void QvBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layer has no link to the widget's size, so its frame must follow each resize.
    m_layer.frame = { 0, 0, double(width()), double(height()) };
    if (m_visualEffectView)
        m_visualEffectView->setGeometry(rect());
}

} // namespace vellumark
