/*
 * Builds a fixed-width column of widgets and turns clicks in it into command selectors, a longer
 * or shorter version text, or a changed preference. The command buttons only pass a selector
 * string to the function given at construction, so this class needs no knowledge of what a command
 * does. The Options menu mirrors a stored preference: a click writes the preference, the
 * subscription reports the change, and the menu is built anew from the stored value.
 */
#include "VellumarkApp/welcome/WelcomeSidebarController.h"

#include "VellumarkApp/welcome/AppImageAssets.h"

#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/bundle/QvBundleInfo.h>

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellumark {

WelcomeSidebarController::WelcomeSidebarController(SendAction sendAction, QWidget* parent)
    : QWidget(parent)
    , m_sendAction(std::move(sendAction))
{
    setObjectName(QStringLiteral("WelcomeSidebarController"));
    setFixedWidth(200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(0);

    auto* product = new QLabel(QStringLiteral("Vellumark"), this);
    QFont productFont = product->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 2);
    productFont.setWeight(QFont::DemiBold);
    product->setFont(productFont);
    layout->addWidget(product);

    m_versionInfo = new QLabel(versionText(), this);
    m_versionInfo->setObjectName(QStringLiteral("versionInfo"));
    // A label has no clicked signal, so its mouse events are caught in eventFilter.
    m_versionInfo->installEventFilter(this);
    m_versionInfo->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_versionInfo);
    layout->addSpacing(int(fontMetrics().height() * 2.5));

    struct Command {
        QString title;
        QString asset;
        QString selector;
    };
    // The selector serves twice: as the button's object name and as the argument of the send
    // action.
    const Command commands[] = {
        { QStringLiteral("New"), QStringLiteral("sfs-boxed-doc"), QStringLiteral("newDocument:") },
        { QStringLiteral("Open…"), QStringLiteral("sfs-boxed-folder"), QStringLiteral("openDocument:") },
        { QStringLiteral("User Guide"), QStringLiteral("sfs-boxed-questionmark.circle"),
            QStringLiteral("showHelp:") },
        { QStringLiteral("What's New"), QStringLiteral("sfs-boxed-star"),
            QStringLiteral("qv_showWhatsNew:") },
    };
    for (const Command& command : commands) {
        auto* button = new QToolButton(this);
        button->setObjectName(command.selector);
        button->setText(command.title);
        button->setIcon(appIconAsset(command.asset, 28));
        button->setIconSize(QSize(28, 28));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        // The pictures line up with the labels above.
        button->setStyleSheet(QStringLiteral("QToolButton { padding-left: 0px; margin-left: 0px; }"));
        // The selector is copied into the lambda because the commands array ends with the
        // constructor, long before a click.
        connect(button, &QToolButton::clicked, this, [this, selector = command.selector] {
            if (m_sendAction)
                m_sendAction(selector);
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
        layout->addSpacing(int(fontMetrics().height() * 0.8));
    }
    layout->addStretch(1);
    layout->addSpacing(50);

    m_optionsPopUp = new QToolButton(this);
    m_optionsPopUp->setObjectName(QStringLiteral("optionsPopUp"));
    m_optionsPopUp->setText(QStringLiteral("Options"));
    m_optionsPopUp->setIcon(appIconAsset(QStringLiteral("sfs-boxed-gearshape"), 16));
    m_optionsPopUp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_optionsPopUp->setPopupMode(QToolButton::InstantPopup);
    m_optionsPopUp->setAutoRaise(true);
    layout->addWidget(m_optionsPopUp, 0, Qt::AlignLeft);

    Preferences& preferences = Preferences::instance();
    m_subs.push_back(preferences.watch(preferences.showWelcomeAtStartupPreference()).subscribe([this](bool) {
        rebuildOptionsMenu();
    }));
    // The subscription reacts to changes; this call gives the button its first menu.
    rebuildOptionsMenu();
}

// With version 1.2 and build 345 the text is "Version 1.2", or "Version 1.2 (345)" while the build
// is shown.
QString WelcomeSidebarController::versionText() const
{
    QString text = QStringLiteral("Version ") + QvBundleProperties::version();
    if (m_showingBuildInfo)
        text += QStringLiteral(" (") + QvBundleProperties::buildStr() + QLatin1Char(')');
    return text;
}

// The flag must flip before versionText reads it.
void WelcomeSidebarController::toggleBuildInfo()
{
    m_showingBuildInfo = !m_showingBuildInfo;
    m_versionInfo->setText(versionText());
}

// The click is observed, not consumed: the base class returns false, so the label still receives
// the event.
bool WelcomeSidebarController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_versionInfo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        toggleBuildInfo();
    return QWidget::eventFilter(watched, event);
}

// Replaces the whole menu instead of adjusting the action. A click on the old menu's action can
// lead here while that action is still emitting, so the old menu is deleted later, once control is
// back in the event loop.
void WelcomeSidebarController::rebuildOptionsMenu()
{
    auto* menu = new QMenu(m_optionsPopUp);
    QAction* showAtStartup
        = menu->addAction(QStringLiteral("Show this welcome window when Vellumark starts"));
    showAtStartup->setObjectName(QStringLiteral("showAtStartup"));
    showAtStartup->setCheckable(true);
    showAtStartup->setChecked(Preferences::instance().showWelcomeAtStartup());
    // The triggered signal comes from the user's choice and not from setChecked, so setting the
    // check mark in code never writes the preference.
    connect(showAtStartup, &QAction::triggered, this, [this] { showAtStartupChanged(); });
    QMenu* previous = m_optionsPopUp->menu();
    m_optionsPopUp->setMenu(menu);
    if (previous)
        previous->deleteLater();
}

// Flips the stored value and ignores the action's own check mark: with true stored, a click stores
// false.
void WelcomeSidebarController::showAtStartupChanged()
{
    Preferences& preferences = Preferences::instance();
    preferences.setShowWelcomeAtStartup(!preferences.showWelcomeAtStartup());
}

} // namespace vellumark
