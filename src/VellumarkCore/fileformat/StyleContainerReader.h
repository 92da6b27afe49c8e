#pragma once

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/SameText.h>
#include <VellumarkCore/fileformat/StyleProperties.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// The "property" elements of the last style element read with this memo and
// the style they made from the readers' common seed. Documents store a style
// for every event, most of them alike: an element whose properties repeat
// the last one's takes its style without decoding and applying them again.
template <StyleContainer T> struct StylePropertyMemo {
    // The attributes of every property element in order; property i's end
    // at ends[i].
    std::vector<DocumentElementAttributes::Entry> entries;
    std::vector<std::size_t> ends;
    std::vector<StoredPropertyValue> decoded;
    // Set once an element was read to its end.
    std::optional<T> style;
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
    void truncate(std::size_t count)
    {
        entries.resize(count == 0 ? 0 : ends[count - 1]);
        ends.resize(count);
        decoded.resize(count);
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

// Reads the "property" children of one style element into a style that
// starts as the seed; properties the element does not name keep the seed's
// values. Nested "property" elements count as siblings. Readers given a memo
// must all start from the same seed.
template <StyleContainer T> class StyleContainerReader final : public DocumentElementReader {
public:
    explicit StyleContainerReader(T seed, StylePropertyMemo<T>* memo = nullptr)
        : m_style(std::move(seed))
        , m_memo(memo)
    {
        if (m_memo && !m_memo->style)
            m_memo->truncate(0);
        m_matching = m_memo && m_memo->style;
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
            if (m_matched < m_memo->decoded.size() && m_memo->matches(m_matched, attributes)) {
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
        if (m_memo)
            m_memo->append(attributes, std::move(property));
        return DocumentElementHandling::processWithCurrentReader();
    }

    bool endElement(const QString&, const QString&) override
    {
        if (m_openProperties > 0) {
            --m_openProperties;
            return true;
        }
        // The element's own end.
        if (m_matching && m_matched == m_memo->decoded.size()) {
            m_style = *m_memo->style;
            return true;
        }
        if (m_matching)
            stopMatching();
        if (m_memo)
            m_memo->style = m_style;
        return true;
    }

    QString readerTypeName() const override { return QStringLiteral("StyleContainerReader"); }

private:
    // The properties so far repeat the memo's first ones: apply them, and
    // record from here on.
    void stopMatching()
    {
        m_matching = false;
        for (std::size_t i = 0; i < m_matched; ++i)
            applyStoredProperty(m_memo->decoded[i], m_style);
        m_memo->truncate(m_matched);
    }

    T m_style;
    StylePropertyMemo<T>* m_memo = nullptr;
    bool m_matching = false;
    std::size_t m_matched = 0;
    std::size_t m_openProperties = 0;
};

} // namespace vellumark
