/*
 * Checks that the date tip's view follows its model: assigning to the model's mode or date updates
 * the labels at once, with no call on the view. An absent mode hides the mode label, while an
 * empty one does not.
 */
#include <VellumarkCoreUI/controls/DateTipView.h>
#include <VellumarkCoreUI/controls/DateTipViewModel.h>

#include <QFontInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(VellumarkCoreUI_DateTip, NewModelShowsOnlyThePaddings)
{
    auto vm = std::make_shared<DateTipViewModel>(QString());
    DateTipView view(vm);
    // A child widget counts as visible only while its parents are shown, so without this the
    // hidden mode label would prove nothing.
    view.show();
    EXPECT_FALSE(vm->datelineModeStr.get());
    EXPECT_FALSE(view.modeLabel()->isVisible());
    EXPECT_EQ(view.dateLabel()->text(), QString());
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins(4, 2, 4, 2));
}

TEST(VellumarkCoreUI_DateTip, FollowsTheModelsModeAndDate)
{
    auto vm = std::make_shared<DateTipViewModel>(QStringLiteral("2024-03-01"));
    DateTipView view(vm);
    view.show();
    int willChange = 0;
    const Subscription counting = vm->objectWillChange().subscribe([&](Unit) { ++willChange; });

    vm->datelineModeStr = QStringLiteral("Mark Date Range");
    EXPECT_TRUE(view.modeLabel()->isVisible());
    EXPECT_EQ(view.modeLabel()->text(), QStringLiteral("Mark Date Range:"));
    EXPECT_TRUE(view.modeLabel()->font().bold());
    EXPECT_EQ(QFontInfo(view.dateLabel()->font()).family(), QFontInfo(view.modeLabel()->font()).family())
        << "the date in the window's own face";
    EXPECT_EQ(view.dateLabel()->font().pointSizeF(), view.modeLabel()->font().pointSizeF());
    // Changing the label's text only schedules a new layout; activating it here brings the
    // positions up to date before they are compared.
    view.layout()->activate();
    EXPECT_GT(view.dateLabel()->x(), view.modeLabel()->geometry().right());

    vm->datelineModeStr = QString();
    EXPECT_EQ(view.modeLabel()->text(), QStringLiteral(":")) << "an empty mode still shows its colon";

    // The date is shown as it is, even when it reads like a table key.
    vm->dateStr = QStringLiteral("%@:");
    EXPECT_EQ(view.dateLabel()->text(), QStringLiteral("%@:"));

    vm->datelineModeStr = std::nullopt;
    EXPECT_FALSE(view.modeLabel()->isVisible());
    // One announcement for each assignment since the subscription: three to the mode and one to
    // the date.
    EXPECT_EQ(willChange, 4);
}

} // namespace
} // namespace vellumark
