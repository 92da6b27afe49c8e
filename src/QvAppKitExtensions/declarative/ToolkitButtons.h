#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPushButton;
class QWidget;

namespace vellumark {

// A button showing a title and a named symbol that runs the action when clicked.
QPushButton* makeButton(
    const QString& title, const QString& symbolName, std::function<void()> action, QWidget* parent = nullptr);

// Sends an action to a target (or, with no target, along the responder chain)
// with the application as the sender. The application installs the sender;
// until then the click does nothing.
using ActionSender = std::function<bool(const QString& selector, QObject* target, QObject* sender)>;
void setApplicationActionSender(ActionSender sender);
QPushButton* makeActionButton(
    const QString& selector, QObject* target, const QString& title, QWidget* parent = nullptr);

// An opaque or translucent sRGB colour from hexadecimal text ("RGB", "RRGGBB"
// or "RRGGBBAA", "#" optional); nothing when the text does not read.
std::optional<QColor> sRGBColor(const QString& hex);

// The symbol icons the toolkit's buttons show: an installed resolver (the
// application's symbol catalogue), else the desktop theme's icon of that name.
using SymbolResolver = std::function<QIcon(const QString& name)>;
void setSymbolResolver(SymbolResolver resolver);
QIcon symbolIcon(const QString& name);

} // namespace vellumark
