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
    // Longer fields and rows are refused rather than copied (in UTF-16 units).
    static constexpr qsizetype maximumFieldLength = qsizetype(1) << 20;
    static constexpr qsizetype maximumRowLength = qsizetype(1) << 24;
    // Why the last row came back without fields.
    enum class Refusal : std::uint8_t { none, fieldTooLong, rowTooLong };

    CSVRowIterator(QString string, QString fieldSeparator, std::optional<std::int64_t> limit = std::nullopt);

    // The next row, or nothing when the rows are exhausted or the limit is
    // reached. A text that ends with a line break yields one more row with a
    // single empty field; an empty text yields exactly that row.
    std::optional<QStringList> next();

    // Characters consumed over all characters; 1.0 for an empty text.
    double progress() const;

    // Set when the last row returned had a field or was itself longer than
    // the limits above: it was read past, and returned with no fields.
    Refusal lastRowRefusal() const { return m_lastRowRefusal; }
    // Set once the text has ended inside a quoted field: the opening quote
    // took every later line into that field. The row's index among the rows
    // returned, from 0.
    std::optional<std::int64_t> unclosedQuoteRow() const { return m_unclosedQuoteRow; }

    // Every remaining row, read from a copy: this iterator does not move.
    QList<QStringList> rows() const;

    const QString& string() const { return m_string; }
    const QString& fieldSeparator() const { return m_fieldSeparator; }
    std::optional<std::int64_t> limit() const { return m_limit; }
    std::int64_t rowsReturned() const { return m_rowsReturned; }
    bool finalRowReturned() const { return m_finalRowReturned; }
    qsizetype index() const { return m_index; }
    std::int64_t totalChars() const;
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
    // Counted when first asked for: a reader of a few rows never pays
    // for a walk over the whole text.
    mutable std::optional<std::int64_t> m_totalChars;
    std::int64_t m_charsConsumed = 0;
    Refusal m_lastRowRefusal = Refusal::none;
    std::optional<std::int64_t> m_unclosedQuoteRow;
    // The separator as one code unit below U+0300, when it is one: the
    // common case, compared without the normaliser.
    char16_t m_simpleSeparator = 0;
};

// The offset just past the user-perceived character that starts at `position`.
qsizetype nextCharacterBoundary(QStringView text, qsizetype position);

} // namespace vellumark
