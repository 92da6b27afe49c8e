#pragma once

// The root element "timeline" with its format version gate, and the
// "display-state" element that keeps the window's display state in the file.

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// The whole document: metadata, display state (when given), time context,
// schema, theme (unless the options omit it), content.
void writeTimelineElement(const TimelineDocument& document,
    const std::optional<RestorableState>& displayState, DocumentSaver& saver);

class TimelineDocumentReader final : public DocumentElementReader {
public:
    // Only "timeline" of the document namespace; reads into a new empty
    // document with the shared icon collection and an image cache of its own.
    static std::unique_ptr<TimelineDocumentReader> make(const QString& namespaceURI, const QString& name);
    ~TimelineDocumentReader() override;

    // The version gate: a version is required, and a newer one than this
    // application writes makes the document unloadable.
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    void childReaderFinished(DocumentElementReader& child) override;
    void contributeBasicMetadata(BasicFileMetadata& metadata) override;
    QString readerTypeName() const override { return QStringLiteral("TimelineDocumentReader"); }

    TimelineDocument& document() { return *m_document; }
    std::unique_ptr<TimelineDocument> takeDocument() { return std::move(m_document); }
    const RestorableState& savedDisplayState() const { return m_savedDisplayState; }
    const std::optional<QString>& declaredDocumentFormatVersion() const
    {
        return m_declaredDocumentFormatVersion;
    }

private:
    TimelineDocumentReader();

    std::unique_ptr<TimelineDocument> m_document;
    RestorableState m_savedDisplayState;
    std::optional<QString> m_declaredDocumentFormatVersion;
};

class DisplayStateReader final : public DocumentElementReader {
public:
    // Only "display-state" of the document namespace.
    static std::unique_ptr<DisplayStateReader> make(const QString& namespaceURI, const QString& name);

    // Never a problem: entries it cannot use are left out.
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    QString readerTypeName() const override { return QStringLiteral("DisplayStateReader"); }

    const RestorableState& displayState() const { return m_displayState; }

private:
    DisplayStateReader() = default;

    RestorableState m_displayState;
};

} // namespace vellumark
