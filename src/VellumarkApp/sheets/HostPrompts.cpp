/*
 * Shows alerts, the rename sheet and the template chooser on behalf of a host widget. An alert's
 * buttons are kept in a list, and the position of the clicked one becomes a response number that
 * choiceForResponse turns back into a choice. Results come back through the callbacks passed in,
 * not through return values. The template chooser is a single function shared by all hosts.
 */
#include "VellumarkApp/sheets/HostPrompts.h"

#include "VellumarkApp/sheets/RenameItemVC.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vellumark::HostPrompts {

namespace {

constexpr int firstButtonResponse = 1000;

TemplateChooser& templateChooser()
{
    static TemplateChooser chooser;
    return chooser;
}

} // namespace

// With two choices, 1001 gives 0 and 1002 gives 1. The first button's 1000, a 0 and anything from
// 1003 up give none.
std::optional<qsizetype> choiceForResponse(int response, qsizetype choiceCount)
{
    const qsizetype index = qsizetype(response) - (firstButtonResponse + 1);
    if (index >= 0 && index < choiceCount)
        return index;
    return std::nullopt;
}

void showAlert(QWidget* host, const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton);
    box->setInformativeText(informativeText.value_or(QString()));
    // Our own list, not the box's roles: the response is the position in it.
    auto buttons = std::make_shared<QList<QAbstractButton*>>();
    // This button must be added first: position 0 is what makes its response 1000, which is no
    // choice.
    buttons->append(box->addButton(
        choices.isEmpty() ? QStringLiteral("OK") : QStringLiteral("Cancel"), QMessageBox::RejectRole));
    for (const AlertChoice& choice : choices)
        buttons->append(box->addButton(choice.title, QMessageBox::ActionRole));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons->first()));
    box->setEscapeButton(buttons->first());

    // Held by pointer so that copies of finish share one flag; a second finished signal then runs
    // nothing.
    auto answered = std::make_shared<bool>(false);
    auto finish = [box, buttons, answered, choices, onCancel] {
        if (std::exchange(*answered, true))
            return;
        // Without a listed clicked button the index is -1 and the response 0, which ends in
        // onCancel. Clicking the second choice gives index 2, response 1002 and choice 1.
        const qsizetype index = buttons->indexOf(box->clickedButton());
        const int response = index < 0 ? 0 : firstButtonResponse + int(index);
        if (const auto choice = choiceForResponse(response, choices.size())) {
            if (choices[*choice].action)
                choices[*choice].action();
        } else if (onCancel) {
            onCancel();
        }
    };
    // Connected before the box is presented, since a modal box can finish inside presentSheet.
    QObject::connect(box, &QDialog::finished, box, finish);
    presentSheet(box, host);
}

void promptRename(QWidget* host, const QString& currentName, const EditingHost::RenameCheck& checker,
    const EditingHost::Renamer& renamer)
{
    auto* sheet = new RenameItemVC;
    sheet->name = currentName;
    // An empty function is not assigned, so the sheet keeps whatever it had. All of this is set
    // before viewDidLoad runs.
    if (checker)
        sheet->checker = checker;
    if (renamer)
        sheet->renamer = renamer;
    sheet->viewDidLoad();
    presentSheet(sheet, host);
}

void setTemplateChooser(TemplateChooser chooser)
{
    templateChooser() = std::move(chooser);
}

// With no chooser set, the callback is never called.
void chooseTemplate(
    QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback)
{
    if (templateChooser())
        templateChooser()(host, actionName, callback);
}

} // namespace vellumark::HostPrompts
