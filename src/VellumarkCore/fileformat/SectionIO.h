#pragma once

// The "section" element: a section's identifier, track, state, parent,
// title, description and tags.

#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/RichTextIO.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class ContentReader;
class TimelineDocument;

// The title is always written, the description only when it is not empty.
void writeSectionElement(const Section& section, DocumentSaver& saver);

class SectionReader final : public DocumentElementReader {
public:
    // Only "section" of the document namespace. The section is stored into
    // the document at its end tag; one without a usable identifier is handed
    // to the content reader, which gives it one.
    static std::unique_ptr<SectionReader> make(
        TimelineDocument& document, ContentReader& content, const QString& namespaceURI, const QString& name);

    // An identifier the document already holds is a problem.
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    QString readerTypeName() const override { return QStringLiteral("SectionReader"); }

private:
    SectionReader(TimelineDocument& document, ContentReader& content)
        : m_document(document)
        , m_content(content)
    {
    }

    TimelineDocument& m_document;
    ContentReader& m_content;
    std::optional<Section> m_section;
    TitleAndDescriptionReading m_titleAndDescription;
    // The tags as they come, made into the section's at its end.
    QList<QString> m_tags;
};

} // namespace vellumark
