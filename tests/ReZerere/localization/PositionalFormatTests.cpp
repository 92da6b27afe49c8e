#include "support/CaseNames.h"

#include <ReZerere/localization/PositionalFormat.h>

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct FormatCase {
    const char* format;
    QList<FormattableArgument> arguments;
    std::optional<const char*> expected; // nothing: the format must be refused
};

// The format, then the arguments.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.format;
    for (const FormattableArgument& argument : c.arguments) {
        *out << ' ';
        std::visit(
            [out](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                    *out << value.toStdString();
                else
                    *out << value;
            },
            argument);
    }
}

class PositionalFormat : public ::testing::TestWithParam<FormatCase> { };

TEST_P(PositionalFormat, FillsOrRefuses)
{
    const FormatCase& c = GetParam();
    const auto result = formatWithArguments(QString::fromUtf8(c.format), c.arguments, Locale::posix());
    if (c.expected)
        EXPECT_EQ(result, std::optional(QString::fromUtf8(*c.expected))) << c.format;
    else
        EXPECT_EQ(result, std::nullopt) << c.format;
}

const QString q = QStringLiteral("Q3");

INSTANTIATE_TEST_SUITE_P(Cases, PositionalFormat,
    ::testing::Values(
        // Sequential and positional placeholders, reordering, percent signs.
        FormatCase { "%ld items", { qint64(3) }, "3 items" },
        FormatCase { "%1$ld items", { qint64(3) }, "3 items" },
        FormatCase { "Columns %ld and %ld", { qint64(1), qint64(5) }, "Columns 1 and 5" },
        FormatCase { "%2$@ before %1$@", { QStringLiteral("a"), QStringLiteral("b") }, "b before a" },
        FormatCase { "The name “%@” is in use", { q }, "The name “Q3” is in use" },
        FormatCase { "100%% sure", {}, "100% sure" },
        FormatCase { "no placeholders", { qint64(1) }, "no placeholders" },
        FormatCase {
            "%lu / %d / %lld / %qd", { quint64(7), qint64(-2), qint64(9), qint64(4) }, "7 / -2 / 9 / 4" },
        // Width, precision, flags.
        FormatCase { "%05ld", { qint64(42) }, "00042" }, FormatCase { "%-4ld|", { qint64(42) }, "42  |" },
        FormatCase { "%+ld", { qint64(42) }, "+42" },
        FormatCase { "%x %X %#x %o", { qint64(255), qint64(255), qint64(255), qint64(8) }, "ff FF 0xff 10" },
        FormatCase { "%.2f", { 2.5 }, "2.50" }, FormatCase { "%f", { -0.25 }, "-0.250000" },
        FormatCase { "%.3@", { QStringLiteral("abcdef") }, "abc" },
        // Refused: type mismatches, missing arguments, malformed placeholders.
        FormatCase { "%ld", { QStringLiteral("x") }, std::nullopt },
        FormatCase { "%@", { qint64(3) }, std::nullopt }, FormatCase { "%f", { qint64(3) }, std::nullopt },
        FormatCase { "%ld", { 2.0 }, std::nullopt },
        FormatCase { "%ld and %ld", { qint64(1) }, std::nullopt },
        FormatCase { "%3$@", { QStringLiteral("a"), QStringLiteral("b") }, std::nullopt },
        FormatCase { "%0$@", { QStringLiteral("a") }, std::nullopt },
        FormatCase { "trailing %", {}, std::nullopt }, FormatCase { "%k", { qint64(1) }, std::nullopt },
        FormatCase { "%*d", { qint64(1), qint64(2) }, std::nullopt },
        FormatCase { "%s", { QStringLiteral("c string") }, std::nullopt }),
    test::PrintedName { test::Symbols::spelled });

TEST(PositionalFormatNumbers, FollowTheGivenLocale)
{
    const Locale enUS = Locale::withIdentifier(QStringLiteral("en_US"));
    EXPECT_EQ(formatWithArguments(u"%ld", { qint64(1234567) }, enUS), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatWithArguments(u"%.1f", { 1234.5 }, enUS), QStringLiteral("1,234.5"));
    EXPECT_EQ(formatWithArguments(u"%ld", { qint64(1234567) }, Locale::posix()), QStringLiteral("1234567"));
    EXPECT_EQ(formatWithArguments(u"%ld", { std::numeric_limits<qint64>::min() }, Locale::posix()),
        QStringLiteral("-9223372036854775808"));
}

} // namespace
} // namespace vellumark
