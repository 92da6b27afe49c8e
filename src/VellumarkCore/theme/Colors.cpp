/*
 * Resolves the automatic colours of a theme into concrete ones for drawing and keeps the
 * process-wide background that stands in for them. The application's palette feeds that shared
 * colour through an event filter, and a real change is announced by a notification. A Colors value
 * takes its background mode when it is made, so a mode from automatic() holds the colour of that
 * moment and has to be made anew after a change.
 */
#include "VellumarkCore/theme/Colors.h"

#include <VellumarkCore/theme/DocumentTheme.h>

#include <Platform/executors/MainThread.h>
#include <Platform/notifications/NotificationCenter.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <mutex>

namespace vellumark {

namespace {

// The lock guards every read and write of the colour. An empty colour means none was stored yet,
// which callers can tell apart from a stored white.
struct LastAutoBackgroundColor {
    std::mutex lock;
    std::optional<Color> color;
};

LastAutoBackgroundColor& lastAutoBackground()
{
    // Never destroyed: readers on other threads may outlive static destruction.
    static LastAutoBackgroundColor* const box = new LastAutoBackgroundColor();
    return *box;
}

Color fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Color::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

// Follows the application palette's base colour, the system's text background.
class ApplicationPaletteFollower final : public QObject {
public:
    static void sync()
    {
        Colors::setLastAutoBackgroundColor(fromQColor(QGuiApplication::palette().color(QPalette::Base)));
    }

protected:
    // Installed on the application, the filter sees the events of other objects too. A plain
    // palette change therefore counts only when the application itself receives it, as a single
    // window may have its own palette. One theme change can call sync repeatedly;
    // setLastAutoBackgroundColor ignores the repeats.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A theme change reaches every window; the palette is already updated then.
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange
            || (event->type() == QEvent::PaletteChange && watched == QCoreApplication::instance()))
            sync();
        // The base class returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Colors::BackgroundColorMode Colors::BackgroundColorMode::automatic()
{
    return autoUsesReplacementColor(lastAutoBackgroundColor());
}

Color Colors::backgroundColor() const
{
    if (backgroundColorMode.kind == BackgroundColorMode::Kind::fixedBackground)
        return backgroundColorMode.color;
    return theme->documentStyle.backgroundColor.specificColor().value_or(backgroundColorMode.color);
}

Color Colors::timelineHeaderBackgroundColor() const
{
    if (backgroundColorMode.kind == BackgroundColorMode::Kind::fixedBackground)
        return backgroundColorMode.color;
    const std::optional<ColorChoice>& header = theme->documentStyle.timelineHeader.backgroundColor;
    if (!header)
        return backgroundColor();
    // An automatic header takes the replacement directly, even when the document background is a
    // specific colour; only a missing header falls back to the document background.
    return header->specificColor().value_or(backgroundColorMode.color);
}

std::optional<ColorChoice> Colors::highlightColor(const PositionedTimeHighlight::Source& source) const
{
    using Kind = PositionedTimeHighlight::Source::Kind;
    const DocumentStyle& style = theme->documentStyle;
    switch (source.kind) {
    case Kind::today:
        return style.todayHighlightColor;
    case Kind::adhoc:
        return style.adhocHighlightColor;
    case Kind::past:
        return style.pastHighlightColor;
    case Kind::weekend:
        return style.weekendHighlightColor;
    case Kind::event:
        break;
    }
    // An event without its own style gets the default style of its duration type here, so the
    // lookup yields a style even for an unknown identifier.
    const std::optional<ColorChoice> color
        = theme->eventStyle(source.eventID, source.durationType).timeRangeHighlightColor;
    if (!color)
        logSNO(QStringLiteral("highlight without highlight color"));
    return color;
}

Color Colors::effectiveForeground(
    const std::optional<Color>& foreground, const std::optional<Color>& background)
{
    if (foreground)
        return *foreground;
    if (background)
        return contrastingBlackOrWhite(*background, contrastBias);
    logMessage(QStringLiteral("auto foreground over auto background"));
    return SharedColors::black;
}

Color Colors::contrastingGray(const Color& background)
{
    return contrastingMidGray(background, contrastBias);
}

Color Colors::lastAutoBackgroundColor()
{
    return lastAutoBackgroundColorIfSet().value_or(SharedColors::white);
}

std::optional<Color> Colors::lastAutoBackgroundColorIfSet()
{
    LastAutoBackgroundColor& box = lastAutoBackground();
    std::lock_guard guard(box.lock);
    return box.color;
}

void Colors::setLastAutoBackgroundColor(const Color& color)
{
    LastAutoBackgroundColor& box = lastAutoBackground();
    {
        // Comparing and storing under one lock means that two threads setting the same new colour
        // cause one notification. The first call stores and posts even for white, because an empty
        // optional equals no colour. The lock ends with this block, before anything is posted.
        std::lock_guard guard(box.lock);
        if (box.color == color)
            return;
        box.color = color;
    }
    // The colour is captured by value because the caller's reference may be gone when the task
    // runs. Two quick changes post twice, each with its own colour, so the object of the first can
    // already differ from the stored one.
    postToMainThread([color] {
        NotificationCenter::defaultCenter().post(autoBackgroundColorChangedNotification(), color);
    });
}

const QString& Colors::autoBackgroundColorChangedNotification()
{
    static const QString name = QStringLiteral("com.marrowby.autoBackgroundColorChanged");
    return name;
}

void Colors::followApplicationPalette()
{
    // Owned by the application: it goes with it, and a later application
    // gets a new one.
    static QPointer<ApplicationPaletteFollower> follower;
    QCoreApplication* const application = QCoreApplication::instance();
    // A call made before the application exists installs nothing and leaves the follower empty, so
    // a later call can still succeed.
    if (follower || !application)
        return;
    follower = new ApplicationPaletteFollower();
    follower->setParent(application);
    application->installEventFilter(follower);
    // The filter only sees later events, so the present palette has to be read once here.
    ApplicationPaletteFollower::sync();
}

} // namespace vellumark
