#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vellumark {

class ToolbarController;

// Arranges a document toolbar: the items it may hold on the left, its
// current items on the right; add, remove, move up and down, and go back
// to the default set. OK applies the arrangement and remembers it.
class DocumentToolbarCustomizationDialog final : public QDialog {
    Q_OBJECT
public:
    DocumentToolbarCustomizationDialog(ToolbarController& controller, QWidget* parent = nullptr);

    QListWidget* allowedList() const { return m_allowed; }
    QListWidget* currentList() const { return m_current; }
    // The arrangement as the dialog holds it.
    QStringList arrangement() const;

    void addSelected();
    void removeSelected();
    void moveSelected(int offset);
    void restoreDefaults();

    void accept() override;

private:
    void fillCurrent(const QStringList& identifiers);
    void appendEntry(QListWidget* list, const QString& identifier, int row = -1);

    ToolbarController& m_controller;
    QListWidget* m_allowed = nullptr;
    QListWidget* m_current = nullptr;
};

} // namespace vellumark
