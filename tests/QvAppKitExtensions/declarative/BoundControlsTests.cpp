/*
 * Checks controls that show a bound value and write to it: a two-state switch over a value with
 * more states, and form rows that share one "expanded" identity. Tests change the State directly
 * or click the widget, then compare both sides. Accordion builds a form whose rows all bind to the
 * same State, so a click in one row reaches the others only through that value.
 */
#include <QvAppKitExtensions/declarative/ExpandableFormRow.h>
#include <QvAppKitExtensions/declarative/ToggleValue.h>

#include <support/EventLoop.h>

#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// The toggles below use stop as the on value and skip as the off value; ask is neither.
enum class Policy { skip, stop, ask };

TEST(ToggleValue, ComesOnScreenInTheStateOfTheValue)
{
    // A value of ask shows as off. If the toggle wrote its own state when shown, ask would
    // silently turn into skip.
    for (Policy start : { Policy::stop, Policy::ask }) {
        State<Policy> value(start);
        ToggleValue<Policy> toggle("Stop on errors", value.binding(), Policy::stop, Policy::skip);
        toggle.show();
        EXPECT_EQ(toggle.isChecked(), start == Policy::stop);
        EXPECT_EQ(value.get(), start) << "coming on screen writes nothing";
    }
}

TEST(ToggleValue, SwitchingWritesOnlyWhatTheRulesSay)
{
    State<Policy> value(Policy::ask);
    ToggleValue<Policy> toggle("Stop on errors", value.binding(), Policy::stop, Policy::skip);
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, toggle.height() / 2));
    EXPECT_EQ(value.get(), Policy::stop);
    // Switching off writes skip; the ask that the value started with does not come back.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, toggle.height() / 2));
    EXPECT_EQ(value.get(), Policy::skip);
}

TEST(ToggleValue, OutsideChangesMoveTheSwitchWithoutWritingBack)
{
    State<Policy> value(Policy::ask);
    int writes = 0;
    // Only writes made through this binding are counted. The test changes the value directly, so
    // any count would come from the toggle. After ask the switch goes off, and writing that back
    // would replace ask with skip.
    Binding<Policy> counting([&] { return value.get(); },
        [&](Policy p) {
            ++writes;
            value.set(p);
        },
        [&](ChangeReaction<Policy> r) { return value.onChange(std::move(r)); });
    ToggleValue<Policy> toggle("Stop on errors", counting, Policy::stop, Policy::skip);
    toggle.show();
    value.set(Policy::stop);
    EXPECT_TRUE(toggle.isChecked());
    value.set(Policy::ask);
    EXPECT_FALSE(toggle.isChecked());
    value.set(Policy::skip);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(writes, 0);
}

struct Accordion {
    QWidget form;
    QFormLayout* layout = new QFormLayout(&form);
    // Declared before the rows that bind to it, so it is destroyed after them.
    State<std::optional<int>> expanded;
    std::vector<std::unique_ptr<ExpandableFormRow<int>>> rows;

    explicit Accordion(std::vector<int> ids, std::optional<int> initially = std::nullopt)
        : expanded(initially)
    {
        for (int id : ids)
            rows.push_back(std::make_unique<ExpandableFormRow<int>>(layout, id, expanded.binding(),
                new QLabel(QString("Row %1").arg(id)), new QLabel("Label"),
                new QLabel(QString("Detail %1").arg(id))));
        // Shown only after the rows exist, so the initially expanded one is already open when the
        // form appears.
        form.show();
    }
    // One flag per row, in the order the ids were given.
    std::vector<bool> shown() const
    {
        std::vector<bool> result;
        for (const auto& row : rows)
            result.push_back(row->detailShown());
        return result;
    }
};

TEST(ExpandableFormRow, ARowNamedByTheBindingComesOnScreenExpanded)
{
    Accordion accordion({ 1, 2 }, 2);
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { false, true }));
}

TEST(ExpandableFormRow, ExpandingOneRowCollapsesTheOthers)
{
    Accordion accordion({ 1, 2, 3 });
    QTest::mouseClick(accordion.rows[0]->toggle(), Qt::LeftButton);
    EXPECT_EQ(accordion.expanded.get(), 1);
    // The State holds a single identity, so writing 3 replaces 1 and closes that row without a
    // click on it.
    QTest::mouseClick(accordion.rows[2]->toggle(), Qt::LeftButton);
    EXPECT_EQ(accordion.expanded.get(), 3);
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { false, false, true }));
    // Clicking the open row empties the value instead of writing its identity again.
    QTest::mouseClick(accordion.rows[2]->toggle(), Qt::LeftButton);
    EXPECT_EQ(accordion.expanded.get(), std::nullopt);
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { false, false, false }));
}

TEST(ExpandableFormRow, TheOwnerSetsWhichRowIsOpen)
{
    Accordion accordion({ 1, 2 }, 1);
    accordion.expanded.set(std::nullopt);
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { false, false }));
    // No row has the identity 7, so all of them stay closed, and none may reset the value for that
    // reason.
    accordion.expanded.set(7);
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { false, false }));
    EXPECT_EQ(accordion.expanded.get(), 7) << "an identity no row has stays";
}

TEST(ExpandableFormRow, RowsWithEqualIdentitiesOpenTogether)
{
    Accordion accordion({ 4, 4 });
    QTest::mouseClick(accordion.rows[1]->toggle(), Qt::LeftButton);
    // Rows compare identities and not positions, so one click that writes 4 opens both.
    EXPECT_EQ(accordion.shown(), (std::vector<bool> { true, true }));
}

TEST(DisclosureToggle, ClickingTheLabelFlipsItAndTheChevronTurnsDown)
{
    auto* label = new QLabel("Advanced options");
    DisclosureToggle toggle(label);
    toggle.show();
    // The label lies inside the toggle, so its geometry is already in the coordinates that the
    // click needs.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, label->geometry().center());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), toggle.palette().color(QPalette::Highlight));
    // The checked state changes with the click, but the angle is waited for: 90 when open and 0
    // again when closed.
    EXPECT_TRUE(test::processEventsUntil([&] { return toggle.chevronAngle() == 90; }));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, label->geometry().center());
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_TRUE(test::processEventsUntil([&] { return toggle.chevronAngle() == 0; }));
}

} // namespace
