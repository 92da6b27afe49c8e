#include "VellumarkApp/window/InspectorContainerViewController.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace vellumark {

InspectorVC::InspectorVC(QWidget* parent)
    : QWidget(parent)
    , m_groups(new QTabBar(this))
{
    m_groups->addTab(QStringLiteral("Event"));
    m_groups->addTab(QStringLiteral("Section"));
    m_groups->addTab(QStringLiteral("Document"));
    m_groups->setExpanding(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_groups);
    column->addStretch(1);
    connect(m_groups, &QTabBar::currentChanged, this, &InspectorVC::activeGroupChanged);
}

int InspectorVC::activeGroupIndex() const
{
    return m_groups->currentIndex();
}

int InspectorVC::groupCount() const
{
    return m_groups->count();
}

void InspectorVC::selectGroup(int index)
{
    if (index >= 0 && index < m_groups->count())
        m_groups->setCurrentIndex(index);
}

InspectorContainerViewController::InspectorContainerViewController(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost, QWidget* parent)
    : QWidget(parent)
    , m_ec(std::move(ec))
    , m_host(std::move(parentHost))
    , m_inspector(new InspectorVC(this))
{
    setMinimumWidth(20);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_inspector);
}

} // namespace vellumark
