/*
 * Drives link, font and underline commands through a real window and checks the titles in the
 * document and the name of the undo step. With events selected, a command changes their whole
 * titles in the document at once. With a title open in the inline editor, it changes the selected
 * characters there, and the document sees nothing until Return commits the edit. The fixture turns
 * editing on and waits for an active window before a test runs, since the commands need the first
 * and keyboard focus needs the second. The last test takes a renamed event through save, close and
 * reopen.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/textviews/FontPanel.h>
#include <VellumarkApp/textviews/InlineTextView.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/window/InputBarViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include "support/QStringPrinting.h"

#include <QApplication>
#include <QFontDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using Item = Selection::SelectedItem;

// Two different targets, so that a selection can agree on its link or disagree.
const QUrl home(QStringLiteral("https://home.example/"));
const QUrl away(QStringLiteral("https://away.example/"));

EventID eventID(const char* text)
{
    return EventID(QString::fromLatin1(text));
}

// "Launch" (linked to home), "Voyage" (linked to home), "Return" (linked to
// away) and "Plain", points in March 2020.
std::unique_ptr<TimelineDocument> linkedFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        // The one date serves as both start and end, which makes the event a point. An event added
        // without a link keeps a plain title.
        const auto add = [&](const char* id, const char* title, int day, std::optional<QUrl> link) {
            Event event
                = Event::make(eventID(id), std::nullopt, DateValue(2020, 3, day), DateValue(2020, 3, day));
            event.title = RichText::fromString(QString::fromLatin1(title));
            if (link)
                event.title.setLink(*link);
            m.addOrReplace(event);
        };
        add("E1", "Launch", 1, home);
        add("E2", "Voyage", 3, home);
        add("E3", "Return", 5, away);
        add("E4", "Plain", 7, std::nullopt);
    });
}

// Opens the linked fixture for editing and puts a scripted answer in place of the link sheet. The
// accessors look everything up again on each call, so they follow the current state of the
// document and window.
class RichTextCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = openFixture(controller, *linkedFixture(), QStringLiteral("rich-text-commands"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        document->window()->activateWindow();
        // Activation is up to the window system and arrives later, so it is waited for; the title
        // editor could not take focus in an inactive window.
        ASSERT_TRUE(runUntil([this] { return document->window()->isActiveWindow(); }));
        vc().linkSheetPresenter = [this](const std::optional<QUrl>& initial, auto answer) {
            sheetShownWith = initial;
            answer(sheetAnswer);
        };
    }

    TimelineNSWindowController& window() const { return *document->window(); }
    TimelineNSViewController& vc() const { return *window().docViewController(); }
    TimelineBodyNSView& body() const { return *vc().timelineView()->bodyView(); }
    EditingContext& ec() const { return document->ec(); }
    // Returns a copy, so a title taken before a command can be compared with the one after it. The
    // id must exist, because the lookup is dereferenced unchecked.
    Event event(const char* id) const { return *ec().doc().events().lookup(eventID(id)); }
    // Replaces the whole selection instead of adding to it.
    void select(std::initializer_list<const char*> ids) const
    {
        QList<Item> items;
        for (const char* id : ids)
            items.append(Item::event(eventID(id)));
        Selection selection;
        selection.selectContentsOf(items);
        ec().setSel(selection);
    }
    // Null when no title is being edited. The view belongs to the current edit, so ask again after
    // Return instead of keeping the pointer.
    QvNSTextView* editor() const
    {
        const auto editing = body().inlineEventTitleEditing();
        return editing ? editing->second->textView() : nullptr;
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    // The outer optional says whether the sheet was shown at all, the inner one which link it
    // started with. A sheet that opened empty is thus different from no sheet.
    std::optional<std::optional<QUrl>> sheetShownWith;
    // What the sheet answers: a link to set, or nothing, which stands for Remove Link and is the
    // default.
    std::optional<QUrl> sheetAnswer;
};

// --- links on the timeline

TEST_F(RichTextCommands, AddLinkStartsWithTheSharedURLAndLinksEveryWholeTitleInOneStep)
{
    select({ "E1", "E2" });
    sheetAnswer = away;
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_addHyperlink:")));
    ASSERT_TRUE(sheetShownWith);
    EXPECT_EQ(*sheetShownWith, home) << "both titles link to the same place";
    for (const char* id : { "E1", "E2" }) {
        EXPECT_EQ(event(id).title.allHyperlinkTargets(), QSet<QUrl> { away }) << id;
        EXPECT_TRUE(event(id).title.containsAnyHyperlinks());
    }
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Add Link"));
    // A single undo brings both old links back, which shows that the two titles were changed in
    // one step.
    document->undoManager().undo();
    EXPECT_EQ(event("E1").title.allHyperlinkTargets(), QSet<QUrl> { home });
    EXPECT_EQ(event("E2").title.allHyperlinkTargets(), QSet<QUrl> { home });
}

TEST_F(RichTextCommands, AddLinkOverDifferentOrNoLinksStartsEmpty)
{
    // One title links to home and the other to away, so there is no shared link to offer.
    select({ "E1", "E3" });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_addHyperlink:")));
    EXPECT_EQ(*sheetShownWith, std::nullopt);
    // Cleared so that the next check cannot pass on what the first command left behind.
    sheetShownWith.reset();
    select({ "E4" });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_addHyperlink:")));
    EXPECT_EQ(*sheetShownWith, std::nullopt);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Add Link"))
        << "the sheet's Remove Link answer still commits as Add Link";
}

TEST_F(RichTextCommands, RemoveLinkIsOfferedForLinkedEventsOnlyAndRemovesEveryLink)
{
    select({ "E4" });
    // performCommand returns false when the command is not available for the current selection.
    EXPECT_FALSE(window().performCommand(QStringLiteral("qv_removeHyperlink:")));
    ec().setSel({});
    EXPECT_FALSE(window().performCommand(QStringLiteral("qv_addHyperlink:"))) << "nothing selected";

    // One linked event in the selection is enough for the command to be offered; the plain one is
    // left as it is.
    select({ "E3", "E4" });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_removeHyperlink:")));
    EXPECT_FALSE(sheetShownWith) << "no sheet";
    EXPECT_TRUE(event("E3").title.allHyperlinkTargets().isEmpty());
    EXPECT_FALSE(event("E3").title.containsAnyHyperlinks());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Remove Link"));
}

// --- fonts and underline

TEST_F(RichTextCommands, FontPanelChangesBothSelectedTitlesInOneStep)
{
    select({ "E1", "E2" });
    vc().focusDocumentView();
    ASSERT_TRUE(window().performCommand(QStringLiteral("orderFrontFontPanel:")));
    FontPanel& panel = FontPanel::shared();
    ASSERT_TRUE(panel.isVisible());
    panel.chooseFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    // The family is read back from the panel, because a system without the requested font may
    // settle on another one. The size does not depend on that and is compared with 20 directly.
    const QString family = panel.chosenFont()->familyName;
    for (const char* id : { "E1", "E2" }) {
        const QList<Font> fonts = event(id).title.fontsInUse();
        // A single font means that the whole title was changed, with no run left in the old one.
        ASSERT_EQ(fonts.size(), 1) << id;
        EXPECT_EQ(fonts.first().familyName, family) << id;
        EXPECT_EQ(fonts.first().pointSize, 20) << id;
    }
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Font"));
    document->undoManager().undo();
    EXPECT_NE(event("E1").title.fontsInUse().first().pointSize, 20);
    EXPECT_NE(event("E2").title.fontsInUse().first().pointSize, 20);
    // The panel is shared by the whole process and would stay open into later tests.
    panel.dialog()->hide();
}

TEST_F(RichTextCommands, ReadOnlyDocumentIgnoresFontPanelAndUnderline)
{
    select({ "E1" });
    const RichText before = event("E1").title;
    // Three routes to the title are tried after editing is turned off: a direct font change, the
    // underline command and a choice in the panel. None may alter the title or leave an undo step.
    ec().setIsEditing(false);
    vc().changeFont(&FontPanel::shared());
    window().performCommand(QStringLiteral("underline:"));
    FontPanel::shared().chooseFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    EXPECT_EQ(event("E1").title, before);
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(RichTextCommands, ChangeFontFromAnotherSenderChangesNothing)
{
    select({ "E1" });
    const RichText before = event("E1").title;
    // A sender that is not the font panel has no chosen font to apply, so the call must leave the
    // title alone.
    QObject stranger;
    vc().changeFont(&stranger);
    EXPECT_EQ(event("E1").title, before);
}

TEST_F(RichTextCommands, UnderlineTogglesTheSelectedTitles)
{
    select({ "E4" });
    ASSERT_TRUE(window().performCommand(QStringLiteral("underline:")));
    const qint64* style = event("E4").title.attributedStringUsingCGFillColor().attributes(0).get<qint64>(
        AttributeKey::underlineStyle);
    // Null means that the attribute is missing, while a stored zero would mean no underline, so
    // both are ruled out.
    ASSERT_NE(style, nullptr);
    EXPECT_NE(*style, 0);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Text Style"));
}

// --- the title editor inside the window

TEST_F(RichTextCommands, UndoWhileEditingATitleUndoesTheKeystrokeNotTheDocument)
{
    // Puts a step into the document's own history first, so that an undo that went past the editor
    // would show.
    select({ "E4" });
    ASSERT_TRUE(window().performCommand(QStringLiteral("underline:")));
    const QString documentUndo = document->undoManager().undoActionName();
    vc().beginEditingTitle(eventID("E2"));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(runUntil([this] { return editor()->hasFocus(); }));
    // Typing replaces selected text, so the cursor moves to the end first: "Voyage" and "s" then
    // give "Voyages".
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor(), QStringLiteral("s"));
    EXPECT_EQ(editor()->string(), QStringLiteral("Voyages"));

    // Undo is tried by both routes, first as a key press in the editor and then as the window's
    // command.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->string(), QStringLiteral("Voyage"));
    QTest::keyClicks(editor(), QStringLiteral("r"));
    ASSERT_TRUE(window().performCommand(QStringLiteral("undo:"))) << "the menu's Undo reaches the editor";
    EXPECT_EQ(editor()->string(), QStringLiteral("Voyage"));
    // With its history used up, the editor still keeps the command from reaching the document.
    EXPECT_FALSE(window().performCommand(QStringLiteral("undo:"))) << "nothing left in the editor's history";
    EXPECT_EQ(document->undoManager().undoActionName(), documentUndo);
    EXPECT_TRUE(event("E4").title.attributedStringUsingCGFillColor().attributes(0).contains(
        AttributeKey::underlineStyle))
        << "the document's last edit stands";
}

TEST_F(RichTextCommands, FontSizeAndUnderlineActOnTheSelectedCharactersOfTheEditedTitle)
{
    vc().beginEditingTitle(eventID("E4"));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(runUntil([this] { return editor()->hasFocus(); }));
    // Location 0 and length 2 cover the "Pl" of "Plain". The checks below look at characters 0 and
    // 1 inside the range and at 3 outside it.
    editor()->setSelectedRange({ 0, 2 });
    const double before = editor()->attributedString().attributes(0).get<Font>(AttributeKey::font)->pointSize;
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_modifyFont:"), 3));
    ASSERT_TRUE(window().performCommand(QStringLiteral("underline:")));
    const AttributedString text = editor()->attributedString();
    EXPECT_GT(text.attributes(0).get<Font>(AttributeKey::font)->pointSize, before);
    EXPECT_EQ(text.attributes(3).get<Font>(AttributeKey::font)->pointSize, before);
    EXPECT_TRUE(text.attributes(1).contains(AttributeKey::underlineStyle));
    EXPECT_FALSE(text.attributes(3).contains(AttributeKey::underlineStyle));
    EXPECT_FALSE(document->undoManager().canUndo()) << "nothing reaches the document before editing ends";

    // Return ends the edit and writes the text with its attributes to the event. The font and
    // underline changes become part of one Rename Event step.
    QTest::keyClick(editor(), Qt::Key_Return);
    const AttributedString committed = event("E4").title.attributedStringUsingCGFillColor();
    EXPECT_TRUE(committed.attributes(0).contains(AttributeKey::underlineStyle));
    EXPECT_GT(committed.attributes(0).get<Font>(AttributeKey::font)->pointSize, before);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Rename Event"));
}

TEST(RichTextEndToEnd, EventRenamedInPlaceIsSavedAndReopened)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *linkedFixture(), QStringLiteral("rename-in-place"));
    ASSERT_TRUE(document);
    // Copied now, because the document is gone by the time the file is opened again.
    const QString path = *document->fileURL();
    document->ec().setIsEditing(true);
    TimelineNSWindowController* window = document->window();
    window->activateWindow();
    ASSERT_TRUE(runUntil([&] { return window->isActiveWindow(); }));

    TimelineNSViewController& vc = *window->docViewController();
    vc.beginEditingTitle(eventID("E4"));
    const auto editing = vc.timelineView()->bodyView()->inlineEventTitleEditing();
    ASSERT_TRUE(editing);
    QvNSTextView* text = editing->second->textView();
    ASSERT_TRUE(runUntil([&] { return text->hasFocus(); }));
    // Nothing is selected or deleted first: the editor opens with the whole title selected, so
    // typing replaces "Plain".
    QTest::keyClicks(text, QStringLiteral("Landing #moon"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(
        document->ec().doc().events().lookup(eventID("E4"))->title.string(), QStringLiteral("Landing #moon"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Saving goes on after the command returns, so the window is closed only once the file is
    // written.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Drops the test's own reference as well, so what is checked next comes from the file. The
    // window, view controller and text pointers above must not be used from here on.
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const Event landing = *reopened->ec().doc().events().lookup(eventID("E4"));
    EXPECT_EQ(landing.title.string(), QStringLiteral("Landing #moon"));
    // The tag is indexed without its "#", from the title as it was loaded.
    EXPECT_TRUE(reopened->ec().tagIndex().tagExists(QStringLiteral("moon")));
}

} // namespace
