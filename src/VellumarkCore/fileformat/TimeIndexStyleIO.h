#pragma once

// The "index-style" element of a theme: one time-index design with its
// "row" children, each a list of style properties.

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

template <StyleContainer T> class StyleContainerReader;

// Writes one "index-style" with "id", "title" and a "row" per row. Throws
// the saver's DocumentWritingError.
void writeIndexStyleElement(const TimeIndexStyle& style, DocumentSaver& saver);

// Whether a theme leaves the design out: a built-in design ("#…") that is
// exactly as built in (title and rows).
bool isUnchangedBuiltInTimeIndexStyle(const TimeIndexStyle& style);

// The designs of a theme, in order, without the unchanged built-in ones and
// without designs that have no rows (logged), which no reader accepts.
void writeIndexStyleElements(const QList<TimeIndexStyle>& styles, DocumentSaver& saver);

class TimeIndexStyleReader final : public DocumentElementReader {
public:
    // Only for "index-style" of the document namespace.
    static std::unique_ptr<TimeIndexStyleReader> make(const QString& namespaceURI, const QString& name);
    ~TimeIndexStyleReader() override;

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    // Refuses the element's own end when it had no identifier or no row.
    bool endElement(const QString& namespaceURI, const QString& name) override;
    void childReaderFinished(DocumentElementReader& child) override;
    QString readerTypeName() const override { return QStringLiteral("TimeIndexStyleReader"); }

    // The design read; nothing before a valid end.
    std::optional<TimeIndexStyle> timeIndexStyle() const;

    // What every "row" starts from: day, no labels, regular, no gridlines.
    static TimeIndexStyle::Row rowSeed() { return TimeIndexStyle::Row::defaultRow(); }

private:
    TimeIndexStyleReader() = default;

    std::optional<TimeIndexStyle::ID> m_id;
    std::optional<QString> m_title;
    QList<TimeIndexStyle::Row> m_rows;
    bool m_ended = false;
};

} // namespace vellumark
