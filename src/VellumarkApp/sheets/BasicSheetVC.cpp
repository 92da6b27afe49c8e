/*
 * Turns a BasicSheet into a dialog: the sheet supplies content, titles and actions, and this code
 * lays them out and decides when the window closes. The constructor asks the sheet once for its
 * content, titles and minimum size, so later changes to those answers have no effect. Button
 * presses go to the sheet with this dialog as the editing host, and a true answer accepts the
 * dialog. Closing runs through done, which tells the sheet a single time that it has disappeared.
 */
#include "VellumarkApp/sheets/BasicSheetVC.h"

#include "VellumarkApp/sheets/HostPrompts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vellumark {

// The default action does nothing and answers true, so a sheet with just a title for its button
// closes when it is pressed.
bool BasicSheet::performPrimaryAction(EditingHost&)
{
    return true;
}

bool BasicSheet::performSecondaryAction(EditingHost&)
{
    return true;
}

BasicSheetVC::BasicSheetVC(std::unique_ptr<BasicSheet> sheet, QWidget* parent)
    : QDialog(parent)
    , m_sheet(std::move(sheet))
{
    Q_ASSERT(m_sheet);
    loadView();
}

// The hook has to run in this body: m_sheet is destroyed with the members, and the content view
// later still, as a child of the QDialog base.
BasicSheetVC::~BasicSheetVC()
{
    // A sheet destroyed while still up has disappeared too.
    if (!m_disappeared && m_sheet) {
        m_disappeared = true;
        m_sheet->sheetDidDisappear();
    }
}

void BasicSheetVC::loadView()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(20);
    m_contentView = m_sheet->makeContentView();
    root->addWidget(m_contentView, 1);

    const std::optional<QString> primaryTitle = m_sheet->primaryActionTitle();
    const std::optional<QString> secondaryTitle = m_sheet->secondaryActionTitle();

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    if (secondaryTitle) {
        m_secondaryButton = new QPushButton(*secondaryTitle, this);
        m_secondaryButton->setObjectName(QStringLiteral("secondaryButton"));
        m_secondaryButton->setAutoDefault(false);
        connect(m_secondaryButton, &QPushButton::clicked, this, &BasicSheetVC::secondaryActionPressed);
        row->addWidget(m_secondaryButton);
        row->addSpacing(40);
    }
    row->addStretch(1);
    m_dismissButton = new QPushButton(primaryTitle ? QCoreApplication::translate("Button title", "Cancel")
                                                   : QCoreApplication::translate("Button title", "Close"),
        this);
    m_dismissButton->setObjectName(QStringLiteral("dismissButton"));
    m_dismissButton->setAutoDefault(false);
    connect(m_dismissButton, &QPushButton::clicked, this, &BasicSheetVC::cancelPressed);
    row->addWidget(m_dismissButton);
    if (primaryTitle) {
        m_primaryButton = new QPushButton(*primaryTitle, this);
        m_primaryButton->setObjectName(QStringLiteral("primaryButton"));
        m_primaryButton->setAutoDefault(false);
        m_primaryButton->setDefault(m_sheet->primaryActionIsDefault());
        // At least as wide as the dismiss button, so a short title such as "OK" does not give a
        // narrow button beside "Cancel".
        m_primaryButton->setMinimumWidth(m_dismissButton->sizeHint().width());
        connect(m_primaryButton, &QPushButton::clicked, this, &BasicSheetVC::primaryActionPressed);
        row->addSpacing(8);
        row->addWidget(m_primaryButton);
    } else {
        m_dismissButton->setDefault(true);
    }
    root->addLayout(row);

    const QSizeF minimum = m_sheet->minimumContentSize();
    // Fractions round up so the content is never given less than it asked for: 320.2 becomes 321.
    if (minimum.width() > 0)
        setMinimumWidth(int(std::ceil(minimum.width())));
    if (minimum.height() > 0)
        setMinimumHeight(int(std::ceil(minimum.height())));
}

void BasicSheetVC::closeSheet()
{
    // Whether presented on a window or shown as a window of its own, the
    // sheet is a window: closing it ends it.
    reject();
}

void BasicSheetVC::cancelPressed()
{
    closeSheet();
}

void BasicSheetVC::primaryActionPressed()
{
    // On false the sheet stays open, for instance after the action has put an alert on this window
    // through the host functions below.
    if (m_sheet->performPrimaryAction(*this))
        accept();
}

void BasicSheetVC::secondaryActionPressed()
{
    if (m_sheet->performSecondaryAction(*this))
        accept();
}

void BasicSheetVC::done(int result)
{
    // accept and reject both end here, so this one override covers the buttons, Escape and the
    // window's close button. The base call comes first: the window is hidden and its signals are
    // sent before the sheet hears of it.
    QDialog::done(result);
    // The flag is set as it is tested, so neither a second done nor the destructor repeats the
    // call.
    if (!std::exchange(m_disappeared, true))
        m_sheet->sheetDidDisappear();
}

void BasicSheetVC::presentAlert(const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    HostPrompts::showAlert(this, message, informativeText, choices, onCancel);
}

void BasicSheetVC::promptForNewName(
    const QString&, const QString& currentName, const RenameCheck& check, const Renamer& rename)
{
    HostPrompts::promptRename(this, currentName, check, rename);
}

void BasicSheetVC::chooseDocumentTemplate(
    const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion)
{
    HostPrompts::chooseTemplate(this, actionTitle, completion);
}

} // namespace vellumark
