/*
 * Runs a dialog around one text field. An edit goes through checkName, which copies the text into
 * name, asks the checker, and sets the button and the message from its answer; doRename then hands
 * the name to the renamer. The caller sets name, checker and renamer first and then calls
 * viewDidLoad, as the constructor runs no check.
 */
#include "VellumarkApp/sheets/RenameItemVC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumark {

RenameItemVC::RenameItemVC(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    newNameField = new QLineEdit(this);
    newNameField->setObjectName(QStringLiteral("newNameField"));
    newNameField->setMinimumWidth(260);
    messageField = new QLabel(this);
    messageField->setObjectName(QStringLiteral("messageField"));
    root->addWidget(newNameField);
    root->addWidget(messageField);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    renameButton = new QPushButton(QStringLiteral("Rename"), this);
    renameButton->setObjectName(QStringLiteral("renameButton"));
    renameButton->setAutoDefault(false);
    renameButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(renameButton);
    root->addLayout(buttons);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(renameButton, &QPushButton::clicked, this, &RenameItemVC::doRename);
    connect(newNameField, &QLineEdit::textChanged, this, [this] { checkName(); });
}

std::pair<bool, QString> RenameItemVC::defaultChecker(const QString& name)
{
    if (name.isEmpty())
        return { false, QStringLiteral("Choose a name") };
    return { true, QString() };
}

void RenameItemVC::viewDidLoad()
{
    // Keeps setText from running the check through textChanged. The direct call to checkName below
    // covers an empty name too, for which the field would emit no signal.
    const QSignalBlocker quiet(newNameField);
    newNameField->setText(name);
    newNameField->selectAll();
    checkName();
}

void RenameItemVC::checkName()
{
    name = newNameField->text();
    const auto [acceptable, message] = checker(name);
    renameButton->setEnabled(acceptable);
    // A refusal in the warning colour; a message on an acceptable name
    // ("Name OK") in the ordinary one.
    QPalette palette = messageField->palette();
    // The ordinary colour comes from the dialog's palette, because the label's own may still hold
    // the red of an earlier refusal.
    palette.setColor(QPalette::WindowText,
        acceptable ? this->palette().color(QPalette::WindowText) : QColor(0xc0, 0x20, 0x20));
    messageField->setPalette(palette);
    messageField->setText(message);
}

void RenameItemVC::doRename()
{
    // Judges the text again at the moment of use, since a checker's answer can change without a
    // keystroke.
    checkName();
    if (!renameButton->isEnabled() || m_renamed)
        return;
    if (!renamer(name))
        return;
    // Set once the renamer has taken a name, so a second call cannot run it again.
    m_renamed = true;
    accept();
}

} // namespace vellumark
