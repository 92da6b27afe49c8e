/*
 * Picks between a sheet over the host's window and a blocking dialog, by whether that window is
 * visible.
 */
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <QDialog>

namespace vellumark {

bool isInShownWindow(const QWidget* host)
{
    return host && host->window() && host->window()->isVisible();
}

void presentSheet(QDialog* dialog, QWidget* host)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (isInShownWindow(host)) {
        // The Dialog flag keeps it a window of its own; setParent without flags would embed it in
        // the host.
        dialog->setParent(host->window(), Qt::Dialog);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        return;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
}

} // namespace vellumark
