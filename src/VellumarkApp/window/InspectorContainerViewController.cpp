/*
 * Builds the inspector pane in the constructor; afterwards refreshGroupChooser fits the header to
 * the group names that the InspectorVC offers. A click on a tab goes to the inspector's
 * selectGroup, while the inspector's onToplevelGroupChange callback leads to another refresh.
 * m_refreshing keeps the two directions apart, so that tabs changed by a refresh are not taken for
 * clicks. While shown, the pane also listens for focus changes and scrolls the focused control
 * into view; hiding it ends that.
 */
#include "VellumarkApp/window/InspectorContainerViewController.h"

#include "VellumarkApp/inspector/InspectorVC.h"
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkInspector/catalogue/ModuleCatalogue.h>

#include <Platform/notifications/NotificationCenter.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/time/QvMonotonicRawClock.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace vellumark {

InspectorContainerViewController::InspectorContainerViewController(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> parentHost, QWidget* parent)
    : InspectorContainerViewController(
        std::move(ec), std::move(parentHost), VellumarkInspector::moduleGroups(), parent)
{
}

InspectorContainerViewController::InspectorContainerViewController(std::shared_ptr<EditingContext> ec,
    std::shared_ptr<EditingHost> parentHost, QList<InspectorModuleGroup> groups, QWidget* parent)
    : QWidget(parent)
    , m_inspector(new InspectorVC(std::move(ec), std::move(parentHost), std::move(groups)))
{
    const QvMonotonicRawClock start;
    setMinimumWidth(20);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_headerBox = new QWidget(this);
    auto* header = new QVBoxLayout(m_headerBox);
    header->setContentsMargins(8, 4, 8, 0);
    header->setSpacing(4);
    m_groupChooser = new QTabBar(m_headerBox);
    m_groupChooser->setExpanding(true);
    m_groupChooser->setDrawBase(false);
    m_groupChooser->addTab(QStringLiteral("Inspector"));
    // Connected after the first tab is added: adding a tab to an empty bar makes it current, and
    // that change would otherwise select group 0 here. An index of -1 means that no tab is
    // current.
    connect(m_groupChooser, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing && index >= 0)
            m_inspector->selectGroup(index);
    });
    m_groupTitle = new QLabel(m_headerBox);
    m_groupTitle->setAlignment(Qt::AlignCenter);
    QPalette secondary = m_groupTitle->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    m_groupTitle->setPalette(secondary);
    auto* separator = new QFrame(m_headerBox);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    header->addWidget(m_groupChooser);
    header->addWidget(m_groupTitle);
    header->addWidget(separator);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes ownership of the inspector, which was created without a parent.
    m_scrollView->setWidget(m_inspector);
    m_scrollView->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the widget's background filling on.
    m_inspector->setAutoFillBackground(false);

    root->addWidget(m_headerBox);
    root->addWidget(m_scrollView, 1);

    const QPointer<InspectorContainerViewController> self(this);
    m_inspector->onToplevelGroupChange = [self] {
        if (self)
            self->refreshGroupChooser();
    };
    refreshGroupChooser();
    logTiming(QStringLiteral("load all inspectors"), start, 1'000'000'000);
}

InspectorContainerViewController::~InspectorContainerViewController()
{
    // The inspector is a descendant and is deleted later, in the base destructor, so a group
    // change it reports during teardown must not come back to this object.
    m_inspector->onToplevelGroupChange = nullptr;
}

void InspectorContainerViewController::refreshGroupChooser()
{
    const QStringList& names = m_inspector->availableGroupNames();
    const bool choosing = names.size() > 1;
    m_refreshing = true;
    if (choosing) {
        // Tabs are reused rather than rebuilt: with three tabs and two names, the last tab goes
        // and the first two are renamed; with one tab and three names, one is renamed and two are
        // added.
        while (m_groupChooser->count() > names.size())
            m_groupChooser->removeTab(m_groupChooser->count() - 1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i < m_groupChooser->count())
                m_groupChooser->setTabText(int(i), names.at(i));
            else
                m_groupChooser->addTab(names.at(i));
        }
        // Set once every name has its tab, since the bar ignores an index it has no tab for.
        m_groupChooser->setCurrentIndex(m_inspector->activeGroupIndex());
    } else {
        m_groupTitle->setText(names.isEmpty() ? QStringLiteral("?") : names.first());
    }
    m_refreshing = false;
    m_groupChooser->setVisible(choosing);
    m_groupTitle->setVisible(!choosing);
}

void InspectorContainerViewController::scrollFirstResponderIntoView()
{
    QWidget* focus = QApplication::focusWidget();
    // Focus elsewhere in the application, or none, leaves the scroll position alone.
    if (focus && m_inspector->isAncestorOf(focus))
        m_scrollView->ensureWidgetVisible(focus);
}

void InspectorContainerViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_inspector->updateModules();
    refreshGroupChooser();
    // A second show without a hide in between keeps the existing observer, so one focus change
    // scrolls once.
    if (!m_firstResponderObserver) {
        const QPointer<InspectorContainerViewController> self(this);
        m_firstResponderObserver = NotificationCenter::defaultCenter().addObserver(
            WindowNotifications::firstResponderChanged(), [self](const Notification&) {
                if (self)
                    self->scrollFirstResponderIntoView();
            });
    }
}

void InspectorContainerViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_firstResponderObserver.reset();
}

} // namespace vellumark
