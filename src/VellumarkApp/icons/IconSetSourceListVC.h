#pragma once

#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <Platform/publish/Subscription.h>

#include <QListWidget>

#include <memory>
#include <vector>

namespace vellumark {

// The sidebar of the icon library window: one row per icon set of the view
// model, in order. Selecting a row focuses that set; when the focused set
// changes elsewhere the list selects its row. Removes installed icon packs
// after asking, and shows a pack's file in the file manager. Tab and
// Shift-Tab move the keyboard focus on to the window's next and previous
// control.
class IconSetSourceListVC final : public QListWidget {
    Q_OBJECT
public:
    struct Node {
        QString iconSetID;
        QString title;
        bool operator==(const Node&) const = default;
    };

    explicit IconSetSourceListVC(std::shared_ptr<IconCollectionViewModel> viewModel, QWidget* parent = nullptr);

    const QList<Node>& nodes() const { return m_nodes; }
    // Brings the rows up to date with the model, then the selection with
    // the focused set (not on the first filling).
    void reloadNodes();
    void removeSelectedIconPack();
    void revealSelectedIconPack();
    // Whether the selected row is an installed icon pack.
    bool selectedRowIsIconPack() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void focusSelectedSet();
    std::optional<Node> selectedNode() const;

    std::shared_ptr<IconCollectionViewModel> m_viewModel;
    QList<Node> m_nodes;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
