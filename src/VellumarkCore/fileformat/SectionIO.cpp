/*
 * Writes a section as a "section" element and reads one back. The reader builds the section in
 * m_section: the start tag's attributes create it, title, description and tags are gathered while
 * its children are read, and the end tag passes it on to the document or the content reader. An
 * empty m_section means that no section is being read.
 */
#include "VellumarkCore/fileformat/SectionIO.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/ContentIO.h"
#include "VellumarkCore/fileformat/DocumentNames.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"
#include "VellumarkCore/fileformat/EventIO.h"
#include "VellumarkCore/fileformat/RichTextIO.h"

namespace vellumark {

namespace ns = DocumentNamespaces;

namespace {

using DocumentNames::descriptionElement;
using DocumentNames::idAttribute;
using DocumentNames::titleElement;
using DocumentNames::trackAttribute;

const QString stateAttribute = QStringLiteral("state");
const QString parentAttribute = QStringLiteral("parent");
const QString collapsedState = QStringLiteral("collapsed");
const QString hiddenState = QStringLiteral("hidden");

} // namespace

void writeSectionElement(const Section& section, DocumentSaver& saver)
{
    QMap<QString, QString> attributes { { idAttribute, section.id.rawValue() } };
    if (section.track)
        attributes.insert(trackAttribute, QString::number(*section.track));
    // Any other state is written as no attribute at all, and the reader keeps the default state of
    // a new Section when the attribute is absent.
    if (section.state == Section::State::collapsed)
        attributes.insert(stateAttribute, collapsedState);
    else if (section.state == Section::State::hidden)
        attributes.insert(stateAttribute, hiddenState);
    if (section.parentID)
        attributes.insert(parentAttribute, section.parentID->rawValue());

    saver.startElement(ns::document, QStringLiteral("section"), attributes);
    // The rich text writer adds its variants to whichever element is open, so the title must be
    // started before the call and ended after it.
    saver.startElement(ns::document, titleElement);
    writeRichTextVariants(section.title, saver);
    saver.endElement();
    if (!section.description.isEmpty()) {
        saver.startElement(ns::document, descriptionElement);
        writeRichTextVariants(section.description, saver);
        saver.endElement();
    }
    writeTagElements(section.tags, saver);
    saver.endElement();
}

std::unique_ptr<SectionReader> SectionReader::make(
    TimelineDocument& document, ContentReader& content, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("section"))
        return nullptr;
    return std::unique_ptr<SectionReader>(new SectionReader(document, content));
}

std::optional<DocumentElementProblem> SectionReader::readAttributes(const Attributes& attributes)
{
    const auto id = attributes.constFind(idAttribute);
    if (id == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(idAttribute);
    const DocumentElementID<Section> sectionID(id.value());
    // Sections enter the document at their end tags, so this finds those completed earlier as well
    // as any the document held before reading.
    if (m_document.sections().lookup(sectionID))
        return DocumentElementProblem::semanticAttributeProblem(
            idAttribute, id.value(), QStringLiteral("duplicate section ID"));

    Section section;
    section.id = sectionID;
    if (const auto track = attributes.constFind(trackAttribute); track != attributes.cend())
        section.track = parseTrackAttribute(track.value());
    // An unknown state text is no problem: the section keeps its default state.
    if (const auto state = attributes.constFind(stateAttribute); state != attributes.cend()) {
        if (state.value() == collapsedState)
            section.state = Section::State::collapsed;
        else if (state.value() == hiddenState)
            section.state = Section::State::hidden;
    }
    // The parent is not looked up here, so a section may name one that comes later in the file.
    if (const auto parent = attributes.constFind(parentAttribute); parent != attributes.cend())
        section.parentID = DocumentElementID<Section>(parent.value());
    // Set only once the checks have passed; after a reported problem m_section stays empty and
    // endElement answers false.
    m_section = std::move(section);
    return std::nullopt;
}

DocumentElementHandling SectionReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    // Besides making the reader, this notes which of the two elements is open, which finish()
    // relies on at the end tag.
    if (auto reader = m_titleAndDescription.begin(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = TagReader::make(namespaceURI, name, [this](const QString& tag) { m_tags.append(tag); }))
        return DocumentElementHandling::pushReader(std::move(reader));
    return DocumentElementHandling::illegalStartElement();
}

bool SectionReader::endElement(const QString& namespaceURI, const QString& name)
{
    if (!m_section)
        return false;
    // Has to come before the name check below, which would accept the end tag of a title or
    // description without storing its value.
    if (m_titleAndDescription.finish(m_section->title, m_section->description))
        return true;
    if (namespaceURI != ns::document || name != QLatin1String("section"))
        return true;
    if (!m_tags.isEmpty())
        m_section->tags = m_content.tagSets().shared(m_tags);
    // Moving from m_section is fine here because it is reset right after, whereas the other branch
    // passes the section as it is.
    if (m_section->id.isEmpty() || m_section->id.isPlaceholder())
        m_content.addSectionNeedingIdentifier(std::move(*m_section));
    else
        m_document.insertOrReplaceSection(*m_section);
    m_section.reset();
    return true;
}

} // namespace vellumark
