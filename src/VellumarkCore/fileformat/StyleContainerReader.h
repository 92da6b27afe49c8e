#pragma once

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/SameText.h>
#include <VellumarkCore/fileformat/StyleProperties.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// The "property" elements of the last few style elements read with this
// memo and the styles they made from the readers' common seed. Documents
// store a style for every event, most of them alike or one of a few kinds: an
// element whose properties repeat one of these takes its style without
// decoding and applying them again.
template <StyleContainer T> struct StylePropertyMemo {
    struct Record {
        // The attributes of every property element in order; property i's
        // end at ends[i].
        std::vector<DocumentElementAttributes::Entry> entries;
        std::vector<std::size_t> ends;
        std::vector<StoredPropertyValue> decoded;
        // Set once an element was read to its end.
        std::optional<T> style;
        std::uint64_t lastUse = 0;

        bool matches(std::size_t index, const DocumentElementAttributes& attributes) const
        {
            const std::size_t begin = index == 0 ? 0 : ends[index - 1];
            if (std::size_t(attributes.size()) != ends[index] - begin)
                return false;
            std::size_t i = begin;
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it, ++i) {
                if (!sameText(entries[i].value, it.value()) || !sameText(entries[i].key, it.key()))
                    return false;
            }
            return true;
        }
        // Keeps the first count properties of source (this record itself or
        // another).
        void keepFirst(const Record& source, std::size_t count)
        {
            const std::size_t entryCount = count == 0 ? 0 : source.ends[count - 1];
            if (&source != this) {
                entries.assign(source.entries.begin(), source.entries.begin() + std::ptrdiff_t(entryCount));
                ends.assign(source.ends.begin(), source.ends.begin() + std::ptrdiff_t(count));
                decoded.assign(source.decoded.begin(), source.decoded.begin() + std::ptrdiff_t(count));
            } else {
                entries.resize(entryCount);
                ends.resize(count);
                decoded.resize(count);
            }
            style.reset();
        }
        void append(const DocumentElementAttributes& attributes, StoredPropertyValue value)
        {
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                entries.push_back({ it.key(), it.value() });
            ends.push_back(entries.size());
            decoded.push_back(std::move(value));
        }
    };

    // Styles alternate between a few kinds (points and spans, say): one
    // record each.
    static constexpr std::size_t recordCount = 4;
    std::array<Record, recordCount> records;
    std::uint64_t clock = 0;
    // The namespace and name of the last property element: the parser hands
    // out the same strings for the next one.
    QString propertyNamespace;
    QString propertyName;

    bool isPropertyElement(const QString& namespaceURI, const QString& name)
    {
        if (name.constData() == propertyName.constData() && name.size() == propertyName.size()
            && namespaceURI.constData() == propertyNamespace.constData()
            && namespaceURI.size() == propertyNamespace.size())
            return !propertyName.isNull();
        if (!isStylePropertyElement(namespaceURI, name))
            return false;
        propertyNamespace = namespaceURI;
        propertyName = name;
        return true;
    }

    // A finished record whose first property has these attributes, or, given
    // none, a finished record without properties.
    Record* find(const DocumentElementAttributes* first)
    {
        for (Record& record : records) {
            if (!record.style)
                continue;
            if (first ? !record.decoded.empty() && record.matches(0, *first) : record.decoded.empty()) {
                record.lastUse = ++clock;
                return &record;
            }
        }
        return nullptr;
    }
    // The least recently used record, holding the first count properties of
    // source (none without one), to record the rest of an element into.
    Record& recycle(const Record* source, std::size_t count)
    {
        Record* victim = &records[0];
        for (Record& record : records) {
            if (record.lastUse < victim->lastUse)
                victim = &record;
        }
        if (source)
            victim->keepFirst(*source, count);
        else
            victim->keepFirst(*victim, 0);
        victim->lastUse = ++clock;
        return *victim;
    }
};

// Reads the "property" children of one style element into a style that
// starts as the seed; properties the element does not name keep the seed's
// values. Nested "property" elements count as siblings. Readers given a memo
// must all start from the same seed.
template <StyleContainer T> class StyleContainerReader final : public DocumentElementReader {
public:
    explicit StyleContainerReader(T seed, StylePropertyMemo<T>* memo = nullptr)
        : m_style(std::move(seed))
        , m_memo(memo)
        , m_matching(memo != nullptr)
    {
    }

    const T& style() const { return m_style; }
    T& style() { return m_style; }
    void setStyle(T style) { m_style = std::move(style); }

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override
    {
        if (!(m_memo ? m_memo->isPropertyElement(namespaceURI, name)
                     : isStylePropertyElement(namespaceURI, name)))
            return DocumentElementHandling::illegalStartElement();
        ++m_openProperties;
        if (m_matching) {
            // find() compares the first property itself.
            const bool matched = m_matched == 0
                ? (m_record = m_memo->find(&attributes)) != nullptr
                : m_matched < m_record->decoded.size() && m_record->matches(m_matched, attributes);
            if (matched) {
                ++m_matched;
                return DocumentElementHandling::processWithCurrentReader();
            }
            stopMatching();
        }
        auto decoded = decodeStoredProperty(attributes);
        if (auto* problem = std::get_if<DocumentElementProblem>(&decoded))
            return DocumentElementHandling::invalidStartElement(std::move(*problem));
        StoredPropertyValue& property = std::get<StoredPropertyValue>(decoded);
        applyStoredProperty(property, m_style);
        if (m_recording)
            m_recording->append(attributes, std::move(property));
        return DocumentElementHandling::processWithCurrentReader();
    }

    bool endElement(const QString&, const QString&) override
    {
        if (m_openProperties > 0) {
            --m_openProperties;
            return true;
        }
        // The element's own end.
        if (m_matching) {
            if (m_matched == 0)
                m_record = m_memo->find(nullptr);
            if (m_record && m_matched == m_record->decoded.size()) {
                m_style = *m_record->style;
                return true;
            }
            stopMatching();
        }
        if (m_recording)
            m_recording->style = m_style;
        return true;
    }

    QString readerTypeName() const override { return QStringLiteral("StyleContainerReader"); }

private:
    // The properties so far repeat the first ones of m_record: apply them,
    // and record from here on.
    void stopMatching()
    {
        m_matching = false;
        for (std::size_t i = 0; i < m_matched; ++i)
            applyStoredProperty(m_record->decoded[i], m_style);
        m_recording = &m_memo->recycle(m_record, m_matched);
        m_record = nullptr;
    }

    T m_style;
    StylePropertyMemo<T>* m_memo = nullptr;
    bool m_matching = false;
    // The record matched so far, and the one being filled.
    typename StylePropertyMemo<T>::Record* m_record = nullptr;
    typename StylePropertyMemo<T>::Record* m_recording = nullptr;
    std::size_t m_matched = 0;
    std::size_t m_openProperties = 0;
};

} // namespace vellumark
