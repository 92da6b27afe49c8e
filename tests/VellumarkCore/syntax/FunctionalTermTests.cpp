/*
 * Checks the parser that turns a text such as "add(1,day,today)" into a tree of FunctionalTerm
 * values, and the way back through text(). Two tables drive it: one lists texts with the tree they
 * must give, the other lists texts with the error kind and range they must raise. A failed parse
 * throws an InputError and returns no partial term. The remaining tests cover equality, the limit
 * on nesting and the symbol set that the lexer uses for this syntax.
 */
#include "support/CaseNames.h"

#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/syntax/FunctionalTerm.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Kind = InputError::ErrorType::Case;

// The locale decides which quotation marks are recognised. Naming it here keeps the curly quotes
// in the cases below working whatever the user's own settings are.
const Locale english = Locale::withIdentifier(QStringLiteral("en_US"));

FunctionalTerm atom(const char* name)
{
    return FunctionalTerm::atom(QString::fromUtf8(name));
}

// This can build a term with no arguments, which the parser refuses to read. Some tests below rely
// on that.
FunctionalTerm fn(const char* head, std::vector<FunctionalTerm> arguments)
{
    return FunctionalTerm::functional(QString::fromUtf8(head), std::move(arguments));
}

struct ReadCase {
    const char* text;
    FunctionalTerm term;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class FunctionalTermReading : public ::testing::TestWithParam<ReadCase> { };

TEST_P(FunctionalTermReading, Reads)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(FunctionalTerm::parse(QString::fromUtf8(c.text), english), c.term) << "«" << c.text << "»";
}

// One leading "=" and any spaces around tokens leave no trace in the term. A quoted text becomes
// one atom without its marks and may also serve as a head. A comma after a lone top-level atom is
// tolerated, so "a," reads as a, whereas "f(a,)" is an error in the table below.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionalTermReading,
    ::testing::Values(ReadCase { "today", atom("today") }, ReadCase { "=today", atom("today") },
        ReadCase { "add(3,week,date(2024-01-31))",
            fn("add", { atom("3"), atom("week"), fn("date", { atom("2024-01-31") }) }) },
        ReadCase { " add ( 1 , day , today ) ", fn("add", { atom("1"), atom("day"), atom("today") }) },
        ReadCase { "= add(1,day,today)", fn("add", { atom("1"), atom("day"), atom("today") }) },
        ReadCase { "add(-3,day,date(-0044-03-15))",
            fn("add", { atom("-3"), atom("day"), fn("date", { atom("-0044-03-15") }) }) },
        ReadCase { "f(g(h(x)),y)", fn("f", { fn("g", { fn("h", { atom("x") }) }), atom("y") }) },
        ReadCase { "a,", atom("a") }, ReadCase { "“two words”", atom("two words") },
        ReadCase { "\"two words\"", atom("two words") }, ReadCase { "x:", atom("x:") },
        ReadCase { "“quoted head”(a)", fn("quoted head", { atom("a") }) }),
    test::PrintedName());

struct FailCase {
    const char* text;
    Kind kind;
    qsizetype start;
    qsizetype end;
    // Used only with Kind::fnUnexpected, the one kind here whose error also carries the offending
    // text.
    const char* unexpected = "";
};

void PrintTo(const FailCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class FunctionalTermFailures : public ::testing::TestWithParam<FailCase> { };

TEST_P(FunctionalTermFailures, FailsAtTheOffendingToken)
{
    const FailCase& c = GetParam();
    try {
        const FunctionalTerm term = FunctionalTerm::parse(QString::fromUtf8(c.text), english);
        // Reaching this line means that nothing was thrown, so the failure message shows what the
        // text was read as.
        ADD_FAILURE() << "«" << c.text << "» read as «" << term.text().toStdString() << "»";
    } catch (const InputError& error) {
        // fnUnexpected needs its text and is built by its own function. The other kinds are
        // complete with the case alone.
        const InputError::ErrorType expected = c.kind == Kind::fnUnexpected
            ? InputError::ErrorType::fnUnexpected(QString::fromUtf8(c.unexpected))
            : InputError::ErrorType(c.kind);
        // Term errors carry the kind and the range, nothing else.
        EXPECT_EQ(error, InputError(expected, InputError::Range { c.start, c.end }))
            << "«" << c.text << "»: " << error.what() << " at " << (error.range ? error.range->lower : -1)
            << "-" << (error.range ? error.range->upper : -1);
    }
}

// A token that cannot stand where it does is reported with its own range: in "f(a)(b)" that is the
// second opening parenthesis, 4 to 5. When the text ends too early, or leaves more than one term
// as "a,b" does, no single token is to blame and the range covers the whole text. Only the first
// "=" is skipped, so "==a" fails at the second one.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionalTermFailures,
    ::testing::Values(FailCase { "", Kind::notValidFunctionalTerm, 0, 0 },
        FailCase { "=", Kind::notValidFunctionalTerm, 0, 1 },
        FailCase { "   ", Kind::notValidFunctionalTerm, 0, 3 },
        FailCase { "f()", Kind::fnUnexpectedCloseParen, 2, 3 },
        FailCase { "f(a,)", Kind::fnUnexpectedCloseParen, 4, 5 },
        FailCase { "f(,a)", Kind::fnUnexpectedComma, 2, 3 }, FailCase { ",a", Kind::fnUnexpectedComma, 0, 1 },
        FailCase { "(a)", Kind::fnUnexpectedOpenParen, 0, 1 },
        FailCase { "f(a)(b)", Kind::fnUnexpectedOpenParen, 4, 5 },
        FailCase { "f((a))", Kind::fnUnexpectedOpenParen, 2, 3 },
        FailCase { "a b", Kind::fnUnexpected, 2, 3, "b" },
        FailCase { "f(a)b", Kind::fnUnexpected, 4, 5, "b" },
        FailCase { "a=b", Kind::fnUnexpected, 1, 2, "=" }, FailCase { "==a", Kind::fnUnexpected, 1, 2, "=" },
        FailCase { "f(a", Kind::notValidFunctionalTerm, 0, 3 },
        FailCase { "a,b", Kind::notValidFunctionalTerm, 0, 3 },
        FailCase { "a)", Kind::fnUnexpectedCloseParen, 1, 2 },
        FailCase { "f(a))", Kind::fnUnexpectedCloseParen, 4, 5 },
        // Ranges are UTF-16 offsets of the whole characters.
        FailCase { "e\u0301 x\u0301", Kind::fnUnexpected, 3, 5, "x\u0301" }),
    test::PrintedName());

TEST(FunctionalTerm, TextFormRoundTrips)
{
    // These texts contain no spaces and no leading "=", because the term does not remember either
    // and text() could not give them back.
    for (const char* text :
        { "today", "add(3,week,date(2024-01-31))", "f(g(h(x)),y)", "add(-1,day,start)" }) {
        const QString source = QString::fromUtf8(text);
        EXPECT_EQ(FunctionalTerm::parse(source, english).text(), source);
    }
    // The round trip has a limit: a function without arguments can be built and written as "f()",
    // but reading it fails at the closing parenthesis.
    const FunctionalTerm empty = fn("f", {});
    EXPECT_EQ(empty.text(), QStringLiteral("f()"));
    EXPECT_THROW(FunctionalTerm::parse(empty.text(), english), InputError);
}

TEST(FunctionalTerm, EqualityComparesCaseNamesAndArguments)
{
    // An atom and a function without arguments differ even when they share a name.
    EXPECT_NE(atom("f"), fn("f", {}));
    EXPECT_NE(fn("f", { atom("a") }), fn("f", { atom("a"), atom("b") }));
    EXPECT_NE(fn("f", { atom("a") }), fn("g", { atom("a") }));
    EXPECT_EQ(fn("f", { fn("g", { atom("a") }) }), fn("f", { fn("g", { atom("a") }) }));
}

TEST(FunctionalTerm, NestingDeeperThanTheLimitIsRefusedWithoutReadingIt)
{
    // Each level adds one function call around x, so nested(2) gives "f(f(x))".
    const auto nested = [](int depth) -> QString {
        return QStringLiteral("f(").repeated(depth) + QStringLiteral("x")
            + QStringLiteral(")").repeated(depth);
    };
    // The limit is inclusive: three levels pass with a limit of three.
    EXPECT_EQ(FunctionalTerm::parse(nested(3), english, 3).text(), nested(3));
    const QString tooDeep = nested(4);
    try {
        FunctionalTerm::parse(tooDeep, english, 3);
        ADD_FAILURE() << "four levels read with a limit of three";
    } catch (const InputError& error) {
        // The error covers the whole text and not the parenthesis that went too deep. For four
        // levels that is 0 to 13: eight characters of "f(", one x and four closing parentheses.
        EXPECT_EQ(error, InputError(Kind::notValidFunctionalTerm, InputError::Range { 0, tooDeep.size() }));
    }
    // The default limit keeps a hostile text from exhausting the stack.
    const QString hostile = nested(20000);
    EXPECT_THROW(FunctionalTerm::parse(hostile, english), InputError);
    // The deepest nesting that the default limit allows must still be read without an error.
    EXPECT_NO_THROW(FunctionalTerm::parse(nested(int(FunctionalTerm::maximumNestingDepth)), english));
}

TEST(FunctionalSyntaxSymbols, RawValues)
{
    using Symbols = LexerSymbolSet<FunctionalTerm::FunctionalSyntaxSymbols>;
    QStringList texts;
    for (const auto symbol : Symbols::allCases) {
        texts.append(Symbols::rawValue(symbol).toString());
        // Each symbol must be found again from its own text, so no two symbols may share one.
        EXPECT_EQ(Symbols::fromRawValue(Symbols::rawValue(symbol)), symbol);
    }
    EXPECT_EQ(texts,
        QStringList({ QStringLiteral("("), QStringLiteral(","), QStringLiteral(")"), QStringLiteral("=") }));
    // The whole text has to match: "==" is not taken as "=", and an empty text matches nothing.
    EXPECT_EQ(Symbols::fromRawValue(u"=="), std::nullopt);
    EXPECT_EQ(Symbols::fromRawValue(u""), std::nullopt);
}

} // namespace
} // namespace vellumark
