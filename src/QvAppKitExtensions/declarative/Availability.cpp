/*
 * Hands back the very widget it was given, so calls can be nested; the button wrapper also turns
 * on auto-repeat when the capability table allows it.
 */
#include <QvAppKitExtensions/declarative/Availability.h>

#include <QAbstractButton>

namespace vellumark {

QWidget* withPageSizingIfAvailable(QWidget* widget)
{
    return widget;
}

QWidget* fittedPresentationSizingIfAvailable(QWidget* widget)
{
    return widget;
}

QWidget* glassEffectIfAvailable(QWidget* widget, bool)
{
    return widget;
}

QAbstractButton* enableButtonRepeatBehaviorIfAvailable(QAbstractButton* button)
{
    if (toolkitCapabilities.buttonRepeat)
        button->setAutoRepeat(true);
    return button;
}

} // namespace vellumark
