#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellumark {

class SetPasswordDelegate;

// The check both sheets run on their two new-password entries: the button
// is enabled only when both are filled and equal; the mismatch notice shows
// only when both are filled and differ.
bool checkPasswordEntries(QLineEdit& entry1, QLineEdit& entry2, QWidget& mismatchNotice, QPushButton& button);

// Gives a password and an optional hint to a document without one.
class SetPasswordVC final : public QDialog {
    Q_OBJECT
public:
    // The delegate is held weakly: a document that went away makes OK do nothing.
    explicit SetPasswordVC(std::weak_ptr<SetPasswordDelegate> delegate, QWidget* parent = nullptr);

    QLineEdit* passwordEntry1 = nullptr;
    QLineEdit* passwordEntry2 = nullptr;
    QLineEdit* hintEntry = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* passwordMismatchNotice = nullptr;

    bool checkEntries();
    void onOK();
    void onCancel();

private:
    std::weak_ptr<SetPasswordDelegate> m_delegate;
};

// Changes or removes the password of a protected document; both need the old one.
class ChangePasswordVC final : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordVC(std::weak_ptr<SetPasswordDelegate> delegate, QWidget* parent = nullptr);

    QLineEdit* oldPasswordEntry = nullptr;
    QLabel* oldPasswordHintDisplay = nullptr;
    QLineEdit* newPasswordEntry1 = nullptr;
    QLineEdit* newPasswordEntry2 = nullptr;
    QLineEdit* passwordHintEntry = nullptr;
    QLabel* mismatchedNewPasswordNotice = nullptr;
    QPushButton* changePasswordButton = nullptr;
    QPushButton* removePasswordButton = nullptr;

    bool checkEntries();
    void onChangePassword();
    void onRemovePassword();
    void onCancel();

private:
    void showWrongPasswordAlert();

    std::weak_ptr<SetPasswordDelegate> m_delegate;
};

// The modal prompt for the password of a file being opened.
class PasswordPromptVC final : public QDialog {
    Q_OBJECT
public:
    // `subjectName` names a document without a file (an untitled document's draft).
    PasswordPromptVC(std::optional<QString> subjectURL, std::optional<QString> hint,
        QWidget* parent = nullptr, const std::optional<QString>& subjectName = std::nullopt);

    QLabel* headline = nullptr;
    QLineEdit* passwordEntry = nullptr;
    QLabel* hintDisplay = nullptr;
    QLabel* messageDisplay = nullptr;

    const std::optional<QString>& subjectURL() const { return m_subjectURL; }
    const std::optional<QString>& hint() const { return m_hint; }
    bool incorrectPassword() const { return m_incorrectPassword; }
    void setIncorrectPassword(bool incorrect);

    // The headline for a file, for a document without one, or for neither.
    static QString headlineText(
        const std::optional<QString>& subjectURL, const std::optional<QString>& subjectName = std::nullopt);

private:
    std::optional<QString> m_subjectURL;
    std::optional<QString> m_hint;
    bool m_incorrectPassword = false;
};

} // namespace vellumark
