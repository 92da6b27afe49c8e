/*
 * Lets the timeline take CSV by drag and drop, either as one local file or as text carried in the
 * drag itself. A drag that enters is only tested for such data; the drop builds an importer with
 * the document's locale and hands it to an import sheet. Both handlers either accept with the copy
 * action or ignore the event.
 */
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/sheets/CSVImportViewController.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/timeline/TimelineView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/logging/Log.h>

#include <Platform/errors/Error.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace vellumark {

namespace {

const QString csvMimeType = QStringLiteral("text/csv");

} // namespace

std::optional<QUrl> TimelineView::csvFileURL(const QMimeData& data)
{
    QList<QUrl> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    // Remote URLs were left out above, so one local file beside a web link still passes, while two
    // local files give nothing.
    if (files.size() != 1)
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(files.first().toLocalFile());
    if (!type.isValid() || !type.inherits(csvMimeType))
        return std::nullopt;
    return files.first();
}

bool TimelineView::isAcceptableDrop(const QMimeData& data)
{
    return data.hasFormat(csvMimeType) || csvFileURL(data).has_value();
}

bool TimelineView::performDrop(const QMimeData& data)
{
    // A widget without a parent window is its own window(): there would be no other window to
    // carry the sheet or the error.
    if (!window() || window() == this)
        return false;
    const LocaleChoice locale = m_ec->doc().theme().documentStyle.locale;
    std::unique_ptr<CSVImporter> importer;
    // A dropped file wins over text on the same drag.
    if (std::optional<QUrl> url = csvFileURL(data)) {
        try {
            importer = CSVImporter::fromFile(*url, locale, m_ec);
        } catch (const std::exception& error) {
            // A file that cannot be imported is told, not dropped silently.
            const QString description = CSVImportError::from(error).localizedDescription();
            logError(description);
            AppPrompts::current().presentError(Error(Error::fileDomain(), 260, description), window());
            // There is no falling back to CSV text on the same drag once its file has failed.
            return false;
        }
    } else if (data.hasFormat(csvMimeType)) {
        importer = std::make_unique<CSVImporter>(QString::fromUtf8(data.data(csvMimeType)), locale, m_ec);
    } else {
        return false;
    }
    // The controller takes over the importer. The drop counts as accepted whatever becomes of the
    // sheet.
    presentSheet(new CSVImportViewController(std::move(importer), window()), this);
    return true;
}

void TimelineView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && isAcceptableDrop(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void TimelineView::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && performDrop(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace vellumark
