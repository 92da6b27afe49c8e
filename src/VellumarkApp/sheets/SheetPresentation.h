#pragma once

class QDialog;
class QWidget;

namespace vellumark {

// True when the host widget sits in a window on screen, where sheets and
// alerts attach to that window instead of blocking the application.
bool isInShownWindow(const QWidget* host);

// Shows the dialog window-modal over the host's window and returns at once;
// without a shown window, application-modal, returning once it has ended.
// The dialog deletes itself when it closes.
void presentSheet(QDialog* dialog, QWidget* host);

} // namespace vellumark
