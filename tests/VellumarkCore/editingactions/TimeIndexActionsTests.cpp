/*
 * Runs TimeIndexActions against a small document and a scripted host. A typical test builds a
 * TimeIndexSample, calls actions through it, and reads the outcome in three places: the designs
 * stored in the theme, the design and scale of the layout, and the scrolls, alerts and prompts the
 * host recorded. Showing a design changes the layout and the host's saved state but logs no
 * document intent, while editing, creating, deleting or renaming one does. Logs are therefore
 * started, or emptied, after the setup, so that they hold the intents of the action under test
 * alone.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/TimeIndexActions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Built on the week style, so a custom design has the week design's rows and differs from it by
// identifier and title alone. Tests that edit rows 0 and 1 of a custom design rely on those rows
// being there.
TimeIndexStyle customDesign(const char* id, const QString& title)
{
    TimeIndexStyle design = TimeIndexStyle::weekStyle();
    design.id = TimeIndexStyle::ID(QString::fromUtf8(id));
    design.title = title;
    return design;
}

// A document with the built-in designs and the given custom ones.
struct TimeIndexSample {
    // The list is captured by value, so the patch doesn't depend on how long the caller's argument
    // lives. Each design goes in with insertOrReplace, so two customs with the same identifier
    // would leave just one.
    explicit TimeIndexSample(const QList<TimeIndexStyle>& customs = {})
        : ec(contextWith({ Element { pointEvent("E1", 3, 1) },
            Element { Element::ThemePatch([customs](DocumentTheme& theme) {
                for (const TimeIndexStyle& design : customs)
                    theme.timeIndexStyles.insertOrReplace(design);
            }) } }))
    {
        // Has to be the date that `recentred` names, because the scroll checks compare whole
        // requests.
        host->centerDateValue = DateValue(2021, 3, 1);
    }
    // Builds a new TimeIndexActions for each call. Whatever carries over from one action to the
    // next therefore lives in the shared context and host, not in the actions object.
    TimeIndexActions actions() const { return TimeIndexActions(ec, host); }
    const TimeLayout& time() const { return layoutOf(*ec).time(); }
    // Returns a copy, so a design read before an edit can be compared with the stored one
    // afterwards. An identifier the theme lacks gives an empty optional, which is how the deletion
    // tests see that a design is gone.
    std::optional<TimeIndexStyle> stored(const char* id) const
    {
        return ec->doc().theme().timeIndexStyle(TimeIndexStyle::ID(QString::fromUtf8(id)));
    }

    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
};

// The request expected when an action keeps the host's centre date in the middle. Tests compare
// against it as a whole, so the two flags and the empty second field count as well as the date.
const ScrollRequest recentred { ScrollRequest::DateToCenter { DateValue(2021, 3, 1) }, std::nullopt, false,
    false };

// --- Showing a design and setting the scale.

TEST(TimeIndexShowing, ShowsKnownDesignsRecentresAndSavesTheDisplayState)
{
    TimeIndexSample sample;
    IntentLog log(*sample.ec);
    // Takes a unit rather than an identifier: day selects the design that dayID() names.
    sample.actions().setBuiltInTimeIndexConfig(TimeUnit::day);
    EXPECT_EQ(sample.time().config().id, TimeIndexStyle::dayID());
    EXPECT_EQ(sample.host->lastScrollRequest, recentred);
    EXPECT_EQ(sample.host->restorableStateInvalidationCount, 1);

    // The shown design again: the same design, recentred and saved again.
    sample.host->lastScrollRequest.reset();
    // Clearing the request first matters here, since the earlier call left an equal one that would
    // satisfy the check by itself.
    sample.actions().setTimeIndexConfig(TimeIndexStyle::dayID());
    EXPECT_EQ(sample.time().config(), TimeIndexStyle::dayStyle());
    EXPECT_EQ(sample.host->lastScrollRequest, recentred);
    EXPECT_EQ(sample.host->restorableStateInvalidationCount, 2);

    // An identifier without a design must change nothing. The request is cleared so that an empty
    // one proves no scroll was asked for, and the count has to stay at 2 from the two successful
    // calls.
    sample.host->lastScrollRequest.reset();
    sample.actions().setTimeIndexConfig(TimeIndexStyle::ID(u"I99"_s));
    EXPECT_EQ(sample.time().config().id, TimeIndexStyle::dayID());
    EXPECT_EQ(sample.host->lastScrollRequest, std::nullopt);
    EXPECT_EQ(sample.host->restorableStateInvalidationCount, 2);
    // Covers all three calls: showing a design is display state, so it never becomes a document
    // intent.
    EXPECT_TRUE(log.intents.isEmpty());
}

TEST(TimeIndexShowing, TimeScaleIsClampedIntoTheValidRange)
{
    TimeIndexSample sample;
    // Far above any usable scale, so the result has to be the upper bound. The bounds are read
    // back from the layout rather than written as numbers, which keeps the test valid if the range
    // changes.
    sample.actions().setTimeScale(1e9);
    EXPECT_EQ(sample.time().timeScalePoints(), sample.time().validTimeScalePointRange().upperBound);
    EXPECT_EQ(sample.host->lastScrollRequest, recentred);
    // A negative scale isn't refused but raised to the lower bound.
    sample.actions().setTimeScale(-5);
    EXPECT_EQ(sample.time().timeScalePoints(), sample.time().validTimeScalePointRange().lowerBound);
}

// --- Editing the shown design's rows.

QList<TimeIndexStyle::Row> inWeeks(QList<TimeIndexStyle::Row> rows)
{
    // Works on its own copy of the rows, so the caller's list stays as it was. Rows in units other
    // than day pass through unchanged.
    for (TimeIndexStyle::Row& row : rows) {
        if (row.unit == TimeUnit::day)
            row.setUnit(TimeUnit::week);
    }
    return rows;
}

struct RescaleCase {
    const char* name;
    // Points per day before, as a share of the largest scale.
    double dayScaleShare;
};

class TimeIndexRescale : public ::testing::TestWithParam<RescaleCase> { };

TEST_P(TimeIndexRescale, DayToWeekKeepsAWeekAsWideAsSevenDays)
{
    TimeIndexSample sample;
    sample.actions().setBuiltInTimeIndexConfig(TimeUnit::day);
    // The share alone could fall below the smallest valid scale. Raising it to that bound keeps
    // setTimeScale from clamping it, so `before` is the scale really in use.
    const double before = std::max(sample.time().validTimeScalePointRange().lowerBound,
        GetParam().dayScaleShare * TimeLayout::maximumTimeScalePoints);
    sample.actions().setTimeScale(before);
    // An assertion that stops the test, because the expected width further down is worked out from
    // `before` and would mean nothing if the scale had been clamped here.
    ASSERT_EQ(sample.time().timeScalePoints(), before);
    UndoLog undo(sample.ec->doc());

    // A copy of the shown design, with its identifier. That identifier is what sends the edit to
    // the stored #day design instead of making a new one.
    TimeIndexStyle edited = sample.time().config();
    edited.rows = inWeeks(edited.rows);
    sample.actions().applyEditedTimeIndexConfig(edited);

    // Changing the rows and adapting the scale must appear as a single undo step.
    EXPECT_EQ(undo.intents, QStringList { u"Change Units & Headings"_s });
    EXPECT_EQ(sample.stored("#day")->rows, edited.rows) << "built-in designs keep their identifier";
    // The layout has to take over the edited rows as well, not just the theme.
    EXPECT_EQ(sample.time().config().rows, edited.rows);
    // A week covers seven days, so the points per unit grow sevenfold to keep the same stretch of
    // time equally wide, up to the largest scale. The tolerance allows for floating-point
    // rounding.
    EXPECT_NEAR(
        sample.time().timeScalePoints(), std::min(7 * before, TimeLayout::maximumTimeScalePoints), 1e-6);
    EXPECT_EQ(sample.host->lastScrollRequest, recentred);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeIndexRescale,
    ::testing::Values(RescaleCase { "seven_times", 0.05 }, RescaleCase { "clamped", 0.5 }), ByName());

struct RowCountCase {
    const char* name;
    qsizetype rows;
};

class TimeIndexRowCount : public ::testing::TestWithParam<RowCountCase> { };

// The counts 0 and 5 lie directly outside the accepted range at either end. Such an edit is
// dropped as a whole: no intent is logged and the stored design stays equal to the copy taken
// before.
TEST_P(TimeIndexRowCount, EditsWithoutOneToFourRowsAreIgnored)
{
    TimeIndexSample sample;
    sample.actions().setBuiltInTimeIndexConfig(TimeUnit::week);
    const TimeIndexStyle before = *sample.stored("#week");
    IntentLog log(*sample.ec);
    TimeIndexStyle edited = before;
    // Builds a list of that many equal default rows, or an empty list for 0. Identifier and title
    // stay those of the stored design, so the number of rows is what gets the edit refused.
    edited.rows = QList<TimeIndexStyle::Row>(GetParam().rows, TimeIndexStyle::Row::defaultRow());
    sample.actions().applyEditedTimeIndexConfig(edited);
    EXPECT_TRUE(log.intents.isEmpty());
    EXPECT_EQ(*sample.stored("#week"), before);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeIndexRowCount,
    ::testing::Values(RowCountCase { "none", 0 }, RowCountCase { "five", 5 }), ByName());

TEST(TimeIndexEditing, RowValueGoesThroughTheShownDesign)
{
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s) });
    sample.actions().setTimeIndexConfig(TimeIndexStyle::ID(u"I1"_s));
    IntentLog log(*sample.ec);
    using Row = TimeIndexStyle::Row;
    // A key path picks the field and the index picks the row, so one method serves text style,
    // unit and grid style alike.
    sample.actions().setUnitRowValue(0, WritableKeyPath<Row, TimeIndexStyle::RowTextStyle>(&Row::textStyle),
        TimeIndexStyle::RowTextStyle::bold);
    // A week label format does not fit days: the row takes the day's default.
    sample.actions().setUnitRowValue(1, WritableKeyPath<Row, TimeUnit>(&Row::unit), TimeUnit::day);
    // Index 9 is past the last row. The call must be ignored without touching the design, which is
    // why the log below has two entries for three calls.
    sample.actions().setUnitRowValue(
        9, WritableKeyPath<Row, GridlineStyle>(&Row::gridStyle), GridlineStyle::none());
    // The parentheses around the list are needed: without them the macro would split its arguments
    // at the comma inside the braces.
    EXPECT_EQ(log.intents, (QStringList { u"Change Units & Headings"_s, u"Change Units & Headings"_s }));
    const QList<Row> rows = sample.stored("I1")->rows;
    EXPECT_EQ(rows[0].textStyle, TimeIndexStyle::RowTextStyle::bold);
    EXPECT_EQ(rows[1].unit, TimeUnit::day);
    EXPECT_EQ(rows[1].labeling, defaultLabelFormat(TimeUnit::day));
    // The stored design and the shown one must not drift apart after row edits.
    EXPECT_EQ(sample.time().config().rows, rows);
}

// --- Creating and deleting designs.

struct CustomTitleCase {
    const char* name;
    QStringList titles;
    QString expected;
};

class CustomTitle : public ::testing::TestWithParam<CustomTitleCase> { };

// The next number is one above the highest found after "Custom ", or 1 if no title counts. The
// method takes plain titles, so no document is needed.
TEST_P(CustomTitle, NumbersOnFromTheHighest)
{
    EXPECT_EQ(TimeIndexActions::nextCustomTitle(GetParam().titles), GetParam().expected);
}

// In "mixed", 1 and 7 count while "x" and the bare word don't, giving 8. A single plus sign is
// read as part of the number, so +9 leads to 10, whereas -3 still gives 1. Trailing spaces or
// letters, a doubled sign and a lower-case "custom" each keep a title from counting.
INSTANTIATE_TEST_SUITE_P(Table, CustomTitle,
    ::testing::Values(CustomTitleCase { "mixed", { u"Custom 1"_s, u"Custom 7"_s, u"Custom x"_s, u"Custom"_s },
                          u"Custom 8"_s },
        CustomTitleCase { "none_numbered", { u"Months"_s, u"Custom"_s, u"Custom "_s }, u"Custom 1"_s },
        CustomTitleCase { "plus_sign", { u"Custom +9"_s }, u"Custom 10"_s },
        CustomTitleCase { "negative", { u"Custom -3"_s }, u"Custom 1"_s },
        CustomTitleCase {
            "not_whole", { u"Custom 5 "_s, u"Custom 6x"_s, u"Custom ++7"_s, u"custom 8"_s }, u"Custom 1"_s }),
    ByName());

TEST(TimeIndexDesigns, NewCustomDesignIsShownAndRemembered)
{
    // The same titles as the "mixed" case above, now stored in a document, so the new design must
    // be called "Custom 8".
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s), customDesign("I2", u"Custom 7"_s),
        customDesign("I3", u"Custom x"_s), customDesign("I4", u"Custom"_s) });
    // Shows a design whose rows differ from the week rows of the customs, so the check on the new
    // design's rows can tell where they came from.
    sample.actions().setBuiltInTimeIndexConfig(TimeUnit::quarter);
    // Showing the quarter design asked for a recentring of its own. It is cleared so that the last
    // check speaks for the creation alone.
    sample.host->lastScrollRequest.reset();
    const int invalidations = sample.host->restorableStateInvalidationCount;
    UndoLog undo(sample.ec->doc());
    sample.actions().createCustomCalendarDesign();
    EXPECT_EQ(undo.intents, QStringList { u"Create Custom Calendar Design"_s });
    const TimeIndexStyle shown = sample.time().config();
    EXPECT_EQ(shown.title, u"Custom 8"_s);
    // New identifiers start with I, unlike built-in ones such as #day, #week and #month.
    EXPECT_TRUE(shown.id.rawValue().startsWith(u'I'));
    EXPECT_EQ(shown.rows, TimeIndexStyle::quarterStyle().rows);
    // Shown and stored must be the same design, since the layout would otherwise refer to
    // something the theme doesn't have.
    EXPECT_EQ(sample.ec->doc().theme().timeIndexStyle(shown.id), shown);
    EXPECT_EQ(sample.host->restorableStateInvalidationCount, invalidations + 1);
    // Creating a design saves the display state once but doesn't recentre, unlike choosing an
    // existing design.
    EXPECT_EQ(sample.host->lastScrollRequest, std::nullopt);
}

struct NeighbourCase {
    const char* name;
    const char* deleted;
    // Empty when no neighbour is expected.
    std::optional<const char*> shownInstead;
};

class TimeIndexNeighbour : public ::testing::TestWithParam<NeighbourCase> { };

TEST_P(TimeIndexNeighbour, IsThePreviousDesignOrTheNextForTheFirst)
{
    // A bare collection is enough, as the method needs just the identifier and the designs in
    // their order.
    const DocumentElementCollection<TimeIndexStyle> designs(
        { customDesign("I1", u"A"_s), customDesign("I2", u"B"_s), customDesign("I3", u"C"_s) });
    const std::optional<TimeIndexStyle> neighbour = TimeIndexActions::adjacentTimeIndexStyle(
        TimeIndexStyle::ID(QString::fromUtf8(GetParam().deleted)), designs);
    // Stops on a mismatch, so that past this point both optionals are filled or both are empty and
    // the dereferences below are valid.
    ASSERT_EQ(neighbour.has_value(), GetParam().shownInstead.has_value());
    if (neighbour) {
        EXPECT_EQ(neighbour->id.rawValue(), QString::fromUtf8(*GetParam().shownInstead));
    }
}

// In the order I1, I2, I3, the first has nothing before it and falls back to the next, I2. I3
// takes the one before it, also I2. An identifier outside the collection has no neighbour.
INSTANTIATE_TEST_SUITE_P(Table, TimeIndexNeighbour,
    ::testing::Values(NeighbourCase { "first", "I1", "I2" }, NeighbourCase { "later", "I3", "I2" },
        NeighbourCase { "unknown", "I9", std::nullopt }),
    ByName());

TEST(TimeIndexDesigns, DeletingShowsTheNeighbourFirst)
{
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s), customDesign("I2", u"Custom 2"_s) });
    sample.actions().setTimeIndexConfig(TimeIndexStyle::ID(u"I2"_s));
    UndoLog undo(sample.ec->doc());
    // Asked first: cancelled, nothing changes.
    sample.actions().deleteCurrentCalendarDesign();
    EXPECT_EQ(sample.host->lastAlertMessage, u"Delete the custom configuration “Custom 2”?"_s);
    // Cancelling isn't among the recorded choices. With no answer set on the host, the alert
    // counts as cancelled.
    EXPECT_EQ(sample.host->lastAlertChoices, QStringList { u"Delete"_s });
    EXPECT_TRUE(sample.stored("I2"));
    EXPECT_EQ(sample.time().config().id.rawValue(), u"I2"_s);
    EXPECT_TRUE(undo.intents.isEmpty());

    // Must be set before the call, because the host answers the alert while the action runs.
    sample.host->applyChoiceInNextAlert = u"Delete"_s;
    sample.actions().deleteCurrentCalendarDesign();
    // The first, cancelled attempt left nothing behind, so this is the one undo step.
    EXPECT_EQ(undo.intents, QStringList { u"Delete Custom Calendar Design"_s });
    EXPECT_EQ(sample.time().config().id.rawValue(), u"I1"_s);
    EXPECT_FALSE(sample.stored("I2"));
    // Undoing brings the design back into the theme. Which design is then shown isn't checked
    // here.
    undo.undoLast();
    EXPECT_TRUE(sample.stored("I2"));
}

TEST(TimeIndexDesigns, BuiltInAndLastDesignsStayWithALogLine)
{
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s) });
    sample.actions().setBuiltInTimeIndexConfig(TimeUnit::month);
    IntentLog log(*sample.ec);
    // Counts matching log lines from its creation on, so it is set up directly before the call it
    // watches.
    LogCounter builtIn(u"|ERR] attempted to delete built-in time-index config #month"_s);
    sample.actions().deleteCurrentCalendarDesign();
    EXPECT_EQ(builtIn.added(), 1);
    EXPECT_TRUE(sample.stored("#month"));

    // A document left with one design of its own.
    sample.ec->doc().update(u"only one"_s, [](const TimelineDocument::Mutation& m) {
        // Replaces the whole collection, built-in designs included, so that I1 is the last one
        // left. Removing customs alone could never get there, as built-in designs can't be
        // deleted.
        m.updateTheme([](DocumentTheme& theme) {
            theme.timeIndexStyles
                = DocumentElementCollection<TimeIndexStyle>({ customDesign("I1", u"Custom 1"_s) });
        });
    });
    sample.actions().setTimeIndexConfig(TimeIndexStyle::ID(u"I1"_s));
    // The log has been listening since before the update above, so it is emptied to show that the
    // refused deletion adds nothing.
    log.intents.clear();
    LogCounter last(u"|ERR] tried to delete last remaining time-index config I1"_s);
    sample.actions().deleteCurrentCalendarDesign();
    EXPECT_EQ(last.added(), 1);
    EXPECT_TRUE(sample.stored("I1"));
    EXPECT_TRUE(log.intents.isEmpty());
}

// --- Renaming.

struct RenameCase {
    const char* name;
    QString typed;
    // What the check returns: whether the name is acceptable, and the text to show beside it.
    std::pair<bool, QString> check;
    bool renamed;
    // The alert the rename raises, or empty if it goes through without one.
    std::optional<QString> alert;
    QString titleAfter;
};

class TimeIndexRename : public ::testing::TestWithParam<RenameCase> { };

// Each case goes through both the check made on a typed name and the rename itself, so the two
// can't come to disagree about which names are allowed.
TEST_P(TimeIndexRename, CheckAndRenameAgree)
{
    const RenameCase& c = GetParam();
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s), customDesign("I2", u"Custom 2"_s) });
    const TimeIndexStyle::ID id(u"I1"_s);
    // The design's own title is left out, or keeping or recasing it would count as a duplicate.
    // Titles of built-in designs are in the list too, which is why "MONTHS" is refused.
    QStringList others;
    for (const TimeIndexStyle& design : sample.ec->doc().theme().timeIndexStyles) {
        if (design.id != id)
            others.append(design.title);
    }
    EXPECT_EQ(TimeIndexActions::validateDesignName(c.typed, others), c.check);
    IntentLog log(*sample.ec);
    EXPECT_EQ(sample.actions().renameCalendarDesign(id, c.typed), c.renamed);
    EXPECT_EQ(sample.host->lastAlertMessage, c.alert);
    EXPECT_EQ(sample.stored("I1")->title, c.titleAfter);
    // An intent is logged just when the title really changes. The "own_title" case returns true
    // yet logs nothing, while "own_title_recased" logs one.
    EXPECT_EQ(log.intents.size(), c.titleAfter == u"Custom 1"_s ? 0 : 1);
}

// Names are compared without regard to case, so "custom 2" collides with "Custom 2". The check and
// the alert word a refusal differently: the alert quotes the typed name, and for an empty name the
// check gives no text at all.
INSTANTIATE_TEST_SUITE_P(Table, TimeIndexRename,
    ::testing::Values(RenameCase { "empty", QString(), { false, QString() }, false,
                          u"Timeline view name can't be empty"_s, u"Custom 1"_s },
        RenameCase { "case_only_duplicate", u"custom 2"_s, { false, u"This name is already in use"_s }, false,
            u"The name “custom 2” is already in use"_s, u"Custom 1"_s },
        RenameCase { "built_in_title", u"MONTHS"_s, { false, u"This name is already in use"_s }, false,
            u"The name “MONTHS” is already in use"_s, u"Custom 1"_s },
        RenameCase { "own_title", u"Custom 1"_s, { true, u"Name OK"_s }, true, std::nullopt, u"Custom 1"_s },
        RenameCase {
            "own_title_recased", u"CUSTOM 1"_s, { true, u"Name OK"_s }, true, std::nullopt, u"CUSTOM 1"_s },
        RenameCase { "new_title", u"Decades"_s, { true, u"Name OK"_s }, true, std::nullopt, u"Decades"_s }),
    ByName());

TEST(TimeIndexDesigns, PromptRenamesThroughTheHost)
{
    TimeIndexSample sample({ customDesign("I1", u"Custom 1"_s) });
    // Set beforehand, as the host answers the prompt during the call.
    sample.host->nextRenameAnswer = u"Decades"_s;
    UndoLog undo(sample.ec->doc());
    sample.actions().promptRenameCalendarDesign(TimeIndexStyle::ID(u"I1"_s));
    EXPECT_EQ(sample.host->lastRenamePromptTitle, u"Time Unit Style"_s);
    EXPECT_EQ(sample.host->lastRenameAccepted, true);
    EXPECT_EQ(sample.stored("I1")->title, u"Decades"_s);
    EXPECT_EQ(undo.intents, QStringList { u"Rename Timeline View"_s });

    // Cleared so that an empty title proves that no prompt opens for an unknown design.
    sample.host->lastRenamePromptTitle.reset();
    sample.actions().promptRenameCalendarDesign(TimeIndexStyle::ID(u"I9"_s));
    EXPECT_EQ(sample.host->lastRenamePromptTitle, std::nullopt);
}

// --- Hiding the dates.

TEST(TimeIndexDates, ToggleNamesItsUndoByTheSwitchBefore)
{
    TimeIndexSample sample;
    const QString selector = u"qv_toggleDatesHidden:"_s;
    UndoLog undo(sample.ec->doc());
    // The action is reached by its selector string, the same one for querying the state,
    // performing it and asking whether it modifies the document.
    EXPECT_EQ(sample.actions().toggleStateForAction(selector, 0), ToggleActionState::off);
    sample.actions().performAction(selector, nullptr);
    EXPECT_TRUE(sample.ec->doc().theme().documentStyle.hideAllDates);
    EXPECT_EQ(sample.actions().toggleStateForAction(selector, 0), ToggleActionState::on);
    sample.actions().performAction(selector, nullptr);
    EXPECT_FALSE(sample.ec->doc().theme().documentStyle.hideAllDates);
    // The first call finds the switch off and is named "Hide Dates". The second finds it on and is
    // named "Show Dates".
    EXPECT_EQ(undo.intents, (QStringList { u"Hide Dates"_s, u"Show Dates"_s }));
    EXPECT_TRUE(TimeIndexActions::actionModifiesDocument(selector));
}

} // namespace
} // namespace vellumark
