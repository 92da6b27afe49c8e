#pragma once

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/StyleProperties.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <utility>

namespace vellumark {

// Reads the "property" children of one style element into a style that
// starts as the seed; properties the element does not name keep the seed's
// values. Nested "property" elements count as siblings.
template <StyleContainer T> class StyleContainerReader final : public DocumentElementReader {
public:
    explicit StyleContainerReader(T seed)
        : m_style(std::move(seed))
    {
    }

    const T& style() const { return m_style; }
    T& style() { return m_style; }
    void setStyle(T style) { m_style = std::move(style); }

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override
    {
        if (!isStylePropertyElement(namespaceURI, name))
            return DocumentElementHandling::illegalStartElement();
        auto decoded = decodeStoredProperty(attributes);
        if (auto* problem = std::get_if<DocumentElementProblem>(&decoded))
            return DocumentElementHandling::invalidStartElement(std::move(*problem));
        applyStoredProperty(std::get<StoredPropertyValue>(decoded), m_style);
        return DocumentElementHandling::processWithCurrentReader();
    }

    QString readerTypeName() const override { return QStringLiteral("StyleContainerReader"); }

private:
    T m_style;
};

} // namespace vellumark
