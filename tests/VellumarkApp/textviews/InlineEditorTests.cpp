/*
 * Drives an inline text editor with simulated keys, focus changes and a colour panel, then checks
 * what it holds and what it reports to its delegate. The Editing fixture shows a window and starts
 * an edit with all of "Launch" selected, so typing at once replaces the title unless a test moves
 * the caret first. Owner is that delegate: it answers whether editing may end and collects the
 * text at each end, so comparing one list checks both the number of reports and their content.
 * Activation and focus arrive through the event loop, so steps that depend on them pump events
 * before checking.
 */
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/textviews/InlineTextView.h>

#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

using Movement = InlineEditingDelegate::TextMovement;

// Records each end of editing with the text the editor then holds.
struct Owner final : InlineEditingDelegate {
    QStringList endedWith;
    // The answer given to each request to end; a test sets it to false to refuse.
    bool agree = true;
    QList<Movement> asked;

    void inlineEditingDidEnd(InlineEditingTextViewController& editor) override
    {
        endedWith.append(editor.textStorage().string());
    }
    bool inlineEditingShouldEndWith(InlineEditingTextViewController&, Movement movement) override
    {
        asked.append(movement);
        return agree;
    }
};

// An editor over a window with a line edit after it in the focus chain.
struct Editing {
    QWidget window;
    InlineEditingTextViewController editor { nullptr, false, false };
    // Owned by the window through Qt parentage, so nothing here deletes it.
    QLineEdit* next = new QLineEdit(&window);
    Owner owner;

    Editing()
    {
        window.resize(300, 100);
        editor.view()->setParent(&window);
        editor.view()->move(10, 10);
        next->move(10, 60);
        QWidget::setTabOrder(editor.textView(), next);
        window.show();
        window.activateWindow();
        // Window activation is asynchronous, and keyboard focus can settle only in an active
        // window, so this wait comes before editing begins.
        test::processEventsUntil([this] { return window.isActiveWindow(); });
        editor.delegate = &owner;
        // Set before editing begins, which makes "Launch" the text that a cancelled edit goes back
        // to.
        editor.setDisplayedText(RichText::fromString(QStringLiteral("Launch")));
        editor.beginEditing();
        test::processEventsUntil([this] { return editor.textView()->hasFocus(); });
    }
    QvNSTextView& text() { return *editor.textView(); }
};

TEST(InlineEditor, EscapeRestoresTheShownTextAndTellsTheOwnerOnce)
{
    Editing e;
    ASSERT_TRUE(e.editor.isEditing());
    QTest::keyClicks(&e.text(), QStringLiteral("Liftoff"));
    EXPECT_EQ(e.text().string(), QStringLiteral("Liftoff")) << "all text was selected on entering";
    QTest::keyClick(&e.text(), Qt::Key_Escape);
    EXPECT_FALSE(e.editor.isEditing());
    // List equality covers two rules at once: a single report, and one made after the old text is
    // back, so the owner sees "Launch" and not "Liftoff".
    EXPECT_EQ(e.owner.endedWith, QStringList { QStringLiteral("Launch") });
}

TEST(InlineEditor, ReturnEndsWithoutALineBreakAndAltReturnBreaksTheLine)
{
    Editing e;
    // Drops the initial selection; with it in place the line break would replace "Launch" instead
    // of following it.
    e.text().moveCursor(QTextCursor::End);
    QTest::keyClick(&e.text(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(e.editor.isEditing());
    QTest::keyClicks(&e.text(), QStringLiteral("Day"));
    QTest::keyClick(&e.text(), Qt::Key_Return);
    EXPECT_FALSE(e.editor.isEditing());
    EXPECT_EQ(e.owner.endedWith, QStringList { QStringLiteral("Launch\nDay") });
    // One entry for two Return presses: Alt+Return inserts its break without asking the owner, and
    // plain Return asks.
    EXPECT_EQ(e.owner.asked, QList<Movement> { Movement::returnKey });
}

TEST(InlineEditor, ReturnRefusedByTheOwnerKeepsEditing)
{
    Editing e;
    e.owner.agree = false;
    // The whole title is still selected here, so a break inserted by mistake would wipe out
    // "Launch" and show up in the text check below.
    QTest::keyClick(&e.text(), Qt::Key_Return);
    EXPECT_TRUE(e.editor.isEditing());
    EXPECT_EQ(e.text().string(), QStringLiteral("Launch")) << "nothing inserted";
    EXPECT_TRUE(e.owner.endedWith.isEmpty());
}

TEST(InlineEditor, TabEndsAndMovesTheFocusToTheNextView)
{
    Editing e;
    QTest::keyClick(&e.text(), Qt::Key_Tab);
    EXPECT_FALSE(e.editor.isEditing());
    EXPECT_EQ(e.owner.endedWith.size(), 1);
    // The tab order set in the fixture makes the line edit the next stop; the focus change may
    // need events to be delivered, hence the wait.
    EXPECT_TRUE(test::processEventsUntil([&] { return e.next->hasFocus(); }));
}

TEST(InlineEditor, LosingTheFocusEndsOnceWithTheTypedText)
{
    Editing e;
    QTest::keyClicks(&e.text(), QStringLiteral("Orbit"));
    e.next->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(test::processEventsUntil([&] { return !e.editor.isEditing(); }));
    // One more round of events gives a second, late report the chance to arrive before the list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(e.owner.endedWith, QStringList { QStringLiteral("Orbit") });
    e.editor.endEditing();
    EXPECT_EQ(e.owner.endedWith.size(), 1) << "idle to idle tells nobody";
}

TEST(InlineEditor, UndoWalksTheTypingOnly)
{
    Editing e;
    e.text().moveCursor(QTextCursor::End);
    // The text is now "Launched"; a single undo takes back both letters, since consecutive typing
    // merges into one step.
    QTest::keyClicks(&e.text(), QStringLiteral("ed"));
    QTest::keyClick(&e.text(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.text().string(), QStringLiteral("Launch"));
    EXPECT_FALSE(e.text().document()->isUndoAvailable()) << "the shown title is not an edit of the editor";
}

TEST(InlineEditor, TagCompletionListComingAndGoingKeepsEditing)
{
    Preferences& preferences = Preferences::shared();
    // The preferences object is shared by the whole process, so the old value is put back at the
    // end. The checks in between are EXPECTs, which don't return early, so that line is reached.
    const bool kept = preferences.hashtagCompletion();
    preferences.setHashtagCompletion(true);
    // Declared outside the inner block so that it outlives the editor, whose text view is handed a
    // bare pointer to it.
    const std::unique_ptr<TagIndex> index = TagIndex::forPreviewsOrTesting({ QStringLiteral("sea") });
    {
        Editing e;
        e.text().setTagIndex(index.get());
        e.text().moveCursor(QTextCursor::End);
        // "#s" matches the tag "sea" and calls up the list; the "x" typed next makes it "#sx",
        // which matches nothing.
        QTest::keyClicks(&e.text(), QStringLiteral(" #s"));
        QTest::keyClicks(&e.text(), QStringLiteral("x and more"));
        // Whatever the list's window did to the activation has arrived.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(e.editor.isEditing());
        EXPECT_TRUE(e.owner.endedWith.isEmpty());
        EXPECT_EQ(e.text().string(), QStringLiteral("Launch #sx and more"));
    }
    preferences.setHashtagCompletion(kept);
}

TEST(InlineEditor, IdleEditorLetsClicksThroughAndEditingOneTakesThem)
{
    Editing e;
    EXPECT_FALSE(e.editor.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(e.text().isReadOnly());
    e.editor.endEditing();
    EXPECT_TRUE(e.editor.view()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(e.text().isReadOnly());
    // The fixture left the whole title selected, so an empty range at 0 shows that ending clears
    // the selection.
    EXPECT_EQ(e.text().selectedRange(), (TextRange { 0, 0 }));
}

TEST(InlineEditor, GrowingEditorHugsItsTextAndKeepsTheTitlesFormatting)
{
    Editing e;
    // Width for "Launch" alone, the baseline that the longer title must exceed by more than 40
    // pixels.
    const int narrow = e.editor.view()->width();
    e.text().moveCursor(QTextCursor::End);
    QTest::keyClicks(&e.text(), QStringLiteral(" and a much longer title"));
    EXPECT_GT(e.editor.view()->width(), narrow + 40);
    EXPECT_GE(e.editor.view()->height(), 20);

    RichText bold = RichText::fromString(
        QStringLiteral("Bold"), Font::withFamily(QStringLiteral("DejaVu Sans"), 12, boldTrait));
    // Replaces the title while the edit is still open; reading it back must give the same bold 12
    // point text.
    e.editor.setDisplayedText(bold);
    EXPECT_EQ(RichText::fromAttributedString(e.editor.textStorage(), false), bold);
}

TEST(InlineEditor, ColourPanelColoursTheSelectedPartOfATitleBeingEdited)
{
    Editing e;
    // Ranges are a start and an exclusive end, so this selects "Lau", characters 0 to 2.
    e.text().setSelectedRange({ 0, 3 });
    QColorDialog* panel = ColorPicker::sharedColorPanel();
    panel->show();
    panel->activateWindow();
    // An ASSERT, because the check that editing survives means nothing unless the panel really
    // took the activation.
    ASSERT_TRUE(test::processEventsUntil([&] { return panel->isActiveWindow(); }));
    EXPECT_TRUE(e.editor.isEditing()) << "going to the colour panel keeps the title's edit open";
    panel->setCurrentColor(QColor(180, 40, 0));
    const AttributedString title = e.editor.textStorage();
    const QColor* first = title.attributes(0).get<QColor>(AttributeKey::foregroundColor);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QColor(180, 40, 0));
    // Character 3 is the first one past the selection. It may have no colour or some other one,
    // but not the one picked.
    const QColor* after = title.attributes(3).get<QColor>(AttributeKey::foregroundColor);
    EXPECT_TRUE(!after || *after != QColor(180, 40, 0));
    EXPECT_EQ(title.string(), QStringLiteral("Launch"));
    // The panel is shared, so it is hidden again and does not stay active over later tests.
    panel->hide();
}

} // namespace
