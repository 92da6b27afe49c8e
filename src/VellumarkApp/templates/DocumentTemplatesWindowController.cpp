#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"

#include "VellumarkApp/templates/DocumentTemplatesVC.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace vellumark {

namespace {

QPointer<DocumentTemplatesWindowController>& currentTemplatesWindow()
{
    static QPointer<DocumentTemplatesWindowController> window;
    return window;
}

} // namespace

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
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

DocumentTemplatesWindowController* DocumentTemplatesWindowController::showForManaging()
{
    if (DocumentTemplatesWindowController* previous = current()) {
        previous->close();
        previous->deleteLater();
    }
    auto* controller = new DocumentTemplatesWindowController;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    controller->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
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
