/*
 * Draws a single page with the document's name and, on the line below, its number of events, such
 * as "Plan" above "3 events"; the painter's destructor finishes the print job.
 */
#include "VellumarkApp/print/PrintingView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QPainter>
#include <QPrinter>

namespace vellumark {

void printDocumentPages(QPrinter& printer, const EditingContext& ec, const QString& documentName)
{
    QPainter painter(&printer);
    // The painter is inactive when the printer could not be started; nothing is drawn then and the
    // caller is not told.
    if (!painter.isActive())
        return;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font = painter.font();
    font.setPointSizeF(18);
    painter.setFont(font);
    // Only the size of the paint rectangle is used, because the painter's origin already lies at
    // its corner.
    painter.drawText(QRectF(0, 0, page.width(), page.height()), Qt::AlignTop | Qt::AlignLeft,
        documentName + QStringLiteral("\n") + QStringLiteral("%1 events").arg(ec.doc().events().count()));
}

} // namespace vellumark
