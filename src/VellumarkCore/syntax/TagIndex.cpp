#include <VellumarkCore/syntax/TagIndex.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <QLocale>

#include <algorithm>
#include <utility>

namespace vellumark {

namespace {

// Equal down to the spelling of every tag, not only canonically.
bool sameSpelling(const TagIndex::TagSet& a, const TagIndex::TagSet& b)
{
    if (a.size() != b.size())
        return false;
    for (const IndexedTagName& tag : a) {
        const auto found = b.constFind(tag);
        if (found == b.cend() || found->text != tag.text)
            return false;
    }
    return true;
}

// A set of even one tag holds a whole bucket block (over a kilobyte), and
// most elements of a document carry one of a few combinations: a set equal
// to one made lately is handed out as a copy of it, which shares its storage.
TagIndex::TagSet sharedTagSet(TagIndex::TagSet tags)
{
    if (tags.isEmpty())
        return tags;
    constexpr qsizetype limit = 4096;
    thread_local QMultiHash<std::size_t, TagIndex::TagSet> made;
    std::size_t key = std::size_t(tags.size());
    for (const IndexedTagName& tag : tags)
        key += qHash(tag);
    for (auto it = made.constFind(key); it != made.cend() && it.key() == key; ++it) {
        if (sameSpelling(*it, tags))
            return *it;
    }
    if (made.size() >= limit)
        made.clear();
    made.insert(key, tags);
    return tags;
}

TagIndex::TagSet elementTags(const QSet<QString>& stored, const RichText& title, const RichText& description)
{
    TagIndex::TagSet tags;
    for (const QString& tag : stored)
        tags.insert({ tag });
    for (const RichText* text : { &title, &description }) {
        for (IdentifiedTag& tag : TagLexer::identifyTags(text->string()))
            tags.insert({ std::move(tag.name) });
    }
    return sharedTagSet(std::move(tags));
}

// Whether the characters of text begin with those of prefix.
bool beginsWithCharacters(QStringView text, QStringView prefix)
{
    const QList<QStringView> textChars = characters(text);
    const QList<QStringView> prefixChars = characters(prefix);
    if (prefixChars.size() > textChars.size())
        return false;
    for (qsizetype i = 0; i < prefixChars.size(); ++i) {
        if (!canonicallyEqual(textChars[i], prefixChars[i]))
            return false;
    }
    return true;
}

// Whether an edit leaves the tags of its events as they were: it names the
// same events in the same places of its old and new lists, each with the
// same stored tags and the same texts. An edit of dates or places, as a
// nudge of thousands of events, needs no unindexing and indexing again.
bool keepsEventTags(const DocumentElementCollection<Event>::Change& change)
{
    const qsizetype count = change.old.size();
    if (count != change.new_.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const Event& before = change.old.at(i);
        const Event& after = change.new_.at(i);
        if (!(before.id == after.id) || before.tags != after.tags
            || before.title.string() != after.title.string()
            || before.description.string() != after.description.string())
            return false;
    }
    return true;
}

} // namespace

TagIndex::TagIndex(const TimelineDocument& document)
    : m_doc(&document)
    , m_changePort(QStringLiteral("tag indexer"), document.changeRouter())
{
    rebuild();
    // The port is a member, so its subscription ends with the index and the
    // handler never sees a destroyed index.
    m_changePort.handle<DocumentChange>([this](const DocumentChange& change) { documentChanged(change); });
}

std::unique_ptr<TagIndex> TagIndex::forPreviewsOrTesting(const QStringList& tags)
{
    Event event; // a point event on 1999-12-31, without texts
    event.id = DocumentElementID<Event>(QStringLiteral("e"));
    event.tags = QSet<QString>(tags.cbegin(), tags.cend());
    auto index = std::make_unique<TagIndex>();
    index->rebuild({ event }, {});
    return index;
}

TagIndex::TagSet TagIndex::tagsOf(const Event& event)
{
    return elementTags(event.tags, event.title, event.description);
}

TagIndex::TagSet TagIndex::tagsOf(const Section& section)
{
    return elementTags(section.tags, section.title, section.description);
}

void TagIndex::clear()
{
    m_allTags.clear();
    m_tagsBySection.clear();
    m_tagsByEvent.clear();
}

void TagIndex::rebuild(const QList<Event>& events, const QList<Section>& sections)
{
    clear();
    for (const Event& event : events)
        index(event);
    for (const Section& section : sections)
        index(section);
}

void TagIndex::rebuild()
{
    if (!m_doc)
        return;
    clear();
    indexAll(*m_doc);
}

void TagIndex::indexAll(const TimelineDocument& document)
{
    for (const Event& event : document.events())
        index(event);
    for (const Section& section : document.sections())
        index(section);
}

std::shared_ptr<TagIndex> TagIndex::builtFrom(const TimelineDocument& document)
{
    auto built = std::make_shared<TagIndex>();
    built->indexAll(document);
    return built;
}

void TagIndex::prepareForReload(std::shared_ptr<TagIndex> built)
{
    m_preparedForReload = std::move(built);
}

void TagIndex::documentChanged(const DocumentChange& change)
{
    if (change.origin.kind == DocumentChange::ChangeOrigin::Kind::reloaded) {
        if (const std::shared_ptr<TagIndex> built = std::exchange(m_preparedForReload, nullptr)) {
            m_allTags = std::move(built->m_allTags);
            m_tagsBySection = std::move(built->m_tagsBySection);
            m_tagsByEvent = std::move(built->m_tagsByEvent);
        } else {
            rebuild();
        }
    } else if (keepsEventTags(change.eventChange))
        // The index holds the tags of the old versions, which are those of the new.
        apply({}, change.sectionChange);
    else
        apply(change.eventChange, change.sectionChange);
}

void TagIndex::apply(const DocumentElementCollection<Event>::Change& eventChange,
    const DocumentElementCollection<Section>::Change& sectionChange)
{
    for (const Event& event : eventChange.old)
        unindex(event.id);
    for (const Event& event : eventChange.new_)
        index(event);
    for (const Section& section : sectionChange.old)
        unindex(section.id);
    for (const Section& section : sectionChange.new_)
        index(section);
}

template <class ID> void TagIndex::add(QHash<ID, TagSet>& byElement, const ID& id, TagSet tags)
{
    remove(byElement, id);
    if (tags.isEmpty())
        return;
    // A non-const loop would detach the set from the copies it shares.
    for (const IndexedTagName& tag : std::as_const(tags))
        ++m_allTags[tag];
    byElement.insert(id, std::move(tags));
}

template <class ID> void TagIndex::remove(QHash<ID, TagSet>& byElement, const ID& id)
{
    const auto entry = byElement.constFind(id);
    if (entry == byElement.cend())
        return;
    for (const IndexedTagName& tag : *entry) {
        const auto count = m_allTags.find(tag);
        if (count == m_allTags.end())
            continue;
        if (*count > 1)
            --*count;
        else
            m_allTags.erase(count);
    }
    byElement.erase(entry);
}

void TagIndex::index(const Event& event)
{
    add(m_tagsByEvent, event.id, tagsOf(event));
}

void TagIndex::unindex(const DocumentElementID<Event>& eventID)
{
    remove(m_tagsByEvent, eventID);
}

void TagIndex::index(const Section& section)
{
    add(m_tagsBySection, section.id, tagsOf(section));
}

void TagIndex::unindex(const DocumentElementID<Section>& sectionID)
{
    remove(m_tagsBySection, sectionID);
}

QStringList TagIndex::getAllTags() const
{
    QStringList tags;
    tags.reserve(m_allTags.size());
    for (auto it = m_allTags.cbegin(); it != m_allTags.cend(); ++it)
        tags.append(it.key().text);
    return tags;
}

QStringList TagIndex::completions(QStringView partial, bool formatted) const
{
    if (partial.startsWith(u"#["))
        partial = partial.sliced(2);
    else if (partial.startsWith(u'#'))
        partial = partial.sliced(1);
    const QLocale locale;
    const QString needle = locale.toLower(partial.toString());

    QStringList matches;
    for (auto it = m_allTags.cbegin(); it != m_allTags.cend(); ++it) {
        if (needle.isEmpty() || beginsWithCharacters(locale.toLower(it.key().text), needle))
            matches.append(it.key().text);
    }
    std::stable_sort(matches.begin(), matches.end(),
        [](const QString& a, const QString& b) { return TagLexer::tagsInAscendingOrder(a, b); });
    if (formatted) {
        for (QString& match : matches)
            match = TagLexer::formatTag(match);
    }
    return matches;
}

} // namespace vellumark
