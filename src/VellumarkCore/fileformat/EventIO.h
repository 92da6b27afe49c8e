#pragma once

// The "event" element: an event's formulas, section, track, flags, title,
// description, tags and custom property values.

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

class RichTextReader;

// A start or end that is a plain day is written as that day; any other
// formula as its term text.
void writeEventElement(const Event& event, DocumentSaver& saver);

class EventReader final : public DocumentElementReader {
public:
    // Takes the event over.
    using Handler = std::function<void(Event&&)>;
    // The open "title" or "description" child.
    enum class EventPropertyKey : std::uint8_t { title, description };

    // Only "event" of the document namespace. The handler receives the event
    // at its end tag.
    static std::unique_ptr<EventReader> make(
        const QString& namespaceURI, const QString& name, Handler handler);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    void childReaderFinished(DocumentElementReader& child) override;
    QString readerTypeName() const override { return QStringLiteral("EventReader"); }

private:
    explicit EventReader(Handler handler)
        : m_handler(std::move(handler))
    {
    }

    Handler m_handler;
    std::optional<Event> m_event;
    std::optional<EventPropertyKey> m_currentPropertyKey;
    RichTextReader* m_richTextReader = nullptr;
};

// An attribute holding a track number: trimmed, then a whole decimal number
// with an optional sign; anything else is no track.
std::optional<std::int64_t> parseTrackAttribute(const QString& text);

} // namespace vellumark
