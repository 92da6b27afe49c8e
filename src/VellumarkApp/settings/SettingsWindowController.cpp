#include "VellumarkApp/settings/SettingsWindowController.h"

#include "VellumarkApp/settings/SettingsTabController.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace vellumark {

SettingsWindowController::SettingsWindowController(Preferences& preferences, QWidget* parent)
    : QDialog(parent)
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
    resize(width(), minimumSizeHint().height());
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
