/*
 * Sizes a layer to a laid-out text and paints the text against a background map. The bounds take
 * their origin from the layout, so the text draws at its own coordinates without a shift.
 */
#include <VellumarkCoreUI/layers/TextFrameLayer.h>

#include <QPainter>

namespace vellumark {

void TextFrameLayer::setTextFrame(std::optional<TextFrame> textFrame)
{
    m_textFrame = std::move(textFrame);
    if (m_textFrame && !m_textFrame->frame.isNull()) {
        // A text frame at (10, 20) of 100 by 30 gives bounds at (5, 15) of 110 by 40.
        const Rect bounds = m_textFrame->frame.insetBy(-outset, -outset);
        boundsOrigin = bounds.origin;
        frame.size = bounds.size;
        setNeedsDisplay();
    } else {
        boundsOrigin = {};
        frame.size = {};
    }
}

void TextFrameLayer::drawContents(QPainter& painter) const
{
    if (!m_textFrame || !backgroundMap)
        return;
    m_textFrame->draw(
        painter, foregroundColor.specificColor(), *backgroundMap, [](const Rect& box) { return box.origin; });
}

} // namespace vellumark
