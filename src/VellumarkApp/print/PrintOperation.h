#pragma once

#include <VellumarkCore/render/PrintInfo.h>
#include <VellumarkCore/render/PrintingNSView.h>

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace vellumark {

class Layout;

// One print job of a document: its own copy of the print settings (which
// the print dialog and its options page edit) and the printing view over its
// own copy of the layout.
class PrintOperation {
public:
    PrintOperation(const Layout& layout, PrintInfo printInfo, QString jobName);

    PrintInfo printInfo;
    PrintingNSView view;
    QString jobName;

    // Prints onto the printer as set up: paper and margins from the
    // settings, then every page. The number of pages printed; nothing when
    // printing failed (logged).
    std::optional<int> run(QPrinter& printer);

    // The print dialog with the application's options page; prints when the
    // user accepts it. False when cancelled or printing failed.
    bool runWithPrintPanel(QPrinter& printer, QWidget* parent);
};

} // namespace vellumark
