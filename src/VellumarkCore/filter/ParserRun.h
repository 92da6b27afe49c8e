#pragma once

#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/filter/EventFilter.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <utility>

namespace vellumark {

class EventFilterParser;
struct CustomPropertyDef;

// One parse of filter text in progress: a recursive descent over the text not
// yet read (`input`), stepping by user-perceived characters. Every reading
// step either consumes characters or leaves the input as it was. The parser
// must outlive the run.
class ParserRun {
public:
    ParserRun(const EventFilterParser& parser, const QString& text);

    // The whole parse: the filter, or nothing when the text yields no term.
    // Throws InputError.
    std::optional<EventFilter> run();

    std::optional<EventFilter> parseAlternatives();
    std::optional<EventFilter> parseSequence();
    std::optional<EventFilter> parseTerm();

    // Date comparisons: "<", "<=", ">", ">=" and "≤", "≥" before a date.
    std::optional<EventFilter> readComparisonOperator();
    // "[name]" and a criterion on that custom property.
    std::optional<EventFilter> parseCustomPropertyCriterion();
    const CustomPropertyDef* findCustomProperty(const QString& name) const;

    // The keyword ("is:", "in:", "point", "span"), letter case ignored, when
    // what follows it is ASCII or a letter; its range in characters.
    std::optional<std::pair<qsizetype, qsizetype>> readPrefix(QStringView keyword);
    std::optional<QString> readTag();
    std::optional<QString> readQuoted(QStringView open, QStringView close);
    QString readBareWord();
    // Quoted text (ASCII quotes, then the locale's), else a bare word.
    QString readText();
    std::optional<EventFilter> readValueTerm();

    // The text without white space (Unicode White_Space) at either end.
    static QString trimmedOfWhitespace(QStringView text);

    // Position in characters of the text not yet read.
    qsizetype position() const { return m_position; }

private:
    bool atEnd() const { return m_position >= m_chars.size(); }
    // Whether the characters from position on begin with those of pattern;
    // how many characters of the text that takes.
    qsizetype matchLengthAt(qsizetype position, QStringView pattern) const;
    bool startsWith(QStringView pattern) const { return matchLengthAt(m_position, pattern) > 0; }
    // Consumes the pattern when the input starts with it.
    bool consume(QStringView pattern);
    void skipWhitespace();
    // The first of the patterns that the input starts with, consumed.
    std::optional<QStringView> consumeFirstOf(std::initializer_list<QStringView> patterns);
    // UTF-16 offset of a character position.
    qsizetype offset(qsizetype position) const { return m_boundaries[position]; }
    [[noreturn]] void fail(InputError::ErrorType type, qsizetype from, qsizetype to) const;

    const EventFilterParser& m_parser;
    const QString m_text; // shared, never changed: the views below stay valid
    QList<qsizetype> m_boundaries;
    QList<QStringView> m_chars;
    qsizetype m_position = 0;
    int m_depth = 0;
};

} // namespace vellumark
