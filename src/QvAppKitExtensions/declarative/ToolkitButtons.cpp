/*
 * Makes buttons and colours, with icon lookup and action sending routed through two process-wide
 * functions the application can install. The resolver is asked while a button is being made and
 * the sender on each click, so a sender installed later also serves existing buttons, while a new
 * resolver affects only later lookups.
 */
#include <QvAppKitExtensions/declarative/ToolkitButtons.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>
#include <QPushButton>

namespace vellumark {

namespace {
// A local static is built on first use, so installing a sender during static initialisation works
// too.
ActionSender& installedSender()
{
    static ActionSender sender;
    return sender;
}
SymbolResolver& installedResolver()
{
    static SymbolResolver resolver;
    return resolver;
}
} // namespace

void setSymbolResolver(SymbolResolver resolver)
{
    installedResolver() = std::move(resolver);
}

QIcon symbolIcon(const QString& name)
{
    if (installedResolver())
        return installedResolver()(name);
    return QIcon::fromTheme(name);
}

QPushButton* makeButton(
    const QString& title, const QString& symbolName, std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(symbolIcon(symbolName), title, parent);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

void setApplicationActionSender(ActionSender sender)
{
    installedSender() = std::move(sender);
}

QPushButton* makeActionButton(const QString& selector, QObject* target, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    // The button does not keep the target alive; once the target is destroyed, the sender receives
    // null in its place.
    QPointer<QObject> weakTarget = target;
    // Whether anyone handled the action is not reported.
    QObject::connect(button, &QPushButton::clicked, button, [selector, weakTarget] {
        if (installedSender())
            installedSender()(selector, weakTarget.data(), QCoreApplication::instance());
    });
    return button;
}

std::optional<QColor> sRGBColor(const QString& hex)
{
    const std::optional<HexComponents> components = parseHexComponents(hex);
    if (!components)
        return std::nullopt;
    return QColor::fromRgbF(
        float(components->red), float(components->green), float(components->blue), float(components->alpha));
}

} // namespace vellumark
