#include "VellumarkApp/app/DialogPrompts.h"

#include "VellumarkApp/password/PasswordSheets.h"

#include <VellumarkCore/module/Identifiers.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vellumark {

namespace {

QString documentFilter()
{
    return QStringLiteral("Vellumark timelines (*.") + Identifiers::documentFileExtension
        + QStringLiteral(")");
}

class DialogPasswordPrompt final : public PasswordPromptSession {
public:
    DialogPasswordPrompt(const std::optional<QString>& subjectPath, const std::optional<QString>& hint,
        const std::optional<QString>& subjectName)
        : m_dialog(new PasswordPromptVC(subjectPath, hint, nullptr, subjectName))
    {
        m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~DialogPasswordPrompt() override { delete m_dialog; }

    std::optional<QString> run(bool incorrect) override
    {
        if (incorrect)
            m_dialog->setIncorrectPassword(true);
        m_dialog->passwordEntry->selectAll();
        m_dialog->passwordEntry->setFocus(Qt::OtherFocusReason);
        if (m_dialog->exec() != 1)
            return std::nullopt;
        return m_dialog->passwordEntry->text();
    }
    void close() override { m_dialog->hide(); }

private:
    PasswordPromptVC* m_dialog;
};

} // namespace

int DialogPrompts::runAlert(const AlertRequest& request, QWidget* parent)
{
    QMessageBox box(parent);
    box.setIcon(request.style == AlertRequest::Style::informational ? QMessageBox::Information
            : request.style == AlertRequest::Style::warning         ? QMessageBox::Warning
                                                                    : QMessageBox::Critical);
    box.setText(request.message);
    box.setInformativeText(request.informativeText);
    QList<QPushButton*> buttons;
    for (const QString& title : request.buttons)
        buttons.append(box.addButton(title, QMessageBox::ActionRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.exec();
    return int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

std::unique_ptr<PasswordPromptSession> DialogPrompts::makePasswordPrompt(
    const std::optional<QString>& subjectPath, const std::optional<QString>& hint,
    const std::optional<QString>& subjectName)
{
    return std::make_unique<DialogPasswordPrompt>(subjectPath, hint, subjectName);
}

SaveChangesAnswer DialogPrompts::askToSaveChanges(const QString& documentName, QWidget* parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(
        QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(documentName));
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don’t save them."));
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("Don’t Save"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChangesAnswer::save;
    if (box.clickedButton() == dontSave)
        return SaveChangesAnswer::dontSave;
    return SaveChangesAnswer::cancel;
}

std::optional<QString> DialogPrompts::chooseSavePath(const QString& suggestedPath, QWidget* parent)
{
    // The document asks before it replaces a file, once the extension is
    // added below, and says when another window has the file open.
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save"), suggestedPath, documentFilter(),
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    if (!path.endsWith(QLatin1Char('.') + Identifiers::documentFileExtension))
        path += QLatin1Char('.') + Identifiers::documentFileExtension;
    return path;
}

QStringList DialogPrompts::chooseFilesToOpen(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Open"), QString(), openPanelNameFilters().join(QStringLiteral(";;")));
}

QStringList DialogPrompts::openPanelNameFilters()
{
    const auto patterns = [](const QStringList& extensions) {
        QStringList globs;
        for (const QString& extension : extensions)
            globs.append(QStringLiteral("*.") + extension);
        return globs.join(QLatin1Char(' '));
    };
    const QStringList documents { Identifiers::documentFileExtension };
    const QStringList templates { Identifiers::templateFileExtension };
    const QStringList iconPacks { Identifiers::iconPackFileExtension };
    const QStringList csv = csvFileExtensions();
    return { QStringLiteral("Everything Vellumark opens (%1)").arg(patterns(documents + templates + iconPacks + csv)),
        QStringLiteral("Vellumark timelines (%1)").arg(patterns(documents)),
        QStringLiteral("Templates (%1)").arg(patterns(templates)),
        QStringLiteral("Icon packs (%1)").arg(patterns(iconPacks)),
        QStringLiteral("CSV to import (%1)").arg(patterns(csv)), QStringLiteral("All files (*)") };
}

} // namespace vellumark
