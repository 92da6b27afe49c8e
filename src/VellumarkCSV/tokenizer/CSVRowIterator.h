#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vellumark {

// Cuts CSV text into rows of fields. Characters are user-perceived characters
// (a CR LF pair is one; a comma followed by a combining mark is no
// separator) compared by canonical equivalence. Quoting follows RFC 4180;
// malformed quoting is never an error, it only shapes the field text. A small
// value: every copy advances on its own.
class CSVRowIterator {
public:
    CSVRowIterator(QString string, QString fieldSeparator, std::optional<std::int64_t> limit = std::nullopt);

    // The next row, or nothing when the rows are exhausted or the limit is
    // reached. A text that ends with a line break yields one more row with a
    // single empty field; an empty text yields exactly that row.
    std::optional<QStringList> next();

    // Characters consumed over all characters; 1.0 for an empty text.
    double progress() const;

    // Every remaining row, read from a copy: this iterator does not move.
    QList<QStringList> rows() const;

    const QString& string() const { return m_string; }
    const QString& fieldSeparator() const { return m_fieldSeparator; }
    std::optional<std::int64_t> limit() const { return m_limit; }
    std::int64_t rowsReturned() const { return m_rowsReturned; }
    bool finalRowReturned() const { return m_finalRowReturned; }
    qsizetype index() const { return m_index; }
    std::int64_t totalChars() const { return m_totalChars; }
    std::int64_t charsConsumed() const { return m_charsConsumed; }

private:
    enum class CharKind { separator, lineBreak, quote, other };
    CharKind classify(qsizetype start, qsizetype end) const;

    QString m_string;
    QString m_fieldSeparator;
    std::optional<std::int64_t> m_limit;
    std::int64_t m_rowsReturned = 0;
    bool m_finalRowReturned = false;
    qsizetype m_index = 0;
    std::int64_t m_totalChars = 0;
    std::int64_t m_charsConsumed = 0;
    // The separator as one code unit below U+0300, when it is one: the
    // common case, compared without the normaliser.
    char16_t m_simpleSeparator = 0;
};

// The offset just past the user-perceived character that starts at `position`.
qsizetype nextCharacterBoundary(QStringView text, qsizetype position);

} // namespace vellumark
