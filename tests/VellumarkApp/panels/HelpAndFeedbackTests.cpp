/*
 * Tests a quick help panel that opens below an anchor widget and a feedback window that passes a
 * diagnostic report to a mail program. One call opens the help panel or closes it, depending on
 * whether it is open, and each opening needs an anchor that lies in a window. The feedback window
 * fills in its report through the event loop, so the tests wait for the text before they send or
 * copy it. A recorder takes the place of the mail program and keeps the addresses it is asked to
 * open.
 */
#include <VellumarkApp/panels/FeedbackWindowController.h>
#include <VellumarkApp/panels/QuickHelpPanel.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/logging/QvLogBuffer.h>

#include "support/EventLoop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// --- quick help

class QuickHelpTest : public ::testing::Test {
protected:
    // The window is shown and its layout done before a test starts, because the panel is placed by
    // where the field lies on the screen.
    void SetUp() override
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addStretch();
        window.show();
        ASSERT_TRUE(processEventsUntil([&] { return window.isVisible(); }));
    }

    QWidget window;
    QLineEdit* field = nullptr;
};

TEST_F(QuickHelpTest, LoadsItsTextFromTheResourceAndAMissingOneGivesAnEmptyText)
{
    QuickHelpPanel help(QStringLiteral("filter-help"));
    EXPECT_TRUE(help.text().string().contains(QStringLiteral("Filtering events")));
    // A literal backslash and "b" would be markup showing through in the text the reader sees.
    EXPECT_FALSE(help.text().string().contains(QStringLiteral("\\b")));
    QuickHelpPanel missing(QStringLiteral("no-such-help"));
    EXPECT_TRUE(missing.text().isEmpty());
}

TEST_F(QuickHelpTest, TogglingOpensBelowTheAnchorClosesAndThenMakesAFreshPanel)
{
    QuickHelpPanel help(QStringLiteral("filter-help"));
    help.setAnchorView(field);
    help.showHide();
    // Becomes null by itself if the panel is deleted, so it can still be used after the panel has
    // closed.
    QPointer<QWidget> first = help.panel();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    const QRect anchor(field->mapToGlobal(QPoint(0, 0)), field->size());
    EXPECT_EQ(first->geometry().right(), anchor.right());
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // the field, and 3 is the gap. For a field at 100 that is 20 high, bottom() is 119 and the
    // panel starts at 123.
    EXPECT_EQ(first->geometry().top(), anchor.bottom() + 1 + 3);
    auto* text = first->findChild<QTextEdit*>(QStringLiteral("quickHelpText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Filtering events")));
    EXPECT_TRUE(text->isReadOnly());

    help.showHide();
    EXPECT_EQ(help.panel(), nullptr);
    help.showHide();
    ASSERT_TRUE(help.panel());
    // If the first panel was deleted, `first` is null and the new panel is not; if it still
    // exists, the new one has to be another object.
    EXPECT_NE(help.panel(), first.data());
}

TEST_F(QuickHelpTest, MovingTheParentWindowClosesThePanel)
{
    QuickHelpPanel help(QStringLiteral("filter-help"));
    help.setAnchorView(field);
    help.showHide();
    ASSERT_TRUE(help.panel());
    window.move(window.pos() + QPoint(40, 30));
    EXPECT_TRUE(processEventsUntil([&] { return help.panel() == nullptr; }));
    // The panel was closed by the move and not by a toggle, yet this call must open it: what
    // counts is whether a panel is open, not how often showHide was called.
    help.showHide();
    EXPECT_TRUE(help.panel());
}

TEST_F(QuickHelpTest, WithoutAnAnchorInAWindowNothingOpens)
{
    QuickHelpPanel help(QStringLiteral("filter-help"));
    help.showHide();
    EXPECT_EQ(help.panel(), nullptr);
    // Without a parent and never shown, this field is an anchor that lies in no open window.
    QLineEdit loose;
    help.setAnchorView(&loose);
    help.showHide();
    EXPECT_EQ(help.panel(), nullptr);
}

TEST_F(QuickHelpTest, TheUserGuideButtonNeedsBothAHelpBookAndAnAnchor)
{
    QuickHelpPanel noAnchor(QStringLiteral("filter-help"));
    noAnchor.setHelpBookName(QStringLiteral("Vellumark Help"));
    noAnchor.setAnchorView(field);
    noAnchor.showHide();
    ASSERT_TRUE(noAnchor.panel());
    EXPECT_EQ(noAnchor.panel()->findChild<QPushButton*>(QStringLiteral("userGuide")), nullptr);
    // Closes the panel again, so that the next one opens on the same field without this one beside
    // it.
    noAnchor.showHide();

    // The second argument is the place in the help book, which comes back below as the fragment of
    // the opened address.
    QuickHelpPanel noBook(QStringLiteral("filter-help"), QStringLiteral("filtering"));
    noBook.setHelpBookName(std::nullopt);
    noBook.setAnchorView(field);
    noBook.showHide();
    EXPECT_EQ(noBook.panel()->findChild<QPushButton*>(QStringLiteral("userGuide")), nullptr);
    noBook.showHide();

    QuickHelpPanel both(QStringLiteral("filter-help"), QStringLiteral("filtering"));
    both.setHelpBookName(QStringLiteral("VellumarkHelp"));
    QList<QUrl> opened;
    // Takes the place of the real opener, so the click records the address and starts no other
    // program.
    both.setHelpOpener([&](const QUrl& url) { opened.append(url); });
    both.setAnchorView(field);
    both.showHide();
    auto* guide = both.panel()->findChild<QPushButton*>(QStringLiteral("userGuide"));
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->text(), QStringLiteral("User Guide…"));
    guide->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().fragment(), QStringLiteral("filtering"));
    EXPECT_TRUE(opened.first().isLocalFile());
    // Opening the guide also closes the panel, with no second toggle.
    EXPECT_EQ(both.panel(), nullptr);
}

// --- feedback

struct RecordingComposer {
    bool available = true;
    QList<QUrl> opened;
    // Gives the window two functions, one telling whether a mail program exists and one opening an
    // address. Both hold `this`, so the recorder must outlive the window; the tests declare it
    // first.
    MailComposer composer()
    {
        return { [this] { return available; },
            [this](const QUrl& url) {
                opened.append(url);
                return true;
            } };
    }
};

QString reportText(const FeedbackWindowController& window)
{
    return window.reportTextField()->toPlainText();
}

TEST(FeedbackWindow, TheMailAddressCarriesSubjectAndBodyEncoded)
{
    // Holds the characters that would break an address if left as they are: "&" would start a new
    // query item, "#" would cut the body off as a fragment, and "%" would read as the start of an
    // escape.
    const QString body = QStringLiteral("\nline one & two=3?\nsecond line #4 100% ü");
    const QUrl url = FeedbackWindowController::mailtoURL(
        QStringLiteral("support@vellumark.app"), QStringLiteral("Vellumark Feedback"), body);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@vellumark.app"));
    EXPECT_TRUE(url.fragment().isEmpty());
    const QByteArray encoded = url.toEncoded();
    // Each line feed becomes a carriage return and a line feed, so the leading "\n" turns into
    // %0D%0A, and "& two=3?" into %26%20two%3D3%3F.
    EXPECT_TRUE(
        encoded.contains("subject=Vellumark%20Feedback&body=%0D%0Aline%20one%20%26%20two%3D3%3F%0D%0A"))
        << encoded.constData();
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Vellumark Feedback"));
    QString expected = body;
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), expected);
}

TEST(FeedbackWindow, SendingOpensTheMailProgramWithAnEmptyLineThenTheReport)
{
    RecordingComposer mail;
    FeedbackWindowController window(mail.composer());
    // isHidden() reports an explicit hide, so it can be asked of a window that is never shown;
    // isVisible() would be false in either case.
    EXPECT_FALSE(window.openEmailClientButton()->isHidden());
    ASSERT_TRUE(processEventsUntil([&] { return !reportText(window).isEmpty(); }));
    window.openEmailClientButton()->click();
    ASSERT_EQ(mail.opened.size(), 1);
    const QString body
        = QUrlQuery(mail.opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // The line break in front leaves an empty first line above the report.
    QString expected = QStringLiteral("\n") + reportText(window);
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(body, expected);
    EXPECT_EQ(mail.opened.first().path(), QStringLiteral("support@vellumark.app"));
}

TEST(FeedbackWindow, WithoutAMailProgramTheButtonIsHiddenAndSendingDoesNothing)
{
    RecordingComposer mail;
    mail.available = false;
    FeedbackWindowController window(mail.composer());
    EXPECT_TRUE(window.openEmailClientButton()->isHidden());
    // Called directly because the button is hidden; the method itself must also open nothing when
    // there is no mail program.
    window.openEmailClient();
    EXPECT_TRUE(mail.opened.isEmpty());
}

TEST(FeedbackWindow, ShowingAgainShowsNewLogLinesAndCopyTakesWhatIsShown)
{
    RecordingComposer mail;
    FeedbackWindowController window(mail.composer());
    logMessage(QStringLiteral("feedback first line"));
    window.show();
    ASSERT_TRUE(processEventsUntil(
        [&] { return reportText(window).contains(QStringLiteral("feedback first line")); }));
    window.onClose();
    EXPECT_FALSE(window.isVisible());
    // Logged while the window is closed, so it can only appear if showing the window again brings
    // the report up to date.
    logMessage(QStringLiteral("feedback later line"));
    window.show();
    ASSERT_TRUE(processEventsUntil(
        [&] { return reportText(window).contains(QStringLiteral("feedback later line")); }));
    EXPECT_TRUE(window.reportTextField()->isReadOnly());
    window.copyDiagText();
    // The clipboard gets the whole report, although nothing was selected in the field.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), reportText(window));
}

} // namespace
