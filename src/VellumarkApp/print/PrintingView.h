#pragma once

#include <QString>

class QPrinter;

namespace vellumark {

class EditingContext;

// Prints the document's pages. The least form until the printed timeline
// view exists: one page naming the document and its contents.
void printDocumentPages(QPrinter& printer, const EditingContext& ec, const QString& documentName);

} // namespace vellumark
