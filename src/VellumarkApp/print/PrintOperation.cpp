/*
 * Runs one print job, either straight onto a prepared printer or after a print dialog. Both ways
 * end in run, which puts the settings on the printer before the view's pages are printed. The
 * dialog path first merges the user's choices into printInfo, because run applies that object
 * again.
 */
#include "VellumarkApp/print/PrintOperation.h"

#include "VellumarkApp/print/PrintAccessoryVC.h"

#include <QPrintDialog>
#include <QPrinter>

namespace vellumark {

PrintOperation::PrintOperation(const Layout& layout, PrintInfo printInfo_, QString jobName_)
    : printInfo(std::move(printInfo_))
    , view(layout)
    , jobName(std::move(jobName_))
{
    // Whatever pagination the caller passed in is replaced; the other settings are kept.
    printInfo.horizontalPagination = PrintInfo::PaginationMode::automatic;
    printInfo.verticalPagination = PrintInfo::PaginationMode::automatic;
}

std::optional<int> PrintOperation::run(QPrinter& printer)
{
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Vellumark"));
    // With full page off, the painter's origin lies at the margins instead of the paper's corner.
    printer.setFullPage(false);
    printInfo.applyTo(printer);
    return printPages(view, printInfo, printer);
}

bool PrintOperation::runWithPrintPanel(QPrinter& printer, QWidget* parent)
{
    // Applied before the dialog is built, so that it opens with this job's paper and orientation.
    printInfo.applyTo(printer);
    QPrintDialog dialog(&printer, parent);
    auto* accessory = new PrintAccessoryVC;
    accessory->setRepresentedObject(&printInfo);
    // The options decide the pages: paginate again on every change.
    QObject::connect(accessory, &PrintAccessoryVC::localizedSummaryItemsChanged, &dialog,
        [this] { view.knowsPageRange(&printInfo); });
    dialog.setOptionTabs({ accessory });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Paper and orientation come from the dialog; the margins are ours.
    const PrintInfo chosen = printInfo;
    // Copied only after the dialog closed, so changes made on the options page are included.
    printInfo.takeFrom(printer.pageLayout());
    printInfo.topMargin = chosen.topMargin;
    printInfo.bottomMargin = chosen.bottomMargin;
    printInfo.leftMargin = chosen.leftMargin;
    printInfo.rightMargin = chosen.rightMargin;
    // Any page count means success, even 0; only an empty result gives false.
    return run(printer).has_value();
}

} // namespace vellumark
