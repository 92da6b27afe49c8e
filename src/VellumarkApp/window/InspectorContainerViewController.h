#pragma once

#include "VellumarkApp/inspector/InspectorVC.h"

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QTabBar;

namespace vellumark {

// The window's inspector pane: a header with the group chooser (one
// segment per offered group) or, when only one group is offered, its
// title; below it the inspector column in a vertical scroll area that
// keeps the focused control in view.
class InspectorContainerViewController final : public QWidget {
    Q_OBJECT
public:
    InspectorContainerViewController(std::shared_ptr<EditingContext> ec,
        std::shared_ptr<EditingHost> parentHost, QWidget* parent = nullptr);
    // Over other groups than the catalogue's.
    InspectorContainerViewController(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost,
        QList<InspectorModuleGroup> groups, QWidget* parent = nullptr);
    ~InspectorContainerViewController() override;

    InspectorVC* inspector() const { return m_inspector; }
    QTabBar* groupChooser() const { return m_groupChooser; }
    QLabel* groupTitle() const { return m_groupTitle; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QSize sizeHint() const override { return { 262, 400 }; }

    // Shows the chooser or the title for the column's offered groups.
    void refreshGroupChooser();
    // Scrolls the column so that its focused control is visible.
    void scrollFirstResponderIntoView();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    InspectorVC* m_inspector;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_headerBox = nullptr;
    QLabel* m_groupTitle = nullptr;
    QTabBar* m_groupChooser = nullptr;
    bool m_refreshing = false;
    std::optional<Subscription> m_firstResponderObserver;
};

} // namespace vellumark
