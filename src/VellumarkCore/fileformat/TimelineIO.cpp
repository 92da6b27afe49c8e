/*
 * Writes the root element of a document and reads it back by handing each child element to a
 * reader of its own. Reading starts with the version attribute, which must be accepted before the
 * children matter. Most child readers are given the new document to work on, while the theme and
 * the display state are held by their readers and fetched when these finish. The finished document
 * is then taken from the root reader together with the saved display state.
 */
#include "VellumarkCore/fileformat/TimelineIO.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/ContentIO.h"
#include "VellumarkCore/fileformat/DocumentNames.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"
#include "VellumarkCore/fileformat/MetadataIO.h"
#include "VellumarkCore/fileformat/SchemaIO.h"
#include "VellumarkCore/fileformat/ThemeIO.h"
#include "VellumarkCore/fileformat/TimeContextIO.h"
#include "VellumarkCore/icons/IconCollection.h"
#include "VellumarkCore/module/Identifiers.h"

#include <ReZerere/bundle/VersionNumber.h>

namespace vellumark {

namespace ns = DocumentNamespaces;

namespace {

using DocumentNames::versionAttribute;

ThemeElementIDs themeElementIDs(const TimelineDocument& document)
{
    // The identifiers are listed in the order of the document's collections, not sorted, so
    // reordering events, sections or objects changes what the theme writer is given.
    ThemeElementIDs ids;
    ids.events.reserve(document.events().count());
    for (const Event& event : document.events().inOrder())
        ids.events.append(event.id);
    for (const Section& section : document.sections().inOrder())
        ids.sections.append(section.id);
    for (const EmbeddedObject& object : document.embeddedObjects().inOrder())
        ids.embeddedObjects.append(object.id);
    return ids;
}

} // namespace

void writeTimelineElement(const TimelineDocument& document,
    const std::optional<RestorableState>& displayState, DocumentSaver& saver)
{
    // The version written is the one this application supports, not the one declared in the file
    // the document came from.
    saver.startElement(ns::document, QStringLiteral("timeline"),
        { { versionAttribute, Identifiers::documentFormatVersion.description() } });
    writeMetadataElement(document, saver);
    if (displayState) {
        DisplayStateAttributes encoded;
        displayState->encodeForXML(encoded);
        // In name order, so that a file changes only where the state did.
        QMap<QString, QString> attributes;
        // QMap sorts by key, so entries met as "b", "a" are handed on as "a", "b".
        for (auto it = encoded.cbegin(); it != encoded.cend(); ++it)
            attributes.insert(it.key(), it.value());
        // This element has no endElement call of its own; the one at the end of the function
        // belongs to the root.
        saver.startElement(ns::document, QStringLiteral("display-state"), attributes, false, true);
    }
    writeTimeContextElement(document.timeContext(), saver);
    writeSchemaElement(document, saver);
    if (!saver.options().omitTheme)
        writeThemeElement(document.theme(), themeElementIDs(document), saver);
    writeContentElement(document, saver);
    saver.endElement();
}

TimelineDocumentReader::TimelineDocumentReader()
    : m_document(std::make_unique<TimelineDocument>(IconCollection::shared()))
{
}

TimelineDocumentReader::~TimelineDocumentReader() = default;

std::unique_ptr<TimelineDocumentReader> TimelineDocumentReader::make(
    const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("timeline"))
        return nullptr;
    return std::unique_ptr<TimelineDocumentReader>(new TimelineDocumentReader());
}

std::optional<DocumentElementProblem> TimelineDocumentReader::readAttributes(const Attributes& attributes)
{
    const auto found = attributes.constFind(versionAttribute);
    if (found == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(versionAttribute);
    // The raw text is kept before it is parsed, so contributeBasicMetadata can still report a
    // version that is malformed or too new.
    m_declaredDocumentFormatVersion = found.value();
    const std::optional<VersionNumber> version = VersionNumber::parse(found.value());
    if (!version)
        return DocumentElementProblem::illegalAttributeValue(versionAttribute, found.value());
    // Only a strictly newer version is refused. If 3.1 were supported, files of 3.1 and 2.9 would
    // pass here and one of 3.2 would not.
    if (*version > Identifiers::documentFormatVersion)
        return DocumentElementProblem::documentUnloadable(DocumentUnloadableReason::futureVersion(*version));
    return std::nullopt;
}

DocumentElementHandling TimelineDocumentReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    // Each make returns null for an element that is not its own, so the calls can be tried in
    // turn. The document must still be owned here: after takeDocument() the pointer is null.
    TimelineDocument& document = *m_document;
    if (auto reader = MetadataReader::make(document, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = SchemaReader::make(document, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = ContentReader::make(document, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    // The lambda keeps its own shared pointer, so the collection lives as long as the theme reader
    // holds the check. Without a collection, no icon counts as known.
    const std::shared_ptr<IconCollection> icons = document.iconCollection();
    if (auto reader = ThemeReader::make(
            document.theme(), [icons](const PointIconID& id) { return icons && icons->containsIcon(id); },
            namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = DisplayStateReader::make(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = TimeContextReader::make(document, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    // An unknown child element is reported as illegal rather than skipped, so a new element needs
    // its own reader above.
    return DocumentElementHandling::illegalStartElement();
}

void TimelineDocumentReader::childReaderFinished(DocumentElementReader& child)
{
    // Only these two readers hold a result that must be fetched; the others were given the
    // document itself and need nothing here.
    if (auto* displayState = dynamic_cast<DisplayStateReader*>(&child)) {
        m_savedDisplayState = displayState->displayState();
    } else if (auto* theme = dynamic_cast<ThemeReader*>(&child)) {
        // The theme read replaces the document's theme as a whole. Without a theme element this
        // never runs, and the new document keeps the theme it started with.
        TimelineDocument::Mutation(*m_document).updateTheme([theme](DocumentTheme& documentTheme) {
            documentTheme = theme->takeTheme();
        });
    }
}

void TimelineDocumentReader::contributeBasicMetadata(BasicFileMetadata& metadata)
{
    // Metadata is touched only if a version attribute was seen, so a value already there is not
    // overwritten with nothing.
    if (m_declaredDocumentFormatVersion)
        metadata.declaredDocumentFormatVersion = m_declaredDocumentFormatVersion;
}

std::unique_ptr<DisplayStateReader> DisplayStateReader::make(const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("display-state"))
        return nullptr;
    return std::unique_ptr<DisplayStateReader>(new DisplayStateReader());
}

std::optional<DocumentElementProblem> DisplayStateReader::readAttributes(const Attributes& attributes)
{
    // The attributes are copied unfiltered into the container that decodeFromXML takes; which
    // names mean something is left to the state.
    DisplayStateAttributes byName;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        byName.insert(it.key(), it.value());
    m_displayState.decodeFromXML(byName);
    return std::nullopt;
}

} // namespace vellumark
