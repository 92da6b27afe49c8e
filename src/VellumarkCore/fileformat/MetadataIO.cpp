/*
 * Writes the document's metadata as a "metadata" element and reads it back. The writer sorts the
 * keys and gives each one a child element whose namespace and name show its kind; the reader tells
 * the kinds apart in the same way. Key elements get no reader of their own: MetadataReader
 * receives their text and end tags itself, and m_currentKey shows whether one is open. A value
 * goes into the document at its end tag, while the creator software's name and version are also
 * kept for contributeBasicMetadata.
 */
#include "VellumarkCore/fileformat/MetadataIO.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/DocumentNames.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"

#include <algorithm>

namespace vellumark {

namespace ns = DocumentNamespaces;

namespace {

using DocumentNames::nameAttribute;

const QString userPropertyElement = QStringLiteral("user-prop");

// Built-in keys before the user's; built-in ones by their element names as
// plain strings ("creator" before "creator-app"), the user's by name.
bool writtenBefore(const DocumentMetadataKey& a, const DocumentMetadataKey& b)
{
    if (a.isUserDefined() != b.isUserDefined())
        return !a.isUserDefined();
    return a.stringValue() < b.stringValue();
}

} // namespace

void writeMetadataEntry(const DocumentMetadataKey& key, const QString& value, DocumentSaver& saver)
{
    // A user's key carries its name in an attribute, so the name need not be a valid element name.
    // Of the built-in keys, those with a Dublin Core name go into that namespace; the rest become
    // elements of the document namespace named after their string value.
    if (key.isUserDefined())
        saver.startElement(ns::document, userPropertyElement, { { nameAttribute, key.name() } }, true);
    else if (const std::optional<QString> dublinCore = key.dublinCoreElementName())
        saver.startElement(ns::dublinCore, *dublinCore, {}, true);
    else
        saver.startElement(ns::document, key.stringValue(), {}, true);
    saver.characters(value);
    saver.endElement();
}

void writeMetadataElement(const TimelineDocument& document, DocumentSaver& saver)
{
    saver.startElement(ns::document, QStringLiteral("metadata"));
    QList<DocumentMetadataKey> keys = document.metadata().keys();
    std::sort(keys.begin(), keys.end(), writtenBefore);
    for (const DocumentMetadataKey& key : keys)
        writeMetadataEntry(key, document.metadata().value(key), saver);
    saver.endElement();
}

std::unique_ptr<MetadataReader> MetadataReader::make(
    TimelineDocument& document, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("metadata"))
        return nullptr;
    return std::unique_ptr<MetadataReader>(new MetadataReader(document));
}

DocumentElementHandling MetadataReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    // A key that is set means the new element lies inside a key element rather than directly in
    // "metadata".
    if (m_currentKey)
        return DocumentElementHandling::illegalStartElement();
    std::optional<DocumentMetadataKey> key;
    if (namespaceURI == ns::dublinCore) {
        key = DocumentMetadataKey::dublinCoreKey(name);
    } else if (namespaceURI == ns::document && name == userPropertyElement) {
        // "user-prop" shares the document namespace with the creator keys, so it has to be matched
        // before their lookup by element name.
        const auto found = attributes.constFind(nameAttribute);
        if (found == attributes.cend())
            return DocumentElementHandling::invalidStartElement(
                DocumentElementProblem::missingRequiredAttribute(nameAttribute));
        key = DocumentMetadataKey::userDefined(found.value());
    } else if (namespaceURI == ns::document) {
        key = DocumentMetadataKey::creatorKey(name);
    }
    // Still empty for an element of any other namespace and for a name the lookup does not know.
    if (!key)
        return DocumentElementHandling::illegalStartElement();
    m_currentKey = std::move(key);
    m_currentValue.clear();
    return DocumentElementHandling::processWithCurrentReader();
}

bool MetadataReader::foundCharacters(const QString& text)
{
    if (!m_currentKey)
        return DocumentElementReader::foundCharacters(text);
    m_currentValue += text;
    return true;
}

bool MetadataReader::endElement(const QString&, const QString&)
{
    // With no key open, the end tag is that of "metadata" itself and there is nothing to store.
    if (!m_currentKey)
        return true;
    const QString value = m_currentValue.trimmed();
    TimelineDocument::Mutation(m_document).setMetadataStrings({ { *m_currentKey, value } });
    if (m_currentKey->builtIn() == DocumentMetadataKey::BuiltIn::creatorSoftwareName)
        m_declaredCreatorSoftwareName = value;
    else if (m_currentKey->builtIn() == DocumentMetadataKey::BuiltIn::creatorSoftwareVersion)
        m_declaredCreatorSoftwareVersion = value;
    // Back to the state between two keys, where text goes to the base class instead of into a
    // value.
    m_currentKey.reset();
    m_currentValue.clear();
    return true;
}

void MetadataReader::contributeBasicMetadata(BasicFileMetadata& metadata)
{
    // A name or version that was not read leaves the field as the caller passed it.
    if (m_declaredCreatorSoftwareName)
        metadata.declaredCreatorSoftwareName = m_declaredCreatorSoftwareName;
    if (m_declaredCreatorSoftwareVersion)
        metadata.declaredCreatorSoftwareVersion = m_declaredCreatorSoftwareVersion;
}

} // namespace vellumark
