/*
 * Checks the inspector modules for the time header: choosing a design, editing the rows of a
 * design, the calendar options and the header style. TimeIndexSample holds the document, a
 * recording environment and an intent log, and can replace the built-in design with a custom one
 * of given rows. Tests build items from a module, act through their setters or actions, and read
 * the design back with shown(). An item list is a snapshot, so tests build a new one after an edit
 * to see which rows have come or gone.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkInspector/PickerItem.h>
#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Row = TimeIndexStyle::Row;
using Format = TimeIndexLabelFormat;

// The modules are constant and shared by the tests of this file. What differs from test to test
// comes in through the environment given to items().
const TimeIndexConfigPickerModule pickerModule { QString() };
const TimeIndexConfigEditorModule editorModule { QStringLiteral("Design"), OrdinalFormatter() };
const TimeContextModule calendarModule { QStringLiteral("Calendar Options") };
const TimeIndexStyleModule headerModule { QStringLiteral("Timeline Header Style") };

// A document showing a design: a built-in one, or a fresh custom copy of
// "#month" with the given rows.
struct TimeIndexSample {
    // The order of these members matters: env and log are both initialised from ec, and members
    // are initialised in the order of their declaration.
    std::shared_ptr<EditingContext> ec = contextWith({ { pointEvent("P1", 3, 1) } });
    RecordingEnvironment env { ec };
    IntentLog log { *ec };

    TimeIndexSample() { env.host->centerDateValue = DateValue(2021, 3, 1); }
    // Delegating to the default constructor first means that the context, environment and centre
    // date are all in place before the actions run.
    explicit TimeIndexSample(const QList<Row>& customRows)
        : TimeIndexSample()
    {
        env.runActionHandler<TimeIndexActions>([&](TimeIndexActions& actions) {
            actions.createCustomCalendarDesign();
            // Read only after the custom design has been created, so that the copy carries the new
            // design's id. Taken earlier, it would be the built-in month design, and applying it
            // would not address the custom one.
            TimeIndexStyle edited = shown();
            edited.rows = customRows;
            actions.applyEditedTimeIndexConfig(edited);
        });
    }
    // Goes through the layout rather than the theme, so it answers which design is in use, not
    // merely which ones exist. It returns a copy that later edits don't change.
    TimeIndexStyle shown() const { return layoutOf(*ec).time().config(); }
    InspectorItemList editorItems() { return editorModule.items(env); }
    // Builds the editor's items anew on each call, so the result reflects the edits made so far.
    // The reference is good only until the next call, on this or any other sample, because they
    // share one static item; finish with a pointer taken from it before asking for another.
    const AnyInspectorItem& editorItem(const QString& id)
    {
        // The list in the loop is a temporary, so the match is copied here to outlive it. The font
        // item is just a filler to construct the static with.
        static AnyInspectorItem found(QString(), FontItem {});
        for (const AnyInspectorItem& item : editorItems()) {
            if (item.id == id)
                return found = item;
        }
        // A missing id marks the test as failed but doesn't stop it. The caller gets whatever was
        // found last, or the filler, so a check that follows may report a second failure with the
        // same cause.
        ADD_FAILURE() << "no item " << id.toStdString();
        return found;
    }
};

const Row dayRow { TimeUnit::day, Format::weekday, TimeIndexStyle::RowTextStyle::regular,
    GridlineStyle::none() };
const Row monthRow { TimeUnit::month, Format::month, TimeIndexStyle::RowTextStyle::bold,
    GridlineStyle::solid(1) };
const Row weekRow { TimeUnit::week, Format::rangeOfWeek, TimeIndexStyle::RowTextStyle::small,
    GridlineStyle::dashed(2) };
// The only sample row without a labeling. An editor row made from it therefore lacks the label
// style item, the one with position 2.
const Row quarterRow { TimeUnit::quarter, std::nullopt, TimeIndexStyle::RowTextStyle::regular,
    GridlineStyle::none() };

QList<bool> barEnabledStates(const ActionBarItem& bar)
{
    QList<bool> states;
    for (const ActionBarItem::Action& action : bar.actions)
        states.append(action.isEnabled);
    return states;
}

QStringList barActionIDs(const ActionBarItem& bar)
{
    QStringList ids;
    for (const ActionBarItem::Action& action : bar.actions)
        ids.append(action.id);
    return ids;
}

// Reads menuChoices(), whose entries carry labels, and keeps their order, so callers can compare
// the full menu or just its size.
template <class V> QStringList designMenuLabels(const PickerItem<V>& picker)
{
    QStringList labels;
    for (const PickerItemChoice<V>& choice : picker.menuChoices())
        labels.append(choice.label);
    return labels;
}

TEST(TimeIndexConfigPickerModule, ABuiltInDesignOffersOnlyCustomizeAndEveryDesignWithItsSublabel)
{
    TimeIndexSample sample;
    const InspectorItemList items = pickerModule.items(sample.env);
    ASSERT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1.?.") }));
    const auto* picker = items[0].itemAs<PickerItem<QString>>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(items[0].displayAttributes.isTitleVisible);
    EXPECT_EQ(
        picker->currentValue(), SelectionAttributeValue<QString>::commonValue(QStringLiteral("#month")));
    const QList<PickerItemChoice<QString>> choices = picker->menuChoices();
    ASSERT_EQ(choices.size(), 5);
    // The value of a choice is the raw id of a design. Looking it up in the theme ties each label
    // to the title of the very design it would select.
    for (const PickerItemChoice<QString>& choice : choices) {
        EXPECT_EQ(
            choice.label, sample.ec->doc().theme().timeIndexStyle(TimeIndexStyle::ID(choice.value))->title);
        EXPECT_EQ(choice.sublabel, QStringLiteral("(built-in)"));
    }

    const auto* bar = items[1].itemAs<ActionBarItem>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(items[1].displayAttributes.isSubItem);
    EXPECT_FALSE(items[1].displayAttributes.isTitleVisible);
    EXPECT_EQ(barActionIDs(*bar),
        (QStringList { QStringLiteral("cust"), QStringLiteral("rena"), QStringLiteral("dele") }));
    // The states are in the order of the ids above: a built-in design can be customized, but not
    // renamed or deleted.
    EXPECT_EQ(barEnabledStates(*bar), (QList<bool> { true, false, false }));
}

TEST(TimeIndexConfigPickerModule, CustomizeMakesACustomDesignThatCanBeRenamedAndDeleted)
{
    TimeIndexSample sample;
    // Item 1 is the action bar and its action 0 is "cust", as the test above establishes.
    pickerModule.items(sample.env)[1].itemAs<ActionBarItem>()->actions[0].action();
    const TimeIndexStyle custom = sample.shown();
    EXPECT_EQ(custom.title, QStringLiteral("Custom 1"));
    // The sample starts out showing "#month", so the custom design begins with the month rows.
    EXPECT_EQ(custom.rows, TimeIndexStyle::monthStyle().rows);

    // The earlier list still describes the built-in design. Only a new one has the custom design
    // as its value and all three actions enabled.
    const InspectorItemList items = pickerModule.items(sample.env);
    const auto* picker = items[0].itemAs<PickerItem<QString>>();
    EXPECT_EQ(picker->currentValue(), SelectionAttributeValue<QString>::commonValue(custom.id.rawValue()));
    // The custom design comes last in the menu and has no sublabel, where the built-in ones say
    // "(built-in)".
    EXPECT_EQ(picker->menuChoices().last().sublabel, std::nullopt);
    const ActionBarItem& bar = *items[1].itemAs<ActionBarItem>();
    EXPECT_EQ(barEnabledStates(bar), (QList<bool> { true, true, true }));

    // The answer has to be in place before the action runs, because the rename prompt is answered
    // from it during the call.
    sample.env.host->nextRenameAnswer = QStringLiteral("Quarterly");
    bar.actions[1].action();
    EXPECT_EQ(sample.ec->doc().theme().timeIndexStyle(custom.id)->title, QStringLiteral("Quarterly"));
    EXPECT_EQ(sample.env.host->lastRenamePromptTitle, QStringLiteral("Time Unit Style"));

    // Deleting asks first.
    bar.actions[2].action();
    // With no answer prepared for the alert, the design must still be there.
    EXPECT_TRUE(sample.ec->doc().theme().timeIndexStyle(custom.id));
    sample.env.host->applyChoiceInNextAlert = QStringLiteral("Delete");
    bar.actions[2].action();
    EXPECT_FALSE(sample.ec->doc().theme().timeIndexStyle(custom.id));
    // Once the design in use is deleted, the layout has to show some other design and not keep the
    // id that is gone.
    EXPECT_NE(sample.shown().id, custom.id);
    EXPECT_EQ(sample.log.intents.last(), QStringLiteral("Delete Custom Calendar Design"));
}

TEST(TimeIndexConfigPickerModule, ChoosingADesignShowsItAndAnUnknownIdentifierLabelsItselfWithALogLine)
{
    TimeIndexSample sample;
    const InspectorItemList items = pickerModule.items(sample.env);
    const auto* picker = items[0].itemAs<PickerItem<QString>>();
    picker->setter.set(QStringLiteral("#day"));
    EXPECT_EQ(sample.shown().id, TimeIndexStyle::dayID());
    // Choosing a design changes what is shown but records no named edit in the environment, unlike
    // the setters of the calendar and header modules.
    EXPECT_TRUE(sample.env.editNames.isEmpty());

    // The expected text contains a source line number, so moving the logging statement within
    // TimeIndexModules.cpp means updating it here.
    const QString line = QStringLiteral("TimeIndexModules.cpp:72|ERR] Fixing up unexpected value!");
    // Counted before and after, since earlier tests in the same process may already have logged
    // this line.
    const int before = timesLogged(line);
    EXPECT_EQ(picker->labeler(QStringLiteral("I99")), QStringLiteral("I99"));
    EXPECT_EQ(timesLogged(line), before + 1);
}

TEST(TimeIndexConfigModules, ReadOnlyDocumentsOfferNoActionBars)
{
    // Custom rows are used on purpose: built-in rows have no action bars even while editing, so
    // they would prove nothing here. The design is also made before editing is switched off.
    TimeIndexSample sample({ dayRow, monthRow });
    sample.ec->setIsEditing(false);
    EXPECT_EQ(idsOf(pickerModule.items(sample.env)), QStringList { QStringLiteral("0.") });
    for (const AnyInspectorItem& item : sample.editorItems())
        EXPECT_FALSE(item.itemAs<ActionBarItem>()) << item.id.toStdString();
}

// The rows of a built-in design show their units in the plural, read only,
// and offer no row actions; a custom design's rows are fully editable.
TEST(TimeIndexConfigEditorModule, BuiltInAndCustomRows)
{
    TimeIndexSample builtIn;
    const InspectorItemList items = builtIn.editorItems();
    // An id starts with the row's index in brackets, followed by the item's position: 0 unit, 1
    // labeling, 2 label style, 3 gridline, 4 actions. The built-in design has two rows of four
    // items and no position 4.
    EXPECT_EQ(idsOf(items),
        (QStringList { QStringLiteral("[0].0.r."), QStringLiteral("[0].1."), QStringLiteral("[0].2.?."),
            QStringLiteral("[0].3."), QStringLiteral("[1].0.r."), QStringLiteral("[1].1."),
            QStringLiteral("[1].2.?."), QStringLiteral("[1].3.") }));
    // With four items to a row, index 4 is the first item of the second row. That is why its title
    // says "Unit 2" and its tooltip "2nd".
    const auto* unit = items[4].itemAs<StringDisplayItem>();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->title, QStringLiteral("Unit 2"));
    EXPECT_EQ(unit->value, SelectionAttributeValue<QString>::commonValue(QStringLiteral("Months")));
    EXPECT_EQ(items[4].displayAttributes.tooltip,
        QStringLiteral("The 2nd unit in the timeline header and/or vertical gridlines"));
    EXPECT_FALSE(items[4].displayAttributes.isSubItem);
    for (int i : { 1, 2, 3 })
        EXPECT_TRUE(items[i].displayAttributes.isSubItem) << i;
    // One more entry than the 18 of the header's border style, whose menu leaves out
    // GridlineStyle::none().
    EXPECT_EQ(designMenuLabels(*items[3].itemAs<PickerItem<GridlineStyle>>()).size(), 19);

    TimeIndexSample custom({ quarterRow, monthRow, dayRow });
    // The quarter row has no labeling and so no "[0].2.?.", yet the items after it keep the
    // positions 3 and 4. That gives 4 + 5 + 5 = 14 ids. The unit item ends in "l." here and in
    // "r." when read only.
    EXPECT_EQ(idsOf(custom.editorItems()),
        (QStringList { QStringLiteral("[0].0.l."), QStringLiteral("[0].1."), QStringLiteral("[0].3."),
            QStringLiteral("[0].4.?."), QStringLiteral("[1].0.l."), QStringLiteral("[1].1."),
            QStringLiteral("[1].2.?."), QStringLiteral("[1].3."), QStringLiteral("[1].4.?."),
            QStringLiteral("[2].0.l."), QStringLiteral("[2].1."), QStringLiteral("[2].2.?."),
            QStringLiteral("[2].3."), QStringLiteral("[2].4.?.") }));
    // Both this reference and picker lead to the static item in editorItem, so everything about
    // the third row is checked before the next lookup replaces it.
    const AnyInspectorItem& third = custom.editorItem(QStringLiteral("[2].0.l."));
    const auto* picker = third.itemAs<PickerItem<TimeUnit>>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title, QStringLiteral("Unit 3"));
    EXPECT_EQ(third.displayAttributes.tooltip,
        QStringLiteral("The 3rd unit to use in the timeline header and/or vertical gridlines"));
    EXPECT_EQ(designMenuLabels(*picker),
        (QStringList { QStringLiteral("Days"), QStringLiteral("Weeks"), QStringLiteral("Months"),
            QStringLiteral("Quarters"), QStringLiteral("Years") }));
    // A quarter row is labelled as a quarter or not at all.
    EXPECT_EQ(designMenuLabels(
                  *custom.editorItem(QStringLiteral("[0].1.")).itemAs<PickerItem<std::optional<Format>>>()),
        (QStringList { QStringLiteral("None"), UserPickable<Format>::title(Format::quarter) }));
    const AnyInspectorItem& actions = custom.editorItem(QStringLiteral("[1].4.?."));
    EXPECT_EQ(actions.title(), QStringLiteral("Level Actions"));
    EXPECT_FALSE(actions.displayAttributes.isTitleVisible);
    EXPECT_TRUE(actions.displayAttributes.isSubItem);
}

struct RowActionCase {
    const char* name;
    QList<Row> rows;
    // Counts from zero and is put into the item id, so 3 looks up "[3].4.?.".
    qsizetype row;
    // In the order of the action bar: up, down, remove, duplicate.
    QList<bool> enabled;
    // Run this action ("" for none) and expect these rows.
    const char* run;
    // All the rows of the design after the action, in order, so that a change to a neighbouring
    // row is noticed too.
    QList<Row> after;
};

class RowActions : public ::testing::TestWithParam<RowActionCase> { };

TEST_P(RowActions, EnablingAndEffect)
{
    const RowActionCase& c = GetParam();
    TimeIndexSample sample(c.rows);
    const AnyInspectorItem& any = sample.editorItem(QStringLiteral("[%1].4.?.").arg(c.row));
    const auto* bar = any.itemAs<ActionBarItem>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(barActionIDs(*bar),
        (QStringList { QStringLiteral("mvup"), QStringLiteral("mvdn"), QStringLiteral("remo"),
            QStringLiteral("dupe") }));
    EXPECT_EQ(barEnabledStates(*bar), c.enabled);
    // A case that names no action ends here, having checked only which actions are enabled.
    if (std::string(c.run).empty())
        return;
    // bar points into the static item of editorItem, not into the document, so it stays valid
    // while an action changes the rows. Nothing in this loop may call editorItem, which would
    // overwrite the actions being walked.
    for (const ActionBarItem::Action& action : bar->actions) {
        if (action.id == QString::fromUtf8(c.run))
            action.action();
    }
    EXPECT_EQ(sample.shown().rows, c.after);
    EXPECT_EQ(sample.log.intents.last(), QStringLiteral("Change Units & Headings"));
}

// The cases cover the limits. A single row can't move or be removed, four rows can't be duplicated
// while three still can, the first row can't go up and the last can't go down. For example, "mvup"
// on row 3 of quarter, month, week, day swaps the last two and gives quarter, month, day, week.
INSTANTIATE_TEST_SUITE_P(TimeIndexConfigEditorModule, RowActions,
    ::testing::Values(RowActionCase { "OneRowOnlyDuplicates", { monthRow }, 0, { false, false, false, true },
                          "dupe", { monthRow, monthRow } },
        RowActionCase { "FourRowsNoDuplicate", { quarterRow, monthRow, weekRow, dayRow }, 3,
            { true, false, true, false }, "mvup", { quarterRow, monthRow, dayRow, weekRow } },
        RowActionCase { "MiddleRowMovesDown", { quarterRow, monthRow, dayRow }, 1, { true, true, true, true },
            "mvdn", { quarterRow, dayRow, monthRow } },
        RowActionCase { "FirstRowRemoved", { quarterRow, monthRow }, 0, { false, true, true, true }, "remo",
            { monthRow } }),
    [](const auto& info) { return std::string(info.param.name); });

// A new unit keeps a labeling of its own unit's kind, or none.
struct UnitChangeCase {
    const char* name;
    std::optional<Format> labeling;
    std::optional<Format> after;
};

class UnitChanges : public ::testing::TestWithParam<UnitChangeCase> { };

TEST_P(UnitChanges, DayToWeek)
{
    const UnitChangeCase& c = GetParam();
    // A copy, so that the shared dayRow stays as it is for the other tests. Only its labeling
    // varies between the cases.
    Row row = dayRow;
    row.labeling = c.labeling;
    TimeIndexSample sample({ monthRow, row });
    // The changed row is the second one, so a setter that ignored its row index would alter the
    // month row and fail the checks below.
    sample.editorItem(QStringLiteral("[1].0.l.")).itemAs<PickerItem<TimeUnit>>()->setter.set(TimeUnit::week);
    const Row changed = sample.shown().rows[1];
    EXPECT_EQ(changed.unit, TimeUnit::week);
    EXPECT_EQ(changed.labeling, c.after);
    EXPECT_EQ(sample.log.intents.last(), QStringLiteral("Change Units & Headings"));
    // A week row offers the week formats.
    EXPECT_EQ(designMenuLabels(
                  *sample.editorItem(QStringLiteral("[1].1.")).itemAs<PickerItem<std::optional<Format>>>())
                  .size(),
        4);
}

// A weekday label doesn't fit a week row and becomes firstDayOfWeek, its counterpart there. A row
// without a label gets none just because its unit changes.
INSTANTIATE_TEST_SUITE_P(TimeIndexConfigEditorModule, UnitChanges,
    ::testing::Values(
        UnitChangeCase { "WeekdayBecomesFirstDayOfWeek", Format::weekday, Format::firstDayOfWeek },
        UnitChangeCase { "NoneStaysNone", std::nullopt, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeIndexConfigEditorModule, LabelsNoneRemovesTheLabelStyleOnTheNextBuild)
{
    TimeIndexSample sample({ monthRow, dayRow });
    sample.editorItem(QStringLiteral("[1].1."))
        .itemAs<PickerItem<std::optional<Format>>>()
        ->setter.set(std::nullopt);
    EXPECT_EQ(sample.shown().rows[1].labeling, std::nullopt);
    // The label style item goes only when the list is built again. Row 0 still has its own, which
    // shows that just the edited row lost its label.
    EXPECT_FALSE(idsOf(sample.editorItems()).contains(QStringLiteral("[1].2.?.")));
    EXPECT_TRUE(idsOf(sample.editorItems()).contains(QStringLiteral("[0].2.?.")));
    sample.editorItem(QStringLiteral("[0].3."))
        .itemAs<PickerItem<GridlineStyle>>()
        ->setter.set(GridlineStyle::dashed(4));
    EXPECT_EQ(sample.shown().rows[0].gridStyle, GridlineStyle::dashed(4));
}

TEST(TimeContextModule, MondayStopsFollowingTheSystemInOneNamedEdit)
{
    TimeIndexSample sample;
    // Sets a known start, Sunday with the automatic setting on, so the result doesn't depend on
    // the system's first weekday. It goes straight to the document and not through env, which
    // leaves editNames empty for the exact comparison below.
    sample.ec->doc().update(QStringLiteral("set"), [](TimelineDocument::Mutation& m) {
        m.updateTimeContext([](TimeContext& context) {
            context.firstWeekday = DayOfWeek::sunday;
            context.autoFirstWeekday = true;
        });
    });
    const InspectorItemList items = calendarModule.items(sample.env);
    ASSERT_EQ(idsOf(items), (QStringList { QStringLiteral("0."), QStringLiteral("1.") }));
    const auto* weekStart = items[0].itemAs<PickerItem<DayOfWeek>>();
    ASSERT_TRUE(weekStart);
    EXPECT_EQ(weekStart->title, QStringLiteral("Weeks Start On"));
    EXPECT_EQ(designMenuLabels(*weekStart).size(), 7);
    EXPECT_EQ(weekStart->choices.first(), DayOfWeek::sunday);
    weekStart->setter.set(DayOfWeek::monday);
    // One choice changes two fields, the weekday and the automatic flag, under a single name. If
    // the flag stayed on, the document would still be following the system.
    EXPECT_EQ(sample.env.editNames, QStringList { QStringLiteral("Change First Weekday") });
    EXPECT_EQ(sample.ec->doc().timeContext().firstWeekday, DayOfWeek::monday);
    EXPECT_FALSE(sample.ec->doc().timeContext().autoFirstWeekday);

    const auto* locale = items[1].itemAs<LocaleChooserItem>();
    ASSERT_TRUE(locale);
    EXPECT_EQ(
        locale->value, SelectionAttributeValue<LocaleChoice>::commonValue(LocaleChoice::useSystemSettings()));
    locale->setter.set(LocaleChoice::use(QStringLiteral("de_DE")));
    EXPECT_EQ(sample.env.editNames.last(), QStringLiteral("Change Date Format"));
    // The locale is stored in the document style of the theme, while the first weekday above is
    // part of the time context.
    EXPECT_EQ(sample.ec->doc().theme().documentStyle.locale, LocaleChoice::use(QStringLiteral("de_DE")));
}

TEST(TimeIndexStyleModule, BorderStyleOnlyWithABorderAndNeverNone)
{
    TimeIndexSample sample;
    using Lines = FlagSet<TimeIndexHorizontalLineStyle>;
    const InspectorItemList items = headerModule.items(sample.env);
    const auto* borders = items[4].itemAs<FlagSetItem<TimeIndexHorizontalLineStyle>>();
    ASSERT_TRUE(borders);
    // Clears the borders first, so that the next build shows the list without its dependent style
    // item.
    borders->setter.set(Lines {});
    EXPECT_EQ(sample.env.editNames, QStringList { QStringLiteral("Change Borders") });
    const InspectorItemList without = headerModule.items(sample.env);
    EXPECT_EQ(idsOf(without),
        (QStringList { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3."),
            QStringLiteral("4.") }));
    EXPECT_EQ(without[0].title(), QStringLiteral("Font"));
    EXPECT_FALSE(without[0].displayAttributes.isTitleVisible);
    EXPECT_FALSE(without[1].displayAttributes.isTitleVisible);

    // Written through the list built after the clearing. One border is enough to bring the style
    // item back, for 5 + 1 = 6 items.
    without[4].itemAs<FlagSetItem<TimeIndexHorizontalLineStyle>>()->setter.set(
        Lines { TimeIndexHorizontalLineStyle::middle });
    const InspectorItemList with = headerModule.items(sample.env);
    ASSERT_EQ(with.size(), 6);
    EXPECT_EQ(with[5].id, QStringLiteral("5.?."));
    const auto* style = with[5].itemAs<PickerItem<GridlineStyle>>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->menuChoices().size(), 18);
    // A style of none would contradict the border that makes this item appear, so the menu must
    // not offer it.
    for (const PickerItemChoice<GridlineStyle>& choice : style->menuChoices())
        EXPECT_NE(choice.value, GridlineStyle::none());

    // No background: the header uses the document's.
    sample.ec->doc().update(QStringLiteral("set"), [](TimelineDocument::Mutation& m) {
        // Gives the header a red background first, since clearing one that was never set would
        // prove nothing.
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.timelineHeader.backgroundColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
        });
    });
    const auto* background = with[3].itemAs<OptionalColorItem>();
    ASSERT_TRUE(background);
    // The list was built before the red was set, so this checks the grey default and not the
    // stored colour. The setter still acts on the document as it is now, as the next lines show.
    EXPECT_EQ(background->initialDefaultColor, ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 1)));
    background->setter.set(std::nullopt);
    EXPECT_EQ(sample.env.editNames.last(), QStringLiteral("Change Background"));
    EXPECT_FALSE(sample.ec->doc().theme().documentStyle.timelineHeader.backgroundColor);
    with[1].itemAs<PickerItem<TimeIndexTextAlignment>>()->setter.set(TimeIndexTextAlignment::trailing);
    EXPECT_EQ(sample.env.editNames.last(), QStringLiteral("Change Alignment"));
    EXPECT_EQ(sample.ec->doc().theme().documentStyle.timelineHeader.textAlignment,
        TimeIndexTextAlignment::trailing);
}

} // namespace
} // namespace vellumark
