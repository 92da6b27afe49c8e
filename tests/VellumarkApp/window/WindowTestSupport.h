#pragma once

#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>

namespace vellumark::test {

// Opens the file in a window and waits until its timeline is laid out.
inline std::shared_ptr<TimelineNSDocument> openInWindow(
    TimelineDocumentController& controller, const QString& path)
{
    std::shared_ptr<TimelineNSDocument> opened;
    controller.openDocument(path, true, [&](std::shared_ptr<TimelineNSDocument> document, bool, const auto&) {
        opened = std::move(document);
    });
    if (!runUntil([&] { return opened != nullptr && opened->window() != nullptr; }))
        return nullptr;
    TimelineView* view = opened->window()->timelineView();
    if (!runUntil(
            [&] { return view->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational; }))
        return nullptr;
    // The window is laid out as it is shown; what showing it posted (its
    // appearance, a restored filter bar) is delivered before the test goes on.
    QCoreApplication::sendPostedEvents();
    return opened;
}

// Writes the document into a fresh scratch folder and opens it.
inline std::shared_ptr<TimelineNSDocument> openFixture(
    TimelineDocumentController& controller, const TimelineDocument& document, const QString& name)
{
    const QString folder = makeScratchFolder(name);
    const QString path = writeDocument(QDir(folder).filePath(name + QStringLiteral(".vellumark")), document);
    return openInWindow(controller, path);
}

// The command item of the menu bar with this title.
inline QAction* menuItem(QMenuBar* menuBar, const QString& title)
{
    for (QAction* action : allCommandActions(menuBar))
        if (action->text() == title)
            return action;
    return nullptr;
}

// Clicks the button of the window's open alert titled so, once it shows;
// false when none showed.
inline bool answerAlert(QWidget* window, const QString& button)
{
    QAbstractButton* chosen = nullptr;
    const bool shown = runUntil([&] {
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            for (QAbstractButton* candidate : box->buttons())
                if (box->isVisible() && candidate->text() == button)
                    chosen = candidate;
        return chosen != nullptr;
    });
    if (!shown)
        return false;
    chosen->click();
    QCoreApplication::processEvents();
    return true;
}

} // namespace vellumark::test
