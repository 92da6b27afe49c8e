/*
 * Edits a toolbar arrangement as a list of entries and hands it to the controller when the dialog
 * is accepted. Entries in both lists carry their item identifier under Qt::UserRole, and the
 * buttons change nothing but the right-hand list, which serves as the working copy. Accepting
 * reads the identifiers back from that list in order; cancelling skips this step, so the
 * controller keeps the arrangement it had. The controller is held by reference and must outlive
 * the dialog.
 */
#include "VellumarkApp/window/DocumentToolbarCustomizationDialog.h"

#include "VellumarkApp/window/DocumentToolbar.h"
#include "VellumarkApp/window/DocumentToolbarItems.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellumark {

DocumentToolbarCustomizationDialog::DocumentToolbarCustomizationDialog(
    ToolbarController& controller, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_allowed(new QListWidget)
    , m_current(new QListWidget)
{
    setWindowTitle(QStringLiteral("Customize Toolbar"));
    for (const QString& identifier : controller.allowedItemIdentifiers())
        appendEntry(m_allowed, identifier);
    fillCurrent(controller.itemIdentifiers());

    auto* add = new QPushButton(QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    auto* up = new QPushButton(QStringLiteral("Move Up"));
    auto* down = new QPushButton(QStringLiteral("Move Down"));
    auto* defaults = new QPushButton(QStringLiteral("Restore Defaults"));
    connect(add, &QPushButton::clicked, this, &DocumentToolbarCustomizationDialog::addSelected);
    connect(remove, &QPushButton::clicked, this, &DocumentToolbarCustomizationDialog::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(defaults, &QPushButton::clicked, this, &DocumentToolbarCustomizationDialog::restoreDefaults);
    connect(
        m_allowed, &QListWidget::itemDoubleClicked, this, &DocumentToolbarCustomizationDialog::addSelected);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { add, remove, up, down, defaults })
        buttons->addWidget(button);
    buttons->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available items:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Toolbar:")), 0, 2);
    grid->addWidget(m_allowed, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_current, 1, 2);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The widgets above are created without a parent. Installing this layout on the dialog and
    // nesting the others in it makes the dialog their parent, and so their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
}

void DocumentToolbarCustomizationDialog::appendEntry(QListWidget* list, const QString& identifier, int row)
{
    // Palette items are made for show only: never brought up to date.
    const std::unique_ptr<ToolbarItem> item = m_controller.itemForItemIdentifier(identifier, false);
    // An identifier the controller makes no item for is skipped, so a list can end up shorter than
    // the identifiers it was filled from.
    if (!item)
        return;
    // The temporary item and its view are gone when this method returns, so the entry takes its
    // own text and icon here.
    auto* entry = new QListWidgetItem(item->paletteLabel.isEmpty() ? item->label : item->paletteLabel);
    if (auto* button = qobject_cast<QToolButton*>(item->view()))
        entry->setIcon(button->icon());
    // The identifier, not the visible text, is what arrangement() and addSelected() read back.
    entry->setData(Qt::UserRole, identifier);
    if (row < 0)
        list->addItem(entry);
    else
        list->insertItem(row, entry);
}

void DocumentToolbarCustomizationDialog::fillCurrent(const QStringList& identifiers)
{
    m_current->clear();
    for (const QString& identifier : identifiers)
        appendEntry(m_current, identifier);
}

QStringList DocumentToolbarCustomizationDialog::arrangement() const
{
    QStringList identifiers;
    for (int i = 0; i < m_current->count(); ++i)
        identifiers.append(m_current->item(i)->data(Qt::UserRole).toString());
    return identifiers;
}

void DocumentToolbarCustomizationDialog::addSelected()
{
    const QListWidgetItem* chosen = m_allowed->currentItem();
    if (!chosen)
        return;
    const QString identifier = chosen->data(Qt::UserRole).toString();
    // Spaces may repeat; any other item is in the toolbar at most once.
    const std::optional<ToolbarController::ItemType> type = ToolbarController::itemType(identifier);
    // An empty type compares unequal to both spaces, so an identifier without a type counts as not
    // repeatable.
    const bool repeatable
        = type == ToolbarController::ItemType::fixedSpace || type == ToolbarController::ItemType::flexSpace;
    if (!repeatable && arrangement().contains(identifier))
        return;
    // The new entry goes right below the selected one, or to the end without a selection: with
    // four entries, selected row 1 gives row 2, no selection gives row 4.
    const int row = m_current->currentRow() >= 0 ? m_current->currentRow() + 1 : m_current->count();
    appendEntry(m_current, identifier, row);
    m_current->setCurrentRow(row);
}

void DocumentToolbarCustomizationDialog::removeSelected()
{
    const int row = m_current->currentRow();
    // takeItem() gives up the list's ownership of the entry, so it has to be deleted here.
    if (row >= 0)
        delete m_current->takeItem(row);
}

void DocumentToolbarCustomizationDialog::moveSelected(int offset)
{
    const int row = m_current->currentRow();
    const int target = row + offset;
    // The test on row is needed besides the range of target: without a selection row is -1, and
    // moving down would give the valid-looking target 0.
    if (row < 0 || target < 0 || target >= m_current->count())
        return;
    // Taking the entry out first makes target its final row in both directions: moving B down in A
    // B C leaves A C, and inserting at 2 gives A C B.
    QListWidgetItem* entry = m_current->takeItem(row);
    m_current->insertItem(target, entry);
    // The selection follows the entry, so repeated clicks keep moving the same one.
    m_current->setCurrentRow(target);
}

void DocumentToolbarCustomizationDialog::restoreDefaults()
{
    // Refills the working list alone; the controller hears of it on accept().
    fillCurrent(m_controller.defaultItemIdentifiers());
}

void DocumentToolbarCustomizationDialog::accept()
{
    m_controller.setItemIdentifiers(arrangement());
    QDialog::accept();
}

} // namespace vellumark
