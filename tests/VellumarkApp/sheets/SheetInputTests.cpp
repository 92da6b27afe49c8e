/*
 * Checks the date prompt, the link sheet, the link popover and the error popovers that the sheets
 * use. BasicSheetVC is the window and holds a content object, GotoDateSheet or HyperlinkInput,
 * which judges the text when the primary button or Return is pressed. Accepted input goes to the
 * target or callback and the sheet closes; refused input leaves the sheet and its text alone and
 * shows an error through the shared ErrorPopoverManager. That manager is looked up by window, so
 * tests ask for the popover of the very window they use.
 */
#include <VellumarkApp/popovers/ActivatedHyperlinkVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>
#include <VellumarkApp/sheets/BasicSheetVC.h>
#include <VellumarkApp/sheets/GotoDateSheet.h>
#include <VellumarkApp/sheets/HyperlinkInput.h>

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// Gives null both when the window has no popover and when its popover is hidden. The label belongs
// to the popover, so read it before anything replaces or closes that.
QLabel* visibleErrorLabel(QWidget* window)
{
    QFrame* popover = ErrorPopoverManager::shared().popover(window);
    if (!popover || !popover->isVisible())
        return nullptr;
    return popover->findChild<QLabel*>(QStringLiteral("inputbar-error"));
}

struct RecordingTarget final : GotoDateTarget {
    QList<DateValue> scrolledTo;
    int ended = 0;
    bool scrollToDate(DateValue date) override
    {
        // Answering true tells the sheet that the date was taken, after which it is expected to
        // close.
        scrolledTo.append(date);
        return true;
    }
    void gotoDatePromptEnded() override { ++ended; }
};

class GotoDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet is given the shared target but is not expected to keep it alive; one test
        // below resets the fixture's pointer and relies on that.
        sheet = std::make_unique<BasicSheetVC>(
            std::make_unique<GotoDateSheet>(TimeContext::standard(), target));
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 30000));
    }
    QLineEdit* field() const { return sheet->sheetAs<GotoDateSheet>()->dateField(); }

    // Declared before the sheet and therefore destroyed after it, so the target still exists if
    // the sheet reports its end while being destroyed.
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    std::unique_ptr<BasicSheetVC> sheet;
};

TEST_F(GotoDate, BlanksShowAnErrorPopoverAndKeepTheSheet)
{
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Go"));
    EXPECT_GE(sheet->width(), 300);
    // Three blanks count as no date. They must still be in the field afterwards, because a refusal
    // does not tidy what was typed.
    field()->setText(QStringLiteral("   "));
    sheet->primaryButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(target->scrolledTo.isEmpty());
    QLabel* error = visibleErrorLabel(sheet.get());
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_EQ(field()->text(), QStringLiteral("   "));
}

TEST_F(GotoDate, AReadableDateScrollsAndCloses)
{
    // The blanks around the date are ignored, and Return does the same as the Go button.
    field()->setText(QStringLiteral(" 2020-05-06 "));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(target->scrolledTo, QList<DateValue> { DateValue(2020, 5, 6) });
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(target->ended, 1);
}

TEST_F(GotoDate, CancellingEndsThePromptOnce)
{
    sheet->dismissButton()->click();
    // Dismissing and destroying the sheet could each report the end of the prompt. The count of 1
    // shows that the two together report it once.
    sheet.reset();
    EXPECT_EQ(target->ended, 1);
}

TEST_F(GotoDate, GoDoesNothingOnceTheTargetHasGone)
{
    // Drops the fixture's pointer while the sheet is open. A readable date then has nowhere to go,
    // so Go leaves the sheet open, while Cancel must still close it.
    target.reset();
    field()->setText(QStringLiteral("2020-05-06"));
    sheet->primaryButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    sheet->dismissButton()->click();
    EXPECT_FALSE(sheet->isVisible());
}

// A case expects either a result or an error. An `error` without a value means that the text must
// be accepted.
struct LinkCase {
    const char* name;
    QString typed;
    QString result; // empty when refused
    std::optional<URLInputError::Case> error;
};

class LinkDestination : public ::testing::TestWithParam<LinkCase> { };

TEST_P(LinkDestination, IsCheckedBeforeItIsHandedOn)
{
    const LinkCase& c = GetParam();
    // Only "zotero" has an installed handler among the other schemes.
    const LinkSchemeHandlerQuery canOpen = [](const QString& scheme) {
        // Stands in for the desktop's answer, so the cases do not depend on which programs are
        // installed.
        return scheme == u"https" || scheme == u"http" || scheme == u"mailto" || scheme == u"zotero";
    };
    try {
        const QUrl url = parseLinkDestination(c.typed, canOpen);
        // Reached when the text was accepted, so it fails for a case that expected a refusal. The
        // catch block checks the opposite mistake.
        EXPECT_FALSE(c.error.has_value());
        EXPECT_EQ(url.toString(), c.result);
    } catch (const URLInputError& error) {
        ASSERT_TRUE(c.error.has_value()) << error.what();
        EXPECT_EQ(error.errorCase(), *c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkDestination,
    ::testing::Values(LinkCase { "blanks", QStringLiteral(" \n\t "), {}, URLInputError::Case::empty },
        LinkCase { "bare_host", QStringLiteral("example.com"), QStringLiteral("https://example.com"), {} },
        LinkCase {
            "two_slashes", QStringLiteral("//example.com/a"), QStringLiteral("https://example.com/a"), {} },
        LinkCase { "trimmed", QStringLiteral("  https://example.com/x?y=1 "),
            QStringLiteral("https://example.com/x?y=1"), {} },
        LinkCase {
            "mail", QStringLiteral("mailto:ada@example.com"), QStringLiteral("mailto:ada@example.com"), {} },
        LinkCase { "handled_scheme", QStringLiteral("zotero://select/items/1"),
            QStringLiteral("zotero://select/items/1"), {} },
        LinkCase {
            "unhandled_scheme", QStringLiteral("gopher://example.com"), {}, URLInputError::Case::unopenable },
        LinkCase { "spaces", QStringLiteral("http://exa mple.com"), {}, URLInputError::Case::unspecified }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkScheme, OnlyWellFormedSchemesAreAskedAbout)
{
    // A scheme begins with a letter and goes on with letters, digits, "+", "-" or ".". This one
    // uses each kind, while "2web" fails on its first character and "web;rm" on the semicolon.
    EXPECT_TRUE(isWellFormedURLScheme(QStringLiteral("x-web+search.2")));
    EXPECT_FALSE(isWellFormedURLScheme(QStringLiteral("2web")));
    EXPECT_FALSE(isWellFormedURLScheme(QStringLiteral("web;rm")));
    EXPECT_FALSE(isWellFormedURLScheme(QString()));
    // Schemes are compared without regard to case, so capitals must not make a common one unknown.
    EXPECT_TRUE(desktopCanOpenLinkScheme(QStringLiteral("HTTPS")));
    EXPECT_FALSE(desktopCanOpenLinkScheme(QStringLiteral("a b")));
}

class HyperlinkSheet : public ::testing::Test {
protected:
    void show(std::optional<QUrl> initial)
    {
        // Here https is the one scheme that can be opened, which is why a mailto address is
        // refused by this sheet although the parsing cases above accept it.
        sheet = std::make_unique<BasicSheetVC>(
            std::make_unique<HyperlinkInput>([this](const std::optional<QUrl>& url) { handedOn.append(url); },
                std::move(initial), [](const QString& scheme) { return scheme == u"https"; }));
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 30000));
    }
    QLineEdit* field() const { return sheet->sheetAs<HyperlinkInput>()->urlField(); }

    std::unique_ptr<BasicSheetVC> sheet;
    // An entry without a value means that the link is to be removed. An empty list means that the
    // callback has not run.
    QList<std::optional<QUrl>> handedOn;
};

TEST_F(HyperlinkSheet, RemoveLinkHandsOnNoneWhateverTheField)
{
    show(std::nullopt);
    // Would not pass as a link, which shows that removing one skips the check of the field.
    field()->setText(QStringLiteral("not a link at all"));
    sheet->secondaryButton()->click();
    EXPECT_EQ(handedOn, QList<std::optional<QUrl>> { std::nullopt });
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(HyperlinkSheet, AnInitialLinkIsSetAgainByReturn)
{
    show(QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(field()->text(), QStringLiteral("https://example.com/a"));
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(handedOn, QList<std::optional<QUrl>> { QUrl(QStringLiteral("https://example.com/a")) });
}

TEST_F(HyperlinkSheet, ARefusedLinkShowsItsErrorAndKeepsTheText)
{
    show(std::nullopt);
    field()->setText(QStringLiteral("mailto:ada@example.com"));
    sheet->primaryButton()->click();
    EXPECT_TRUE(handedOn.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    QLabel* error = visibleErrorLabel(sheet.get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), QStringLiteral("The system can't open links of this type"));
    EXPECT_EQ(field()->text(), QStringLiteral("mailto:ada@example.com"));
}

TEST(LinkPopover, CopyPutsTheAddressOnTheClipboardAndCloses)
{
    QList<QUrl> opened;
    // Replaces the opener for the class, so the click is recorded and no browser starts. The
    // lambda refers to the local list, so the opener has to be taken away again before the test
    // ends.
    ActivatedHyperlinkVC::setURLOpener([&](const QUrl& url, QWidget*) { opened.append(url); });
    ActivatedHyperlinkVC popover(QUrl(QStringLiteral("https://example.com/page")));
    int dismissed = 0;
    QObject::connect(&popover, &ActivatedHyperlinkVC::dismissRequested, [&] { ++dismissed; });
    EXPECT_EQ(popover.openButton()->text(), QStringLiteral("https://example.com/page"));

    popover.openButton()->click();
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com/page")) });
    // Opening the link leaves the popover as it is; copying is what asks for it to be dismissed.
    EXPECT_EQ(dismissed, 0);

    popover.copyButton()->click();
    EXPECT_EQ(dismissed, 1);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl> { QUrl(QStringLiteral("https://example.com/page")) });
    ActivatedHyperlinkVC::setURLOpener({});
}

class ErrorPopovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QWidget* window : { &first, &second }) {
            window->resize(300, 120);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        }
        // The window owns the field. It is added after the window was shown, so it needs its own
        // show() call to become visible.
        field = new QLineEdit(&first);
        field->setGeometry(10, 10, 200, 24);
        field->show();
    }
    // Popovers are top-level widgets, so they are counted over the whole application by object
    // name and not among the children of one window.
    int visiblePopovers() const
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"inputbar-error-popover" && widget->isVisible())
                ++count;
        }
        return count;
    }

    QWidget first;
    QWidget second;
    QLineEdit* field = nullptr;
};

TEST_F(ErrorPopovers, OneWindowShowsOnlyTheLatestError)
{
    ErrorPopoverManager::shared().showError(&first, QStringLiteral("First problem"), field);
    ErrorPopoverManager::shared().showError(&first, QStringLiteral("Second problem"), field);
    EXPECT_EQ(visiblePopovers(), 1);
    ASSERT_TRUE(visibleErrorLabel(&first));
    EXPECT_EQ(visibleErrorLabel(&first)->text(), QStringLiteral("Second problem"));

    // The limit of one popover holds for each window, so an error in the second window leaves the
    // first window's popover in place.
    ErrorPopoverManager::shared().showError(&second, QStringLiteral("Elsewhere"), &second);
    EXPECT_EQ(visiblePopovers(), 2);
}

TEST_F(ErrorPopovers, PointsAtTheCaretOfAFieldBeingEdited)
{
    field->setText(QStringLiteral("1815-13-40 and more"));
    first.activateWindow();
    field->setFocus();
    // Focus arrives through the event loop, and anchorRect uses the caret or selection only while
    // the field has focus.
    ASSERT_TRUE(test::processEventsUntil([&] { return field->hasFocus(); }));
    field->setCursorPosition(4);
    const QRect rect = ErrorPopoverManager::anchorRect(field);
    EXPECT_LE(rect.width(), 25) << "an empty range is the caret grown by 5";
    // Growing by 5 on both sides gives at least 10 even for a caret without width.
    EXPECT_GE(rect.width(), 10);
    // Selects the ten characters of "1815-13-40". The anchor must now span them, clearly wider
    // than the caret's, yet stay narrower than the whole field.
    field->setSelection(0, 10);
    const QRect selected = ErrorPopoverManager::anchorRect(field);
    EXPECT_GT(selected.width(), rect.width() + 20);
    EXPECT_LT(selected.width(), field->width());
}

TEST_F(ErrorPopovers, AnyOtherAnchorUsesItsBounds)
{
    QPushButton button(&second);
    button.setGeometry(5, 5, 80, 30);
    // The rectangle is in the button's own coordinates, so it starts at 0,0 and not at the
    // button's position 5,5 in the window.
    EXPECT_EQ(ErrorPopoverManager::anchorRect(&button), QRect(0, 0, 80, 30));
    EXPECT_EQ(ErrorPopoverManager::anchorRect(field), field->rect()) << "not being edited";
}

TEST_F(ErrorPopovers, ClosingTheWindowForgetsItsPopover)
{
    ErrorPopoverManager::shared().showError(&second, QStringLiteral("Gone soon"), &second);
    ASSERT_TRUE(ErrorPopoverManager::shared().popover(&second));
    // Closing does not destroy the window here, so the entry must go on close and not wait for the
    // destructor.
    second.close();
    EXPECT_FALSE(ErrorPopoverManager::shared().popover(&second));
}

} // namespace
