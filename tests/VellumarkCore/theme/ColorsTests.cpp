/*
 * Checks how a theme and a background mode resolve to concrete colours, and how the process-wide
 * automatic background colour is stored and announced. The first tests build a theme, wrap it with
 * a mode and read the results, or call the static contrast functions. The later ones share one
 * global colour, so their order matters: the check that it starts unset must run before anything
 * sets it. Announcements arrive through the event loop, so those tests pump events before they
 * look at what was received.
 */
#include <VellumarkCore/theme/Colors.h>

#include <VellumarkCore/theme/DocumentTheme.h>

#include <Platform/notifications/NotificationCenter.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include "support/LogProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Mode = Colors::BackgroundColorMode;
using Source = PositionedTimeHighlight::Source;

// Three clearly different colours, so a result shows whether the document, the header or the mode
// supplied it.
const Color red = Color::sRGB(1, 0, 0);
const Color blue = Color::sRGB(0, 0, 1);
const Color m = Color::sRGB(0.2, 0.3, 0.4);

// The header has three states: nullopt means that it has no setting, which differs from an
// automatic choice, and a specific colour is the third.
DocumentTheme themeWithBackground(ColorChoice background, std::optional<ColorChoice> header)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.documentStyle.backgroundColor = background;
    theme.documentStyle.timelineHeader.backgroundColor = header;
    return theme;
}

struct BackgroundCase {
    const char* name;
    ColorChoice document;
    std::optional<ColorChoice> header;
    Mode mode;
    Color background;
    Color headerBackground;
};

void PrintTo(const BackgroundCase& c, std::ostream* out)
{
    *out << c.name;
}

class Backgrounds : public ::testing::TestWithParam<BackgroundCase> { };

TEST_P(Backgrounds, Resolve)
{
    const BackgroundCase& c = GetParam();
    const DocumentTheme theme = themeWithBackground(c.document, c.header);
    const Colors colors(theme, c.mode);
    EXPECT_EQ(colors.backgroundColor(), c.background);
    EXPECT_EQ(colors.timelineHeaderBackgroundColor(), c.headerBackground);
}

// A fixed background overrides everything, even the blue header. With a replacement colour, just
// the automatic choices are replaced. An absent header follows the document and gives red, while
// an automatic header over the same red document gives the replacement colour.
INSTANTIATE_TEST_SUITE_P(Colors, Backgrounds,
    ::testing::Values(BackgroundCase { "auto_document_replaced", ColorChoice::automatic(), std::nullopt,
                          Mode::autoUsesReplacementColor(m), m, m },
        BackgroundCase {
            "auto_document_fixed", ColorChoice::automatic(), std::nullopt, Mode::fixedBackground(m), m, m },
        BackgroundCase { "red_document_replaced_header_absent_follows_document", ColorChoice::color(red),
            std::nullopt, Mode::autoUsesReplacementColor(m), red, red },
        BackgroundCase { "red_document_fixed", ColorChoice::color(red), ColorChoice::color(blue),
            Mode::fixedBackground(m), m, m },
        BackgroundCase { "auto_header_takes_the_replacement", ColorChoice::color(red),
            ColorChoice::automatic(), Mode::autoUsesReplacementColor(m), red, m },
        BackgroundCase { "specific_header", ColorChoice::automatic(), ColorChoice::color(blue),
            Mode::autoUsesReplacementColor(m), m, blue }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Colors, HighlightColorsComeFromTheDocumentStyleAndTheEventsStyle)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.documentStyle.pastHighlightColor = ColorChoice::color(blue);
    EventStyle highlighted = EventStyle::standardSpan();
    highlighted.timeRangeHighlightColor = ColorChoice::color(red);
    // The event's colour is stored under its id, so the lookup below must pass the same id to find
    // red.
    theme.setEventStyle(DocumentTheme::EventID(QStringLiteral("E1")), highlighted);
    const Colors colors(theme, Mode::autoUsesReplacementColor(m));

    EXPECT_EQ(colors.highlightColor(Source::today()), theme.documentStyle.todayHighlightColor);
    EXPECT_EQ(colors.highlightColor(Source::adhoc()), theme.documentStyle.adhocHighlightColor);
    EXPECT_EQ(colors.highlightColor(Source::past()), ColorChoice::color(blue));
    // Nothing here sets a weekend colour, so the answer is nullopt and not a default colour.
    EXPECT_EQ(colors.highlightColor(Source::weekend()), std::nullopt);
    EXPECT_EQ(colors.highlightColor(
                  Source::event(EventDurationType::span, DocumentTheme::EventID(QStringLiteral("E1")))),
        ColorChoice::color(red));
}

TEST(Colors, AnEventHighlightWithoutColourIsNothingAndLogged)
{
    const QString line = QStringLiteral("|SNO] highlight without highlight color");
    // The log builds up over the whole run, so the test compares against the count taken
    // beforehand and expects exactly one more line.
    const int before = test::timesLogged(line);
    const DocumentTheme theme = DocumentTheme::standard();
    const Colors colors(theme, Mode::autoUsesReplacementColor(m));
    EXPECT_EQ(colors.highlightColor(
                  Source::event(EventDurationType::point, DocumentTheme::EventID(QStringLiteral("E9")))),
        std::nullopt);
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

TEST(Colors, EffectiveForegroundPrefersTheExplicitColourThenContrasts)
{
    EXPECT_EQ(Colors::effectiveForeground(red, Color::sRGB(1, 1, 1)), red);
    EXPECT_EQ(Colors::effectiveForeground(std::nullopt, Color::sRGB(1, 1, 1)), SharedColors::black);
    EXPECT_EQ(Colors::effectiveForeground(std::nullopt, Color::sRGB(0, 0, 0)), SharedColors::white);
    // Mid tones tip to white through the bias.
    EXPECT_EQ(Colors::effectiveForeground(std::nullopt, Color::sRGBGray(0.6)), SharedColors::white);

    const QString line = QStringLiteral("|LOG] auto foreground over auto background");
    const int before = test::timesLogged(line);
    // With neither colour known there is nothing to contrast with; the result is still usable,
    // black, and one line is logged.
    EXPECT_EQ(Colors::effectiveForeground(std::nullopt, std::nullopt), SharedColors::black);
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

TEST(Colors, ContrastingGrayPicksTheGreyThatReadsBetter)
{
    EXPECT_EQ(Colors::contrastingGray(Color::sRGB(1, 1, 1)), SharedColors::gray40);
    EXPECT_EQ(Colors::contrastingGray(Color::sRGB(0, 0, 0)), SharedColors::gray60);
}

// The condition is tested before each pass, so if it already holds no events are processed. It
// runs many times and should have no side effects. After about five seconds the loop gives up, and
// the final call decides the result, so success in the last pass still counts.
bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The one process-wide colour: the first test of this program that sets it.
TEST(LastAutoBackgroundColor, StartsEmptyThenAnnouncesEachChangeOnceOnTheMainThread)
{
    // An assertion that stops the test, because the later steps make no sense once another test
    // has set the colour.
    ASSERT_EQ(Colors::lastAutoBackgroundColorIfSet(), std::nullopt);
    // The plain getter falls back to white while nothing is set, and the automatic mode uses that
    // same fallback.
    EXPECT_EQ(Colors::lastAutoBackgroundColor(), SharedColors::white);
    EXPECT_EQ(Mode::automatic(), Mode::autoUsesReplacementColor(SharedColors::white));
    EXPECT_EQ(Colors::autoBackgroundColorChangedNotification(), u"com.marrowby.autoBackgroundColorChanged");

    QList<Color> announced;
    // Declared after the list its handler captures by reference, so it is destroyed before that
    // list.
    const Subscription token
        = NotificationCenter::defaultCenter().addObserver(Colors::autoBackgroundColorChangedNotification(),
            [&](const Notification& n) { announced.append(std::any_cast<Color>(n.object)); });

    Colors::setLastAutoBackgroundColor(red);
    // Setting the same colour again must not queue a second announcement.
    Colors::setLastAutoBackgroundColor(red);
    // Announced later, not from inside the setter.
    EXPECT_TRUE(announced.isEmpty());
    // The new value can be read at once, although its announcement is still waiting for the event
    // loop.
    EXPECT_EQ(Colors::lastAutoBackgroundColorIfSet(), red);
    EXPECT_EQ(Mode::automatic(), Mode::autoUsesReplacementColor(red));
    ASSERT_TRUE(processEventsUntil([&] { return !announced.isEmpty(); }));

    Colors::setLastAutoBackgroundColor(blue);
    ASSERT_TRUE(processEventsUntil([&] { return announced.size() == 2; }));
    // One more pass gives a surplus announcement the chance to arrive before the exact comparison.
    // Three calls to the setter should give two entries.
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, (QList<Color> { red, blue }));
}

// Converts to RGB first, because a QColor may hold another colour model. Expected values pass
// through here so that they carry QColor's rounding: 0.25 is stored as 16384 of 65535 and reads
// back as about 0.250004.
Color fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Color::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

TEST(LastAutoBackgroundColor, FollowsTheApplicationPalettesBaseColour)
{
    const QPalette original = QGuiApplication::palette();
    // Takes the current base colour immediately, as the next check shows, and follows palette
    // changes from then on.
    Colors::followApplicationPalette();
    EXPECT_EQ(Colors::lastAutoBackgroundColor(), fromQColor(original.color(QPalette::Base)));

    QList<Color> announced;
    const Subscription token
        = NotificationCenter::defaultCenter().addObserver(Colors::autoBackgroundColorChangedNotification(),
            [&](const Notification& n) { announced.append(std::any_cast<Color>(n.object)); });
    QPalette dark = original;
    dark.setColor(QPalette::Base, QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    QGuiApplication::setPalette(dark);
    const Color darkBase = fromQColor(dark.color(QPalette::Base));
    // Looks for the dark colour anywhere in the list, since an announcement of the first colour
    // may still be queued and arrive too. It does not stop the test on failure, so the palette
    // below is restored either way.
    EXPECT_TRUE(processEventsUntil([&] { return announced.contains(darkBase); }));
    EXPECT_EQ(Colors::lastAutoBackgroundColor(), darkBase);

    // The palette belongs to the whole application, so it is put back for later tests, and the
    // resulting events are handled before this one ends.
    QGuiApplication::setPalette(original);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace vellumark
