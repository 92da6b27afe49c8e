#pragma once

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>

#include <ReZerere/text/UserCharacters.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <memory>

namespace vellumark {

struct DocumentChange;
class TimelineDocument;

// A tag name as the index keys it: canonically equivalent names are one tag,
// letter case counts.
struct IndexedTagName {
    QString text;

    bool operator==(const IndexedTagName& other) const { return canonicallyEqual(text, other.text); }
};

inline std::size_t qHash(const IndexedTagName& name, std::size_t seed = 0) noexcept
{
    return canonicalHash(name.text, seed);
}

// Every tag in use in a document with the number of events and sections that
// carry it, and the tags of every tagged event and section. The tags of an
// element are its stored tags together with the tags written inline in its
// title and description. Serves tag existence, listing and completion.
// An index made for a document follows the changes its router delivers, on
// the main thread.
class TagIndex {
public:
    using TagSet = QSet<IndexedTagName>;

    // An empty index of no document, filled by rebuild and apply.
    TagIndex() = default;
    // The index of the document, kept current through a port named "tag
    // indexer" on the document's change router; over a document without a
    // router it keeps its first state. The document must outlive the index.
    explicit TagIndex(const TimelineDocument& document);
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // An index that knows exactly the given tags, through one untitled event
    // "e" dated 1999-12-31; it never changes.
    static std::unique_ptr<TagIndex> forPreviewsOrTesting(const QStringList& tags);

    // The tags of an element as the index counts them.
    static TagSet tagsOf(const Event& event);
    static TagSet tagsOf(const Section& section);

    // Forgets everything and indexes the events, then the sections, in order.
    void rebuild(const QList<Event>& events, const QList<Section>& sections);
    // The same from the indexed document; nothing without one.
    void rebuild();
    // A reload rebuilds (or takes what prepareForReload was given); any
    // other change is applied.
    void documentChanged(const DocumentChange& change);

    // An index of the document as it stands that follows no change: built
    // on a reading thread ahead of the reload that brings the document.
    static std::shared_ptr<TagIndex> builtFrom(const TimelineDocument& document);
    // The next reload takes the entries of `built`, an index of the
    // document it brings, instead of indexing that document on this thread.
    void prepareForReload(std::shared_ptr<TagIndex> built);

    // Follows an edit that is no reload: unindexes the old events and indexes
    // the new ones, then the same for sections.
    void apply(const DocumentElementCollection<Event>::Change& eventChange,
        const DocumentElementCollection<Section>::Change& sectionChange);

    void index(const Event& event);
    void unindex(const DocumentElementID<Event>& eventID);
    void index(const Section& section);
    void unindex(const DocumentElementID<Section>& sectionID);

    bool tagExists(const QString& tag) const { return m_allTags.contains({ tag }); }
    // The distinct tags in use, in no defined order.
    QStringList getAllTags() const;
    bool isEmpty() const { return m_allTags.isEmpty(); }

    // The tags in use that begin with the partly typed tag (after a leading
    // "#[" or "#"), ignoring case in the current locale, sorted by
    // TagLexer::tagsInAscendingOrder; formatted, each in its inline form.
    QStringList completions(QStringView partial, bool formatted) const;

    // Tag to the number of indexed elements carrying it (at least 1).
    const QHash<IndexedTagName, qsizetype>& allTags() const { return m_allTags; }
    // Only tagged elements have entries.
    const QHash<DocumentElementID<Section>, TagSet>& tagsBySection() const { return m_tagsBySection; }
    const QHash<DocumentElementID<Event>, TagSet>& tagsByEvent() const { return m_tagsByEvent; }

private:
    template <class ID> void add(QHash<ID, TagSet>& byElement, const ID& id, TagSet tags);
    template <class ID> void remove(QHash<ID, TagSet>& byElement, const ID& id);
    void clear();

    QHash<IndexedTagName, qsizetype> m_allTags;
    QHash<DocumentElementID<Section>, TagSet> m_tagsBySection;
    QHash<DocumentElementID<Event>, TagSet> m_tagsByEvent;
    // Indexes every event and section of the document, over what is held.
    void indexAll(const TimelineDocument& document);

    const TimelineDocument* m_doc = nullptr;
    std::shared_ptr<TagIndex> m_preparedForReload;
    // Holds the subscription: deliveries end when the index goes.
    ChangePort m_changePort = ChangePort::detached();
};

} // namespace vellumark
