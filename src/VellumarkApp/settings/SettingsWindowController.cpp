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
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    layout->addWidget(m_tabs);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { tabWasSelected(index); });
    tabWasSelected(m_tabs->currentIndex());
    adjustSize();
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
    layout()->invalidate();
    layout()->activate();
    // The tab widget's own size hint counts every page; the minimum counts
    // only the pages whose size policy is not ignored.
    animateHeight(minimumSizeHint().height());
}

void SettingsWindowController::animateHeight(int target)
{
    if (m_heightAnimation)
        m_heightAnimation->stop();
    if (!isVisible() || m_preferences.reduceMotion() || height() == target) {
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        resize(width(), target);
        return;
    }
    // The layout would hold a growing window at its new minimum at once:
    // it lets go of the size while the height moves, and takes it back at the end.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(height());
    animation->setEndValue(target);
    animation->setDuration(heightAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { resize(width(), value.toInt()); });
    connect(animation, &QAbstractAnimation::finished, this, [this, target] {
        resize(width(), target);
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    });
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
