/*
 * Exercises the rich text view through its public calls and real key events: text round trips,
 * tags and their completion list, paste, links, underline, fonts, undo, placeholder and colours.
 * Many checks compare two layers, the stored text from attributedString() and the formats used
 * just for display, because tag fading and fixed colours must not leak into the stored text. Tests
 * that type or need focus use ShownView, while the others work on a view that is not shown.
 * Preferences, clipboard and colour panel are shared by the process, so PreferenceScope must be
 * created before a test changes a preference. The last part samples rendered pixels to check text
 * drawn over a half black, half white background.
 */
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/textviews/ColorAdaptiveLayoutManager.h>
#include <VellumarkApp/textviews/QvNSTextView.h>

#include <VellumarkCore/editing/CommandTarget.h>
#include <VellumarkCore/editing/SelectionFontAccumulator.h>
#include <VellumarkCore/editing/ValidatedItems.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <Platform/attributed/RTFWriter.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCompleter>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

const QUrl site(QStringLiteral("https://example.org/"));

// Carries a postScriptName unlike its family name, so a round trip has to bring back more than
// family, size and traits.
Font serif(quint32 traits = 0)
{
    Font font = Font::withFamily(QStringLiteral("DejaVu Serif"), 14, traits);
    font.postScriptName = QStringLiteral("DejaVuSerif-Custom");
    return font;
}

// A shown, focused view in a window of its own.
struct ShownView {
    QWidget window;
    // A child of the window, which deletes it.
    QvNSTextView* view = new QvNSTextView(&window);

    ShownView()
    {
        window.resize(400, 120);
        view->setGeometry(0, 0, 400, 120);
        window.show();
        window.activateWindow();
        view->setFocus();
        test::processEventsUntil([this] { return view->hasFocus(); });
    }
};

// A menu item as the view's command target validates it.
struct Item final : ValidatedMenuItem {
    // Enabled state comes back as the return value of validation, but visibility arrives through
    // setHidden, so the item has to record it. An item that validation leaves alone counts as
    // shown.
    QString selector;
    bool hidden = false;
    explicit Item(QString s)
        : selector(std::move(s))
    {
    }
    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
    void setHidden(bool h) override { hidden = h; }
    void setToggleState(ToggleActionState) override { }
};

// Whether the item is enabled and shown.
std::pair<bool, bool> validated(QvNSTextView& view, const char* selector)
{
    Item item { QString::fromLatin1(selector) };
    const bool enabled = view.commandTarget()->validateMenuItem(item);
    return { enabled, !item.hidden };
}

// Restores a preference after the test.
struct PreferenceScope {
    // Both values are read when the object is created. The destructor also runs when a failed
    // ASSERT leaves the test early, so the old settings come back in that case too.
    bool plain = Preferences::shared().pasteAsPlainText();
    bool completion = Preferences::shared().hashtagCompletion();
    ~PreferenceScope()
    {
        Preferences::shared().setPasteAsPlainText(plain);
        Preferences::shared().setHashtagCompletion(completion);
    }
};

// --- text in and out

TEST(QvNSTextView, AttributedTextGoesInAndComesBackUnchanged)
{
    // The runs differ on purpose: a link held as a QUrl and one held as a string, an underline, a
    // paragraph break inside the text, and a last run with a context colour but no font. Each has
    // to survive in its own form.
    AttributedString text;
    text.append(QStringLiteral("Bold "), { { AttributeKey::font, serif(boldTrait) } });
    text.append(QStringLiteral("link"), { { AttributeKey::font, serif() }, { AttributeKey::link, site } });
    text.append(QStringLiteral(" under\n"),
        { { AttributeKey::font, serif() }, { AttributeKey::underlineStyle, qint64(1) } });
    text.append(QStringLiteral("text link"),
        { { AttributeKey::foregroundColorFromContext, true },
            { AttributeKey::link, QStringLiteral("https://as-text.example/") } });
    QvNSTextView view;
    view.setAttributedString(text);
    EXPECT_EQ(view.string(), QStringLiteral("Bold link under\ntext link"));
    EXPECT_EQ(view.attributedString(), text);
    EXPECT_FALSE(view.document()->isUndoAvailable()) << "showing a text is not an edit";

    // Layout points at twice the pixels read back as the same points.
    view.setFontScale({ 2 });
    EXPECT_EQ(view.attributedString(), text);
}

// --- tags

// Foreground alpha of the display formats over a character of the first block.
std::optional<int> shownAlphaAt(QvNSTextView& view, int index)
{
    // Reads the extra formats on the block's layout, which affect painting but are not part of the
    // document's character formats.
    const QTextBlock block = view.document()->firstBlock();
    std::optional<int> alpha;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The end is exclusive: a range with start 4 and length 5 covers characters 4 to 8. The
        // loop does not stop at a match, so a later range wins over an earlier one, and no match
        // leaves the result empty.
        if (index >= range.start && index < range.start + range.length
            && range.format.hasProperty(QTextFormat::ForegroundBrush))
            alpha = range.format.foreground().color().alpha();
    }
    return alpha;
}

TEST(QvNSTextView, TagsShowFainterWhileTypedButAreNeverStored)
{
    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setAttributedString(AttributedString(QStringLiteral("see "),
        { { AttributeKey::foregroundColor, QColor(Qt::black) }, { AttributeKey::font, serif() } }));
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral("#road now"));
    // In "see #road now" the tag takes characters 4 to 8, so 5 lies inside it and 11 in "now". 0.7
    // of 255 is 178.5, rounded to 179.
    EXPECT_EQ(shownAlphaAt(view, 5), 179) << "the tag at 0.7 of full opacity";
    EXPECT_EQ(shownAlphaAt(view, 1), 255) << "plain words keep full opacity";
    EXPECT_EQ(shownAlphaAt(view, 11), 255);
    // The stored text keeps one colour: the tag colour is for display only.
    const AttributedString stored = view.attributedString();
    // A single run means the typed words took on the colour and font of "see " and the tag left no
    // formatting of its own.
    EXPECT_EQ(stored.runs().size(), 1);
    EXPECT_EQ(*stored.attributes(5).get<QColor>(AttributeKey::foregroundColor), QColor(Qt::black));
}

TEST(QvNSTextView, FixedColourShowsAllTextInItWithTagsFainter)
{
    QvNSTextView view;
    view.setAttributedString(
        AttributedString(QStringLiteral("a #tag"), { { AttributeKey::foregroundColor, QColor(Qt::blue) } }));
    view.setQv_fixedColor(QColor(Qt::red));
    const QTextBlock block = view.document()->firstBlock();
    bool sawRed = false;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        const QColor color = range.format.foreground().color();
        // QColor::rgb() reports an opaque value whatever the alpha, so the fainter tag passes as
        // the same red; its alpha is checked separately below.
        EXPECT_EQ(color.rgb(), QColor(Qt::red).rgb());
        sawRed = true;
    }
    // Without this the loop would also pass when there are no display formats at all.
    EXPECT_TRUE(sawRed);
    EXPECT_EQ(shownAlphaAt(view, 3), 179);
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(Qt::red)) << "the caret follows the fixed colour";
    // The fixed colour is a matter of display, so the stored text still says blue.
    EXPECT_EQ(
        *view.attributedString().attributes(0).get<QColor>(AttributeKey::foregroundColor), QColor(Qt::blue));
}

TEST(QvNSTextView, TagUnderTheCaretIncludesTheEndButNotASelection)
{
    QvNSTextView view;
    view.setString(QStringLiteral("go #road now"));
    // "#road" spans 3 to 8 with 8 exclusive, so this caret is past the last letter and still
    // belongs to the tag.
    view.setSelectedRange({ 8, 8 });
    EXPECT_EQ(view.tagRangeAtCursor(), (TextRange { 3, 8 })) << "caret right after the tag";
    view.setSelectedRange({ 5, 5 });
    EXPECT_EQ(view.tagRangeAtCursor(), (TextRange { 3, 8 }));
    view.setSelectedRange({ 1, 1 });
    EXPECT_EQ(view.tagRangeAtCursor(), std::nullopt);
    // Lies wholly inside the tag, so the empty result comes from the selection and not from its
    // position.
    view.setSelectedRange({ 4, 6 });
    EXPECT_EQ(view.tagRangeAtCursor(), std::nullopt) << "a selection is no caret";
}

struct CompletionCase {
    std::string name;
    QString typed;
    bool preference;
    // The list shown, none when it stays closed.
    std::optional<QStringList> shown;
};

void PrintTo(const CompletionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TagCompletion : public ::testing::TestWithParam<CompletionCase> { };

// Types into a focused view and compares the completer's list with the case. An empty expectation
// means the popup must stay closed, which differs from an open list with no rows.
TEST_P(TagCompletion, ListOpensWhileATagIsTyped)
{
    const CompletionCase& c = GetParam();
    PreferenceScope keep;
    Preferences::shared().setHashtagCompletion(c.preference);
    const std::unique_ptr<TagIndex> index = TagIndex::forPreviewsOrTesting(
        { QStringLiteral("road"), QStringLiteral("Rome"), QStringLiteral("sea") });
    // Created after the index and therefore destroyed before it, as the view is given only a bare
    // pointer.
    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setTagIndex(index.get());
    QTest::keyClicks(&view, c.typed);
    QAbstractItemView* popup = view.completer()->popup();
    if (!c.shown) {
        EXPECT_FALSE(popup->isVisible());
        return;
    }
    ASSERT_TRUE(popup->isVisible());
    // Entries carry the leading hash and keep the spelling of the index.
    EXPECT_EQ(qobject_cast<QStringListModel*>(view.completer()->model())->stringList(), *c.shown);
    EXPECT_FALSE(popup->currentIndex().isValid()) << "nothing is preselected";
}

// "#ro" finds both "road" and "Rome", so matching ignores case, while "sea" is left out. The other
// three cases each take away one condition: the hash, a matching tag, or the preference.
INSTANTIATE_TEST_SUITE_P(QvNSTextView, TagCompletion,
    ::testing::Values(CompletionCase { "hash_and_letters", QStringLiteral("x #ro"), true,
                          QStringList { QStringLiteral("#road"), QStringLiteral("#Rome") } },
        CompletionCase { "letters_without_hash", QStringLiteral("x ro"), true, std::nullopt },
        CompletionCase { "no_such_tag", QStringLiteral("#zz"), true, std::nullopt },
        CompletionCase { "preference_off", QStringLiteral("#ro"), false, std::nullopt }),
    test::PrintedName {});

TEST(QvNSTextView, CompletionListOpensBelowTheTypedLineAndBelowAOneLineField)
{
    const std::unique_ptr<TagIndex> index = TagIndex::forPreviewsOrTesting({ QStringLiteral("road") });
    for (const bool oneLine : { false, true }) {
        PreferenceScope keep;
        Preferences::shared().setHashtagCompletion(true);
        ShownView shown;
        QvNSTextView& view = *shown.view;
        if (oneLine) {
            const int frame = 2 * view.frameWidth();
            // Room for exactly one line: the font height plus the document margin and the frame,
            // each counted at top and bottom. With so little height, the end of the line and the
            // edge of the field are separate limits for the list.
            view.setFixedHeight(view.fontMetrics().height() + int(2 * view.document()->documentMargin()) + frame);
        }
        view.setTagIndex(index.get());
        QTest::keyClicks(&view, QStringLiteral("#ro"));
        QAbstractItemView* popup = view.completer()->popup();
        ASSERT_TRUE(popup->isVisible()) << oneLine;
        const QRect caret = view.cursorRect();
        // Adds top and height because QRect::bottom() is one less than that sum.
        const int lineBottom = view.viewport()->mapToGlobal(QPoint(0, caret.top() + caret.height())).y();
        EXPECT_GE(popup->geometry().top(), lineBottom) << "the list covers the line being typed, oneLine " << oneLine;
        if (oneLine) {
            EXPECT_GE(popup->geometry().top(), view.mapToGlobal(QPoint(0, view.height())).y())
                << "the list covers the field's lower edge";
        }
        // Closes the list before the view of this pass goes away and the next pass opens its own.
        popup->hide();
    }
}

TEST(QvNSTextView, NoMatchingTagOffersAnEmptyListAndChoosingReplacesTheWholeTag)
{
    const std::unique_ptr<TagIndex> index = TagIndex::forPreviewsOrTesting({ QStringLiteral("road") });
    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setTagIndex(index.get());
    // An empty list and no list are different answers: "#zz" is a tag that nothing matches, "zz"
    // is not a tag at all.
    EXPECT_EQ(view.completionsForPartialWord(QStringLiteral("#zz")), QStringList());
    EXPECT_EQ(view.completionsForPartialWord(QStringLiteral("zz")), std::nullopt)
        << "not a tag: no list of ours";

    PreferenceScope keep;
    Preferences::shared().setHashtagCompletion(true);
    QTest::keyClicks(&view, QStringLiteral("on #r"));
    QAbstractItemView* popup = view.completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    // Nothing is preselected, so the row must be made current before Return can choose it.
    popup->setCurrentIndex(view.completer()->completionModel()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    // The typed "#r" is replaced as a whole; merely inserting the entry would give "on #r#road".
    EXPECT_EQ(view.string(), QStringLiteral("on #road"));
}

// --- paste

struct PasteCase {
    std::string name;
    bool preferPlain;
    bool richView;
    bool bold; // whether the pasted words come in bold
};

void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Paste : public ::testing::TestWithParam<PasteCase> { };

TEST_P(Paste, PlainOrRichByPreference)
{
    const PasteCase& c = GetParam();
    PreferenceScope keep;
    Preferences::shared().setPasteAsPlainText(c.preferPlain);
    // Offers the same word as plain text and as bold RTF, so the font alone tells which flavour
    // was pasted. The clipboard takes ownership of the object.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("words"));
    data->setData(QStringLiteral("text/rtf"),
        writeRTF(AttributedString(QStringLiteral("words"), { { AttributeKey::font, serif(boldTrait) } })));
    QApplication::clipboard()->setMimeData(data);

    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setRichText(c.richView);
    view.setString(QStringLiteral("x "));
    // Puts the caret after "x ", so the paste adds to the text and undoing it has something to go
    // back to.
    view.moveCursor(QTextCursor::End);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.string(), QStringLiteral("x words"));
    const Font* font = view.attributedString().attributes(4).get<Font>(AttributeKey::font);
    // A missing font counts as not bold, which is a valid result for a plain paste.
    EXPECT_EQ(font && font->isBold(), c.bold);
    view.undo();
    EXPECT_EQ(view.string(), QStringLiteral("x ")) << "the paste is one undoable step of the view";
}

// The last case prefers rich paste but turns rich text off in the view, and the view's own setting
// wins.
INSTANTIATE_TEST_SUITE_P(QvNSTextView, Paste,
    ::testing::Values(PasteCase { "preference_plain", true, true, false },
        PasteCase { "preference_rich", false, true, true },
        PasteCase { "plain_view_always_plain", false, false, false }),
    test::PrintedName {});

// --- links

struct LinkSheet {
    // Two levels of optional: the outer one is empty until the sheet has been asked for, the inner
    // one is empty when it opened without a URL.
    std::optional<std::optional<QUrl>> shownWith;
    // The reply for the next request; an empty one means that the link is to be removed.
    std::optional<QUrl> answer;

    void install(QvNSTextView& view)
    {
        // Answers within the call itself, so a test can check the text as soon as the link command
        // returns.
        view.setLinkSheetPresenter([this](QvNSTextView&, const std::optional<QUrl>& initial, auto answered) {
            shownWith = initial;
            answered(answer);
        });
    }
};

TEST(QvNSTextView, AddEditAndRemoveLinkActOnTheSelection)
{
    QvNSTextView view;
    LinkSheet sheet;
    sheet.install(view);
    view.setString(QStringLiteral("hello wide world"));

    view.setSelectedRange({ 6, 10 });
    sheet.answer = site;
    view.qv_addOrEditHyperlink();
    ASSERT_TRUE(sheet.shownWith);
    EXPECT_EQ(*sheet.shownWith, std::nullopt) << "adding starts empty";
    // Computed from a caret at 7, inside "wide", and still gives the full range 6 to 10, the
    // extent of the link.
    EXPECT_EQ(SelectionHyperlinkState::compute({ 7, 7 }, view.attributedString()),
        SelectionHyperlinkState::hyperlinked({ 6, 10 }, site));

    // Editing from a caret in the link selects all of it and starts with its URL.
    view.setSelectedRange({ 8, 8 });
    const QUrl other(QStringLiteral("https://other.example/"));
    sheet.answer = other;
    view.qv_addOrEditHyperlink();
    EXPECT_EQ(*sheet.shownWith, site);
    EXPECT_EQ(view.selectedRange(), (TextRange { 6, 10 }));
    EXPECT_EQ(view.hyperlinkState(), SelectionHyperlinkState::hyperlinked({ 6, 10 }, other));

    // The caret sits right after the link's last letter, which still counts as being in it, and
    // removal takes the whole link.
    view.setSelectedRange({ 10, 10 });
    view.qv_removeHyperlink();
    EXPECT_EQ(SelectionHyperlinkState::compute({ 0, 16 }, view.attributedString()),
        SelectionHyperlinkState::hyperlinkable());
    EXPECT_EQ(view.string(), QStringLiteral("hello wide world"));

    // Takes back only the removal: the link returns with the edited URL, not with the first one.
    view.undo();
    EXPECT_EQ(view.hyperlinkState(), SelectionHyperlinkState::hyperlinked({ 6, 10 }, other))
        << "link changes are undone in the view";
}

TEST(QvNSTextView, SheetAnswerRemoveLinkUnlinksTheSelection)
{
    QvNSTextView view;
    LinkSheet sheet;
    sheet.install(view);
    AttributedString text(QStringLiteral("ab cd"));
    text.addAttribute(AttributeKey::link, site, { 0, 5 });
    view.setAttributedString(text);
    // Selects "b c" in the middle of a link over all five characters, so unlinking has to split it
    // and leave "a" and "d" linked.
    view.setSelectedRange({ 1, 4 });
    sheet.answer = std::nullopt;
    view.qv_addHyperlink();
    EXPECT_EQ(
        SelectionHyperlinkState::compute({ 2, 2 }, view.attributedString()), SelectionHyperlinkState::none());
    // An ASSERT on the pointer, so that a lost link ends the test here.
    ASSERT_NE(view.attributedString().attributes(0).get<QUrl>(AttributeKey::link), nullptr)
        << "only the selected ranges lose the link";
    EXPECT_EQ(*view.attributedString().attributes(4).get<QUrl>(AttributeKey::link), site);
}

TEST(QvNSTextView, LinkItemsFollowTheAvailabilityTableAndAPlainViewDisablesThem)
{
    QvNSTextView view;
    AttributedString text(QStringLiteral("one two"));
    text.addAttribute(AttributeKey::link, site, { 4, 7 });
    view.setAttributedString(text);

    view.setSelectedRange({ 0, 0 });
    // Each pair is enabled, then shown. On plain text with no selection, Add stays visible but
    // disabled, and Edit is hidden.
    EXPECT_EQ(validated(view, "qv_addHyperlink:"), std::pair(false, true));
    EXPECT_EQ(validated(view, "qv_editHyperlink:"), std::pair(false, false));
    EXPECT_EQ(validated(view, "qv_removeHyperlink:"), std::pair(false, true));

    view.setSelectedRange({ 5, 5 });
    // Inside a link Add and Edit swap places, so one of the two is visible at a time.
    EXPECT_EQ(validated(view, "qv_addHyperlink:"), std::pair(false, false));
    EXPECT_EQ(validated(view, "qv_editHyperlink:"), std::pair(true, true));
    EXPECT_EQ(validated(view, "qv_removeHyperlink:"), std::pair(true, true));

    // The caret is still in the link, so Edit is now disabled by the view's mode alone.
    view.setRichText(false);
    EXPECT_FALSE(validated(view, "qv_editHyperlink:").first);
    EXPECT_FALSE(validated(view, "underline:").first);
}

// --- underline and fonts

TEST(QvNSTextView, UnderlineTogglesOverTheSelection)
{
    QvNSTextView view;
    AttributedString text(QStringLiteral("abcd"));
    text.addAttribute(AttributeKey::underlineStyle, qint64(1), { 0, 2 });
    view.setAttributedString(text);
    // A missing attribute and a stored style of zero both count as not underlined.
    const auto underlined = [&](qsizetype at) {
        const qint64* style
            = view.attributedString().attributes(at).get<qint64>(AttributeKey::underlineStyle);
        return style && *style;
    };
    // Selects "bc", of which only "b" is underlined. A mixed selection turns the underline on, a
    // fully underlined one turns it off.
    view.setSelectedRange({ 1, 3 });
    view.toggleUnderlineOfSelection();
    EXPECT_TRUE(underlined(1) && underlined(2)) << "partly underlined gains it throughout";
    EXPECT_FALSE(underlined(3));
    view.toggleUnderlineOfSelection();
    EXPECT_FALSE(underlined(1) || underlined(2));
    // "a" lies outside the selection and keeps its underline through both toggles.
    EXPECT_TRUE(underlined(0));
}

TEST(QvNSTextView, FontChangeRewritesTheSelectionOrOnlyTheTypingFont)
{
    QvNSTextView view;
    view.setAttributedString(AttributedString(QStringLiteral("abcd"), { { AttributeKey::font, serif() } }));
    // Adds to the size of the font it is given, so the result shows which font the change started
    // from.
    const auto bigger = [](const Font& font) { return *font.withPointSize(font.pointSize + 10); };
    const auto sizeAt = [&](qsizetype at) {
        return view.attributedString().attributes(at).get<Font>(AttributeKey::font)->pointSize;
    };

    view.setSelectedRange({ 2, 2 });
    view.applyFontChange(QStringLiteral("ignored"), bigger);
    EXPECT_EQ(view.attributedString().string(), QStringLiteral("abcd"));
    EXPECT_EQ(sizeAt(1), 14) << "a caret changes no text";
    SelectionFontAccumulator typing;
    view.computeFontSelection(typing);
    // The serif font is 14 points, so 14 plus 10 gives 24 for what would be typed next, while the
    // stored letters stay at 14.
    EXPECT_EQ(typing.firstFont->pointSize, 24) << "only the typing font";

    view.setSelectedRange({ 1, 3 });
    view.applyFontChange(QStringLiteral("ignored"), bigger);
    EXPECT_EQ(sizeAt(0), 14);
    // 24 and not 34: the change starts from each letter's own 14 points and not from the typing
    // font enlarged before.
    EXPECT_EQ(sizeAt(1), 24);
    EXPECT_EQ(sizeAt(2), 24);
    EXPECT_EQ(sizeAt(3), 14);
    EXPECT_EQ(
        view.attributedString().attributes(1).get<Font>(AttributeKey::font)->familyName, serif().familyName);
}

// --- private undo and placeholder

TEST(QvNSTextView, UndoWalksOnlyTheKeystrokesTypedInTheView)
{
    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setString(QStringLiteral("start"));
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral("ed"));
    EXPECT_EQ(view.string(), QStringLiteral("started"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    // One undo removes "ed" as a single step and stops at the text set by the program.
    EXPECT_EQ(view.string(), QStringLiteral("start"));
    EXPECT_FALSE(view.document()->isUndoAvailable()) << "the text given to the view is not undone";
    EXPECT_FALSE(validated(view, "undo:").first);
    EXPECT_TRUE(validated(view, "redo:").first);
}

TEST(QvNSTextView, PlaceholderShowsOnlyWhileEmpty)
{
    ShownView shown;
    QvNSTextView& view = *shown.view;
    view.setPlaceholderString(QStringLiteral("Filter"));
    // Paints the viewport into an image and counts pixels darker than gray level 200, which picks
    // up soft glyph edges as well as solid strokes.
    const auto darkPixels = [&] {
        const QImage image = view.viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 200;
        return count;
    };
    EXPECT_GT(darkPixels(), 0);
    // A space makes the text non-empty without adding any ink, so dark pixels left afterwards
    // could not come from a typed glyph.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.string(), QStringLiteral(" "));
    // Without the caret, which is dark too.
    view.clearFocus();
    EXPECT_EQ(darkPixels(), 0) << "a space draws nothing and the placeholder is gone";
}

// --- colour adaptation

// A widget painted black on its left half and white on its right.
class HalfDark final : public QWidget {
public:
    using QWidget::QWidget;

    // Describes the same two halves that paintEvent draws. The regions made by the constructor are
    // replaced by two that meet at the middle: at a width of 300, black ends and white begins at
    // 150. The outer bounds of 1000 reach well past the widget used here.
    BackgroundMap map(const Rect& rect) const
    {
        BackgroundMap result(Color::sRGB(1, 1, 1), rect);
        result.regions.clear();
        const double mid = width() / 2.0;
        result.regions.append({ -1000, mid, -1000, 1000, 0, Color::sRGB(0, 0, 0) });
        result.regions.append({ mid, 1000, -1000, 1000, 0, Color::sRGB(1, 1, 1) });
        return result;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        // The right half takes whatever the integer division leaves, so an odd width such as 301
        // splits into 150 and 151 with no gap.
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

// Pixels that stand out from the half they lie on: light ones on the black side, dark ones on the
// white side.
struct Counts {
    int lightOnDark = 0;
    int darkOnLight = 0;
};

Counts inkOf(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    Counts counts;
    // Taken from the image and not from the widget, so it stays right when the grab has more
    // pixels than the widget has points.
    const int mid = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            // Leaves out the columns around the border: for 300 pixels, 0 to 148 count as left and
            // 152 to 299 as right.
            if (x < mid - 1 && gray > 128)
                ++counts.lightOnDark;
            if (x > mid + 1 && gray < 128)
                ++counts.darkOnLight;
        }
    }
    return counts;
}

TEST(ColorAdaptiveLayoutManager, TextAcrossTwoBackgroundsTakesTheContrastingColourOfEach)
{
    HalfDark background;
    background.resize(300, 40);
    auto* view = new QvNSTextView(&background);
    view->setGeometry(0, 0, 300, 40);
    // Lets the two halves of the parent show through; a filled background would hide what the text
    // has to contrast with.
    view->setDrawsBackground(false);
    // A scroll bar would put pixels of its own into the counts.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAttributedString(AttributedString(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMM"),
        { { AttributeKey::font, Font::withFamily(QStringLiteral("DejaVu Sans"), 16) } }));
    ColorAdaptiveLayoutManager manager;
    view->layoutManager = &manager;

    // Without a map the text draws in its usual (dark) colour: nothing light on the dark half.
    Counts plain = inkOf(background);
    EXPECT_EQ(plain.lightOnDark, 0);
    EXPECT_GT(plain.darkOnLight, 0);

    // The view and the map function go together: the regions are given in the coordinates of this
    // widget.
    manager.bgview = &background;
    manager.bgmapper = [&background](const Rect& rect) { return background.map(rect); };
    const Counts adapted = inkOf(background);
    EXPECT_GT(adapted.lightOnDark, 20) << "white text over the black half";
    EXPECT_GT(adapted.darkOnLight, 20) << "black text over the white half";

    // A chosen colour is used over both halves.
    manager.colorChoice = ColorChoice::color(Color::sRGB(1, 1, 1));
    const Counts white = inkOf(background);
    EXPECT_GT(white.lightOnDark, 20);
    // White text leaves no dark pixel on the white half, so it is invisible there; the chosen
    // colour is not adapted.
    EXPECT_EQ(white.darkOnLight, 0);

    // The caret does not follow the chosen white: x 10 lies over black and gives white, x 250 lies
    // past the middle at 150 and gives black.
    EXPECT_EQ(manager.insertionPointColor(*view, QRectF(10, 5, 1, 20)), QColor(Qt::white));
    EXPECT_EQ(manager.insertionPointColor(*view, QRectF(250, 5, 1, 20)), QColor(Qt::black));
}

// Changes the shared panel's colour without showing it, so the view keeps its focus and receives
// the change. The three steps cover a selection, a caret and a view with a fixed colour.
TEST(QvNSTextView, ColourPanelColoursTheSelectionOfTheFocusedViewUnlessItsColourIsFixed)
{
    ShownView shown;
    QvNSTextView& view = *shown.view;
    ASSERT_TRUE(view.hasFocus());
    view.setAttributedString(
        AttributedString(QStringLiteral("abcd"), { { AttributeKey::foregroundColor, QColor(Qt::black) } }));
    view.setSelectedRange({ 1, 3 });
    // Gives an invalid QColor where no colour is stored, which equals none of the expected ones.
    const auto colourAt = [&](qsizetype at) {
        const QColor* color
            = view.attributedString().attributes(at).get<QColor>(AttributeKey::foregroundColor);
        return color ? *color : QColor();
    };

    QColorDialog* panel = ColorPicker::sharedColorPanel();
    panel->setCurrentColor(QColor(200, 10, 20));
    EXPECT_EQ(colourAt(0), QColor(Qt::black));
    EXPECT_EQ(colourAt(1), QColor(200, 10, 20));
    EXPECT_EQ(colourAt(2), QColor(200, 10, 20));
    EXPECT_EQ(colourAt(3), QColor(Qt::black));

    // A caret takes the colour for what is typed next.
    view.setSelectedRange({ 4, 4 });
    panel->setCurrentColor(QColor(0, 90, 0));
    QTest::keyClicks(&view, QStringLiteral("e"));
    EXPECT_EQ(colourAt(4), QColor(0, 90, 0));

    // A fixed colour lets the change pass by to the parents.
    view.setQv_fixedColor(QColor(Qt::blue));
    const AttributedString before = view.attributedString();
    view.setSelectedRange({ 0, 5 });
    // False says that the view did not take the change. The selection covers all five letters, so
    // a colour applied anyway would show in the comparison below.
    EXPECT_FALSE(ColorPicker::sendChangeColor(&view, panel));
    panel->setCurrentColor(QColor(10, 10, 200));
    EXPECT_EQ(view.attributedString(), before);
}

} // namespace
