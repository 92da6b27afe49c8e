/*
 * Builds the templates window around a browser in managing mode and keeps a pointer to the one
 * shown last. Showing it closes the previous window and schedules its deletion, then creates,
 * centres and registers a new one. Menu commands travel through a dispatcher whose chain is fixed
 * in the constructor, so the application responder has to be set before a window is built. After a
 * save, the same path continues with a reload that ends in an open rename of the new template.
 */
#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"

#include "VellumarkApp/commands/MenuCommands.h"
#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/templates/DocumentTemplatesVC.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// The guarded pointer turns null by itself when the window is destroyed, so current() returns null
// then, as it does before the first showing.
QPointer<DocumentTemplatesWindowController>& currentTemplatesWindow()
{
    static QPointer<DocumentTemplatesWindowController> window;
    return window;
}

std::shared_ptr<CommandResponder>& templatesApplicationResponder()
{
    static std::shared_ptr<CommandResponder> responder;
    return responder;
}

} // namespace

void DocumentTemplatesWindowController::setApplicationResponder(std::shared_ptr<CommandResponder> responder)
{
    templatesApplicationResponder() = std::move(responder);
}

DocumentTemplatesWindowController* DocumentTemplatesWindowController::current()
{
    return currentTemplatesWindow().data();
}

DocumentTemplatesWindowController::DocumentTemplatesWindowController()
{
    setObjectName(QStringLiteral("DocumentTemplatesWindow"));
    setWindowTitle(QStringLiteral("Document Templates"));
    setWindowFlags(
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_browser = new DocumentTemplatesVC(DocumentTemplatesVC::ForEditingTemplates {}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    // The menu bar's commands reach the browser first (Reveal in File Manager), then the window.
    auto windowCommands = std::make_shared<SelectorTarget>();
    // Both commands go through close(), so closeEvent runs and an open rename is sent first.
    windowCommands->add(QStringLiteral("performClose:"), { [this](QObject*) { close(); } });
    windowCommands->add(QStringLiteral("cancel:"), { [this](QObject*) { close(); } });
    QList<std::shared_ptr<CommandResponder>> chain { std::make_shared<TargetResponder>(m_browser->commands()),
        std::make_shared<TargetResponder>(windowCommands) };
    // Read once, here: a responder set later reaches only windows built afterwards, and a null one
    // is left out of the chain.
    if (templatesApplicationResponder())
        chain.append(templatesApplicationResponder());
    m_dispatcher = std::make_shared<CommandDispatcher>();
    m_dispatcher->setResponderChain(chain);
    auto* menuBar = new QMenuBar(this);
    buildMainMenuBar(menuBar, m_dispatcher, MainMenuSources {});
    layout->setMenuBar(menuBar);
}

// A window that was closed is already hidden and sent its rename in closeEvent, so the visibility
// check avoids a second commit. The browser is a child widget, deleted only after this body, so it
// can still be called.
DocumentTemplatesWindowController::~DocumentTemplatesWindowController()
{
    // Quitting deletes the window while it shows: a name being typed is kept.
    if (isVisible())
        m_browser->commitRenaming();
}

void DocumentTemplatesWindowController::closeEvent(QCloseEvent* event)
{
    // A name being typed is sent while the window still shows, as when its
    // field loses the focus.
    m_browser->commitRenaming();
    QWidget::closeEvent(event);
}

DocumentTemplatesWindowController* DocumentTemplatesWindowController::showForManaging()
{
    if (DocumentTemplatesWindowController* previous = current()) {
        // Closing comes first so that an open rename is committed; deleteLater leaves the old
        // window alive until control returns to the event loop.
        previous->close();
        previous->deleteLater();
    }
    auto* controller = new DocumentTemplatesWindowController;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    controller->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the size set by adjustSize. For an available area of 1920 by 1040 at the origin
        // and a frame of 800 by 600, the top left lands at 560, 220.
        QRect frame = controller->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        controller->move(frame.topLeft());
    }
    controller->show();
    controller->raise();
    controller->activateWindow();
    currentTemplatesWindow() = controller;
    return controller;
}

DocumentTemplatesWindowController* DocumentTemplatesWindowController::showAfterSavingTemplate(
    const DocumentTemplate& documentTemplate)
{
    DocumentTemplatesWindowController* controller = showForManaging();
    controller->revealTemplate(documentTemplate);
    return controller;
}

// The rename needs a row, which exists only once the reloaded list is shown and the selection
// made. Both callbacks run later, so each checks that the browser still exists.
void DocumentTemplatesWindowController::revealTemplate(const DocumentTemplate& documentTemplate)
{
    // Queued after the load the window's showing started.
    const QPointer<DocumentTemplatesVC> browser(m_browser);
    m_browser->reloadTemplates([browser, documentTemplate] {
        if (!browser)
            return;
        browser->selectTemplate(documentTemplate, [browser](int row) {
            if (browser)
                browser->beginRenaming(row);
        });
    });
}

} // namespace vellumark
