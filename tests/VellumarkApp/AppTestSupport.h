#pragma once

// Shared by the application's tests: prompts answered from a script, a
// wait that runs the event loop, and small documents written to files.

#include <VellumarkApp/document/ExampleDocuments.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/prompts/AppPrompts.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <DCA/DCAEncryption.h>
#include <ReZerereImages/BitmapImage.h>

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vellumark::test {

// Every prompt answered from queues; what was asked is recorded. An
// unscripted question fails the test's expectations by answering "cancel".
class ScriptedPrompts final : public AppPrompts {
public:
    struct PasswordAsk {
        std::optional<QString> path;
        std::optional<QString> hint;
        bool incorrect = false;
        std::optional<QString> name;
    };

    std::deque<int> alertAnswers;
    std::deque<SaveChangesAnswer> saveChangesAnswers;
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> passwords;
    QList<AlertRequest> alerts;
    QList<PasswordAsk> passwordAsks;
    int passwordPromptsClosed = 0;
    QStringList saveChangesAsked;

    // Runs while an alert is open, before it is answered.
    std::function<void(const AlertRequest&)> whileAlertOpen;

    int runAlert(const AlertRequest& request, QWidget*) override
    {
        alerts.append(request);
        if (whileAlertOpen)
            whileAlertOpen(request);
        if (alertAnswers.empty())
            return -1;
        const int answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }

    std::unique_ptr<PasswordPromptSession> makePasswordPrompt(const std::optional<QString>& subjectPath,
        const std::optional<QString>& hint, const std::optional<QString>& subjectName) override
    {
        return std::make_unique<Session>(*this, subjectPath, hint, subjectName);
    }

    SaveChangesAnswer askToSaveChanges(const QString& documentName, QWidget*) override
    {
        saveChangesAsked.append(documentName);
        if (saveChangesAnswers.empty())
            return SaveChangesAnswer::cancel;
        const SaveChangesAnswer answer = saveChangesAnswers.front();
        saveChangesAnswers.pop_front();
        return answer;
    }

    std::optional<QString> chooseSavePath(const QString&, QWidget*) override
    {
        if (savePaths.empty())
            return std::nullopt;
        std::optional<QString> path = savePaths.front();
        savePaths.pop_front();
        return path;
    }

    QStringList filesToOpen;
    QStringList chooseFilesToOpen(QWidget*) override { return filesToOpen; }

private:
    class Session final : public PasswordPromptSession {
    public:
        Session(ScriptedPrompts& owner, std::optional<QString> path, std::optional<QString> hint,
            std::optional<QString> name)
            : m_owner(owner)
            , m_path(std::move(path))
            , m_hint(std::move(hint))
            , m_name(std::move(name))
        {
        }
        std::optional<QString> run(bool incorrect) override
        {
            m_owner.passwordAsks.append({ m_path, m_hint, incorrect, m_name });
            if (m_owner.passwords.empty())
                return std::nullopt;
            std::optional<QString> answer = m_owner.passwords.front();
            m_owner.passwords.pop_front();
            return answer;
        }
        void close() override { ++m_owner.passwordPromptsClosed; }

    private:
        ScriptedPrompts& m_owner;
        std::optional<QString> m_path;
        std::optional<QString> m_hint;
        std::optional<QString> m_name;
    };
};

// Installs scripted prompts for one test and the dialogs again after it.
struct ScriptedPromptsScope {
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    ScriptedPromptsScope() { AppPrompts::install(prompts); }
    ~ScriptedPromptsScope() { AppPrompts::install(nullptr); }
    ScriptedPrompts* operator->() const { return prompts.get(); }
};

// Keeps the shared examples of the program as they were before a test that
// replaces them, so that later tests in the same process find the bundled ones.
struct SharedExamplesScope {
    ExampleDocuments saved = ExampleDocuments::shared();
    SharedExamplesScope() = default;
    SharedExamplesScope(const SharedExamplesScope&) = delete;
    SharedExamplesScope& operator=(const SharedExamplesScope&) = delete;
    ~SharedExamplesScope() { ExampleDocuments::setShared(saved); }
};

// Runs the event loop until the condition holds; false after the bound.
inline bool runUntil(const std::function<bool()>& condition, int boundMilliseconds = 30000)
{
    return processEventsUntil(condition, boundMilliseconds);
}

// A document with the events titled as given, one a day from 2020-01-01.
inline std::unique_ptr<TimelineDocument> documentWithEvents(const QStringList& titles)
{
    return TimelineDocument::build([&titles](TimelineDocument::Mutation& m) {
        for (qsizetype index = 0; index < titles.size(); ++index) {
            const DateValue day(2020, 1, 1 + int(index));
            Event event = Event::make(
                DocumentElementID<Event>(QStringLiteral("E%1").arg(index + 1)), std::nullopt, day, day);
            event.title = RichText::fromMultilineString(titles[index]);
            m.addOrReplace(event);
        }
    });
}

// One event, "Launch", with a small picture attached to it: the picture
// is what plain XML cannot hold.
inline std::unique_ptr<TimelineDocument> documentWithPicture()
{
    std::unique_ptr<TimelineDocument> document = documentWithEvents({ QStringLiteral("Launch") });
    document->update(QStringLiteral("picture"), [](TimelineDocument::Mutation& m) {
        QImage pixels(8, 4, QImage::Format_ARGB32);
        pixels.fill(QColor(0, 120, 200));
        EmbeddedObject picture;
        picture.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O1"));
        picture.anchor
            = { DocumentElementID<Event>(QStringLiteral("E1")), EmbeddedObject::PositionInEvent::start };
        picture.width = 20;
        picture.image = std::make_shared<const BitmapImage>(
            ImageID(QStringLiteral("blue.png"), false), pixels, ImageOrientation::up);
        m.addOrReplace(picture);
    });
    return document;
}

inline QString writeDocument(const QString& path, const TimelineDocument& document,
    const DocumentSavingOptions& options = DocumentSavingOptions::standard())
{
    writeDocumentFile(path, composeDocument(document, std::nullopt, options));
    return path;
}

// A document read from a file as opening it does, without a window; null
// when the file cannot be read. A password set on it gets the fewest
// iterations: tests need no calibration.
inline std::shared_ptr<TimelineNSDocument> readDocumentAt(const QString& path)
{
    DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
    if (!read.loaded)
        return nullptr;
    auto document = TimelineNSDocument::make();
    document->setPasswordCalibration([](qsizetype, qsizetype, int) { return DCAEncryption::minimumIterationCount; });
    document->readFromLoaded(std::move(*read.loaded), TimelineNSDocument::typeNameForPath(path), path);
    return document;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The event titles of a document in collection order.
inline QStringList eventTitles(const TimelineDocument& document)
{
    QStringList titles;
    for (const Event& event : document.events().inOrder())
        titles.append(event.title.string());
    return titles;
}

} // namespace vellumark::test
