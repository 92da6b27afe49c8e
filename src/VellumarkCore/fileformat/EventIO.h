#pragma once

// The "event" element: an event's formulas, section, track, flags, title,
// description, tags and custom property values.

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/RichTextIO.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

class TagSetCache;

// A start or end that is a plain day is written as that day; any other
// formula as its term text.
void writeEventElement(const Event& event, DocumentSaver& saver);

// The formulas of the events of one document, each distinct text parsed
// once: documents repeat a few of them (every point event ends at "start").
class EventFormulaCache {
public:
    // None when the text is no formula.
    std::optional<DateFormula> parsed(const QString& text);

private:
    // Bounded, should every event have a formula of its own.
    static constexpr qsizetype maximumKept = 1 << 12;
    QHash<QString, DateFormula> m_parsed;
    // The last text parsed and its formula.
    QString m_lastText;
    std::optional<DateFormula> m_last;
};

class EventReader final : public DocumentElementReader {
public:
    // Takes the event over.
    using Handler = std::function<void(Event&&)>;

    // Only "event" of the document namespace. The handler receives the event
    // at its end tag. Formulas are parsed, and tag sets shared, through the
    // caches when given.
    static std::unique_ptr<EventReader> make(const QString& namespaceURI, const QString& name,
        Handler handler, EventFormulaCache* formulas = nullptr, TagSetCache* tagSets = nullptr);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    void childReaderFinished(DocumentElementReader& child) override;
    QString readerTypeName() const override { return QStringLiteral("EventReader"); }

private:
    EventReader(Handler handler, EventFormulaCache* formulas, TagSetCache* tagSets)
        : m_handler(std::move(handler))
        , m_formulas(formulas)
        , m_tagSets(tagSets)
    {
    }

    std::optional<DateFormula> parsedFormula(const QString& text) const;

    Handler m_handler;
    EventFormulaCache* m_formulas = nullptr;
    TagSetCache* m_tagSets = nullptr;
    std::optional<Event> m_event;
    // The tags and property values as they come, made into the event's at
    // its end.
    QList<QString> m_tags;
    QList<CustomPropertySet::Values::Entry> m_propertyValues;
    TitleAndDescriptionReading m_titleAndDescription;
};

// An attribute holding a track number: trimmed, then a whole decimal number
// with an optional sign; anything else is no track.
std::optional<std::int64_t> parseTrackAttribute(const QString& text);

} // namespace vellumark
