#pragma once

#include <QWidget>

#include <memory>

class QStackedWidget;
class QTabBar;

namespace vellumark {

class EditingContext;
class EditingHost;

// The inspector's group selector: its groups and which one is active.
class InspectorVC final : public QWidget {
    Q_OBJECT
public:
    explicit InspectorVC(QWidget* parent = nullptr);

    int activeGroupIndex() const;
    // Out-of-range indexes are kept as the wish and change nothing now.
    void selectGroup(int index);
    int groupCount() const;

Q_SIGNALS:
    void activeGroupChanged(int index);

private:
    QTabBar* m_groups;
};

// The inspector column beside the timeline: the group selector over the
// groups' contents, which come with the inspector itself.
class InspectorContainerViewController final : public QWidget {
    Q_OBJECT
public:
    InspectorContainerViewController(std::shared_ptr<EditingContext> ec,
        std::shared_ptr<EditingHost> parentHost, QWidget* parent = nullptr);

    InspectorVC* inspector() const { return m_inspector; }
    QSize sizeHint() const override { return { 260, 400 }; }

private:
    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
    InspectorVC* m_inspector;
};

} // namespace vellumark
