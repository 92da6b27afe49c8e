/*
 * Drives the set, change and prompt password sheets against a recording delegate in place of a
 * document. Each test fills the entry fields, calls a handler directly, and then reads the
 * widgets, the dialog result and the delegate's list of calls. Tests that expect or rule out an
 * alert create a ScriptedPromptsScope before acting, because its list is where the alerts arrive.
 * The sheets do not keep the delegate alive, so a test has to hold its own pointer for as long as
 * confirming should work.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/password/PasswordSheets.h>
#include <VellumarkApp/password/SetPasswordDelegate.h>

#include "support/CaseNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// A document stand-in that records what the sheets ask of it.
class RecordingDelegate final : public SetPasswordDelegate {
public:
    // Empty stands for a document without a password. It is handed out by reference, so a test can
    // assign it between two sheets that share one delegate.
    std::optional<DCAEncryption> current;
    QString oldPassword = QStringLiteral("old");
    // One string per request, in order, with the hint after the slash: changing "old" to "new"
    // without a hint is recorded as "change old>new/".
    QStringList calls;
    // Makes setting and changing throw, but not removing. The call is recorded before the throw,
    // so a failed attempt still shows in the list.
    bool failDerivation = false;

    void setPassword(const QString& password, const QString& hint) override
    {
        calls.append(QStringLiteral("set ") + password + QLatin1Char('/') + hint);
        if (failDerivation)
            throw Error(QStringLiteral("DCA"), 1, QStringLiteral("The key could not be made."));
    }
    const std::optional<DCAEncryption>& encryption() const override { return current; }
    bool changePassword(const QString& old, const QString& password, const QString& hint) override
    {
        calls.append(QStringLiteral("change ") + old + QLatin1Char('>') + password + QLatin1Char('/') + hint);
        if (failDerivation)
            throw Error(QStringLiteral("DCA"), 1, QStringLiteral("The key could not be made."));
        // False is how a wrong old password is reported, as distinct from the exception for a
        // failed derivation. The stored password is never replaced, so "old" stays the right
        // answer after a successful change.
        return old == oldPassword;
    }
    bool removePassword(const QString& old) override
    {
        calls.append(QStringLiteral("remove ") + old);
        return old == oldPassword;
    }
};

struct EntriesCase {
    const char* name;
    const char* first;
    const char* second;
    bool enabled;
    bool noticeShown;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const EntriesCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasswordEntriesTest : public ::testing::TestWithParam<EntriesCase> { };

// The sheets are never shown, so isVisible() would be false for all their children. isHidden()
// looks at the notice's own state and works without a window on screen.
TEST_P(PasswordEntriesTest, BothSheetsEnableTheirButtonOnlyForTwoEqualEntries)
{
    const EntriesCase& c = GetParam();
    auto delegate = std::make_shared<RecordingDelegate>();
    SetPasswordVC set(delegate);
    set.passwordEntry1->setText(QString::fromUtf8(c.first));
    set.passwordEntry2->setText(QString::fromUtf8(c.second));
    EXPECT_EQ(set.okButton->isEnabled(), c.enabled);
    EXPECT_EQ(!set.passwordMismatchNotice->isHidden(), c.noticeShown);

    ChangePasswordVC change(delegate);
    change.newPasswordEntry1->setText(QString::fromUtf8(c.first));
    change.newPasswordEntry2->setText(QString::fromUtf8(c.second));
    EXPECT_EQ(change.changePasswordButton->isEnabled(), c.enabled);
    EXPECT_EQ(!change.mismatchedNewPasswordNotice->isHidden(), c.noticeShown);
}

// "secret" beside an empty entry also differs, yet no notice is expected: the mismatch is reported
// only once both entries hold text. "secret1" and "secret2" share six characters, so a comparison
// of beginnings or lengths would not pass.
INSTANTIATE_TEST_SUITE_P(Entries, PasswordEntriesTest,
    ::testing::Values(EntriesCase { "both_empty", "", "", false, false },
        EntriesCase { "one_empty", "secret", "", false, false },
        EntriesCase { "last_character_differs", "secret1", "secret2", false, true },
        EntriesCase { "equal", "secret", "secret", true, false }),
    PrintedName {});

TEST(PasswordSheets, CorrectingTheSecondEntryEnablesAtOnce)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    SetPasswordVC set(delegate);
    set.passwordEntry1->setText(QStringLiteral("abc"));
    set.passwordEntry2->setText(QStringLiteral("abd"));
    EXPECT_FALSE(set.passwordMismatchNotice->isHidden());
    // Nothing but the text changes here, with no focus change or key press, so the sheet has to
    // compare the entries again on each change of text.
    set.passwordEntry2->setText(QStringLiteral("abc"));
    EXPECT_TRUE(set.passwordMismatchNotice->isHidden());
    EXPECT_TRUE(set.okButton->isEnabled());
}

TEST(PasswordSheets, SetPasswordPassesTheHintAsTypedAndClosesEvenAfterAnError)
{
    ScriptedPromptsScope prompts;
    auto delegate = std::make_shared<RecordingDelegate>();
    SetPasswordVC set(delegate);
    set.passwordEntry1->setText(QStringLiteral("pw"));
    set.passwordEntry2->setText(QStringLiteral("pw"));
    set.onOK();
    EXPECT_EQ(delegate->calls, QStringList { QStringLiteral("set pw/") });
    // A QDialog's result starts as Rejected, so Accepted shows that the handler really closed the
    // sheet.
    EXPECT_EQ(set.result(), QDialog::Accepted);

    // From here the delegate throws. The error's message has to become the alert's message, and
    // the sheet is still accepted instead of staying open for another try.
    delegate->failDerivation = true;
    SetPasswordVC failing(delegate);
    failing.passwordEntry1->setText(QStringLiteral("pw"));
    failing.passwordEntry2->setText(QStringLiteral("pw"));
    failing.hintEntry->setText(QStringLiteral("  "));
    failing.onOK();
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("The key could not be made."));
    EXPECT_EQ(failing.result(), QDialog::Accepted);
}

TEST(PasswordSheets, AGoneDocumentMakesConfirmingDoNothing)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    SetPasswordVC set(delegate);
    set.passwordEntry1->setText(QStringLiteral("pw"));
    set.passwordEntry2->setText(QStringLiteral("pw"));
    std::weak_ptr<RecordingDelegate> watch = delegate;
    // Drops the only owning pointer. If the sheet held a shared pointer of its own, the weak one
    // would not expire and the password would still be set.
    delegate.reset();
    set.onOK();
    EXPECT_TRUE(watch.expired());
    EXPECT_NE(set.result(), QDialog::Accepted);
}

TEST(PasswordSheets, AWrongOldPasswordAlertsKeepsTheSheetAndFocusesTheOldEntry)
{
    ScriptedPromptsScope prompts;
    auto delegate = std::make_shared<RecordingDelegate>();
    ChangePasswordVC change(delegate);
    // Shown for real, because the check that the sheet stays open after the alert reads
    // isVisible().
    change.show();
    change.oldPasswordEntry->setText(QStringLiteral("guess"));
    change.newPasswordEntry1->setText(QStringLiteral("new"));
    change.newPasswordEntry2->setText(QStringLiteral("new"));
    // Moves the focus away from the old entry first, so that finding it there afterwards proves
    // the handler put it there.
    change.newPasswordEntry2->setFocus();
    change.onChangePassword();
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Wrong Password"));
    EXPECT_EQ(prompts->alerts[0].informativeText,
        QStringLiteral("You must correctly enter the old password to change or remove it."));
    EXPECT_TRUE(change.isVisible());
    EXPECT_EQ(change.focusWidget(), change.oldPasswordEntry);

    // The same sheet is used again after the refusal. The list now holds "change guess>new/"
    // followed by the successful call, hence last().
    change.oldPasswordEntry->setText(QStringLiteral("old"));
    change.onChangePassword();
    EXPECT_EQ(delegate->calls.last(), QStringLiteral("change old>new/"));
    EXPECT_EQ(change.result(), QDialog::Accepted);
}

TEST(PasswordSheets, RemovingNeedsOnlyTheOldPassword)
{
    ScriptedPromptsScope prompts;
    auto delegate = std::make_shared<RecordingDelegate>();
    ChangePasswordVC change(delegate);
    // Leaves the new entries unequal, "x" against nothing, which would block a change but must not
    // block removing.
    change.newPasswordEntry1->setText(QStringLiteral("x"));
    change.oldPasswordEntry->setText(QStringLiteral("old"));
    change.onRemovePassword();
    EXPECT_EQ(delegate->calls, QStringList { QStringLiteral("remove old") });
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

TEST(PasswordSheets, TheOldHintShowsOnlyWhenItIsNotEmpty)
{
    // The hint is a single space: it counts as a hint, since only an empty one is hidden, and it
    // is shown untrimmed. "Hint: " plus that space gives the two spaces expected below.
    static const DCAEncryption blankHint(QStringLiteral("pw"), QStringLiteral(" "));
    auto delegate = std::make_shared<RecordingDelegate>();
    ChangePasswordVC withoutPassword(delegate);
    EXPECT_TRUE(withoutPassword.oldPasswordHintDisplay->isHidden());
    delegate->current = blankHint;
    ChangePasswordVC blank(delegate);
    EXPECT_FALSE(blank.oldPasswordHintDisplay->isHidden());
    EXPECT_EQ(blank.oldPasswordHintDisplay->text(), QStringLiteral("Hint:  "));
}

TEST(PasswordSheets, ThePromptNamesTheFileAndHidesTheWrongPasswordMessageOnTyping)
{
    EXPECT_EQ(
        PasswordPromptVC::headlineText(std::nullopt), QStringLiteral("This file is password-protected."));
    // The headline uses only the base name: "/somewhere/Plans.vellumark" becomes "Plans", without
    // folder or extension.
    PasswordPromptVC prompt(QStringLiteral("/somewhere/Plans.vellumark"), QStringLiteral("the usual"));
    EXPECT_EQ(prompt.headline->text(), QStringLiteral("The file \u201CPlans\u201D is password-protected."));
    // An untitled document's draft, by the name its window shows.
    EXPECT_EQ(PasswordPromptVC::headlineText(std::nullopt, QStringLiteral("Untitled 2")),
        QStringLiteral("The document \u201CUntitled 2\u201D is password-protected."));
    EXPECT_EQ(prompt.hintDisplay->text(), QStringLiteral("Hint: the usual"));
    EXPECT_TRUE(prompt.messageDisplay->isHidden());
    prompt.setIncorrectPassword(true);
    EXPECT_FALSE(prompt.messageDisplay->isHidden());
    // Emitted by hand because QLineEdit sends textEdited for a user's typing only, not for
    // setText().
    prompt.passwordEntry->textEdited(QStringLiteral("a"));
    EXPECT_FALSE(prompt.incorrectPassword());
    EXPECT_TRUE(prompt.messageDisplay->isHidden());
    PasswordPromptVC withoutHint(std::nullopt, QString());
    EXPECT_EQ(withoutHint.hintDisplay->text(), QString());
}

} // namespace
