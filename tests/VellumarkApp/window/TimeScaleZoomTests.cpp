/*
 * Drives a timeline window by menu commands, synthetic input events and direct calls, then checks
 * the time scale, the magnification and the scroll position that result. Most tests share one
 * document window through a fixture that puts scale, magnification and centre back before each
 * test and restores the changed preferences afterwards. A command may only start an animation or
 * mark the layout as stale, so a test has to run the event loop until both are done before it
 * reads geometry. Some checks are made straight after the command on purpose, to see whether an
 * animation began. The tests for fitting, saving and very long timelines build documents and
 * controllers of their own.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h>
#include <VellumarkApp/timeline/MouseHit.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineScrollView.h>
#include <VellumarkApp/window/AnimatedTimeScaleChange.h>
#include <VellumarkApp/window/MagnificationGestureRecognizer.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QvAppKitExtensions/scrolling/ClipView.h>

#include <Platform/responders/MenuItemProperties.h>

#include "support/LogProbe.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// One point event a week through 2020.
std::unique_ptr<TimelineDocument> weekByWeekDocument()
{
    // Start and end are the same day, which makes a point event. W1 falls on 1 January and W52,
    // 357 days later, on 23 December, so mid-June has events on both sides.
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        for (int week = 0; week < 52; ++week) {
            const QDate date = QDate(2020, 1, 1).addDays(7 * week);
            const DateValue day(date.year(), date.month(), date.day());
            Event event = Event::make(
                DocumentElementID<Event>(QStringLiteral("W%1").arg(week + 1)), std::nullopt, day, day);
            event.title = RichText::fromString(QStringLiteral("Week %1").arg(week + 1));
            m.addOrReplace(event);
        }
    });
}

// Makes a key press (or, with no key, a click) the event the application is
// handling, as the dispatcher sees it when a command arrives.
void makeCurrentKey(QWidget* receiver, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // What a shortcut's key sends before the shortcut fires; nothing handles F35.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_F35, modifiers, QString(), autoRepeat);
    // sendEvent delivers before it returns, so the command that follows finds this key as the
    // latest input, with its modifiers and repeat flag.
    QApplication::sendEvent(receiver, &key);
}

// One shared window at 10 points a day, mid-2020 in the middle, unmagnified.
class TimeScaleZoom : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite, and the parameterised fixtures derived from this
    // class are suites too. Each of them therefore gets a new window in the same static members.
    static void SetUpTestSuite()
    {
        // The prompts are in place before the controller exists and go after it, so they cover the
        // opening and the closing of the document.
        prompts = new ScriptedPromptsScope;
        controller = new TimelineDocumentController;
        document = openFixture(*controller, *weekByWeekDocument(), QStringLiteral("time-scale"));
    }
    static void TearDownTestSuite()
    {
        // The reverse of the order of creation: the fixture's share in the document is dropped
        // while its controller still lives.
        document.reset();
        delete controller;
        delete prompts;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the document again.
        ASSERT_TRUE(document);
        // Preferences are shared by the process, so the values found here are kept for TearDown to
        // put back.
        reduceMotion = Preferences::shared().reduceMotion();
        animateZoom = Preferences::shared().animateZoom();
        Preferences::shared().setReduceMotion(false);
        // An animation still running would go on moving the values that the next lines set.
        finishAnimations();
        view().setMagnification(1, false);
        vc().setTimeScale(10);
        // Scrolling comes after the magnification and the scale, because both decide which
        // position puts the date in the middle.
        vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 6, 15) } });
        settle();
        // A click: no key is current, no modifier held.
        makeCurrentKey(body(), Qt::NoModifier, false);
    }
    void TearDown() override
    {
        // Animations end under the preferences the test ran with. A test may therefore finish with
        // a zoom still in progress.
        finishAnimations();
        Preferences::shared().setReduceMotion(reduceMotion);
        Preferences::shared().setAnimateZoom(animateZoom);
    }

    // These accessors start from the document at each call, so they stay valid when another suite
    // has replaced the window.
    static TimelineNSViewController& vc() { return *document->window()->docViewController(); }
    static TimelineView& view() { return *vc().timelineView(); }
    static TimelineBodyNSView* body() { return view().bodyView(); }
    static double scale() { return document->ec().layout().time().timeScalePoints(); }
    // The middle of the view on the time axis, in the style's units (months
    // here): at these scales a day is less than a pixel.
    static double centreInAxisUnits()
    {
        // The target position is the left edge in the body's points, while the bounds are in the
        // view's, hence the division by the magnification. With x at 1000, a width of 1200,
        // magnification 2 and scale 10, the middle is (1000 + 300) / 10 = 130 units. The result
        // does not depend on the scale, so it can be compared before and after a zoom.
        return (view().targetPosition().x + view().bounds().width() / (2 * view().magnification())) / scale();
    }
    static const ClosedRange<double>& validRange()
    {
        return document->ec().layout().time().validTimeScalePointRange();
    }
    static bool command(const QString& selector, int tag = 0)
    {
        // The tag stands in for a menu item's tag. It matters to the commands that read it, such
        // as tl_setZoom:, where it is a percentage, and qv_setTimeIndexConfig:, where it is an
        // index.
        return document->window()->performCommand(selector, tag);
    }
    static void settle()
    {
        // Both the view and its body must be up to date, as conversions between them depend on
        // both. ASSERT_TRUE leaves only this function, so after a timeout the failure is recorded
        // and the calling test goes on.
        ASSERT_TRUE(runUntil([] { return !view().needsLayout() && !body()->needsLayout(); }));
    }
    static void finishAnimations()
    {
        // Scale, magnification, scroll and index animations can each move what the tests measure,
        // so all four must be gone. The last frame may leave layout to do, which is why settle()
        // follows.
        ASSERT_TRUE(runUntil([] {
            return !vc().animatedTimeScaleChange() && !view().currentMagnificationAnimation()
                && !view().currentAnimatedScroll() && !view().currentIndexAnimation();
        }));
        settle();
    }

    static inline ScriptedPromptsScope* prompts = nullptr;
    static inline TimelineDocumentController* controller = nullptr;
    static inline std::shared_ptr<TimelineNSDocument> document;
    // Preference values found by SetUp and restored by TearDown.
    bool reduceMotion = false;
    bool animateZoom = true;
};

// --- time zoom steps

// A start or expected scale of -1 stands for the valid range's lower bound.
struct StepCase {
    // GoogleTest finds this by argument lookup and prints the case's name on a failure instead of
    // its raw bytes.
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* selector;
    double start;
    Qt::KeyboardModifiers modifiers;
    double expected;
};

// WithParamInterface adds the parameter to a fixture that is already a Test; TestWithParam would
// bring in a second Test base.
class TimeZoomStep : public TimeScaleZoom, public ::testing::WithParamInterface<StepCase> { };

TEST_P(TimeZoomStep, ReachesTheScaleAndKeepsTheCentreDay)
{
    const StepCase& c = GetParam();
    const double lower = validRange().lowerBound;
    // The starting scale is set without animation and laid out before the centre is measured. The
    // key is sent last, right before the command that has to see its modifiers.
    vc().setTimeScale(c.start < 0 ? lower : c.start);
    settle();
    const double centre = centreInAxisUnits();
    makeCurrentKey(body(), c.modifiers, false);

    ASSERT_TRUE(command(QString::fromLatin1(c.selector)));
    const double expected = c.expected < 0 ? lower : c.expected;
    // A step at a bound starts nothing; the default scale is always animated to.
    const bool toDefault = QLatin1String(c.selector) == QLatin1String("timeZoomToDefault:");
    // Comparing exactly is fine here, since both sides come from the same literals or the same
    // bound. At 1024 a step in expects 1024 and so no animation, while the default command at 50
    // still expects one.
    EXPECT_EQ(
        vc().animatedTimeScaleChange() != nullptr, toDefault || expected != (c.start < 0 ? lower : c.start));
    finishAnimations();
    EXPECT_DOUBLE_EQ(scale(), expected);
    // Each frame keeps the centre to the pixel grid; over the frames that
    // rounding may add up to a few pixels.
    EXPECT_NEAR(centreInAxisUnits(), centre, 4 / scale());
}

// A plain step multiplies or divides by 1.5, and with Alt by the square root of 1.5, so two Alt
// steps make one plain step: 10, 12.247, 15. From 1000 a step would reach 1500 and is held at
// 1024.
INSTANTIATE_TEST_SUITE_P(Steps, TimeZoomStep,
    ::testing::Values(StepCase { "InFrom10", "timeZoomIn:", 10, Qt::NoModifier, 15 },
        StepCase { "InFrom10WithAlt", "timeZoomIn:", 10, Qt::AltModifier, 12.247448713915890 },
        StepCase { "OutFrom15", "timeZoomOut:", 15, Qt::NoModifier, 10 },
        StepCase { "OutFrom15WithAlt", "timeZoomOut:", 15, Qt::AltModifier, 15 / 1.224744871391589 },
        StepCase { "InAtTheUpperBound", "timeZoomIn:", 1024, Qt::NoModifier, 1024 },
        StepCase { "InNearTheUpperBoundStopsThere", "timeZoomIn:", 1000, Qt::NoModifier, 1024 },
        StepCase { "OutAtTheLowerBound", "timeZoomOut:", -1, Qt::NoModifier, -1 },
        StepCase { "DefaultFrom10", "timeZoomToDefault:", 10, Qt::NoModifier, 50 },
        StepCase { "DefaultAtDefault", "timeZoomToDefault:", 50, Qt::NoModifier, 50 }),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs the repeat flag of the current key with the easing curve its zoom should use.
struct RepeatCase {
    friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool autoRepeat;
    QEasingCurve::Type curve;
};

class TimeZoomKeyRepeat : public TimeScaleZoom, public ::testing::WithParamInterface<RepeatCase> { };

TEST_P(TimeZoomKeyRepeat, HeldKeyMovesLinearlyAndAPressEases)
{
    const RepeatCase& c = GetParam();
    makeCurrentKey(body(), Qt::NoModifier, c.autoRepeat);
    // Checks that the synthetic key was taken as intended before the animation is judged by it.
    EXPECT_EQ(vc().currentEventIsKeyRepeat(), c.autoRepeat);
    ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
    ASSERT_NE(vc().animatedTimeScaleChange(), nullptr);
    // A linear curve keeps an even pace to the ends of a run, so runs that follow one another
    // under a held key do not slow down at each join as InOutQuad would.
    EXPECT_EQ(vc().animatedTimeScaleChange()->easingCurve().type(), c.curve);
    // The duration is the same for both kinds of key; only the curve differs. The animation is
    // still running here and TearDown waits for it.
    EXPECT_EQ(vc().animatedTimeScaleChange()->duration(), 200);
}

INSTANTIATE_TEST_SUITE_P(Keys, TimeZoomKeyRepeat,
    ::testing::Values(RepeatCase { "RepeatingKey", true, QEasingCurve::Linear },
        RepeatCase { "SinglePress", false, QEasingCurve::InOutQuad }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeScaleZoom, AClickAfterAHeldKeyIsNoRepeat)
{
    // The repeating key comes first so that there is a repeat to forget. The mouse release then
    // becomes the current event in its place.
    makeCurrentKey(body(), Qt::NoModifier, true);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(body(), &release);
    EXPECT_FALSE(vc().currentEventIsKeyRepeat());
}

TEST_F(TimeScaleZoom, ScaleMovesGeometricallyAndASecondZoomGoesOnFromWhereTheFirstCame)
{
    // The scale moves evenly in its logarithm, from ln 10 to ln 15, so equal parts of the curve
    // multiply the scale by equal factors.
    ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
    const AnimatedTimeScaleChange* first = vc().animatedTimeScaleChange();
    ASSERT_NE(first, nullptr);
    // Half way in the curve's terms: the geometric mean of 10 and 15.
    EXPECT_DOUBLE_EQ(first->scaleAt(0.5), std::sqrt(10.0 * 15.0));

    // Stops partway through the first run, so that the second command finds a scale that is
    // neither 10 nor 15.
    ASSERT_TRUE(runUntil([] { return scale() > 11; }));
    ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
    // Read after the command, so the first animation can no longer move it.
    const double reached = std::exp(vc().animatedTimeScaleChange()->lg1());
    // The second animation's lg1() is the natural logarithm of the scale it starts from, and exp
    // turns it back. Together these bounds show that it starts between the two ends of the first
    // run.
    EXPECT_GT(reached, 11);
    EXPECT_LT(reached, 15);
    finishAnimations();
    // The step is taken from the scale reached, not from the first run's goal: if the first had
    // come to 12, the end would be 18 and not 22.5.
    EXPECT_DOUBLE_EQ(scale(), reached * 1.5);
}

// Every event of the live layout is where a full pass at the scale puts it.
// A layout made at the reached scale measures positions there; the live one
// scales those it kept, which may differ in the last bit.
void expectAsAFullPassAt(Layout& live, double scale)
{
    // A second layout over the same document serves as the reference. It is changed and laid out
    // on its own, so the live one keeps its scale and its deferred rows.
    Layout full(live.documentPointer());
    full.modifyTime([scale](TimeLayout& time) { time.setTimeScalePoints(scale); });
    full.performLayout();
    // Equal counts, together with finding each reference event by its id below, show that the live
    // layout has no event missing and none left over.
    ASSERT_EQ(live.positionedEventCount(), full.positionedEventCount());
    for (const PositionedEvent& event : full.allPositionedEvents()) {
        const PositionedEvent* seen = live.positionedEvents.find(event.positionableEvent.id);
        ASSERT_NE(seen, nullptr);
        EXPECT_NEAR(seen->timeBounds.minX(), event.timeBounds.minX(), 1e-6);
        EXPECT_NEAR(seen->intersectionBounds().maxX(), event.intersectionBounds().maxX(), 1e-6);
        // Whether a title has a frame and whether it was cut depend on the room at this scale, so
        // a row still laid out for an older scale can show up here even where its positions agree.
        EXPECT_EQ(seen->textFrame.has_value(), event.textFrame.has_value());
        EXPECT_EQ(seen->textWasTruncated, event.textWasTruncated);
    }
    EXPECT_NEAR(live.contentRect().maxX(), full.contentRect().maxX(), 1e-6);
}

// Frames lay out the rows in view; once the run is over, every event is
// where a full pass at the reached scale puts it.
TEST_F(TimeScaleZoom, AnAnimationEndsWithEveryRowLaidOut)
{
    Layout& live = *document->ec().wholeLayout();
    ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
    ASSERT_TRUE(runUntil([] { return scale() > 11; }));
    // Makes sure that rows really were put off during the run; without that, the comparison at the
    // end would say nothing about catching up.
    EXPECT_TRUE(live.hasDeferredRows());
    finishAnimations();
    // The end of the animation does not mean the end of the layout: the remaining rows are done in
    // later turns of the event loop and need a wait of their own.
    ASSERT_TRUE(runUntil([&] { return !live.hasDeferredRows(); }));
    expectAsAFullPassAt(live, 15);
}

// A scale set at once (the scale control, a zoom under reduced motion,
// scripting) lays out the rows in view at once and the others in the turns
// after, as an animation's last frame does.
TEST_F(TimeScaleZoom, AScaleSetAtOnceLaysOutTheRowsInViewFirst)
{
    Layout& live = *document->ec().wholeLayout();
    for (const bool reducedMotion : { false, true }) {
        SCOPED_TRACE(reducedMotion ? "a zoom under reduced motion" : "the scale control");
        // Taken from the current scale, so the first pass goes from 10 to 15 and the second from
        // 15 to 22.5. These products are exact in binary, which allows the exact comparison below.
        const double target = scale() * 1.5;
        if (reducedMotion) {
            Preferences::shared().setReduceMotion(true);
            ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
        } else {
            vc().setTimeScale(target);
        }
        // No event loop runs between the change and these checks, so the scale and the visible
        // rows must be up to date when the call returns.
        EXPECT_EQ(scale(), target);
        EXPECT_TRUE(live.hasDeferredRows()) << "the rows out of view wait";
        const Rect visible = view().visibleBodyRect();
        EXPECT_TRUE(live.rowsAreCurrent(visible.minY(), visible.maxY()));
        // Besides preparing the comparison, this leaves nothing deferred for the next pass, so the
        // rows found waiting there come from that pass's own change.
        ASSERT_TRUE(runUntil([&] { return !live.hasDeferredRows(); }));
        expectAsAFullPassAt(live, target);
    }
}

TEST_F(TimeScaleZoom, UnderReduceMotionAZoomJumpsAndKeepsTheCentreDay)
{
    Preferences::shared().setReduceMotion(true);
    const double centre = centreInAxisUnits();
    ASSERT_TRUE(command(QStringLiteral("timeZoomIn:")));
    EXPECT_EQ(vc().animatedTimeScaleChange(), nullptr);
    EXPECT_EQ(scale(), 15);
    settle();
    // A jump rounds to the pixel grid once, so the tolerance is one point here, against four for
    // an animated run of many frames.
    EXPECT_NEAR(centreInAxisUnits(), centre, 1 / scale());
}

TEST_F(TimeScaleZoom, ScaleChangesHideThePlayheadAndTurnTheDatelineOff)
{
    // Both are switched on by hand first, so that the command has something to hide.
    view().setPlayheadX(200.0);
    vc().datelineState = DatelineState { DatelineState::On { 200, Point { 10, 10 }, DatelineMode::normal } };
    ASSERT_TRUE(command(QStringLiteral("timeZoomOut:")));
    // Read straight after the command: they must go when the zoom begins, not when its animation
    // ends.
    EXPECT_EQ(view().playheadX(), std::nullopt);
    EXPECT_FALSE(vc().datelineState.isOn());
}

TEST_F(TimeScaleZoom, FitAllIndexRowsGoesToTheStylesSmallestScale)
{
    // Read before the command, so the goal does not depend on the scale the command leaves behind.
    const double smallest = document->ec().layout().time().minimumTimeScalePoints(false);
    ASSERT_TRUE(command(QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:")));
    finishAnimations();
    EXPECT_DOUBLE_EQ(scale(), smallest);
    // Once there, nothing more starts.
    ASSERT_TRUE(command(QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:")));
    EXPECT_EQ(vc().animatedTimeScaleChange(), nullptr);
}

TEST_F(TimeScaleZoom, RequestedScalesAreClampedAndKeepTheCentreDay)
{
    // Measured once, before the loop, so drift over the four requests would add up and show.
    const double centre = centreInAxisUnits();
    for (const double asked : { 5000.0, -3.0, std::nan(""), 37.5 }) {
        vc().applyTimeScaleRequest({ TimeScaleRequest::Scale { asked } });
        settle();
        // 5000 is held at 1024 and 37.5 is taken as it is. Both -3 and NaN end at the lower bound;
        // NaN gets there because its comparisons with 1024 and with 0 are false.
        const double expected = asked > 1024 ? 1024 : asked > 0 ? asked : validRange().lowerBound;
        EXPECT_DOUBLE_EQ(scale(), expected) << "asked " << asked;
        EXPECT_NEAR(centreInAxisUnits(), centre, 2 / scale()) << "asked " << asked;
    }
}

// --- magnification

struct SliderCase {
    // Slider positions from 0 to 100 with the magnification each should give.
    friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int value;
    double magnification;
};

class ZoomSlider : public TimeScaleZoom, public ::testing::WithParamInterface<SliderCase> { };

TEST_P(ZoomSlider, PositionMapsToAPowerOfTwo)
{
    const SliderCase& c = GetParam();
    QSlider slider;
    // The range is set before the value, because a QSlider's default maximum is 99 and would cut
    // 100 down to it.
    slider.setRange(0, 100);
    slider.setValue(c.value);
    // The slider is not part of the window. It is passed as the sender, and the command reads the
    // position from it.
    vc().ownCommands()->performAction(QStringLiteral("tl_setZoom:"), &slider);
    EXPECT_DOUBLE_EQ(view().magnification(), c.magnification);
    // The slider takes effect at once, even though reduced motion is off.
    EXPECT_EQ(view().currentMagnificationAnimation(), nullptr);
}

// The cases follow 2 to the power (position - 50) / 25: 0 gives 2^-2 = 0.25, 50 gives 1, 75 gives
// 2 and 100 gives 4. Equal distances on the slider are equal ratios.
INSTANTIATE_TEST_SUITE_P(Positions, ZoomSlider,
    ::testing::Values(SliderCase { "Start", 0, 0.25 }, SliderCase { "Middle", 50, 1.0 },
        SliderCase { "ThreeQuarters", 75, 2.0 }, SliderCase { "End", 100, 4.0 },
        SliderCase { "Quarter", 25, 0.5 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeScaleZoom, MenuItemTagIsAPercentageAnimatedOnlyWhenThePreferenceSaysSo)
{
    for (const bool animate : { true, false }) {
        // Back to 1 so that the second pass has a change to make; after the first the view is
        // already at 1.5. Reduced motion is off from SetUp, which leaves the preference below to
        // decide about the animation.
        view().setMagnification(1, false);
        Preferences::shared().setAnimateZoom(animate);
        ASSERT_TRUE(command(QStringLiteral("tl_setZoom:"), 150));
        EXPECT_EQ(view().currentMagnificationAnimation() != nullptr, animate) << "animate " << animate;
        finishAnimations();
        EXPECT_DOUBLE_EQ(view().magnification(), 1.5) << "animate " << animate;
    }
}

TEST_F(TimeScaleZoom, UnknownSenderChangesNoMagnification)
{
    // A bare QObject has neither a slider's position nor a menu item's tag to read a magnification
    // from.
    QObject other;
    vc().ownCommands()->performAction(QStringLiteral("tl_setZoom:"), &other);
    EXPECT_EQ(view().magnification(), 1);
}

struct StepZoomCase {
    friend void PrintTo(const StepZoomCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* selector;
    double start;
    double expected;
};

class MagnificationStep : public TimeScaleZoom, public ::testing::WithParamInterface<StepZoomCase> { };

TEST_P(MagnificationStep, StepsAQuarterWithinTheViewsRange)
{
    const StepZoomCase& c = GetParam();
    // With reduced motion the step is complete when the command returns, so the result can be read
    // without waiting.
    Preferences::shared().setReduceMotion(true);
    view().setMagnification(c.start, false);
    ASSERT_TRUE(command(QString::fromLatin1(c.selector)));
    EXPECT_DOUBLE_EQ(view().magnification(), c.expected);
}

// Unlike the time scale, the magnification changes by adding or taking away 0.25. Steps that would
// lead to 4.25 or to 0 are held at 4 and 0.25.
INSTANTIATE_TEST_SUITE_P(Steps, MagnificationStep,
    ::testing::Values(StepZoomCase { "InFromOne", "zoomIn:", 1, 1.25 },
        StepZoomCase { "OutFromOne", "zoomOut:", 1, 0.75 }, StepZoomCase { "InAtFour", "zoomIn:", 4, 4 },
        StepZoomCase { "OutAtAQuarter", "zoomOut:", 0.25, 0.25 }),
    [](const auto& info) { return std::string(info.param.name); });

// --- pinch

TEST_F(TimeScaleZoom, PinchKeepsTheDayUnderTheFingers)
{
    // Nothing but the pinch moves the view while the positions are compared.
    Preferences::shared().setReduceMotion(true);
    // Left of the centre, in the body.
    const QPointF inView(view().width() / 4.0, view().height() / 2.0);
    // The fingers rest at one place in the window while the body moves and grows beneath them, so
    // the window's coordinates are the fixed reference.
    const QPointF inWindow = view().mapTo(view().window(), inView);
    const auto xUnderFingers
        = [&] { return body()->convertFrom(Point::from(inWindow), nullptr).x / scale(); };
    // The target a fraction of a pixel off what the screen shows, as a
    // scroll can leave it: the pinch holds the day that is shown.
    view().scrollTo(view().targetPosition().x + 0.3, view().targetPosition().y, false);
    settle();
    const auto shownLeft = [] { return view().convertTo(view().bounds().origin, body()).x; };
    // Guards the setup: if the shown edge and the target agreed, the test could not tell which of
    // the two the pinch holds on to.
    ASSERT_NE(shownLeft(), view().targetPosition().x);
    // Measured from the shown edge before the scale changes. Added to the target position after
    // the pinch, it gives the place in the body that lies under the fingers.
    const double fingersFromLeft = body()->convertFrom(Point::from(inWindow), nullptr).x - shownLeft();
    const double before = xUnderFingers();
    // The body is laid out again as the scale changes: the fingers' place in
    // it is taken at each step.
    const auto send = [&](Qt::NativeGestureType type, double value) {
        const QPointF local = body()->mapFrom(view().window(), inWindow);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, local, inWindow,
            body()->mapToGlobal(local), value, QPointF());
        QApplication::sendEvent(body(), &event);
    };
    // The start of the gesture records the scale that its later factors refer to.
    send(Qt::BeginNativeGesture, 0);
    EXPECT_DOUBLE_EQ(vc().pinchStartScale, 10);
    // The values of the zoom events are summed, and the factor applies to the scale at the start:
    // 10 * 1.2 = 12. Multiplying event by event would give 10 * 1.1 * 1.1 = 12.1.
    send(Qt::ZoomNativeGesture, 0.3);
    send(Qt::ZoomNativeGesture, 0.3);
    // Cumulative 0.6: 1 + 0.6 / 3.
    EXPECT_DOUBLE_EQ(scale(), 12);
    settle();
    // The target puts that day exactly under the fingers; the pixel grid
    // moves what is shown by at most half a point.
    EXPECT_NEAR(view().targetPosition().x + fingersFromLeft, before * scale(), 1e-6);
    EXPECT_NEAR(xUnderFingers(), before, 0.5 / scale());

    // A factor of 0 or below is ignored until it rises again.
    send(Qt::ZoomNativeGesture, -3.6);
    // The sum is now 0.6 - 3.6 = -3, which makes the factor 1 - 3 / 3 = 0, so the scale stays
    // where it was.
    EXPECT_DOUBLE_EQ(scale(), 12);
    // Cumulative 0.3.
    send(Qt::ZoomNativeGesture, 3.3);
    // 10 * (1 + 0.3 / 3) = 11. The ignored event still counted in the sum; without it the sum
    // would be 3.9 and the scale 23.
    EXPECT_DOUBLE_EQ(scale(), 11);
    send(Qt::EndNativeGesture, 0);
    EXPECT_EQ(vc().magnificationGestureRecognizer()->state(), MagnificationGestureRecognizer::State::ended);
    settle();
    // Compared with the place taken before the gesture began, so the hold must last through both
    // changes of scale, to 12 and back to 11.
    EXPECT_NEAR(xUnderFingers(), before, 0.5 / scale());
}

// --- time-index styles

TEST_F(TimeScaleZoom, StyleTagsOutsideTheListOrOtherSendersAreLoggedAndIgnored)
{
    // Tags count from 0, so the number of styles is the first tag outside the list.
    const qsizetype count = document->ec().doc().theme().timeIndexStyles.count();
    const QString config = document->ec().layout().time().config().id.rawValue();
    const QString outside = QStringLiteral("|SNO] unexpected tag index ") + QString::number(count);
    // Log counts are compared with a count taken just before, so messages logged earlier do not
    // matter.
    const int outsideBefore = timesLogged(outside);
    ASSERT_TRUE(command(QStringLiteral("qv_setTimeIndexConfig:"), int(count)));
    EXPECT_EQ(timesLogged(outside), outsideBefore + 1);

    const QString unexpected = QStringLiteral("|SNO] qv_setTimeIndexConfig from unexpected sender");
    const int unexpectedBefore = timesLogged(unexpected);
    // An empty combo box has no current item; its current index is -1. It is reported in the same
    // words as a sender of the wrong type, hence two more messages.
    QComboBox empty;
    QSlider slider;
    vc().ownCommands()->performAction(QStringLiteral("qv_setTimeIndexConfig:"), &empty);
    vc().ownCommands()->performAction(QStringLiteral("qv_setTimeIndexConfig:"), &slider);
    EXPECT_EQ(timesLogged(unexpected), unexpectedBefore + 2);
    EXPECT_EQ(document->ec().layout().time().config().id.rawValue(), config);
}

TEST_F(TimeScaleZoom, StyleTagSwitchesTheStyleKeepingTheCentreDateAndMagnification)
{
    // A tag is a position in this ordered list, which is what lets the loop compare styles[tag]
    // with the style in use.
    const QList<TimeIndexStyle> styles = document->ec().doc().theme().timeIndexStyles.inOrder().toList();
    ASSERT_GE(styles.size(), 2);
    // At 1.5, half of the view's width is width / (2 * 1.5) = width / 3 in the body's points. That
    // is the offset the centre check in the loop uses.
    view().setMagnification(1.5, false);
    settle();
    for (int tag = 0; tag < styles.size(); ++tag) {
        // Read anew for each style, because the previous switch brought the start of the day to
        // the middle and so moved the centre slightly.
        const DateValue centre = *vc().centerDate();
        ASSERT_TRUE(command(QStringLiteral("qv_setTimeIndexConfig:"), tag));
        settle();
        const TimeLayout& time = document->ec().layout().time();
        EXPECT_EQ(time.config().id, styles[tag].id) << "tag " << tag;
        EXPECT_EQ(view().magnification(), 1.5) << "tag " << tag;
        // The day's start comes to the middle, to the pixel grid.
        EXPECT_NEAR(view().targetPosition().x + view().bounds().width() / 3, time.xForDate(centre), 2 / 1.5)
            << "tag " << tag;
    }
}

// --- fit all events

struct FitCase {
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Start and end of each event; the same day twice makes a point event.
    QList<std::pair<DateValue, DateValue>> events;
    // The range expected to fill the visible body; none: nothing changes.
    std::optional<std::pair<DateValue, DateValue>> fitted;
};

// Each case needs a document of its own, so this does not build on the shared window.
class FitAllEvents : public ::testing::TestWithParam<FitCase> { };

// What is drawn of the events (icons and titles) and the fitted range lie
// inside the visible body, within its margins, and fill most of it.
TEST_P(FitAllEvents, RangeOfAtLeastFiveDaysAndWhatIsDrawnFillTheVisibleBody)
{
    const FitCase& c = GetParam();
    // Declared before the controller and so destroyed after it, which keeps the prompts scripted
    // while the controller goes away.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const auto built = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        int n = 0;
        for (const auto& [start, end] : c.events) {
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("F%1").arg(++n)), std::nullopt, start, end);
            event.title = RichText::fromString(QStringLiteral("Event number %1").arg(n));
            m.addOrReplace(event);
        }
    });
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *built, QStringLiteral("fit-") + QString::fromLatin1(c.name));
    ASSERT_TRUE(document);
    TimelineView& view = *document->window()->timelineView();
    const double scaleBefore = document->ec().layout().time().timeScalePoints();
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("timeZoomToFit:")));
    ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); }));
    const TimeLayout& time = document->ec().layout().time();
    // Without events there is no range to fit, and the command must leave the scale exactly as it
    // was.
    if (!c.fitted) {
        EXPECT_EQ(time.timeScalePoints(), scaleBefore);
        return;
    }
    const Rect visible = view.visibleBodyRect();
    // Starts as a strip over the expected range, one point high at the top of the visible body,
    // and grows by what each event covers. Titles may reach beyond the dates, so the dates alone
    // would not show whether something is cut off.
    Rect covered(time.xForDate(c.fitted->first), visible.minY(),
        time.xForDate(c.fitted->second) - time.xForDate(c.fitted->first), 1);
    for (const PositionedEvent& event : document->ec().wholeLayout()->allPositionedEvents())
        covered = covered.unionWith(event.intersectionBounds());
    EXPECT_GE(covered.minX(), visible.minX()) << "the first event is cut at the left edge";
    EXPECT_LE(covered.maxX(), visible.maxX()) << "the last event is cut at the right edge";
    // The style's rounding of the scale may leave a little of the width free.
    EXPECT_GE(covered.width(), visible.width() * 0.85);
}

// Events on a single day span no time, so the range is widened to five days, 10 to 15 April. In
// TwoMonths the range runs to the latest end, 1 March, and not to the last start, 1 February.
INSTANTIATE_TEST_SUITE_P(Documents, FitAllEvents,
    ::testing::Values(FitCase { "AllOnOneDay",
                          { { DateValue(2021, 4, 10), DateValue(2021, 4, 10) },
                              { DateValue(2021, 4, 10), DateValue(2021, 4, 10) } },
                          std::pair { DateValue(2021, 4, 10), DateValue(2021, 4, 15) } },
        FitCase { "TwoMonths",
            { { DateValue(2021, 1, 1), DateValue(2021, 1, 1) },
                { DateValue(2021, 2, 1), DateValue(2021, 3, 1) } },
            std::pair { DateValue(2021, 1, 1), DateValue(2021, 3, 1) } },
        FitCase { "FourteenThousandYears",
            { { DateValue(-2025, 1, 1), DateValue(-2025, 1, 1) },
                { DateValue(12060, 1, 1), DateValue(12060, 1, 1) },
                { DateValue(12061, 1, 1), DateValue(12061, 1, 1) } },
            std::pair { DateValue(-2025, 1, 1), DateValue(12061, 1, 1) } },
        FitCase { "NoEvents", {}, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// The fit keeps the vertical scroll position; a row that the stacking or
// the scroll leaves partly under the section's pinned header is uncovered.
TEST(FitAllEventsScrolled, LeavesNoRowUnderThePinnedSectionHeader)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const DocumentElementID<Section> launches(QStringLiteral("S1"));
    const auto built = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        Section section;
        section.id = launches;
        section.title = RichText::fromString(QStringLiteral("Launches"));
        m.addOrReplace(section);
        // One day: each event on a row of its own.
        for (int n = 1; n <= 40; ++n) {
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("F%1").arg(n)), launches,
                DateValue(2021, 4, 10), DateValue(2021, 4, 10));
            event.title = RichText::fromString(QStringLiteral("Event number %1").arg(n));
            m.addOrReplace(event);
        }
    });
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *built, QStringLiteral("fit-scrolled"));
    ASSERT_TRUE(document);
    TimelineView& view = *document->window()->timelineView();
    const auto settle = [&] { ASSERT_TRUE(runUntil([&] { return !view.needsLayout(); })); };
    // The same header view is used throughout the test; it is hidden while no section header is
    // pinned.
    SectionHeaderView* pinned = view.aboveSectionHeadersView()->pinnedHeader();
    // The pinned header's lower edge, in the body's coordinates, as the screen shows it.
    const auto headerBottom = [&] {
        // The header and the body are different views that scroll differently, so the edge is
        // converted by way of the window's coordinates.
        const Point inWindow = pinned->convertTo(Point { 0, pinned->bounds().maxY() }, nullptr);
        return view.bodyView()->convertFrom(inWindow, nullptr).y;
    };
    const auto rowUnderHeaderEdge = [&]() -> std::optional<HalfOpenRange<double>> {
        // A row counts when the edge cuts through it. With the edge at 100, a row from 90 to 120
        // is found; one from 99.7 is not, as half a point is left for rounding, and one ending at
        // 100 is wholly hidden rather than cut.
        const double edge = headerBottom();
        for (const HalfOpenRange<double>& row : document->ec().wholeLayout()->trackRows())
            if (row.lowerBound < edge - 0.5 && edge < row.upperBound)
                return row;
        return std::nullopt;
    };

    // Down the section until its header is pinned with the edge across the middle of a row.
    const QList<HalfOpenRange<double>> rows = document->ec().wholeLayout()->trackRows();
    // Protects the use of rows 10 and 15 below.
    ASSERT_GT(rows.size(), 20);
    // The first scroll gets the header pinned, since its lower edge can serve as a measure for the
    // second scroll only then.
    view.scrollTo(view.targetPosition().x, rows[10].lowerBound, false);
    settle();
    ASSERT_FALSE(pinned->isHidden());
    const HalfOpenRange<double> target = rows[15];
    // Scrolls by the distance from the edge to the middle of the row. For a row from 300 to 320
    // and an edge at 250 that is 60 points down, which puts the edge at 310.
    view.scrollTo(view.targetPosition().x,
        view.targetPosition().y + (target.lowerBound + target.upperBound) / 2 - headerBottom(), false);
    settle();
    ASSERT_FALSE(pinned->isHidden());
    // Without a row cut by the edge beforehand, the final check would pass even if the command did
    // nothing.
    ASSERT_TRUE(rowUnderHeaderEdge()) << "the scroll leaves a row under the header";

    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("timeZoomToFit:")));
    settle();
    // Going back to the top would also leave no row under the header, so the test insists that the
    // header is still pinned.
    EXPECT_FALSE(pinned->isHidden()) << "the view stays down the section";
    const std::optional<HalfOpenRange<double>> covered = rowUnderHeaderEdge();
    // The message reads the optional's value, which is there whenever the message is built,
    // because it is built only on failure.
    EXPECT_FALSE(covered) << "row " << covered->lowerBound << "–" << covered->upperBound << " under the edge at "
                          << headerBottom();
}

// --- end to end

TEST(TimeScaleEndToEnd, TwoZoomStepsAreSavedAndComeBackOnReopening)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const bool reduceMotion = Preferences::shared().reduceMotion();
    Preferences::shared().setReduceMotion(false);
    const QString folder = makeScratchFolder(QStringLiteral("zoom-saved"));
    const QString path = QDir(folder).filePath(QStringLiteral("zoomed.vellumark"));
    // The scale goes into the file as saved state, so the window opens at 10 and two steps give 10
    // * 1.5 * 1.5 = 22.5.
    RestorableState state;
    state.setValue(std::optional(10.0), RestorableStateKeys::timeScalePoints);
    DocumentSavingOptions plain = DocumentSavingOptions::standard();
    // A plain file keeps the document's text directly at the path, where the test can search it
    // after saving.
    plain.containerFormat = DocumentContainerFormat::plainFile();
    writeDocumentFile(path, composeDocument(*weekByWeekDocument(), state, plain));

    std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(window->performCommand(QStringLiteral("timeZoomIn:")));
        // Each step has to finish first; a second zoom begun midway would start from the scale
        // reached so far and miss 22.5.
        ASSERT_TRUE(runUntil([&] { return !window->docViewController()->animatedTimeScaleChange(); }));
    }
    EXPECT_DOUBLE_EQ(document->ec().layout().time().timeScalePoints(), 22.5);
    // Zooming does not count as an edit, so the scale gets into the file through the explicit save
    // below.
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // The save command may return before the file is written.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_TRUE(fileBytes(path).contains("time-unit-width=\"22.5\""));

    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    // The controller must have let go of the document before the path is opened again, so that the
    // scale comes from the file and not from a document still open.
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();
    const std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_DOUBLE_EQ(reopened->ec().layout().time().timeScalePoints(), 22.5);
    Preferences::shared().setReduceMotion(reduceMotion);
}

} // namespace

// --- a very long timeline at the finest scale

// One event at each end of a hundred thousand years: at the finest scale the
// axis is far longer than any widget can be.
TEST(LongTimelineZoom, TheFinestScaleReachesBothEndsOfAHundredThousandYears)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const DateValue first(1, 1, 1);
    const DateValue last(100000, 12, 31);
    const auto doc = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        for (const auto& [id, day] : { std::pair("First", first), std::pair("Last", last) }) {
            Event event
                = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), std::nullopt, day, day);
            event.title = RichText::fromString(QString::fromLatin1(id));
            m.addOrReplace(event);
        }
    });
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *doc, QStringLiteral("hundred-thousand-years"));
    ASSERT_TRUE(document);
    const bool reduceMotion = Preferences::shared().reduceMotion();
    // The scale and the scroll positions are then set without animation, and waiting for layout is
    // enough.
    Preferences::shared().setReduceMotion(true);
    TimelineNSViewController& vc = *document->window()->docViewController();
    TimelineView& view = *vc.timelineView();
    TimelineBodyNSView* body = view.bodyView();
    // Returns the outcome instead of asserting it, so that ASSERT_TRUE at the call ends the test
    // itself on a timeout.
    const auto settle = [&] { return runUntil([&] { return !view.needsLayout() && !body->needsLayout(); }); };
    // A reference into the live layout, so the range read further down is the one at the new
    // scale.
    const TimeLayout& time = document->ec().layout().time();
    vc.setTimeScale(time.validTimeScalePointRange().upperBound);
    ASSERT_TRUE(settle());
    // Confirms that the axis is really beyond a widget's reach: QWIDGETSIZE_MAX is 16777215,
    // several hundred times less than this.
    ASSERT_GT(time.absoluteXRange().upperBound - time.absoluteXRange().lowerBound, 1e10);

    for (const auto& [id, day] : { std::pair("First", first), std::pair("Last", last) }) {
        SCOPED_TRACE(id);
        vc.scroll({ ScrollRequest::DateToCenter { day } });
        ASSERT_TRUE(settle());
        // The last day lies at the far end of the axis, where a loss of precision in the positions
        // would bring another day to the middle.
        EXPECT_EQ(vc.centerDate(), day);
        // The body's widget stays within what Qt can place and covers what
        // the scroll view shows.
        auto* clip = view.mainScrollView()->contentView();
        EXPECT_LE(body->width(), QWIDGETSIZE_MAX);
        EXPECT_TRUE(body->geometry().contains(clip->rect())) << body->geometry().x();
        // The event is drawn, and found under the pointer, where the layout puts it.
        const std::optional<PositionedEvent> event = document->ec().wholeLayout()->positionedEvent(
            DocumentElementID<Event>(QString::fromLatin1(id)));
        ASSERT_TRUE(event);
        // The event has to be on screen, since the hit test below asks about a point of the
        // window.
        ASSERT_TRUE(view.visibleBodyRect().intersects(event->timeBounds));
        const Point centre(event->timeBounds.midX(), event->timeBounds.midY());
        // The centre is converted from the body to the window and the hit test has to find its way
        // back, so an error in where the body's widget is placed would miss the event.
        const MouseHit hit = view.mouseHit(body->convertTo(centre, nullptr));
        ASSERT_TRUE(hit.is<MouseHit::Event>()) << hit.debugDescription().toStdString();
        // Comparing the id makes sure that the event found is the one at this end of the timeline.
        EXPECT_EQ(hit.as<MouseHit::Event>()->eventID.rawValue(), QString::fromLatin1(id));
    }
    Preferences::shared().setReduceMotion(reduceMotion);
}
