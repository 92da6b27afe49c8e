#pragma once

// The "content" element with the document's sections, events and images,
// and the small elements inside sections and events: "tag" and "prop".

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/customprops/CustomPropertyValue.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/EventIO.h>

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Every section, then every event, then every image, each in collection order.
void writeContentElement(const TimelineDocument& document, DocumentSaver& saver);
// One "tag" per tag, sorted by plain string comparison.
void writeTagElements(const QSet<QString>& tags, DocumentSaver& saver);
void writePropElement(const CustomPropertyValue& value,
    const DocumentElementID<CustomPropertyDef>& definition, DocumentSaver& saver);

// The tag sets of one document's elements. Documents use a small vocabulary
// of tags, so most sets recur: each distinct one is built once, and the
// elements that carry it share it.
class TagSetCache {
public:
    // The set of the tags, given in any order and with repeats: an equal set
    // made before when there is one, else a new one, kept for the next while
    // there is room. Leaves the list sorted and without repeats.
    QSet<QString> shared(QList<QString>& tags);

private:
    // Bounded, should every element carry a set of its own.
    static constexpr qsizetype maximumKept = 512;
    // By the hash of the set's sorted tags.
    QMultiHash<std::size_t, QSet<QString>> m_sets;
};

class ContentReader final : public DocumentElementReader {
public:
    // Only "content" of the document namespace.
    static std::unique_ptr<ContentReader> make(
        TimelineDocument& document, const QString& namespaceURI, const QString& name);

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    // At its own end the events are installed, and sections read without a
    // usable identifier are given fresh ones.
    bool endElement(const QString& namespaceURI, const QString& name) override;
    QString readerTypeName() const override { return QStringLiteral("ContentReader"); }

    // For the section reader: a section whose identifier is empty or a
    // placeholder, stored once every identifier of the content is known.
    void addSectionNeedingIdentifier(Section section)
    {
        m_sectionsNeedingIdentifiers.append(std::move(section));
    }
    bool holdsSectionNeedingIdentifier(const DocumentElementID<Section>& id) const;
    // Shared by the events and sections of the content.
    TagSetCache& tagSets() { return m_tagSets; }

private:
    explicit ContentReader(TimelineDocument& document)
        : m_document(document)
    {
    }

    void storeSectionsNeedingIdentifiers();
    static void setFixedDates(Event& event);
    void shareSectionIdentifier(DocumentElementID<Section>& id);

    static constexpr qsizetype maximumSharedSectionIdentifiers = 1 << 14;

    TimelineDocument& m_document;
    // The events as they come, in the file's order, which is the
    // collection's when this application wrote it; of repeated identifiers
    // the last is kept.
    DocumentElementCollection<Event>::Builder m_events { 0,
        [](const Event&, const Event& later) { return later; } };
    QList<Section> m_sectionsNeedingIdentifiers;
    QSet<QString> m_sectionIdentifiers;
    EventFormulaCache m_formulas;
    TagSetCache m_tagSets;
};

class TagReader final : public DocumentElementReader {
public:
    using Consumer = std::function<void(const QString&)>;

    // Only "tag" of the document namespace; the consumer gets a non-empty tag at its end.
    static std::unique_ptr<TagReader> make(
        const QString& namespaceURI, const QString& name, Consumer consumer);

    DocumentElementHandling handleChildElement(const QString&, const QString&, const Attributes&) override
    {
        return DocumentElementHandling::illegalStartElement();
    }
    bool foundCharacters(const QString& text) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    QString readerTypeName() const override { return QStringLiteral("TagReader"); }

private:
    explicit TagReader(Consumer consumer)
        : m_consumer(std::move(consumer))
    {
    }

    QString m_tagText;
    Consumer m_consumer;
};

class CustomPropertyValueReader final : public DocumentElementReader {
public:
    // Only "prop" of the document namespace.
    static std::unique_ptr<CustomPropertyValueReader> make(const QString& namespaceURI, const QString& name);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(const QString&, const QString&, const Attributes&) override
    {
        return DocumentElementHandling::illegalStartElement();
    }
    bool foundCharacters(const QString& text) override;
    QString readerTypeName() const override { return QStringLiteral("CustomPropertyValueReader"); }

    const std::optional<DocumentElementID<CustomPropertyDef>>& id() const { return m_id; }
    // The text as it stood in the file, untrimmed.
    const QString& string() const { return m_str; }

private:
    CustomPropertyValueReader() = default;

    std::optional<DocumentElementID<CustomPropertyDef>> m_id;
    QString m_str;
};

} // namespace vellumark
