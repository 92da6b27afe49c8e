/*
 * Builds three password dialogs: one gives a document its first password, one changes or removes
 * it, and one asks for the password of a file being opened. In the first two, edits of the
 * new-password entries pass through checkPasswordEntries, which sets the button and the mismatch
 * notice, and a click then locks the weakly held delegate and hands it the entered text.
 * ChangePasswordVC stays open when the delegate refuses the old password. The prompt has no
 * delegate: it ends with a result code and leaves the text in passwordEntry. Widgets are parented
 * to their dialog, which deletes them.
 */
#include "VellumarkApp/password/PasswordSheets.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/files/DisplayName.h"
#include "VellumarkApp/files/DocumentFileIO.h"
#include "VellumarkApp/password/SetPasswordDelegate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumark {

namespace {

QLineEdit* secureField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QLabel* noticeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #b00020;"));
    return label;
}

// Takes std::exception by reference so that whatever the delegate throws from that hierarchy is
// shown the same way, on top of the sheet given as parent.
void presentErrorOf(const std::exception& error, QWidget* parent)
{
    AppPrompts::current().presentError(
        errorFromException(error, QStringLiteral("The password could not be changed.")), parent);
}

} // namespace

// Compares the texts exactly, with no trimming, so "ab" and "ab " differ. With "ab" and an empty
// second entry the notice stays hidden and the button is off; typing "a" there shows the notice;
// completing "ab" hides it, enables the button and returns true. The result lets the click
// handlers repeat the check before they act.
bool checkPasswordEntries(QLineEdit& entry1, QLineEdit& entry2, QWidget& mismatchNotice, QPushButton& button)
{
    if (entry1.text().isEmpty() || entry2.text().isEmpty()) {
        mismatchNotice.setHidden(true);
        button.setEnabled(false);
        return false;
    }
    if (entry1.text() != entry2.text()) {
        mismatchNotice.setHidden(false);
        button.setEnabled(false);
        return false;
    }
    mismatchNotice.setHidden(true);
    button.setEnabled(true);
    return true;
}

// Takes no password state from the delegate; it only keeps the weak pointer for onOK.
SetPasswordVC::SetPasswordVC(std::weak_ptr<SetPasswordDelegate> delegate, QWidget* parent)
    : QDialog(parent)
    , m_delegate(std::move(delegate))
{
    setWindowTitle(QStringLiteral("Set Password"));
    passwordEntry1 = secureField(this);
    passwordEntry2 = secureField(this);
    hintEntry = new QLineEdit(this);
    passwordMismatchNotice = noticeLabel(QStringLiteral("The passwords do not match."), this);
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("Set Password"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), passwordEntry1);
    form->addRow(QStringLiteral("Verify:"), passwordEntry2);
    form->addRow(QStringLiteral("Hint (optional):"), hintEntry);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Anyone who opens this timeline will need the password. A lost password cannot be "
                       "recovered."),
        this));
    layout->addLayout(form);
    layout->addWidget(passwordMismatchNotice);
    layout->addWidget(buttons);

    // textChanged also fires for text set by code, which textEdited would not, so the button
    // cannot lag behind the entries.
    connect(passwordEntry1, &QLineEdit::textChanged, this, [this] { checkEntries(); });
    connect(passwordEntry2, &QLineEdit::textChanged, this, [this] { checkEntries(); });
    // The button box's own accepted signal is left unconnected, so a click reaches the dialog only
    // through onOK.
    connect(okButton, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    // Sets the initial state, since no textChanged has fired yet: both entries are empty, so the
    // notice is hidden and the button disabled before the dialog is shown. Must come after all
    // four widgets exist, because checkEntries dereferences them.
    checkEntries();
}

bool SetPasswordVC::checkEntries()
{
    return checkPasswordEntries(*passwordEntry1, *passwordEntry2, *passwordMismatchNotice, *okButton);
}

void SetPasswordVC::onOK()
{
    // The shared pointer is held for the whole method, so the document's delegate cannot be
    // destroyed during the call.
    const std::shared_ptr<SetPasswordDelegate> delegate = m_delegate.lock();
    // Entries are checked again because onOK is public and can be called without the button, whose
    // disabled state would otherwise be the only guard.
    if (!delegate || !checkEntries())
        return;
    try {
        delegate->setPassword(passwordEntry1->text(), hintEntry->text());
    } catch (const std::exception& error) {
        presentErrorOf(error, this);
    }
    accept();
}

void SetPasswordVC::onCancel()
{
    reject();
}

// Only the Change button follows the two new-password entries. Remove stays enabled with them
// empty, since removal needs just the old password.
ChangePasswordVC::ChangePasswordVC(std::weak_ptr<SetPasswordDelegate> delegate, QWidget* parent)
    : QDialog(parent)
    , m_delegate(std::move(delegate))
{
    setWindowTitle(QStringLiteral("Change Password"));
    oldPasswordEntry = secureField(this);
    oldPasswordHintDisplay = new QLabel(this);
    newPasswordEntry1 = secureField(this);
    newPasswordEntry2 = secureField(this);
    passwordHintEntry = new QLineEdit(this);
    mismatchedNewPasswordNotice = noticeLabel(QStringLiteral("The new passwords do not match."), this);
    auto* buttons = new QDialogButtonBox(this);
    changePasswordButton
        = buttons->addButton(QStringLiteral("Change Password"), QDialogButtonBox::AcceptRole);
    removePasswordButton
        = buttons->addButton(QStringLiteral("Remove Password"), QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old password:"), oldPasswordEntry);
    form->addRow(QString(), oldPasswordHintDisplay);
    form->addRow(QStringLiteral("New password:"), newPasswordEntry1);
    form->addRow(QStringLiteral("Verify:"), newPasswordEntry2);
    form->addRow(QStringLiteral("Hint (optional):"), passwordHintEntry);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mismatchedNewPasswordNotice);
    layout->addWidget(buttons);

    connect(newPasswordEntry1, &QLineEdit::textChanged, this, [this] { checkEntries(); });
    connect(newPasswordEntry2, &QLineEdit::textChanged, this, [this] { checkEntries(); });
    // The box's accepted signal is not connected, so a click does not close the sheet by itself
    // and a refused old password can leave it open.
    connect(changePasswordButton, &QPushButton::clicked, this, [this] { onChangePassword(); });
    connect(removePasswordButton, &QPushButton::clicked, this, [this] { onRemovePassword(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    checkEntries();

    // encryption() returns a reference, so the delegate is kept alive while the hint is read. The
    // hint is read once, here; the label is hidden when the delegate is gone, the document has no
    // encryption or the hint is empty.
    const std::shared_ptr<SetPasswordDelegate> held = m_delegate.lock();
    if (held && held->encryption() && !held->encryption()->parameters().passwordHint.isEmpty())
        oldPasswordHintDisplay->setText(
            QStringLiteral("Hint: ") + held->encryption()->parameters().passwordHint);
    else
        oldPasswordHintDisplay->setHidden(true);
}

bool ChangePasswordVC::checkEntries()
{
    return checkPasswordEntries(
        *newPasswordEntry1, *newPasswordEntry2, *mismatchedNewPasswordNotice, *changePasswordButton);
}

// Closes the sheet only when the delegate reports a change. An exception and a refused old
// password are told apart: the first shows the error, the second the wrong-password alert, and
// both return with the entries intact for another try.
void ChangePasswordVC::onChangePassword()
{
    const std::shared_ptr<SetPasswordDelegate> delegate = m_delegate.lock();
    if (!delegate || !checkEntries())
        return;
    bool changed = false;
    try {
        changed = delegate->changePassword(
            oldPasswordEntry->text(), newPasswordEntry1->text(), passwordHintEntry->text());
    } catch (const std::exception& error) {
        presentErrorOf(error, this);
        return;
    }
    if (!changed) {
        showWrongPasswordAlert();
        return;
    }
    accept();
}

// Passes on only the old password; the new entries and the hint are ignored, and checkEntries is
// not consulted.
void ChangePasswordVC::onRemovePassword()
{
    const std::shared_ptr<SetPasswordDelegate> delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (!delegate->removePassword(oldPasswordEntry->text())) {
        showWrongPasswordAlert();
        return;
    }
    accept();
}

void ChangePasswordVC::onCancel()
{
    reject();
}

// Leaves the typed text in place and moves the focus back to the old password, the entry that has
// to be corrected.
void ChangePasswordVC::showWrongPasswordAlert()
{
    AppPrompts::current().runAlert({ AlertRequest::Style::warning, QStringLiteral("Wrong Password"),
                                       QStringLiteral("You must correctly enter the old password to change "
                                                      "or remove it."),
                                       { QStringLiteral("OK") } },
        this);
    oldPasswordEntry->setFocus(Qt::OtherFocusReason);
}

// Does not verify the password itself: OK ends the dialog even with an empty entry, and
// setIncorrectPassword is the way to report a failed attempt.
PasswordPromptVC::PasswordPromptVC(std::optional<QString> subjectURL, std::optional<QString> hint,
    QWidget* parent, const std::optional<QString>& subjectName)
    : QDialog(parent)
    , m_subjectURL(std::move(subjectURL))
    , m_hint(std::move(hint))
{
    setWindowTitle(QString());
    // Reads m_subjectURL rather than the parameter, which has been moved from by now.
    headline = new QLabel(headlineText(m_subjectURL, subjectName), this);
    passwordEntry = secureField(this);
    hintDisplay
        = new QLabel(m_hint && !m_hint->isEmpty() ? QStringLiteral("Hint: ") + *m_hint : QString(), this);
    messageDisplay = noticeLabel(QStringLiteral("The password is not correct. Try again."), this);
    messageDisplay->setHidden(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline);
    layout->addWidget(passwordEntry);
    layout->addWidget(hintDisplay);
    layout->addWidget(messageDisplay);
    layout->addWidget(buttons);

    // OK ends the modal run with response 1, Cancel and Escape with 0.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    // textEdited fires only for the user's typing, so the notice disappears at the next keystroke
    // but survives code that resets the entry with setText.
    connect(passwordEntry, &QLineEdit::textEdited, this, [this] { setIncorrectPassword(false); });
}

// Changes the flag and the label together, so incorrectPassword() agrees with what is shown.
void PasswordPromptVC::setIncorrectPassword(bool incorrect)
{
    m_incorrectPassword = incorrect;
    messageDisplay->setHidden(!incorrect);
}

// A path wins over a name when both are given. With no path and the name "Draft" the text speaks
// of the document “Draft”; with neither it falls back to "This file".
QString PasswordPromptVC::headlineText(
    const std::optional<QString>& subjectURL, const std::optional<QString>& subjectName)
{
    // Quoted, as every other message names a document.
    if (!subjectURL && subjectName)
        return QStringLiteral("The document \u201C%1\u201D is password-protected.").arg(*subjectName);
    if (!subjectURL)
        return QStringLiteral("This file is password-protected.");
    return QStringLiteral("The file \u201C%1\u201D is password-protected.")
        .arg(displayNameForPath(*subjectURL));
}

} // namespace vellumark
