/*
 * Filters the events of the whole application and shows long plain-text tool tips itself, as rich
 * text that wraps. Short, empty or already rich ones pass through to the widget.
 */
#include "VellumarkApp/app/ToolTipWrapping.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace vellumark {

namespace {

// Wider than this, a tool tip wraps: about forty average characters.
constexpr int wrapAfterCharacters = 40;

class ToolTipWrapper final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = widget->toolTip();
        if (text.isEmpty() || Qt::mightBeRichText(text))
            return false;
        const QFontMetrics metrics(QToolTip::font());
        // With an average character width of 7 pixels, text up to 280 pixels wide stays on one
        // line.
        if (metrics.horizontalAdvance(text) <= metrics.averageCharWidth() * wrapAfterCharacters)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        // Escaping keeps characters such as < visible now that the text is read as HTML.
        QToolTip::showText(help->globalPos(), QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"),
            widget, QRect(), widget->toolTipDuration());
        // Stops the event here, so the widget doesn't show its unwrapped tip as well.
        return true;
    }
};

} // namespace

void installToolTipWrapping(QObject* application)
{
    application->installEventFilter(new ToolTipWrapper(application));
}

} // namespace vellumark
