/*
 * Keeps a table, keyed by file URL, of documents that actions have used, and saves or closes them
 * once they have been idle long enough. Registering puts a record in the table and starts the
 * timer; on a tick, due records are taken out and either saved or closed. A finished save comes
 * back through saveCompleted, which puts the record back as ready to close, or registers the
 * document again when the save failed.
 */
#include "VellumarkApp/automation/DocumentAutocleanup.h"

#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <ReZerere/logging/Log.h>

#include <QElapsedTimer>

namespace vellumark {

DocumentAutocleanup::DocumentAutocleanup(TimelineDocumentController& controller)
    : m_controller(controller)
{
    m_clock = [] {
        // The static timer starts at the first reading and is shared by all instances, so only
        // differences between readings mean anything.
        static QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed();
    };
    m_saver = [](TimelineNSDocument& document, const QString& url,
                  std::function<void(const std::optional<Error>&)> completion) {
        // Opened in another instance since the action: its file is not ours to write.
        if (TimelineNSDocument::isFileOpenElsewhere(url)) {
            completion(TimelineNSDocument::FileOpenElsewhere::error(url));
            return;
        }
        document.saveToURL(url, TimelineNSDocument::SaveOperation::save, std::move(completion));
    };
    m_timer.setInterval(tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &DocumentAutocleanup::timerFired);
}

DocumentAutocleanup::~DocumentAutocleanup() = default;

void DocumentAutocleanup::registerDocument(const std::shared_ptr<TimelineNSDocument>& document, bool needsSave)
{
    if (!document || !document->fileURL() || document->fileType().isEmpty()) {
        logError(QStringLiteral("requested autocleanup of doc with no file URL and/or type"));
        return;
    }
    const QString url = *document->fileURL();
    // An unknown URL yields a default record with needsSave false. A need to save outlives later
    // registrations: true followed by false stays true, while the idle time starts again.
    const bool earlierNeedsSave = m_pendingCleanups.value(url).needsSave;
    m_pendingCleanups.insert(url, { document, url, document->fileType(), needsSave || earlierNeedsSave, m_clock() });
    if (!m_timer.isActive())
        m_timer.start();
}

void DocumentAutocleanup::timerFired()
{
    const qint64 now = m_clock();
    QList<PendingCleanup> toSave;
    // Due records are copied out first, because the saver may complete at once and change the
    // table during the loop. The comparison is strict: a document last used at 10000 is not due at
    // 11000, but is at 11500.
    for (const PendingCleanup& record : std::as_const(m_pendingCleanups)) {
        if (record.needsSave && record.lastTouched + saveAgeMilliseconds < now)
            toSave.append(record);
    }
    for (const PendingCleanup& record : toSave) {
        // The record leaves the table before the save, so that one found there on completion must
        // come from a newer registration.
        m_pendingCleanups.remove(record.url);
        const std::shared_ptr<TimelineNSDocument> document = record.doc.lock();
        if (!document)
            continue;
        logMessage(QStringLiteral("saving ") + record.url + QStringLiteral(" after Shortcuts-driven modification"));
        m_saver(*document, record.url,
            [this, record](const std::optional<Error>& error) { saveCompleted(error, record); });
    }

    QList<PendingCleanup> toClose;
    for (const PendingCleanup& record : std::as_const(m_pendingCleanups)) {
        if (!record.needsSave && record.lastTouched + closeAgeMilliseconds < now)
            toClose.append(record);
    }
    for (const PendingCleanup& record : toClose) {
        m_pendingCleanups.remove(record.url);
        const std::shared_ptr<TimelineNSDocument> document = record.doc.lock();
        // A document that has gained a window is dropped from the table and left open.
        if (!document || document->window())
            continue;
        // Changes made since the save (by whatever means) are saved first,
        // never lost by a close.
        if (document->isDocumentEdited()) {
            registerDocument(document, true);
            continue;
        }
        logMessage(QStringLiteral("closing ") + record.url + QStringLiteral(" after Shortcuts-driven access"));
        m_controller.closeDocument(document, {});
    }
}

void DocumentAutocleanup::saveCompleted(const std::optional<Error>& error, const PendingCleanup& record)
{
    if (error) {
        // A wait for another instance is said once, not every second.
        const bool waiting = TimelineNSDocument::FileOpenElsewhere::isError(*error);
        if (!waiting || !m_waitingForOtherInstance.contains(record.url)) {
            logError(QStringLiteral("failed to save ") + record.url + QStringLiteral(": ")
                + error->localizedDescription());
        }
        if (waiting)
            m_waitingForOtherInstance.insert(record.url);
        // Still changed: try again a second from now rather than keep the
        // changes only in memory.
        if (const std::shared_ptr<TimelineNSDocument> document = record.doc.lock())
            registerDocument(document, true);
        return;
    }
    m_waitingForOtherInstance.remove(record.url);
    // A newer record keeps its own time and save need. Otherwise the old lastTouched is kept, so
    // closing counts from the last use and not from the save.
    if (!m_pendingCleanups.contains(record.url)) {
        PendingCleanup saved = record;
        saved.needsSave = false;
        m_pendingCleanups.insert(record.url, saved);
    }
}

} // namespace vellumark
