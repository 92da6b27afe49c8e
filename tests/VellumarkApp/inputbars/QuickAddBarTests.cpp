/*
 * Drives the quick-add bar of a real document window by keystrokes and checks what reaches the
 * document, the selection, the undo stack and the focus. Each test starts from a scratch file with
 * two events, opened in a window whose bar has been toggled on and has finished its transition.
 * The tests type through enter and look the result up by title, because the id of a new event is
 * not known beforehand. A parameterised suite covers entries that must be refused, and the last
 * test saves, closes and reopens the file. Window activation, the bar's transition and saving are
 * awaited with runUntil, so later steps do not run ahead of them.
 */
#include "VellumarkApp/inputbars/InputBarTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/popovers/ErrorPopoverManager.h>
#include <VellumarkApp/window/inputbars/QuickAddInputBarViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/placement/NewEventVerticalPlacement.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/QStringPrinting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;

// The title must match exactly, so looking up "Launch" also proves that the spaces typed around it
// were trimmed. The first match in document order wins, and the event is returned as a copy that
// does not follow later edits.
std::optional<Event> eventTitled(const TimelineDocument& doc, const QString& title)
{
    for (const Event& event : doc.events().inOrder()) {
        if (event.title.string() == title)
            return event;
    }
    return std::nullopt;
}

class QuickAddFixture {
protected:
    // A failed ASSERT leaves only the function it stands in. Because this runs from SetUp, such a
    // failure is still fatal for the test and its body is skipped, so the tests can use document
    // without a null check.
    void open(const QString& path)
    {
        Preferences::shared().setReduceMotion(true);
        document = openInWindow(controller, path);
        ASSERT_TRUE(document);
        showBar();
    }
    // The order matters: the window has to be active before the bar is toggled, since Qt reports a
    // focus widget only for an active window and the last check here depends on it.
    void showBar()
    {
        document->ec().setIsEditing(true);
        document->window()->show();
        document->window()->activateWindow();
        ASSERT_TRUE(runUntil([this] { return document->window()->isActiveWindow(); }));
        ASSERT_TRUE(document->window()->performCommand(QStringLiteral("toggleQuickAdd:")));
        // The bar can exist while it is still sliding in, so both conditions are awaited before
        // the focus is checked.
        ASSERT_TRUE(runUntil([this] { return bar() && !vc().inputBarTransitioning(); }));
        ASSERT_EQ(QApplication::focusWidget(), bar()->titleField());
    }

    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    // Null while no command bar is shown or when the one shown is of another class, which is why
    // showBar can use it as a wait condition.
    QuickAddInputBarViewController* bar() const
    {
        return qobject_cast<QuickAddInputBarViewController*>(vc().commandBarViewController());
    }
    // Types into the three fields and presses Return in the one given.
    void enter(const QString& title, const QString& date, const QString& end,
        QLineEdit* (QuickAddInputBarViewController::*returnIn)() const)
    {
        // Old text is removed with a key press rather than clear(), so the field sees the same
        // edits as from a user. An empty text simply leaves the field empty.
        for (auto [field, text] : { std::pair(bar()->titleField(), title),
                 std::pair(bar()->dateField(), date), std::pair(bar()->endField(), end) }) {
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
        }
        // Return is pressed in a chosen field because the place of the focus at that moment is
        // part of what the tests vary.
        QLineEdit* field = (bar()->*returnIn)();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the prompts scope outlives both the document
    // reference and the controller.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

class QuickAdd : public QuickAddFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is written before the window opens, and its path is kept so that the reopening
        // test can save to it and load it again.
        const QString folder = makeScratchFolder(QStringLiteral("quick-add"));
        path = writeDocument(QDir(folder).filePath(QStringLiteral("quick.vellumark")),
            *documentWithEvents({ QStringLiteral("First"), QStringLiteral("Second") }));
        open(path);
    }
    // The preference is shared by the whole process, so it is put back for tests that follow.
    void TearDown() override { Preferences::shared().setReduceMotion(false); }

    QString path;
};

TEST_F(QuickAdd, ReturnAddsATrimmedPointEventAndReadiesTheNextEntry)
{
    enter(QStringLiteral("  Launch "), QStringLiteral("2020-03-10"), QString(),
        &QuickAddInputBarViewController::titleField);
    const std::optional<Event> added = eventTitled(document->ec().doc(), QStringLiteral("Launch"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isPoint());
    EXPECT_EQ(added->date, DateValue(2020, 3, 10));
    EXPECT_TRUE(added->id.rawValue().startsWith(u'E'));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Quick Event Entry"));
    EXPECT_EQ(document->ec().sel().singleEventID(), added->id);

    for (QLineEdit* field : { bar()->titleField(), bar()->dateField(), bar()->endField() })
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), bar()->titleField());
    // The date field is empty again, yet the date just entered stays on as the default for the
    // next entry.
    EXPECT_EQ(bar()->goodDefaultDate(), DateValue(2020, 3, 10));
    // Add is the default button only while the focus is in the bar.
    EXPECT_TRUE(bar()->actionButton()->isDefault());
    // Moving the focus to the document takes the default state off the button, but possibly not at
    // once, hence the wait.
    vc().focusDocumentView();
    EXPECT_TRUE(runUntil([this] { return !bar()->actionButton()->isDefault(); }));

    // One step undoes it.
    document->undoManager().undo();
    EXPECT_FALSE(eventTitled(document->ec().doc(), QStringLiteral("Launch")));
}

// The end is typed as the last day included but stored as the day after it: 2020-03-10 to
// 2020-03-10 is stored with the end 2020-03-11, a span of one day.
TEST_F(QuickAdd, AnEndOnTheStartDayMakesASpanOfThatDay)
{
    enter(QStringLiteral("Day"), QStringLiteral("2020-03-10"), QStringLiteral("2020-03-10"),
        &QuickAddInputBarViewController::endField);
    const std::optional<Event> added = eventTitled(document->ec().doc(), QStringLiteral("Day"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isSpan());
    EXPECT_EQ(added->end, DateValue(2020, 3, 11));
}

// An end of two spaces counts as no end. This matters for a formula start, which a span would
// refuse.
TEST_F(QuickAdd, AFormulaStartWithABlankEndIsAPointEvent)
{
    enter(QStringLiteral("Now"), QStringLiteral("=today"), QStringLiteral("  "),
        &QuickAddInputBarViewController::dateField);
    const std::optional<Event> added = eventTitled(document->ec().doc(), QStringLiteral("Now"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isPoint());
}

// One refused entry. returnIn is where Return is pressed and errorAt is where the focus must land,
// and the two may differ. An empty message means that an error must show but its wording is not
// checked.
struct RefusalCase {
    const char* name;
    QString title;
    QString date;
    QString end;
    QLineEdit* (QuickAddInputBarViewController::*returnIn)() const;
    QString message;
    QLineEdit* (QuickAddInputBarViewController::*errorAt)() const;
};

class QuickAddRefusals : public QuickAdd, public ::testing::WithParamInterface<RefusalCase> { };

// A refusal must leave the event count and the three typed texts alone, including the untrimmed
// blanks of a blank title, so that the user can correct the entry in place.
TEST_P(QuickAddRefusals, ShowTheFirstErrorAtItsFieldAndKeepTheFields)
{
    const RefusalCase& c = GetParam();
    const qsizetype before = document->ec().doc().events().count();
    enter(c.title, c.date, c.end, c.returnIn);
    EXPECT_EQ(document->ec().doc().events().count(), before);
    QLabel* error = visibleErrorLabel(document->window());
    ASSERT_NE(error, nullptr);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(error->text(), c.message);
    }
    EXPECT_EQ(QApplication::focusWidget(), (bar()->*c.errorAt)());
    EXPECT_EQ(bar()->titleField()->text(), c.title);
    EXPECT_EQ(bar()->dateField()->text(), c.date);
    EXPECT_EQ(bar()->endField()->text(), c.end);

    // Any edit closes the popover.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // End only moves the cursor; the typed letter is the edit that has to close the popover.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(visibleErrorLabel(document->window()), nullptr);
}

using Bar = QuickAddInputBarViewController;

// The first case has the end one day before the start and moves the focus from the title to the
// end field. In blankDateWithReturnInTheEnd the focus goes back from the end to the date field.
INSTANTIATE_TEST_SUITE_P(Window, QuickAddRefusals,
    ::testing::Values(RefusalCase { "endBeforeStart", QStringLiteral("X"), QStringLiteral("2020-03-10"),
                          QStringLiteral("2020-03-09"), &Bar::titleField,
                          QStringLiteral("End date came before start date"), &Bar::endField },
        RefusalCase { "formulaStartWithPlainEnd", QStringLiteral("X"), QStringLiteral("=today"),
            QStringLiteral("2020-03-10"), &Bar::titleField,
            QStringLiteral("The start of a span event must be a fixed date"), &Bar::dateField },
        RefusalCase { "blankTitle", QStringLiteral("   "), QStringLiteral("2020-03-10"), QString(),
            &Bar::titleField, QStringLiteral("An event title is required"), &Bar::titleField },
        RefusalCase { "blankDateWithReturnInTheEnd", QStringLiteral("X"), QString(), QString(),
            &Bar::endField, QStringLiteral("An event must have a date (or range of dates, for a span event)"),
            &Bar::dateField },
        RefusalCase { "unreadableDate", QStringLiteral("X"), QStringLiteral("nonsense"), QString(),
            &Bar::dateField, {}, &Bar::dateField }),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(QuickAdd, NewEventsGoBelowTheLowestSelectedEventElseMidwayDownTheView)
{
    document->ec().setSel({});
    EXPECT_TRUE(
        std::holds_alternative<NewEventVerticalPlacement::AtAbsoluteY>(vc().newEventPlacement().value));

    Selection selection;
    selection.select(Selection::SelectedItem::event(EventID(QStringLiteral("E2"))));
    document->ec().setSel(selection);
    EXPECT_EQ(vc().newEventPlacement(),
        NewEventVerticalPlacement::belowTrackContainingButInSameSectionAs(EventID(QStringLiteral("E2"))));
}

// Review is typed as 3 to 5 February and must come back with the exclusive end 6 February, so the
// file keeps the stored form without shifting it a second time.
TEST_F(QuickAdd, TwoQuickEventsSurviveSavingAndReopening)
{
    enter(QStringLiteral("Kickoff"), QStringLiteral("2020-02-01"), QString(), &Bar::titleField);
    enter(
        QStringLiteral("Review"), QStringLiteral("2020-02-03"), QStringLiteral("2020-02-05"), &Bar::endField);
    ASSERT_TRUE(eventTitled(document->ec().doc(), QStringLiteral("Review")));

    bool saved = false;
    std::optional<Error> outcome;
    // The callback sets saved last, so once the wait ends outcome already holds the result.
    document->saveToURL(
        path, TimelineNSDocument::SaveOperation::save, [&](const std::optional<Error>& error) {
            outcome = error;
            saved = true;
        });
    ASSERT_TRUE(runUntil([&] { return saved; }));
    ASSERT_FALSE(outcome);
    // The window is closed, the controller's list has emptied and the local reference is dropped
    // before the path is opened again, so the events checked below come from the file.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    const std::optional<Event> kickoff = eventTitled(document->ec().doc(), QStringLiteral("Kickoff"));
    const std::optional<Event> review = eventTitled(document->ec().doc(), QStringLiteral("Review"));
    ASSERT_TRUE(kickoff && review);
    EXPECT_TRUE(kickoff->isPoint());
    EXPECT_EQ(review->date, DateValue(2020, 2, 3));
    EXPECT_EQ(review->end, DateValue(2020, 2, 6));
}

} // namespace
