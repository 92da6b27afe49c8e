/*
 * Keeps one welcome window for the process, made on the first call that needs it, hidden on
 * closing and deleted when the application is about to quit. Its sidebar sends selector strings
 * through a lambda that builds a dispatcher around the application responder, which is held in a
 * static here. The window also listens for a document view appearing and then closes itself.
 * Visibility checks go through existing(), so that asking about the window does not create it.
 */
#include "VellumarkApp/welcome/WelcomeWindowController.h"

#include "VellumarkApp/welcome/WelcomeSidebarController.h"
#include "VellumarkApp/welcome/WelcomeViewController.h"

#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCore/editing/CommandDispatcher.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace vellumark {

namespace {

// A QPointer turns null when the window is deleted, so a call to shared() after that makes a new
// window instead of returning a dangling reference.
QPointer<WelcomeWindowController>& sharedWindow()
{
    static QPointer<WelcomeWindowController> window;
    return window;
}

std::shared_ptr<CommandResponder>& applicationResponder()
{
    static std::shared_ptr<CommandResponder> responder;
    return responder;
}

} // namespace

WelcomeWindowController& WelcomeWindowController::shared()
{
    if (!sharedWindow()) {
        sharedWindow() = new WelcomeWindowController;
        // Gone with the application, not with the window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, sharedWindow().data(), &QObject::deleteLater);
    }
    return *sharedWindow();
}

WelcomeWindowController* WelcomeWindowController::existing()
{
    return sharedWindow().data();
}

void WelcomeWindowController::setApplicationResponder(std::shared_ptr<CommandResponder> responder)
{
    applicationResponder() = std::move(responder);
}

bool WelcomeWindowController::isVisibleNow()
{
    return existing() && existing()->isVisible();
}

void WelcomeWindowController::closeIfShown()
{
    if (isVisibleNow())
        existing()->close();
}

WelcomeWindowController::WelcomeWindowController()
{
    setObjectName(QStringLiteral("welcome-window"));
    setAccessibleName(QStringLiteral("welcome-window"));
    setWindowTitle(QStringLiteral("Welcome to Vellumark"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The responder is looked up on every call, not captured, so it may be set or replaced after
    // the window is made.
    const auto sendAction = [](const QString& selector) {
        CommandDispatcher dispatcher;
        if (applicationResponder())
            dispatcher.setResponderChain({ applicationResponder() });
        dispatcher.sendAction(selector, nullptr);
    };
    auto* content = new QWidget(this);
    auto* split = new QHBoxLayout(content);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    m_sidebar = new WelcomeSidebarController(sendAction, content);
    m_mainVC = new WelcomeViewController(content);
    split->addWidget(m_sidebar);
    split->addWidget(m_mainVC, 1);
    setCentralWidget(content);

    auto* toolbar = new QToolBar(QStringLiteral("Mode"), this);
    toolbar->setObjectName(QStringLiteral("iconLibrary"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // The mode buttons in the middle.
    auto* before = new QWidget(toolbar);
    // Two empty widgets that both expand share the spare width, which keeps the actions between
    // them centred.
    before->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* after = new QWidget(toolbar);
    after->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(before);
    toolbar->addActions(m_mainVC->modeChooser()->actions());
    toolbar->addWidget(after);
    addToolBar(Qt::TopToolBarArea, toolbar);

    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // A document on screen replaces the welcome window, however it was opened.
    m_documentViewDidAppear = NotificationCenter::defaultCenter().addObserver(
        WindowNotifications::documentViewDidAppear(), [](const Notification&) { closeIfShown(); });
}

void WelcomeWindowController::showWindow()
{
    // A command nothing in the application answers (no help book here) is
    // shown disabled rather than doing nothing.
    CommandDispatcher dispatcher;
    if (applicationResponder())
        dispatcher.setResponderChain({ applicationResponder() });
    // The object name doubles as the selector: only names ending in a colon are looked up, and a
    // button with another name keeps its state. This runs at every showing because the answer
    // depends on the responder set by then.
    for (QToolButton* button : m_sidebar->findChildren<QToolButton*>())
        if (button->objectName().endsWith(QLatin1Char(':')))
            button->setEnabled(dispatcher.targetForAction(button->objectName()) != nullptr);
    // Sizes the window before its frame is measured, because the centring below works from that
    // size.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void WelcomeWindowController::showTemplateChooser()
{
    // Shown first: showing puts the mode back to recents, so a mode chosen before it would be
    // lost.
    showWindow();
    m_mainVC->chooseMode(WelcomeViewController::Mode::templates);
}

} // namespace vellumark
