#include "VellumarkApp/sheets/HostPrompts.h"

#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/sheets/RenameItemVC.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vellumark::HostPrompts {

namespace {

constexpr int firstButtonResponse = 1000;

// The built-in templates and the user's, in the library's display order.
QList<DocumentTemplate> availableTemplates()
{
    return DocumentTemplateLibrary::shared().allTemplates();
}

} // namespace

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
    buttons->append(box->addButton(
        choices.isEmpty() ? QStringLiteral("OK") : QStringLiteral("Cancel"), QMessageBox::RejectRole));
    for (const AlertChoice& choice : choices)
        buttons->append(box->addButton(choice.title, QMessageBox::ActionRole));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons->first()));
    box->setEscapeButton(buttons->first());

    auto answered = std::make_shared<bool>(false);
    auto finish = [box, buttons, answered, choices, onCancel] {
        if (std::exchange(*answered, true))
            return;
        const qsizetype index = buttons->indexOf(box->clickedButton());
        const int response = index < 0 ? 0 : firstButtonResponse + int(index);
        if (const auto choice = choiceForResponse(response, choices.size())) {
            if (choices[*choice].action)
                choices[*choice].action();
        } else if (onCancel) {
            onCancel();
        }
    };
    QObject::connect(box, &QDialog::finished, box, finish);
    presentSheet(box, host);
}

void promptRename(QWidget* host, const QString& currentName, const EditingHost::RenameCheck& checker,
    const EditingHost::Renamer& renamer)
{
    auto* sheet = new RenameItemVC;
    sheet->name = currentName;
    if (checker)
        sheet->checker = checker;
    if (renamer)
        sheet->renamer = renamer;
    sheet->viewDidLoad();
    presentSheet(sheet, host);
}

void chooseTemplate(
    QWidget* host, const QString& actionName, const std::function<void(const DocumentTemplate&)>& callback)
{
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("DocumentTemplatesVC"));
    sheet->setWindowTitle(actionName);
    auto* root = new QVBoxLayout(sheet);
    root->setContentsMargins(20, 20, 20, 20);
    root->addWidget(new QLabel(QStringLiteral("Choose a template:"), sheet));
    auto* list = new QListWidget(sheet);
    const QList<DocumentTemplate> templates = availableTemplates();
    for (const DocumentTemplate& documentTemplate : templates)
        list->addItem(documentTemplate.name);
    list->setCurrentRow(0);
    root->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    cancel->setAutoDefault(false);
    auto* choose = new QPushButton(actionName, sheet);
    choose->setAutoDefault(false);
    choose->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(choose);
    root->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    QObject::connect(choose, &QPushButton::clicked, sheet, [sheet, list, templates, callback] {
        const int row = list->currentRow();
        sheet->accept();
        if (row >= 0 && row < templates.size() && callback)
            callback(templates[row]);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, choose, &QPushButton::click);
    presentSheet(sheet, host);
}

} // namespace vellumark::HostPrompts
