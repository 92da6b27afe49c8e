#pragma once

#include <VellumarkInspector/modules/InspectorModule.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QToolButton;

namespace vellumark {

class InspectorItemVC;
class InspectorVC;

// One module as a panel of the inspector column: a header (bold title, a
// pop-out button for a module that can pop out, and disclosure triangle)
// unless the title is empty or the panel is popped out, then one row per item, a
// label to the left of its control. An update changes only the rows whose
// identity (identifier and kind) came or went; the other rows keep their
// view controllers and only take the new values.
class InspectorModuleVC final : public QWidget {
    Q_OBJECT
public:
    struct RealizedItem {
        AnyInspectorItem item;
        InspectorItemVC* vc = nullptr;
        QLabel* label = nullptr;
        bool isSubItem = false;
        bool isDebug = false;
    };

    InspectorModuleVC(std::shared_ptr<const InspectorModule> module, InspectorVC& column, QWidget* parent = nullptr);
    ~InspectorModuleVC() override;

    const InspectorModule& module() const { return *m_module; }
    QString moduleID() const { return m_moduleID; }
    const QList<RealizedItem>& realizedItems() const { return m_rows; }
    QWidget* titleField() const;
    QToolButton* disclosureTriangle() const { return m_disclosure; }
    QToolButton* popoutButton() const { return m_popoutButton; }

    // Brings the rows in line with the module's items.
    void updateItems();
    // Detaches every row; the header stays.
    void tearDown();
    // The first row whose view takes the focus.
    QWidget* firstFocusableItemView() const;
    // The controls that Tab reaches, in reading order: the header's buttons,
    // then each row's controls from left to right.
    QList<QWidget*> keyboardOrder() const;

private:
    void buildHeader();
    void removeHeader();
    void removeRow(const RealizedItem& row);
    void relayRows();

    std::shared_ptr<const InspectorModule> m_module;
    QString m_moduleID;
    InspectorVC& m_column;
    QList<RealizedItem> m_rows;
    QWidget* m_header = nullptr;
    QLabel* m_titleField = nullptr;
    QToolButton* m_disclosure = nullptr;
    QToolButton* m_popoutButton = nullptr;
    QWidget* m_body = nullptr;
    QGridLayout* m_grid = nullptr;
};

} // namespace vellumark
