/*
 * Drives the inspector's date, tag, notes and point shape views inside a shown window and checks
 * what each displays, holds and reports. User input is simulated with key clicks on the field or
 * popup, or by calling the view's pick functions directly. An accepted change arrives through
 * onUserChange, which the tests record; an exception thrown from that callback plays the part of a
 * refusal. After a refusal the tests look up the error popover by window in the shared
 * ErrorPopoverManager and hide it before they go on or end.
 */
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorDateItemVC.h>
#include <VellumarkApp/inspector/InspectorNotesItemVC.h>
#include <VellumarkApp/inspector/InspectorPointShapeItemVC.h>
#include <VellumarkApp/inspector/InspectorTagListItemVC.h>
#include <VellumarkApp/pickers/PointShapePicker.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>
#include <VellumarkApp/textviews/QvNSTextView.h>

#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using FormulaValue = SelectionAttributeValue<DateFormula>;

// A shown date view of a role with a second field to move the focus to.
struct DateViewWindow {
    // The window owns the view through its layout, so the raw pointer stays valid for the life of
    // this struct and must not be deleted separately.
    QWidget window;
    InspectorDateItemVC* view;
    // Accepted values in the order they arrived; a refused one is not recorded.
    QList<DateFormula> commits;
    // Read at each call of onUserChange, so a test can turn refusal on after it has set the view
    // up.
    bool refuse = false;

    explicit DateViewWindow(DateValueRole role)
        : view(new InspectorDateItemVC(role, TimeContext()))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(new QLineEdit);
        // The callback keeps this, so the struct has to stay at one address while the view lives.
        // When it runs, vc already holds the new value; the dereference relies on that being one
        // common value.
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<DateFormula>& vc) {
            if (refuse)
                throw std::runtime_error("Not that day");
            commits.append(*vc.value().value());
        };
        // isVisible() is true only when the ancestors are shown too, so the checks on the picker
        // button need the window on screen.
        window.show();
    }
    // Replaces the whole text through key events, so the view sees a user's edit, which setText()
    // would not give. Nothing is committed here: the caller sends Return or Escape next.
    void type(const QString& text)
    {
        view->field()->setFocus();
        view->field()->selectAll();
        QTest::keyClick(view->field(), Qt::Key_Backspace);
        QTest::keyClicks(view->field(), text);
    }
    // Does nothing when the window has no popover, so it can follow any step.
    void dismissPopover()
    {
        if (QFrame* popover = ErrorPopoverManager::shared().popover(&window))
            popover->hide();
    }
};

// The same formula, 9 March 2021 plus one day, is given to both roles. The start view shows it as
// a formula with a leading equals sign, while the end view shows it as a plain date.
TEST(InspectorDateItemVC, AnEndStoredAsADayPlusOneShowsTheInclusiveDay)
{
    const DateFormula dayAfter = DateFormula::adding(1, TimeUnit::day, DateFormula::fromDateValue(DateValue(2021, 3, 9)));
    InspectorDateItemVC end(DateValueRole::endOfSpan, TimeContext());
    end.setValue(FormulaValue::commonValue(dayAfter));
    InspectorDateItemVC start(DateValueRole::startOfSpan, TimeContext());
    start.setValue(FormulaValue::commonValue(dayAfter));
    EXPECT_FALSE(end.field()->text().startsWith(QLatin1Char('=')));
    EXPECT_TRUE(start.field()->text().startsWith(QLatin1Char('=')));
    InspectorDateItemVC plain(DateValueRole::endOfSpan, TimeContext());
    plain.setValue(FormulaValue::commonValue(DateFormula::fromDateValue(DateValue(2021, 3, 10))));
    // A fixed 10 March is the same moment as 9 March plus one day, so both end views must read
    // alike. Comparing the two texts keeps the test free of any particular date format.
    EXPECT_EQ(end.field()->text(), plain.field()->text());

    // With differing values there is no single text to show, so the field is left empty and the
    // placeholder speaks for it.
    start.setValue(FormulaValue::multipleValues());
    EXPECT_TRUE(start.field()->text().isEmpty());
    EXPECT_FALSE(start.field()->placeholderText().isEmpty());
}

TEST(InspectorDateItemVC, NoCalendarForAYearPreciseDay)
{
    DateViewWindow shown(DateValueRole::pointInTime);
    shown.view->setValue(FormulaValue::commonValue(DateFormula::fromDateValue(DateValue(2021, 3, 9))));
    EXPECT_TRUE(shown.view->pickerButton()->isVisible());
    shown.view->setValue(FormulaValue::commonValue(DateFormula::fromDateValue(DateValue(-200000, 1, 1))));
    EXPECT_FALSE(shown.view->pickerButton()->isVisible());
    // The button comes back for a value set after the far year, so its visibility is worked out
    // anew for each value and is not switched off for good.
    shown.view->setValue(FormulaValue::commonValue(DateFormula::today()));
    EXPECT_TRUE(shown.view->pickerButton()->isVisible());
}

// The steps build on each other: the first commits today, and the later ones check that the count
// of commits stays at one.
TEST(InspectorDateItemVC, TodayIsTypedEscapeRestoresABadDateIsRefusedAtEveryReturn)
{
    DateViewWindow shown(DateValueRole::pointInTime);
    shown.view->setValue(FormulaValue::commonValue(DateFormula::fromDateValue(DateValue(2021, 3, 9))));
    shown.type(QStringLiteral("=today"));
    QTest::keyClick(shown.view->field(), Qt::Key_Return);
    EXPECT_EQ(shown.commits, QList { DateFormula::today() });

    shown.type(QStringLiteral("nonsense"));
    QTest::keyClick(shown.view->field(), Qt::Key_Escape);
    // Escape goes back to the last committed value, which is now today and no longer the 9 March
    // set at the start.
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("=") + QStringLiteral("today"));

    shown.type(QStringLiteral("not a day"));
    QTest::keyClick(shown.view->field(), Qt::Key_Return);
    QFrame* popover = ErrorPopoverManager::shared().popover(&shown.window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("not a day"));
    EXPECT_EQ(shown.commits.size(), 1);
    // The unreadable text stays the user's: every later attempt to leave is refused too.
    QTest::keyClick(shown.view->field(), Qt::Key_Return);
    EXPECT_EQ(shown.commits.size(), 1);
    // The false result tells a caller outside the field, which sends no key, that the edit is
    // still pending.
    EXPECT_FALSE(shown.view->commitPendingEdits());
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("not a day"));
    shown.dismissPopover();
}

TEST(InspectorDateItemVC, ARefusalKeepsTheTextAndHoldsTheDocumentsValue)
{
    DateViewWindow shown(DateValueRole::pointInTime);
    const FormulaValue stored = FormulaValue::commonValue(DateFormula::fromDateValue(DateValue(2021, 3, 9)));
    shown.view->setValue(stored);
    shown.refuse = true;
    shown.type(QStringLiteral("=today"));
    QTest::keyClick(shown.view->field(), Qt::Key_Return);
    // Value and text part ways here: the view holds 9 March again, while the field still reads
    // =today so the user can correct it.
    EXPECT_EQ(shown.view->value(), stored);
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("=today"));
    shown.dismissPopover();
    // A refused calendar pick shows the document's day again.
    shown.view->pickerDidChoose(DateFormula::fromDateValue(DateValue(2021, 4, 1)));
    EXPECT_EQ(shown.view->value(), stored);
    shown.dismissPopover();
}

// A tag list view over a context whose document has one event for each of
// the given tags.
struct TagViewWindow {
    QWidget window;
    InspectorTagListItemVC* view;
    // One entry for each call of onUserChange: the tags added first, the tags removed second.
    QList<std::pair<QSet<QString>, QSet<QString>>> changes;

    // The tag list is captured by value, so the builder function does not depend on the
    // constructor's argument still being alive.
    explicit TagViewWindow(const QStringList& documentTags = {})
        : view(new InspectorTagListItemVC(EditingContext::building(true, [documentTags] {
            QList<TimelineDocumentBuilderElement> events;
            for (const QString& tag : documentTags) {
                Event event;
                // The tag doubles as the event's id, so a repeated tag would give two events the
                // same id.
                event.id = DocumentElementID<Event>(tag);
                event.tags = { tag };
                events.append({ event });
            }
            return events;
        })))
    {
        (new QVBoxLayout(&window))->addWidget(view);
        view->onUserChange = [this](const QSet<QString>& added, const QSet<QString>& removed) {
            changes.append({ added, removed });
        };
        window.show();
    }
    // Replaces the whole text and commits it with Return, so the text stands for the complete new
    // set of tags and not for an addition to it.
    void enter(const QString& text)
    {
        view->field()->setFocus();
        view->field()->selectAll();
        QTest::keyClick(view->field(), Qt::Key_Backspace);
        QTest::keyClicks(view->field(), text);
        QTest::keyClick(view->field(), Qt::Key_Return);
    }
};

using TagSet = QSet<QString>;

// The tags shown at first, the text that replaces them, and the difference expected between the
// two. Leaving both added and removed empty means that no change may be sent.
struct TagCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    TagSet shown;
    QString entered;
    TagSet added;
    TagSet removed;
};

class TagEntry : public ::testing::TestWithParam<TagCase> { };

TEST_P(TagEntry, SendsTheExactChange)
{
    const TagCase& c = GetParam();
    TagViewWindow shown;
    shown.view->showTags(c.shown);
    shown.enter(c.entered);
    // An unchanged set must produce no call at all, and a call with two empty sets would fail
    // here.
    if (c.added.isEmpty() && c.removed.isEmpty()) {
        EXPECT_TRUE(shown.changes.isEmpty());
        return;
    }
    ASSERT_EQ(shown.changes.size(), 1);
    EXPECT_EQ(shown.changes.first().first, c.added);
    EXPECT_EQ(shown.changes.first().second, c.removed);
}

// Entered text is compared as a set: with a, b, c shown, typing "a, c" removes only b, and "b; a"
// over a and b changes nothing. Tags differing in case are distinct, so Red over red is one
// addition and one removal. Brackets let a name contain a space.
INSTANTIATE_TEST_SUITE_P(InspectorTagListItemVC, TagEntry,
    ::testing::Values(TagCase { "Comma", {}, QStringLiteral("red, blue"), { QStringLiteral("red"), QStringLiteral("blue") }, {} },
        TagCase { "Semicolon", {}, QStringLiteral("red;blue"), { QStringLiteral("red"), QStringLiteral("blue") }, {} },
        TagCase { "OneOfThreeDeleted", { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") },
            QStringLiteral("a, c"), {}, { QStringLiteral("b") } },
        TagCase { "BracketedReference", {}, QStringLiteral("#[two words]"), { QStringLiteral("two words") }, {} },
        TagCase { "CaseMatters", { QStringLiteral("red") }, QStringLiteral("Red"), { QStringLiteral("Red") },
            { QStringLiteral("red") } },
        TagCase { "ReorderedSendsNothing", { QStringLiteral("a"), QStringLiteral("b") }, QStringLiteral("b; a"), {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectorTagListItemVC, ShownSortedIgnoringCaseAndRefusalsKeepTheText)
{
    TagViewWindow shown;
    shown.view->showTags({ QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("gamma") });
    // A QSet has no order of its own, so the order seen in the field comes from the view.
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("Alpha, beta, gamma"));
    // Takes the place of the recording callback, so the change list of this window stays empty
    // from here on.
    shown.view->onUserChange = [](const QSet<QString>&, const QSet<QString>&) { throw std::runtime_error("Locked"); };
    shown.enter(QStringLiteral("Alpha"));
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("Alpha"));
    // Entering Alpha alone would have removed beta and gamma; after the refusal the view still
    // holds all three.
    EXPECT_EQ(shown.view->tags().size(), 3);
    if (QFrame* popover = ErrorPopoverManager::shared().popover(&shown.window))
        popover->hide();
}

// The rows of the completion popup from top to bottom. A hidden popup counts as offering nothing,
// even if the completer's model still has rows.
QStringList offered(const InspectorTagListItemVC& view)
{
    if (!view.completer()->popup()->isVisible())
        return {};
    QStringList rows;
    for (int row = 0; row < view.completer()->completionModel()->rowCount(); ++row)
        rows.append(view.completer()->completionModel()->index(row, 0).data().toString());
    return rows;
}

struct TagFieldCompletionCase {
    const char* name;
    QString typed;
    // Empty when the popup should stay hidden or have no rows.
    QStringList offered;
};

class TagFieldCompletion : public ::testing::TestWithParam<TagFieldCompletionCase> { };

// The field offers the index's own answer for the entry being typed, in its
// order, without matching it again against the typed characters.
TEST_P(TagFieldCompletion, OffersTheIndexsCompletionsForTheEntry)
{
    const TagFieldCompletionCase& c = GetParam();
    // The tags are given out of alphabetical order and in mixed case, so the expected rows show
    // the order of the answer and not that of the events.
    TagViewWindow shown({ QStringLiteral("work"), QStringLiteral("World"), QStringLiteral("home") });
    shown.view->field()->setFocus();
    QTest::keyClicks(shown.view->field(), c.typed);
    EXPECT_EQ(offered(*shown.view), c.offered);
    shown.view->completer()->popup()->hide();
}

// Only the text after the last separator counts: "home, w" completes w, and "home, " completes an
// empty entry, which offers every tag. Case is ignored both in matching and in order, so work
// comes before World. For "#[Wo" the rows carry the hash but no bracket; filtering them by the
// typed text would drop both.
INSTANTIATE_TEST_SUITE_P(InspectorTagListItemVC, TagFieldCompletion,
    ::testing::Values(TagFieldCompletionCase { "BracketedReference", QStringLiteral("#[Wo"),
                          { QStringLiteral("#work"), QStringLiteral("#World") } },
        TagFieldCompletionCase {
            "Reference", QStringLiteral("#wo"), { QStringLiteral("#work"), QStringLiteral("#World") } },
        TagFieldCompletionCase {
            "BareName", QStringLiteral("wO"), { QStringLiteral("work"), QStringLiteral("World") } },
        TagFieldCompletionCase {
            "SecondEntry", QStringLiteral("home, w"), { QStringLiteral("work"), QStringLiteral("World") } },
        TagFieldCompletionCase { "EmptyEntryAfterAComma", QStringLiteral("home, "),
            { QStringLiteral("home"), QStringLiteral("work"), QStringLiteral("World") } },
        TagFieldCompletionCase { "NoMatch", QStringLiteral("x"), {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectorTagListItemVC, AChosenCompletionReplacesTheEntryAndIsCommitted)
{
    TagViewWindow shown({ QStringLiteral("work"), QStringLiteral("World") });
    shown.view->field()->setFocus();
    QTest::keyClicks(shown.view->field(), QStringLiteral("home, #[Wor"));
    ASSERT_EQ(offered(*shown.view), QStringList({ QStringLiteral("#work"), QStringLiteral("#World") }));
    QWidget* popup = shown.view->completer()->popup();
    // The popup opens with no row chosen: the first Down reaches #work, the second #World. The
    // keys go to the popup, not to the field.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(shown.view->field()->text(), QStringLiteral("home, #World"));
    // Choosing a row only edits the text. The change is sent by the Return in the field that
    // follows.
    EXPECT_TRUE(shown.changes.isEmpty());
    QTest::keyClick(shown.view->field(), Qt::Key_Return);
    ASSERT_EQ(shown.changes.size(), 1);
    // The hash marks a reference in the text and is not part of the tag that is sent.
    EXPECT_EQ(shown.changes.first().first, TagSet({ QStringLiteral("home"), QStringLiteral("World") }));
}

// The view that is made read-only and the widget whose colours are checked are different objects,
// so each case hands back both.
struct ReadOnlyLookCase {
    const char* name;
    // Makes the view; answers its control.
    std::function<QWidget*(QWidget& window, EditableInspectorItemVC*& view)> make;
};

class ReadOnlyLook : public ::testing::TestWithParam<ReadOnlyLookCase> { };

// A read-only view is drawn in the disabled colours, as the disabled rows
// beside it are, and gets its own colours back once editable again.
TEST_P(ReadOnlyLook, TakesTheDisabledColoursAndGivesThemBack)
{
    // Each case adds its view to this window's layout, so the view is freed along with the window.
    QWidget window;
    EditableInspectorItemVC* view = nullptr;
    QWidget* control = GetParam().make(window, view);
    ASSERT_TRUE(view && control);
    window.show();
    // Taken before setEditable() is first called, so the last checks compare with the colours the
    // control really had.
    const QPalette editable = control->palette();
    const QPalette styled = QApplication::palette(control);
    // If the style drew active and disabled text alike, the checks below would pass without
    // proving anything.
    ASSERT_NE(styled.color(QPalette::Active, QPalette::Text), styled.color(QPalette::Disabled, QPalette::Text));

    view->setEditable(false);
    // An enabled widget is painted from the Active or the Inactive group, depending on whether its
    // window is active, so both groups must carry the disabled colours.
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::Base }) {
        EXPECT_EQ(control->palette().color(QPalette::Active, role), styled.color(QPalette::Disabled, role));
        EXPECT_EQ(control->palette().color(QPalette::Inactive, role), styled.color(QPalette::Disabled, role));
    }
    view->setEditable(true);
    EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Text), editable.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Base), editable.color(QPalette::Active, QPalette::Base));
}

INSTANTIATE_TEST_SUITE_P(InspectorItemVC, ReadOnlyLook,
    ::testing::Values(ReadOnlyLookCase { "Tags",
                          [](QWidget& window, EditableInspectorItemVC*& view) -> QWidget* {
                              auto* tags = new InspectorTagListItemVC(EditingContext::building(
                                  true, [] { return QList<TimelineDocumentBuilderElement> {}; }));
                              (new QVBoxLayout(&window))->addWidget(tags);
                              tags->showTags({ QStringLiteral("harbour") });
                              view = tags;
                              return tags->field();
                          } },
        ReadOnlyLookCase { "Description",
            [](QWidget& window, EditableInspectorItemVC*& view) -> QWidget* {
                auto* notes = new InspectorNotesItemVC(nullptr);
                (new QVBoxLayout(&window))->addWidget(notes);
                notes->setValue(SelectionAttributeValue<RichText>::commonValue(RichText::fromString(QStringLiteral("Charted"))));
                view = notes;
                return notes->textView();
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Picks through the picker field, once accepted and once refused, and follows the value in the
// view and in the field.
TEST(InspectorPointShapeItemVC, APickIsCommittedARefusedOneShowsThePreviousIcon)
{
    QWidget window;
    auto* view = new InspectorPointShapeItemVC(EditingContext::building(true, [] {
        return QList<TimelineDocumentBuilderElement> {};
    }));
    (new QVBoxLayout(&window))->addWidget(view);
    QList<PointIconID> picks;
    bool refuse = false;
    view->onUserChange = [&](SingleEditableValueInspectorItemVC<PointIconID>& vc) {
        if (refuse)
            throw std::runtime_error("Not that icon");
        picks.append(*vc.value().value());
    };
    window.show();
    const PointIconID diamond = PointIconID::system(QStringLiteral("diamond"));
    const PointIconID circle = PointIconID::system(QStringLiteral("circle"));
    // Starts from differing icons, so the first pick has to turn a mixed state into one common
    // value.
    view->setValue(SelectionAttributeValue<PointIconID>::multipleValues());
    view->field()->pickShape(diamond);
    EXPECT_EQ(picks, QList { diamond });

    refuse = true;
    view->field()->pickShape(circle);
    // The diamond committed just before is what comes back, and not the mixed state set at the
    // start. The view and its picker field each hold a value, so both are checked.
    EXPECT_EQ(view->value(), SelectionAttributeValue<PointIconID>::commonValue(diamond));
    EXPECT_EQ(view->field()->value(), SelectionAttributeValue<PointIconID>::commonValue(diamond));
    QFrame* popover = ErrorPopoverManager::shared().popover(&window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    popover->hide();
}

} // namespace
} // namespace vellumark
