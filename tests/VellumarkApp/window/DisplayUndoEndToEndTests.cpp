/*
 * Checks that changes to the theme and to the window's time display are undone and redone
 * together, and that the date in the middle stays put meanwhile. Two fixtures open a document,
 * show a custom design with the id I2 and then empty the undo stack, so that one undo must bring
 * back everything and leave nothing more to undo. The first serves the tests for deleting a design
 * and applying a template, which comes from a loader the test installs. The second adds a header
 * column, a known scale and a centred date, and runs its test once for each listed change.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/LeftPanelView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/DocumentTemplateActions.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Copies the built-in week style under another id and title. Designs made here have the same rows,
// so the tests tell them apart by id alone.
TimeIndexStyle customDesign(const QString& id, const QString& title)
{
    TimeIndexStyle design = TimeIndexStyle::weekStyle();
    design.id = TimeIndexStyle::ID(id);
    design.title = title;
    return design;
}

// A window on a document with two time indexes of its own, the second shown.
struct DisplayUndoWindow : ::testing::Test {
    void SetUp() override
    {
        std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha") });
        fixture->update(QStringLiteral("designs"), [](const TimelineDocument::Mutation& m) {
            m.updateTheme([](DocumentTheme& theme) {
                theme.timeIndexStyles.insertOrReplace(
                    customDesign(QStringLiteral("I1"), QStringLiteral("Custom 1")));
                theme.timeIndexStyles.insertOrReplace(
                    customDesign(QStringLiteral("I2"), QStringLiteral("Custom 2")));
            });
        });
        document = openFixture(controller, *fixture, QStringLiteral("display-undo"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        // I2 is shown through the same actions the tests use, and the next line confirms it before
        // the history is dropped.
        actions().setTimeIndexConfig(TimeIndexStyle::ID(QStringLiteral("I2")));
        ASSERT_EQ(shown(), QStringLiteral("I2"));
        // Clears what the set-up left behind. The later checks that canUndo is false after one
        // undo count on this empty start.
        document->undoManager().removeAllActions();
    }
    std::shared_ptr<EditingHost> host() const { return document->window()->docViewController()->host(); }
    TimeIndexActions actions() const
    {
        return TimeIndexActions(document->window()->docViewController()->editingContext(), host());
    }
    // Reads the design from the layout, so it tells what the window displays, while stored looks
    // only at the theme. A deletion has to change both.
    QString shown() const { return document->ec().layout().time().config().id.rawValue(); }
    bool stored(const char* id) const
    {
        return document->ec()
            .doc()
            .theme()
            .timeIndexStyle(TimeIndexStyle::ID(QString::fromLatin1(id)))
            .has_value();
    }
    // Clicks the button of the window's open alert.
    void answer(const QString& button) const { ASSERT_TRUE(answerAlert(document->window(), button)); }

    // Declared first and so destroyed last, after the document pointer and the controller.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

// Deleting the shown design is asked first; one undo step brings back the
// design and the window showing it, and redo takes both away again.
TEST_F(DisplayUndoWindow, DeletingATimeIndexIsOneStepWithTheDisplay)
{
    // The first round is cancelled: the design, the display and the empty undo stack must all be
    // untouched.
    actions().deleteCurrentCalendarDesign();
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());

    actions().deleteCurrentCalendarDesign();
    answer(QStringLiteral("Delete"));
    EXPECT_FALSE(stored("I2"));
    // With I2 gone, the window falls back to the other custom design.
    EXPECT_EQ(shown(), QStringLiteral("I1"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Delete Custom Calendar Design"));

    document->undoManager().undo();
    EXPECT_TRUE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    // The stack was empty before the deletion, so nothing left to undo means that design and
    // display came back in a single step.
    EXPECT_FALSE(document->undoManager().canUndo());

    document->undoManager().redo();
    EXPECT_FALSE(stored("I2"));
    EXPECT_EQ(shown(), QStringLiteral("I1"));
    // Undoing once more after the redo shows that the redone step still carries the display with
    // it.
    document->undoManager().undo();
    EXPECT_EQ(shown(), QStringLiteral("I2"));
}

// The next template loaded has span events 7 points taller, the given
// section header placement, and shows months.
void installTemplate(double spanHeight, ToplevelSectionHeaderStyle placement)
{
    // The loader outlives this function, so it captures its values by copy. It ignores which
    // template it is asked for, so the template names used in the tests make no difference.
    // Callers put it back with a null loader once the theme has been applied.
    installDocumentTemplateLoader([spanHeight, placement](const DocumentTemplate&) {
        LoadedDocumentContents contents;
        // Built anew on each call, because the contents own their document through a unique_ptr
        // and are handed over to whoever loads them.
        contents.document = std::make_unique<TimelineDocument>();
        contents.document->update(QStringLiteral("style"), [&](const TimelineDocument::Mutation& m) {
            m.updateTheme([&](DocumentTheme& theme) {
                // The extra 7 makes the template's height differ from the document's whatever that
                // is: a height of 20 would become 27.
                theme.documentStyle.eventSpanHeight = spanHeight + 7;
                theme.documentStyle.toplevelSectionHeaderStyle = placement;
            });
        });
        // The display state names the month style, which differs from the I2 the fixture shows, so
        // a change of time index can be seen.
        contents.displayState.setValue(
            std::optional(TimeIndexStyle::monthStyle().id.rawValue()), RestorableStateKeys::timeIndexConfig);
        contents.displayState.isFromTemplate = true;
        return contents;
    });
}

// The template's theme and its time display come and go as one step: undo
// brings back the document's own time index, which the template lacks.
TEST_F(DisplayUndoWindow, ApplyingATemplateThemeIsOneStepWithTheDisplay)
{
    const DocumentStyle& style = document->ec().doc().theme().documentStyle;
    // Copied out as a number, because style refers into the document's theme, which is about to
    // change.
    const double height = style.eventSpanHeight;
    // Passing the document's own header placement keeps headers out of this change, so no question
    // is expected and the theme applies at once.
    installTemplate(height, style.toplevelSectionHeaderStyle);
    DocumentTemplateActions(document->window()->docViewController()->editingContext(), host())
        .applyTheme(DocumentTemplate::user(QStringLiteral("Plain")));
    // The loader is installed for the whole process, so it is taken away as soon as it has been
    // used, before any check can fail.
    installDocumentTemplateLoader(nullptr);
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());

    document->undoManager().undo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height);
    // I2 has to be back in the theme as well as on display, since the template doesn't have it.
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());

    document->undoManager().redo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());
}

// A template with headers above, applied to a document with a subsection,
// asks in the window; merging and converting is undone in one step with the
// theme and the time display.
TEST_F(DisplayUndoWindow, MergingSubsectionsForATemplateIsOneStep)
{
    TimelineDocument& doc = document->ec().doc();
    // Nests section S2 in S1, moves each event into S2 and puts the headers on the left. The
    // template then asks for headers above, which is what brings up the question.
    doc.update(QStringLiteral("nest"), [](const TimelineDocument::Mutation& m) {
        Section outer;
        outer.id = DocumentElementID<Section>(QStringLiteral("S1"));
        outer.title = RichText::fromString(QStringLiteral("Outer"));
        Section inner;
        inner.id = DocumentElementID<Section>(QStringLiteral("S2"));
        inner.title = RichText::fromString(QStringLiteral("Inner"));
        // This link to the outer section is what makes the document use nested sections.
        inner.parentID = outer.id;
        m.addOrReplace(outer);
        m.addOrReplace(inner);
        m.transformEvents([&](Event event) {
            event.sectionID = inner.id;
            return event;
        });
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
    });
    // The nesting was an edit of its own; dropping it leaves applying the theme as the only step
    // to undo.
    document->undoManager().removeAllActions();
    // Without nested sections the test would have nothing to merge.
    ASSERT_TRUE(doc.usesNestedSections());
    const double height = doc.theme().documentStyle.eventSpanHeight;
    installTemplate(height, ToplevelSectionHeaderStyle::headerAbove);
    DocumentTemplateActions(document->window()->docViewController()->editingContext(), host())
        .applyTheme(DocumentTemplate::user(QStringLiteral("Above")));
    // The loader goes before the alert is answered, so the answer has to work with the contents
    // loaded when applyTheme ran.
    installDocumentTemplateLoader(nullptr);
    EXPECT_TRUE(doc.usesNestedSections()) << "nothing changes before the answer";
    answer(QStringLiteral("Merge and Convert"));
    EXPECT_FALSE(doc.usesNestedSections());
    EXPECT_EQ(doc.theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerAbove);
    EXPECT_EQ(doc.theme().documentStyle.eventSpanHeight, height + 7);
    EXPECT_EQ(shown(), TimeIndexStyle::monthStyle().id.rawValue());
    // The merge, the conversion and the new theme share one step, which bears the theme's name and
    // not one for the sections.
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Apply Document Theme"));

    // One undo must bring back four things: the nesting, the header placement, the span height and
    // the time index.
    document->undoManager().undo();
    EXPECT_TRUE(doc.usesNestedSections());
    EXPECT_EQ(doc.theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerOnLeft);
    EXPECT_EQ(doc.theme().documentStyle.eventSpanHeight, height);
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    EXPECT_FALSE(document->undoManager().canUndo());
}

// Events once a year from 1957 to 1975 in one section, its header on the
// left, and a design of its own, "Years", shown at 24 points a year, with
// mid-1965 in the middle of the body right of the header column.
struct DisplayCentreWindow : ::testing::Test {
    // The order matters here: the design is chosen first, then the scale is set in terms of it,
    // then the view scrolls to the middle date, and only after the layout has settled are
    // positions measured.
    void SetUp() override
    {
        std::unique_ptr<TimelineDocument> fixture = TimelineDocument::build(
            [](TimelineDocument::Mutation& m) {
                Section race;
                race.id = DocumentElementID<Section>(QStringLiteral("S1"));
                race.title = RichText::fromString(QStringLiteral("Space Race"));
                m.addOrReplace(race);
                // Both ends are included, which makes nineteen events, E1957 to E1975, each
                // starting and ending on the same day.
                for (int year = 1957; year <= 1975; ++year) {
                    Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(year)),
                        race.id, DateValue(year, 3, 1), DateValue(year, 3, 1));
                    event.title = RichText::fromString(QString::number(year));
                    m.addOrReplace(event);
                }
                m.updateTheme([](DocumentTheme& theme) {
                    theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
                    // A copy of the year style under the id I2, so both fixtures expect the same
                    // id to be shown at the start and after undo.
                    TimeIndexStyle years = TimeIndexStyle::yearStyle();
                    years.id = TimeIndexStyle::ID(QStringLiteral("I2"));
                    years.title = QStringLiteral("Years");
                    theme.timeIndexStyles.insertOrReplace(years);
                });
            });
        document = openFixture(controller, *fixture, QStringLiteral("display-centre"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        actions().setTimeIndexConfig(TimeIndexStyle::ID(QStringLiteral("I2")));
        ASSERT_EQ(shown(), QStringLiteral("I2"));
        // About 24 points a year: the nineteen years fill half the body, and
        // a point or two is a month.
        const double pointsPerYear
            = time().xForDate(DateValue(1966, 1, 1)) - time().xForDate(DateValue(1965, 1, 1));
        // Scales by proportion: if a year took 12 points at a scale of 10, the new scale would be
        // 10 * 24 / 12 = 20.
        actions().setTimeScale(time().timeScalePoints() * 24 / pointsPerYear);
        vc().scroll({ ScrollRequest::DateToCenter { middle }, std::nullopt, false, false });
        settle();
        // The column must be wide enough to tell the middle of the body from the middle of the
        // whole view. At over 50 points the two lie more than 25 points apart, over a year at this
        // scale and far beyond the tolerance.
        ASSERT_GT(vc().timelineView()->leftSectionHeadersView()->leftPanelColumnLayout.totalWidth(), 50)
            << "the header column covers the view's left part";
        // The start has to be exact to a day, or drift would already be part of later
        // measurements.
        ASSERT_LE(daysFromMiddle(), 1.0);
        // Drops the steps left by choosing the design and setting the scale, so the test's undo
        // reverts the change under test.
        document->undoManager().removeAllActions();
    }
    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    TimeIndexActions actions() const { return TimeIndexActions(vc().editingContext(), vc().host()); }
    // Fetched from the document on each call, so that callers see the current layout after a
    // change.
    const TimeLayout& time() const { return document->ec().layout().time(); }
    QString shown() const { return time().config().id.rawValue(); }
    // Waits until the view has no layout pending. Positions read before that may belong to the
    // state before the change, so each change, undo and redo is followed by this call.
    void settle() const
    {
        ASSERT_TRUE(runUntil([this] { return !vc().timelineView()->needsLayout(); }));
    }
    // From the date in the middle of the body right of the headers. Every
    // centre of the view counts the width under its vertical scroller too.
    double daysFromMiddle() const
    {
        // The right edge is the scroll target plus the view's width in document points: a target
        // of 100, a width of 800 and a magnification of 2 give 500. With the body starting at 160,
        // the middle is (160 + 500) / 2 = 330.
        const TimelineView& view = *vc().timelineView();
        const double right = view.targetPosition().x + view.bounds().width() / view.magnification();
        // Asks for the date to the day, whatever unit the shown time index uses, so distances
        // under different designs can be compared.
        const DateValue centre = time().dateForX(
            (view.visibleBodyRect().minX() + right) / 2, TimeUnit::day, DateValueRole::pointInTime);
        // The distance can fall on either side of the middle date; only its size matters to the
        // callers.
        return std::abs(time().timeContext().fractionalUnitsBetween(TimeUnit::day, middle, centre));
    }
    void answer(const QString& button) const { ASSERT_TRUE(answerAlert(document->window(), button)); }

    // The date the set-up scrolls to and the one daysFromMiddle measures from, so both must go on
    // using this one value.
    const DateValue middle { 1965, 6, 15 };
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

// One run of the test below: a change to make, and a way to work out beforehand which design it
// will leave on display.
struct CentreCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* name;
    std::function<void(DisplayCentreWindow&)> change;
    // The design shown after the change, with a unit of its own; I2 when none.
    std::function<std::optional<TimeIndexStyle>(const DisplayCentreWindow&)> shownAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of CentreCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const CentreCase& c, std::ostream* os)
{
    *os << c.name;
}

// TEST_P needs a fixture that is both a test and a source of parameters; this adds the second part
// to the window's fixture.
class DisplayCentre : public DisplayCentreWindow, public ::testing::WithParamInterface<CentreCase> { };

// A new time index measures in units of its own; the date in the middle of
// the visible body stays there through the change, its undo and its redo.
TEST_P(DisplayCentre, TheDateInTheMiddleStaysThroughTheChangeUndoAndRedo)
{
    const double scale = time().timeScalePoints();
    // Asked before the change, because finding the neighbour of I2 needs I2 still in the theme's
    // list.
    const std::optional<TimeIndexStyle> after = GetParam().shownAfter(*this);
    const QString afterID = after ? after->id.rawValue() : QStringLiteral("I2");
    if (after) {
        // If both designs had the same finest unit, the case would pass without testing a change
        // of units.
        ASSERT_NE(after->finestUnit(), time().config().finestUnit());
    }
    // Within a point or two at 24 points a year.
    const double tolerance = 31;
    GetParam().change(*this);
    settle();
    EXPECT_EQ(shown(), afterID);
    // At 24 points a year a point is about 365 / 24 = 15.2 days, so 31 days allows a drift of
    // about two points.
    EXPECT_LE(daysFromMiddle(), tolerance) << "after the change";

    // Asserted before undoing, so that a change that did nothing fails here and doesn't pass as a
    // date that stayed in place.
    ASSERT_TRUE(document->undoManager().canUndo());
    document->undoManager().undo();
    settle();
    EXPECT_EQ(shown(), QStringLiteral("I2"));
    // Where the same design stays on display, undo must restore its scale to the starting value. A
    // deleted design is held only to the date in the middle.
    if (!after) {
        EXPECT_DOUBLE_EQ(time().timeScalePoints(), scale) << "the rows come back with their scale";
    }
    EXPECT_LE(daysFromMiddle(), tolerance) << "after undo";

    // The redo starts from the restored view and is held to the same tolerance as the first
    // change.
    document->undoManager().redo();
    settle();
    EXPECT_EQ(shown(), afterID);
    EXPECT_LE(daysFromMiddle(), tolerance) << "after redo";
}

INSTANTIATE_TEST_SUITE_P(Window, DisplayCentre,
    ::testing::Values(CentreCase { "deleting_the_shown_design",
                          [](DisplayCentreWindow& t) {
                              // Deleting only opens the alert; the change happens once it is
                              // answered.
                              t.actions().deleteCurrentCalendarDesign();
                              t.answer(QStringLiteral("Delete"));
                          },
                          [](const DisplayCentreWindow& t) {
                              // Predicts the design shown after the deletion with the library's
                              // own choice of neighbour, so the test doesn't fix which one that
                              // is.
                              return TimeIndexActions::adjacentTimeIndexStyle(
                                  TimeIndexStyle::ID(QStringLiteral("I2")),
                                  t.document->ec().doc().theme().timeIndexStyles);
                          } },
        CentreCase { "changing_the_finest_unit",
            [](DisplayCentreWindow& t) {
                // Looks for the row with the finest unit by comparing units, so the case doesn't
                // depend on the order of the rows.
                const QList<TimeIndexStyle::Row>& rows = t.time().config().rows;
                for (qsizetype row = 0; row < rows.size(); ++row)
                    if (rows[row].unit == t.time().config().finestUnit()) {
                        // Turns the finest row into days while the design keeps its id, which is
                        // why this case expects I2 throughout.
                        t.actions().setUnitRowValue(row,
                            WritableKeyPath<TimeIndexStyle::Row, TimeUnit>(&TimeIndexStyle::Row::unit),
                            TimeUnit::day);
                        // Leaves at once, since rows refers to the configuration that has just
                        // been changed and must not be read again.
                        return;
                    }
                // Reached only when no row has the finest unit. Without it the change would
                // quietly do nothing, and the test would fail later for want of an undo step.
                ADD_FAILURE() << "no finest row";
            },
            [](const DisplayCentreWindow&) { return std::optional<TimeIndexStyle>(); } }),
    [](const ::testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
