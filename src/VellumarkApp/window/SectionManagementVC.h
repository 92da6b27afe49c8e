#pragma once

#include "VellumarkApp/window/SectionManagementTree.h"

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <Platform/publish/Subscription.h>

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeView;

namespace vellumark {

class EditingContext;
class EditingHost;
class SectionTreeModel;

// The section manager: the document's sections as an outline with their
// event counts, date ranges and display states. Renames and display states
// are its own edits; everything structural goes through the section
// commands, with this sheet as their host. Every change comes back through
// the document's changes and the tree rebuild.
class SectionManagementVC final : public QDialog {
    Q_OBJECT
public:
    using TreeNode = SectionTreeNode;
    using TreeUpdate = SectionTreeUpdate;
    using SectionID = DocumentElementID<Section>;

    enum ButtonTag { buttonTagForAdd = 0, buttonTagForAddWithin = 1, buttonTagForRemove = 2 };

    // goToSection selects and reveals a section in the window behind the
    // sheet; without it "Go to Section" does nothing.
    explicit SectionManagementVC(const std::shared_ptr<EditingContext>& ec,
        std::function<void(const SectionID&)> goToSection = {}, QWidget* parent = nullptr);
    ~SectionManagementVC() override;

    QTreeView* outlineView() const { return m_outline; }
    SectionTreeModel* model() const { return m_model; }
    const SectionManagementTree& tree() const { return m_tree; }
    QPushButton* gotoButton() const { return m_gotoButton; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* addWithinButton() const { return m_addWithinButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QComboBox* stylePicker() const { return m_stylePicker; }
    QString infoText() const;

    // The actions of the sheet's controls.
    void addRemovePressed(int tag);
    void titleEdited(const std::shared_ptr<TreeNode>& node, const QString& text);
    void changeState(const std::shared_ptr<TreeNode>& node, Section::State state);
    void toplevelStyleChanged();
    void gotoSection();
    void cancelOperation();

    // Brings the tree and the outline in step with the document.
    void reloadTree();

private:
    void buildView();
    // The selected rows' nodes in the outline's order.
    QList<std::shared_ptr<TreeNode>> selectedNodes() const;
    std::shared_ptr<TreeNode> soleSelectedNode() const;
    void updateButtons();
    void showDocumentHeaderStyle();
    // Selects a section just added and opens its title for typing.
    void selectAndEditTitle(const SectionID& id);

    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
    std::function<void(const SectionID&)> m_goToSection;
    SectionManagementTree m_tree;
    SectionTreeModel* m_model = nullptr;
    QTreeView* m_outline = nullptr;
    QPushButton* m_gotoButton = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_addWithinButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QLabel* m_info = nullptr;
    QComboBox* m_stylePicker = nullptr;
    ChangePort m_changePort;
    Subscription m_editingSubscription;
};

} // namespace vellumark
