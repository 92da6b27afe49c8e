/*
 * Tests the inspector's description editor by typing and restyling text in a real, active window
 * and then reading the events back from an editing context. The fixture makes the view through the
 * binding for NotesItem. select() changes the context's selection and then hands the existing view
 * a newly bound item, which is how values get in. Edits travel the other way: when the view loses
 * the focus or is asked to commit, the change goes through the environment, which records the
 * edit's name, into the selected events.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"
#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorItemViews.h>
#include <VellumarkApp/inspector/InspectorNotesItemVC.h>
#include <VellumarkApp/inspector/NoteFormattingTitlebarAccessoryVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <VellumarkInspector/kinds/ValueItems.h>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using NotesValue = SelectionAttributeValue<RichText>;

// The id doubles as the text handed to pointEvent, so a test needs to give only an id, a day and
// the description that matters to it.
Event describedEvent(const char* id, int day, const QString& description)
{
    Event event = pointEvent(id, 3, day, RichText::fromString(QString::fromUtf8(id)));
    event.description = RichText::fromMultilineString(description, RichText::noteStorageFont());
    return event;
}

// One bold font anywhere in the text is enough; a text that uses no fonts gives false.
bool anyBold(const RichText& text)
{
    for (const Font& font : text.fontsInUse()) {
        if (font.isBold())
            return true;
    }
    return false;
}

// A window with fields before and after a notes view made through its
// binding, over the descriptions of the selected events.
class NotesView : public ::testing::Test {
protected:
    // The line edits stand on either side of the view so that Tab and Shift+Tab have a neighbour
    // to land on, and so that a test can end editing by moving the focus to one of them.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit;
        after = new QLineEdit;
        binding = InspectorItemViews::bindingFor(typeid(NotesItem));
        ASSERT_TRUE(binding);
        vc.reset(binding->make(item(), env));
        view = dynamic_cast<InspectorNotesItemVC*>(vc.get());
        ASSERT_TRUE(view);
        layout->addWidget(before);
        layout->addWidget(vc.get());
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        // Focus checks hold only in an active window, and activation may arrive some time after
        // show(), hence the wait.
        ASSERT_TRUE(processEventsUntil([&] { return window.isActiveWindow(); }));
    }
    // Called for the first build and again for each update, so each item is bound against the
    // selection as it stands at that moment.
    AnyInspectorItem item()
    {
        return AnyInspectorItem(QStringLiteral("notes"),
            bindProperty(NotesItem(QStringLiteral("Description"), NotesValue::noSelection()),
                FieldPath<Event, RichText>(&Event::description), std::nullopt, env));
    }
    void select(std::initializer_list<Selection::SelectedItem> items)
    {
        ec->setSel(selectionOf(items));
        update();
    }
    // Refills the view made in SetUp instead of making another, so its text, undo steps and
    // handlers carry over from one selection to the next unless the view itself resets them.
    void update() { binding->update(*vc, item(), true, env); }
    RichText description(const char* id) const { return ec->doc().events().lookup(eventID(id))->description; }
    QvNSTextView* text() const { return view->textView(); }

    // The two descriptions differ on purpose: selecting both events gives multiple values,
    // selecting one gives a common value. The context is declared before the environment because
    // the environment is built from it.
    std::shared_ptr<EditingContext> ec = contextWith({ { describedEvent("E1", 1, QStringLiteral("Harbour")) },
        { describedEvent("E2", 2, QStringLiteral("Lighthouse")) } });
    RecordingEnvironment env { ec };
    QWidget window;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    const InspectorItemViewBinding* binding = nullptr;
    // The layout makes the window this view's parent, yet the pointer owns it too. Being declared
    // after the window, it is destroyed first and takes itself out of the window's children; in
    // the reverse order the view would be deleted twice.
    std::unique_ptr<InspectorItemVC> vc;
    InspectorNotesItemVC* view = nullptr;
};

// With "Harbour" and "Lighthouse" selected the view is empty but editable. The first typed text
// turns its own value into a common one, while the events keep theirs until the focus leaves.
TEST_F(NotesView, TypingOverMultipleValuesCommitsOnceToEveryEventWhenEditingEnds)
{
    select({ ev("E1"), ev("E2") });
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_EQ(text()->placeholderString(), std::optional(QStringLiteral("multiple values")));
    EXPECT_FALSE(text()->isReadOnly());

    text()->setFocus();
    QTest::keyClicks(text(), QStringLiteral("Shared"));
    EXPECT_EQ(text()->placeholderString(), std::nullopt);
    EXPECT_TRUE(view->value().isCommonValue());
    // Nothing while typing.
    EXPECT_TRUE(env.editNames.isEmpty());

    after->setFocus();
    // A list of exactly one name shows that both events changed in a single edit, not in one edit
    // each.
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Description") });
    EXPECT_EQ(description("E1").string(), QStringLiteral("Shared"));
    EXPECT_EQ(description("E2").string(), QStringLiteral("Shared"));
}

// Passing the focus through the view, or asking it to commit, succeeds without an edit when
// nothing changed. Making the whole text bold leaves the characters "Harbour" as they were, so a
// comparison of plain strings alone would miss this change.
TEST_F(NotesView, AnAttributeOnlyChangeCommitsAnUnchangedTextDoesNot)
{
    select({ ev("E1") });
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Harbour"));
    text()->setFocus();
    after->setFocus();
    EXPECT_TRUE(view->commitPendingEdits());
    EXPECT_TRUE(env.editNames.isEmpty());

    text()->setFocus();
    text()->selectAll();
    view->inputAccessory()->toggleStyle(NoteFormattingTitlebarAccessoryVC::Style::bold);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Harbour"));
    after->setFocus();
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Description") });
    EXPECT_EQ(description("E1").string(), QStringLiteral("Harbour"));
    EXPECT_TRUE(anyBold(description("E1")));
}

// Tab moves the focus here instead of entering a tab character, which the last check on the text
// confirms.
TEST_F(NotesView, TabAndShiftTabLeaveTheView)
{
    select({ ev("E1") });
    text()->setFocus();
    QTest::keyClick(text(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    text()->setFocus();
    QTest::keyClick(text(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Harbour"));
}

// Ranges are given as start and end. The selection 1 to 4 fits the new 19-character text and is
// kept; 10 to 15 fits that text too, but not the four characters of "Quay", so it must change. The
// undo steps go because they belong to the text shown before.
TEST_F(NotesView, ShowingAValueEmptiesTheUndoOfTheViewAndKeepsASelectionThatFits)
{
    select({ ev("E1") });
    text()->setFocus();
    text()->setSelectedRange({ 7, 7 });
    QTest::keyClicks(text(), QStringLiteral(" wall"));
    EXPECT_TRUE(text()->document()->isUndoAvailable());
    text()->setSelectedRange({ 1, 4 });

    view->setValue(NotesValue::commonValue(RichText::fromString(QStringLiteral("Harbour wall, north"))));
    EXPECT_FALSE(text()->document()->isUndoAvailable());
    EXPECT_EQ(text()->selectedRange(), (TextRange { 1, 4 }));

    text()->setSelectedRange({ 10, 15 });
    view->setValue(NotesValue::commonValue(RichText::fromString(QStringLiteral("Quay"))));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Quay"));
    EXPECT_NE(text()->selectedRange(), (TextRange { 10, 15 }));
}

TEST_F(NotesView, ARefusedDescriptionKeepsTheTypedTextAndShowsTheError)
{
    select({ ev("E1") });
    // Takes the place of the handler that would carry the commit onward, so the commit ends in
    // this exception and the event is never reached.
    view->onUserChange = [](SingleEditableValueInspectorItemVC<RichText>&) {
        throw std::runtime_error("Descriptions are locked");
    };
    text()->setFocus();
    text()->setSelectedRange({ 7, 7 });
    QTest::keyClicks(text(), QStringLiteral(" master"));
    EXPECT_FALSE(view->commitPendingEdits());
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Harbour master"));
    ASSERT_TRUE(view->value().isCommonValue());
    // The field keeps "Harbour master" for the user to correct, while the view's value is still
    // the last accepted one.
    EXPECT_EQ(view->value().value()->string(), QStringLiteral("Harbour"));
    QFrame* popover = ErrorPopoverManager::shared().popover(&window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    // Leaving the view is refused too: the text keeps the focus.
    after->setFocus();
    EXPECT_TRUE(text()->hasFocus());
    EXPECT_EQ(description("E1").string(), QStringLiteral("Harbour"));
}

// Unlike multiple values, which are also shown as an empty text, no selection leaves nothing to
// write to, so even selecting text or placing the cursor is turned off.
TEST_F(NotesView, NoSelectionIsEmptyAndNotEditable)
{
    select({});
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_TRUE(text()->isReadOnly());
    EXPECT_EQ(text()->textInteractionFlags(), Qt::NoTextInteraction);
}

// A link needs characters to cover: the action is on for 0 to 7 and off for the bare cursor at 3.
// Styles toggled at a bare cursor apply to what is typed next, so the "X" becomes character 3 of
// "HarXbour" and its font is the one examined.
TEST_F(NotesView, TheFormattingBarFollowsTheTypingAttributesAndTheLinkState)
{
    select({ ev("E1") });
    NoteFormattingTitlebarAccessoryVC* bar = view->inputAccessory();
    text()->setFocus();
    text()->setSelectedRange({ 0, 7 });
    EXPECT_TRUE(bar->linkAction()->isEnabled());
    text()->setSelectedRange({ 3, 3 });
    EXPECT_FALSE(bar->linkAction()->isEnabled());

    bar->toggleStyle(NoteFormattingTitlebarAccessoryVC::Style::italic);
    EXPECT_TRUE(bar->italicAction()->isChecked());
    bar->toggleStyle(NoteFormattingTitlebarAccessoryVC::Style::underline);
    EXPECT_TRUE(bar->underlineAction()->isChecked());
    bar->toggleStyle(NoteFormattingTitlebarAccessoryVC::Style::bold);
    EXPECT_TRUE(bar->boldAction()->isChecked());
    QTest::keyClicks(text(), QStringLiteral("X"));
    const AttributedString typed = text()->attributedString();
    const Font* font = typed.attributes(3).get<Font>(AttributeKey::font);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->isBold());
    EXPECT_TRUE(font->isItalic());

    // Without a font in the typing attributes only bold is known to be off.
    QTextCharFormat bare;
    bare.setFontUnderline(true);
    text()->setCurrentCharFormat(bare);
    bar->syncWithTextView(*text());
    EXPECT_FALSE(bar->boldAction()->isChecked());
    // Italic was switched on by the toggle above, and a format that says nothing about the font
    // leaves that state standing.
    EXPECT_TRUE(bar->italicAction()->isChecked());
}

} // namespace
} // namespace vellumark
