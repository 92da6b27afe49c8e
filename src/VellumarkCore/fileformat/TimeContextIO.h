#pragma once

// The "time-context" element: the stored calendar settings of a document
// (first weekday, year range, day-precise zone).

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;
struct TimeContext;

// Throws the saver's DocumentWritingError.
void writeTimeContextElement(const TimeContext& context, DocumentSaver& saver);

// Reads "time-context" into the document's time context. No value stops a
// load: bad ones are logged and leave their setting as it was. The document
// must outlive the reader.
class TimeContextReader final : public DocumentElementReader {
public:
    // Only for "time-context" of the document namespace.
    static std::unique_ptr<TimeContextReader> make(
        TimelineDocument& document, const QString& namespaceURI, const QString& name);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    QString readerTypeName() const override { return QStringLiteral("TimeContextReader"); }

private:
    explicit TimeContextReader(TimelineDocument& document);

    TimelineDocument& m_document;
};

} // namespace vellumark
