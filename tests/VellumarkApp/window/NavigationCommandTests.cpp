/*
 * Runs navigation commands in a canvas window: details popovers, going to a date, the bookmarks
 * menu, reading aloud and revealing a section. The fixture swaps the view controller's player
 * factory for one that builds player controllers on fake tone, speech and clock parts, so playback
 * can be started and examined without sound. Further fixtures extend it with parameters or a
 * prepared menu. The view controller's state links the parts: the running player is found in its
 * Playing state, and teardown has to bring it back to rest and restore the standard factory.
 */
#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkApp/popovers/DetailsPopoverController.h>
#include <VellumarkApp/sheets/BasicSheetVC.h>
#include <VellumarkApp/sheets/GotoDateSheet.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/player/TimelinePlayer.h>

#include "VellumarkCore/player/PlayerTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

class NavigationCommands : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        clock = std::make_shared<FakeClock>();
        // The factory captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        vc().makePlayer
            = [this](const EditingContext& context, const std::shared_ptr<TimelinePlayerHost>& host,
                  TimelinePlayerOptions options, TimelinePlayerController::StopHandler stopped) {
                  TimelinePlayerController::Dependencies fakes;
                  fakes.makeToneOutput = [] { return std::make_shared<RecordingClient>(); };
                  fakes.makeSpeechOutput
                      = [this](std::shared_ptr<TimelinePlayer>, const TimeContext&, std::optional<QString>) {
                            // Counting here tells a test whether playback was really set up,
                            // whatever state the view controller reports.
                            ++speechOutputs;
                            return std::make_shared<RecordingClient>();
                        };
                  fakes.makeClock = [this] { return clock; };
                  // Noted before the controller is made, so that tests can check what the view
                  // controller asked for.
                  usedOptions = options;
                  return TimelinePlayerController::create(context, host, options, std::move(stopped), fakes);
              };
    }
    void TearDown() override
    {
        // Stopping ends the Playing state this pointer looks into, so the pointer must not be used
        // after the call.
        if (const auto* playing = vc().state().as<TimelineVCState::Playing>())
            playing->with->stop();
        // Also covers a test that left a gesture state behind, such as the one that sets
        // MouseDownOnBackground by hand.
        vc().resetToNormalState();
        vc().makePlayer = &TimelineNSViewController::makeReadAloudPlayer;
        for (const DetailsPopoverController::PresentedPopover& shown :
            vc().detailsPopoverController().popovers())
            vc().detailsPopoverController().closePopover(shown.popover);
        // Gives queued work from stopping and closing a chance to run before the next test.
        QCoreApplication::processEvents();
    }

    // Null unless the view controller is in its Playing state. The shared pointer returned keeps
    // the player alive after that state has ended.
    static std::shared_ptr<TimelinePlayerController> player()
    {
        const auto* playing = vc().state().as<TimelineVCState::Playing>();
        return playing ? playing->with : nullptr;
    }
    // Only a visible sheet counts. One that is closed but not yet deleted is passed over, so a
    // test can wait for null to learn that the sheet has gone.
    static BasicSheetVC* gotoDateSheet()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<BasicSheetVC*>(top);
                sheet && sheet->isVisible() && sheet->sheetAs<GotoDateSheet>())
                return sheet;
        }
        return nullptr;
    }
    // Popovers that are hidden or have no content are left out. A sticky one is marked in its
    // name, as in EventDetailsView/sticky.
    static QStringList shownDetails()
    {
        QStringList names;
        for (const DetailsPopoverController::PresentedPopover& shown :
            vc().detailsPopoverController().popovers()) {
            if (shown.popover && shown.popover->isVisible() && shown.popover->content())
                names.append(shown.popover->content()->objectName() + (shown.sticky ? "/sticky" : ""));
        }
        return names;
    }

    std::shared_ptr<FakeClock> clock;
    int speechOutputs = 0;
    // Empty until the factory has been called.
    std::optional<TimelinePlayerOptions> usedOptions;
};

// Details.

struct DetailsCase {
    friend void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    QList<Item> selection;
    // Empty: nothing shown.
    const char* shown;
};

class DetailsOfSelection : public NavigationCommands, public ::testing::WithParamInterface<DetailsCase> { };

TEST_P(DetailsOfSelection, PresentsTheItemValidationFound)
{
    const DetailsCase& c = GetParam();
    select(c.selection);
    // The result is not checked, since with two events there is nothing to present; what is on
    // show decides.
    window().performCommand(QStringLiteral("qv_presentDetailsOfSelectedItem:"));
    // Tests the first character, so an empty string means an empty list and any other name is
    // expected as a sticky popover.
    const QStringList expected = *c.shown
        ? QStringList { QString::fromLatin1(c.shown) + QStringLiteral("/sticky") }
        : QStringList {};
    EXPECT_EQ(shownDetails(), expected);
}

// What counts is being the only one of its kind: E2 between two sections is presented, and S2
// beside two events is too. Two events alone leave no single item.
INSTANTIATE_TEST_SUITE_P(Window, DetailsOfSelection,
    ::testing::Values(DetailsCase { "oneEvent", { eventItem("E2") }, "EventDetailsView" },
        DetailsCase { "oneEventAmongSections", { sectionItem("S1"), eventItem("E2"), sectionItem("S2") },
            "EventDetailsView" },
        DetailsCase { "oneSectionAmongEvents", { eventItem("P1"), eventItem("E2"), sectionItem("S2") },
            "SectionDetailsView" },
        DetailsCase { "twoEvents", { eventItem("P1"), eventItem("E2") }, "" }),
    [](const ::testing::TestParamInfo<DetailsCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationCommands, DetailsWithoutAnItemRectanglePointAtTheContextMenu)
{
    // The hidden section's event has no rectangle on the canvas.
    const Point at { vc().timelineView()->visibleBodyRect().midX(), visibleMidY() };
    // Set by hand in place of a real context-menu click; it is the fallback position this test is
    // about.
    vc().contextMenuManager().lastMenuInvocationPoint = at;
    vc().presentDetails(eventItem("H1"), true);
    const QList<DetailsPopoverController::PresentedPopover>& shown
        = vc().detailsPopoverController().popovers();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(shown.first().popover);
    const QPoint menuPoint = globalAtBodyPoint(at);
    const QRect frame = shown.first().popover->geometry();
    // Centred on the point as far as the screen allows.
    const QRect screen = shown.first().popover->screen()->availableGeometry();
    // On a screen from 0 to 1919, a popover 300 wide can have its centre from 150 to 1769; a menu
    // point further out is pulled back to that range. The popover must not be wider than the
    // screen, as std::clamp needs its lower bound not to exceed the upper.
    const int centred
        = std::clamp(menuPoint.x(), screen.left() + frame.width() / 2, screen.right() - frame.width() / 2);
    EXPECT_NEAR(frame.center().x(), centred, 2);
    EXPECT_NEAR(frame.top(), menuPoint.y(), 2);
}

// Go to date.

TEST_F(NavigationCommands, GotoDateAtRestCentresTheDateAndKeepsTheVerticalPosition)
{
    TimelineView* view = vc().timelineView();
    // Read before scrolling, as the value to be kept.
    const double y = view->targetPosition().y;
    ASSERT_TRUE(vc().scrollToDate(DateValue(2020, 6, 1)));
    const double x = layout().time().xForDate(DateValue(2020, 6, 1));
    // Half the view's width is turned into canvas units: a view 1000 wide at magnification 2 shows
    // 500 units, so its left edge belongs 250 before the date. The point is then clamped, because
    // a date near an end of the timeline cannot be centred.
    const double expected
        = view->clampedScrollPoint({ x - view->bounds().width() / (2 * view->magnification()), y }).x;
    // The scroll is animated, so its end is awaited before the position is compared.
    ASSERT_TRUE(runUntil([&] { return view->currentAnimatedScroll() == nullptr; }));
    EXPECT_NEAR(view->targetPosition().x, expected, 0.5);
    EXPECT_DOUBLE_EQ(view->targetPosition().y, y);
}

struct GotoCase {
    friend void PrintTo(const GotoCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool go;
};

// Runs once with the sheet cancelled and once with a date entered; the player must be released
// either way.
class GotoDateDuringPlayback : public NavigationCommands, public ::testing::WithParamInterface<GotoCase> { };

TEST_P(GotoDateDuringPlayback, HoldsThePlayerOnlyWhileTheSheetIsUp)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_readVisibleTimeline:")));
    const std::shared_ptr<TimelinePlayerController> playing = player();
    ASSERT_TRUE(playing);

    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_promptToGotoDate:")));
    BasicSheetVC* sheet = nullptr;
    // The sheet may appear after the command returns. The condition stores it as it finds it, for
    // use below.
    ASSERT_TRUE(runUntil([&] { return (sheet = gotoDateSheet()) != nullptr; }));
    EXPECT_EQ(playing->player().suspensionCount(), 1);

    if (GetParam().go) {
        sheet->sheetAs<GotoDateSheet>()->dateField()->setText(QStringLiteral("2020-01-15"));
        sheet->primaryButton()->click();
        // The playhead is already at the new date when the click returns, before the sheet is
        // known to be gone.
        EXPECT_DOUBLE_EQ(playing->player().playheadX(), layout().time().xForDate(DateValue(2020, 1, 15)));
    } else {
        sheet->dismissButton()->click();
    }
    ASSERT_TRUE(runUntil([] { return gotoDateSheet() == nullptr; }));
    // Playback goes on.
    EXPECT_EQ(playing->player().suspensionCount(), 0);
    // The same controller is still in place, so playback was held and let go, not stopped and
    // started afresh.
    EXPECT_EQ(player(), playing);
    EXPECT_TRUE(playing->player().isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Window, GotoDateDuringPlayback,
    ::testing::Values(GotoCase { "cancel", false }, GotoCase { "go", true }),
    [](const ::testing::TestParamInfo<GotoCase>& info) { return std::string(info.param.name); });

// Bookmarks.

class Bookmarks : public NavigationCommands {
protected:
    // Prepares the menu as an earlier filling would leave it: a fixed item, the separator, and an
    // old entry that the update has to replace.
    void SetUp() override
    {
        NavigationCommands::SetUp();
        menu.addAction(QStringLiteral("Toggle Bookmark"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("stale"));
    }
    QStringList titles() const
    {
        QStringList list;
        for (QAction* action : menu.actions())
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }
    QMenu menu;
};

// The five entries are the fixed item, the separator and three bookmarks. A sixth would mean that
// the stale entry had been kept.
TEST_F(Bookmarks, MenuListsEveryBookmarkAfterTheFixedItems)
{
    ASSERT_TRUE(window().dispatcher()->sendAction(QStringLiteral("qv_updateBookmarksMenu:"), &menu));
    const QStringList list = titles();
    ASSERT_EQ(list.size(), 5) << list.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(list.mid(0, 2), (QStringList { QStringLiteral("Toggle Bookmark"), QStringLiteral("-") }));
    // In date order: the point, the hidden event, the span.
    EXPECT_TRUE(list[2].contains(QStringLiteral("Point")));
    EXPECT_TRUE(list[3].contains(QStringLiteral("Unseen")));
    EXPECT_TRUE(list[3].endsWith(QStringLiteral(" (Hidden)")));
    EXPECT_FALSE(list[4].endsWith(QStringLiteral(" (Hidden)")));

    const QList<QAction*> items = menu.actions();
    // The tag is the position among the bookmarks, not in the menu: the items at 2, 3 and 4 carry
    // the tags 0, 1 and 2.
    for (int index = 2; index < 5; ++index)
        EXPECT_EQ(ActionBinding::tag(items[index]), index - 2);
    EXPECT_TRUE(items[2]->isEnabled());
    // A bookmark in a hidden section is listed but cannot be chosen.
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_TRUE(items[4]->isEnabled());
}

struct TagCase {
    friend void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int tag;
    bool enabled;
};

class BookmarkTags : public Bookmarks, public ::testing::WithParamInterface<TagCase> { };

// Validates a lone action that was never in the bookmarks menu, so the answer can come only from
// its tag and the bookmarks as they are now.
TEST_P(BookmarkTags, ValidationFollowsTheCurrentList)
{
    QAction item(QStringLiteral("bookmark"));
    ActionBinding::setSelector(&item, QStringLiteral("qv_gotoBookmarkedEvent:"), GetParam().tag);
    EXPECT_EQ(ActionBinding::validateAsMenuItem(&item, *window().dispatcher()), GetParam().enabled);
}

// Of the three bookmarks, tag 1 is the hidden one. Tags outside 0 to 2, above or below, must come
// out disabled and not be used as an index.
INSTANTIATE_TEST_SUITE_P(Window, BookmarkTags,
    ::testing::Values(TagCase { "first", 0, true }, TagCase { "hidden", 1, false },
        TagCase { "last", 2, true }, TagCase { "pastTheEndOfThree", 5, false },
        TagCase { "negative", -1, false }),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST_F(Bookmarks, ChoosingOneSelectsOnlyThatEvent)
{
    // Other events are selected first, so the last check shows that the selection was replaced and
    // not added to.
    select({ eventItem("E3"), eventItem("P1") });
    ASSERT_TRUE(window().dispatcher()->sendAction(QStringLiteral("qv_updateBookmarksMenu:"), &menu));
    ASSERT_EQ(menu.actions().size(), 5);
    // Position 4 is the third bookmark, the span E2.
    menu.actions()[4]->trigger();
    EXPECT_TRUE(ec().sel().isOnly(eventItem("E2")));
}

// The separator marks where the bookmarks begin; without it the update must neither remove nor add
// anything.
TEST_F(Bookmarks, MenuWithoutTheSeparatorIsLeftAlone)
{
    QMenu other;
    other.addAction(QStringLiteral("One"));
    other.addAction(QStringLiteral("Two"));
    vc().updateBookmarksMenu(&other);
    ASSERT_EQ(other.actions().size(), 2);
    EXPECT_EQ(other.actions()[1]->text(), QStringLiteral("Two"));
}

// Read aloud.

TEST_F(NavigationCommands, ReadAloudSpeaksTheVisibleStretchAndStopsOnTheSameCommand)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_readVisibleTimeline:")));
    // Held here so that the player can still be asked after the second command has taken it out of
    // the view controller's state.
    const std::shared_ptr<TimelinePlayerController> playing = player();
    ASSERT_TRUE(playing);
    EXPECT_EQ(speechOutputs, 1);
    ASSERT_TRUE(usedOptions);
    EXPECT_FALSE(usedOptions->keepPlayheadCentered);
    EXPECT_EQ(usedOptions->eventAudioRendering, TimelinePlayerOptions::EventAudioRendering::speech);
    EXPECT_TRUE(playing->player().isPlaying());
    // Reading starts at the left edge of what is visible, not at the start of the timeline.
    EXPECT_NEAR(playing->player().playheadX(), vc().timelineView()->visibleBodyRect().minX(), 1.0);

    // While a player is running, the same command stops it instead of starting another.
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_readVisibleTimeline:")));
    EXPECT_TRUE(vc().state().is<TimelineVCState::Normal>());
    EXPECT_FALSE(playing->player().isPlaying());
}

TEST_F(NavigationCommands, ReadAloudDoesNothingInTheMiddleOfAGesture)
{
    // Puts the view controller in the middle of a gesture without sending mouse events.
    vc().setState({ TimelineVCState::MouseDownOnBackground {} });
    vc().readVisibleTimeline();
    EXPECT_TRUE(vc().state().is<TimelineVCState::MouseDownOnBackground>());
    EXPECT_EQ(speechOutputs, 0);
}

TEST_F(NavigationCommands, PlaybackEndingReturnsToRest)
{
    vc().readVisibleTimeline();
    const std::shared_ptr<TimelinePlayerController> playing = player();
    ASSERT_TRUE(playing);
    // The player is stopped directly and not through the command, so the view controller must
    // learn of it by the stop handler given to the factory.
    playing->stop();
    EXPECT_TRUE(vc().state().is<TimelineVCState::Normal>());
}

TEST_F(NavigationCommands, SelectAndRevealLeavesOnlyTheSectionAndFocusesTheBody)
{
    // Two events are selected beforehand, so that they have to be dropped and not joined by the
    // section.
    select({ eventItem("P1"), eventItem("E2") });
    vc().selectAndReveal(DocumentElementID<Section>(QStringLiteral("S2")));
    EXPECT_TRUE(ec().sel().isOnly(sectionItem("S2")));
    EXPECT_TRUE(ec().sel().baseline.isEmpty());
    EXPECT_EQ(window().focusWidget(), body());
}

} // namespace
