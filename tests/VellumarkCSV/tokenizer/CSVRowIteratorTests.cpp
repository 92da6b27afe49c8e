/*
 * Runs CSVRowIterator over short texts and checks the rows it yields, its progress and its
 * handling of rows it refuses. The table cases compare rows() with a walk through next(), which
 * gives nothing once the text or the row limit is used up. The later tests read state that next()
 * updates, such as progress, the refusal of the latest row and the row of an unclosed quote, so
 * the order of calls in them matters.
 */
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct TokenizerCase {
    const char* name;
    QString text;
    QList<QStringList> rows;
    QString separator = QStringLiteral(",");
    std::optional<std::int64_t> limit = std::nullopt;
};

void PrintTo(const TokenizerCase& c, std::ostream* os)
{
    *os << c.name;
}

QStringList one(QString field)
{
    return { std::move(field) };
}
// An empty line is a row with one empty field, not a row with no fields; the latter stands for a
// refused row in OverlongRow.
const QStringList emptyRow = { QString() };

class TokenizerTable : public ::testing::TestWithParam<TokenizerCase> { };

TEST_P(TokenizerTable, yieldsTheRowsThenNothing)
{
    const TokenizerCase& c = GetParam();
    CSVRowIterator it(c.text, c.separator, c.limit);
    EXPECT_EQ(it.rows(), c.rows);
    // Collecting the rows starts from a copy: the iterator itself has not moved.
    for (const QStringList& row : c.rows)
        EXPECT_EQ(it.next(), std::optional<QStringList>(row));
    EXPECT_EQ(it.next(), std::nullopt);
    EXPECT_EQ(it.next(), std::nullopt);
}

const QString Q = QStringLiteral("\"");

// A final line break starts one more row, so a,b LF c,d LF gives three. CR LF is one break while
// LF CR is two, with an empty row between. A quote opens a quoted field only at the field's start,
// and one that never closes stays in the text. Separators are compared by whole characters: a
// comma with a combining accent is a different character and splits nothing, while U+037E,
// canonically equal to the semicolon, splits like one.
INSTANTIATE_TEST_SUITE_P(CSVRowIterator, TokenizerTable,
    ::testing::Values(TokenizerCase { "two_rows", u"a,b\nc,d"_s, { { u"a"_s, u"b"_s }, { u"c"_s, u"d"_s } } },
        TokenizerCase { "trailing_line_feed_adds_an_empty_row", u"a,b\nc,d\n"_s,
            { { u"a"_s, u"b"_s }, { u"c"_s, u"d"_s }, emptyRow } },
        TokenizerCase { "empty_text", QString(), { emptyRow } },
        TokenizerCase { "empty_middle_field", u"a,,b"_s, { { u"a"_s, QString(), u"b"_s } } },
        TokenizerCase { "trailing_separator", u"a,"_s, { { u"a"_s, QString() } } },
        TokenizerCase { "leading_separator", u",a"_s, { { QString(), u"a"_s } } },
        TokenizerCase { "empty_line_between_rows", u"a\n\nb"_s, { one(u"a"_s), emptyRow, one(u"b"_s) } },
        TokenizerCase { "cr_lf_is_one_break", u"a\r\nb"_s, { one(u"a"_s), one(u"b"_s) } },
        TokenizerCase { "lone_cr", u"a\rb"_s, { one(u"a"_s), one(u"b"_s) } },
        TokenizerCase { "line_separator", u"a\u2028b"_s, { one(u"a"_s), one(u"b"_s) } },
        TokenizerCase { "lf_cr_is_two_breaks", u"a\n\rb"_s, { one(u"a"_s), emptyRow, one(u"b"_s) } },
        TokenizerCase { "quoted_separator", Q + u"x,y"_s + Q + u",z"_s, { { u"x,y"_s, u"z"_s } } },
        TokenizerCase {
            "quoted_line_feed", Q + u"x\ny"_s + Q + u",z\nw"_s, { { u"x\ny"_s, u"z"_s }, one(u"w"_s) } },
        TokenizerCase { "doubled_quote", Q + u"a"_s + Q + Q + u"b"_s + Q, { one(u"a\"b"_s) } },
        TokenizerCase { "two_quotes_alone", Q + Q + u",x"_s, { { QString(), u"x"_s } } },
        TokenizerCase { "quote_inside_unquoted_field", u"ab\"c,d"_s, { { u"ab\"c"_s, u"d"_s } } },
        TokenizerCase { "unterminated_quote_keeps_it", Q + u"abc"_s, { one(u"\"abc"_s) } },
        TokenizerCase { "text_after_closing_quote", Q + u"abc"_s + Q + u"x,y"_s, { { u"abc\""_s, u"y"_s } } },
        TokenizerCase { "byte_order_mark_skipped", u"\uFEFFa,b"_s, { { u"a"_s, u"b"_s } } },
        TokenizerCase { "limit_of_two", u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10"_s, { one(u"1"_s), one(u"2"_s) },
            QStringLiteral(","), 2 },
        TokenizerCase { "semicolon_separator_keeps_spaces", u"a,b; c "_s, { { u"a,b"_s, u" c "_s } },
            QStringLiteral(";") },
        TokenizerCase { "tab_separator", u"a\tb,c"_s, { { u"a"_s, u"b,c"_s } }, QStringLiteral("\t") },
        TokenizerCase { "combining_mark_on_separator_is_text", u"a,\u0301b"_s, { one(u"a,\u0301b"_s) } },
        TokenizerCase {
            "canonically_equal_separator", u"a\u037Eb"_s, { { u"a"_s, u"b"_s } }, QStringLiteral(";") }),
    test::PrintedName());

TEST(CSVRowIterator, progressCountsCharactersAndReachesOneAtTheEnd)
{
    CSVRowIterator empty(QString(), QStringLiteral(","));
    // Empty text counts as finished from the start, although it still yields one empty row.
    EXPECT_EQ(empty.progress(), 1.0);

    // é as e and a combining accent is one character; CR LF is one.
    CSVRowIterator it(u"e\u0301,b\r\nc"_s, QStringLiteral(","));
    EXPECT_EQ(it.totalChars(), 5);
    ASSERT_TRUE(it.next());
    // The break that ends a row is counted with it: é, the comma, b and the CR LF pair make four
    // of the five characters, and only c is left.
    EXPECT_DOUBLE_EQ(it.progress(), 4.0 / 5.0);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.progress(), 1.0);
}

TEST(CSVRowIterator, byteOrderMarkCountsAsConsumed)
{
    CSVRowIterator it(u"\uFEFFa"_s, QStringLiteral(","));
    EXPECT_GT(it.progress(), 0.0);
    // No call to next() was made, so the mark is consumed on construction.
    EXPECT_EQ(it.charsConsumed(), 1);
}

TEST(CSVRowIterator, limitedIteratorStopsShortOfTheEnd)
{
    CSVRowIterator it(u"1\n2\n3\n4"_s, QStringLiteral(","), 2);
    while (it.next()) { }
    // Progress is measured against the whole text, not the limit: two of four rows leave it below
    // 1.
    EXPECT_LT(it.progress(), 1.0);
    EXPECT_EQ(it.rowsReturned(), 2);
}

struct RefusalCase {
    const char* name;
    QString text;
    CSVRowIterator::Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverlongRow : public ::testing::TestWithParam<RefusalCase> { };

// A row over a limit comes back with no fields, read past to its own end
// (quoted line breaks included), and the next row is read as usual.
TEST_P(OverlongRow, isRefusedAndReadPast)
{
    const RefusalCase& c = GetParam();
    CSVRowIterator it(u"x,y\n"_s + c.text + u"\nc,d"_s, u","_s);
    EXPECT_EQ(it.next(), std::optional<QStringList>({ u"x"_s, u"y"_s }));
    EXPECT_EQ(it.lastRowRefusal(), CSVRowIterator::Refusal::none);
    const std::optional<QStringList> refused = it.next();
    EXPECT_EQ(it.lastRowRefusal(), c.refusal);
    // A refused row is an empty list inside a filled optional, not nullopt, so a loop that runs
    // until nullopt goes on past it. The accepted branch is fixed to a, b and a field of maximum
    // length, which a case with Refusal::none has to supply.
    EXPECT_EQ(refused,
        std::optional<QStringList>(c.refusal == CSVRowIterator::Refusal::none
                ? QStringList { u"a"_s, u"b"_s, QString(CSVRowIterator::maximumFieldLength, u'z') }
                : QStringList()));
    EXPECT_EQ(it.next(), std::optional<QStringList>({ u"c"_s, u"d"_s }));
    EXPECT_EQ(it.lastRowRefusal(), CSVRowIterator::Refusal::none);
}

// Extra 0 gives the longest field accepted, 1 the shortest refused.
QString longField(qsizetype extra)
{
    return QString(CSVRowIterator::maximumFieldLength + extra, u'z');
}

QString manyShortFields()
{
    // Each piece adds eight characters, so the loop ends one to eight over the row limit, while no
    // field has more than seven letters; the refusal must come from the row's length.
    QString row;
    while (row.size() <= CSVRowIterator::maximumRowLength)
        row += u"abcdefg,"_s;
    return row;
}

INSTANTIATE_TEST_SUITE_P(CSVRowIterator, OverlongRow,
    ::testing::Values(
        RefusalCase { "field_at_the_limit", u"a,b,"_s + longField(0), CSVRowIterator::Refusal::none },
        RefusalCase { "unquoted_field", u"a,"_s + longField(1) + u",b"_s, CSVRowIterator::Refusal::fieldTooLong },
        RefusalCase { "quoted_field_with_line_breaks", u"a,\"\n"_s + longField(0) + u"\n\",b"_s,
            CSVRowIterator::Refusal::fieldTooLong },
        RefusalCase { "row_of_short_fields", manyShortFields(), CSVRowIterator::Refusal::rowTooLong }),
    test::PrintedName());

TEST(CSVRowIterator, aQuoteThatNeverClosesNamesItsRow)
{
    CSVRowIterator it(u"a,b\n\"c,d\ne,f\n"_s, u","_s);
    EXPECT_EQ(it.rows(), (QList<QStringList> { { u"a"_s, u"b"_s }, { u"\"c,d\ne,f\n"_s } }));
    // rows() worked on a copy, so the iterator itself has not met the quote yet.
    EXPECT_EQ(it.unclosedQuoteRow(), std::nullopt);
    while (it.next()) {
    }
    // Rows count from zero: the quote opens in the second.
    EXPECT_EQ(it.unclosedQuoteRow(), std::optional<std::int64_t>(1));

    // The field ends in three quotes: two stand for one quote character, the third closes it, so
    // nothing is left open.
    CSVRowIterator closed(u"a,\"b\"\"\""_s, u","_s);
    while (closed.next()) {
    }
    EXPECT_EQ(closed.unclosedQuoteRow(), std::nullopt);
}

} // namespace
} // namespace vellumark
