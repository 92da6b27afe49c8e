#include "VellumarkApp/settings/SettingsWindowController.h"

#include "VellumarkApp/settings/SettingsTabController.h"

#include <VellumarkCore/preferences/Preferences.h>

#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vellumark {

SettingsWindowController::SettingsWindowController(Preferences& preferences, QWidget* parent)
    : QDialog(parent)
    , m_preferences(preferences)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setModal(false);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->addTab(new GeneralSettingsTabController(preferences), QStringLiteral("General"));
    m_tabs->addTab(new TextEditingSettingsTabController(preferences), QStringLiteral("Text Editing"));
    m_tabs->addTab(new WindowSettingsTabController(preferences), QStringLiteral("Window"));
    auto* layout = new QVBoxLayout(this);
    // The window sets its own height (see animateHeight): a layout that held
    // it at the selected tab's minimum would jump to a taller tab at once.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(m_tabs);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { tabWasSelected(index); });
    resize(sizeHint().width(), height());
    tabWasSelected(m_tabs->currentIndex());
}

SettingsWindowController::~SettingsWindowController() = default;

SettingsTabController* SettingsWindowController::tab(int index) const
{
    return qobject_cast<SettingsTabController*>(m_tabs->widget(index));
}

void SettingsWindowController::showWindow()
{
    tabWasSelected(m_tabs->currentIndex());
    show();
    raise();
    activateWindow();
}

void SettingsWindowController::cancel()
{
    close();
}

void SettingsWindowController::tabWillBeSelected(int index)
{
    QWidget* incoming = m_tabs->widget(index);
    if (!incoming)
        return;
    // Only the incoming page counts towards the window's size, so a shorter
    // tab makes a shorter window. Qt's origin is the top-left corner: keeping
    // it keeps the top edge where it was.
    for (int i = 0; i < m_tabs->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_tabs->widget(i)->setSizePolicy(policy, policy);
    }
    // The window's layout keeps the tab widget's hints until it is told:
    // without this a tab chosen before the events of the last choice are
    // handled would be measured as the last one.
    m_tabs->updateGeometry();
    layout()->invalidate();
    // The tab widget's own size hint counts every page; the minimum counts
    // only the pages whose size policy is not ignored.
    animateHeight(minimumSizeHint().height());
}

void SettingsWindowController::animateHeight(int target)
{
    if (m_heightAnimation)
        m_heightAnimation->stop();
    const auto settle = [this, target] {
        setMinimumSize(minimumSizeHint().width(), target);
        resize(width(), target);
    };
    if (!isVisible() || m_preferences.reduceMotion() || height() == target) {
        settle();
        return;
    }
    // Free to move either way while the bottom edge travels; resize keeps
    // the top-left corner, so the top edge stays.
    setMinimumHeight(0);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(height());
    animation->setEndValue(target);
    animation->setDuration(heightAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { resize(width(), value.toInt()); });
    connect(animation, &QAbstractAnimation::finished, this, settle);
    m_heightAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SettingsWindowController::isResizing() const
{
    return m_heightAnimation && m_heightAnimation->state() == QAbstractAnimation::Running;
}

void SettingsWindowController::tabWasSelected(int index)
{
    if (index != m_selected)
        tabWillBeSelected(index);
    m_selected = index;
    if (index >= 0 && index < m_tabs->count())
        setWindowTitle(m_tabs->tabText(index));
}

} // namespace vellumark
