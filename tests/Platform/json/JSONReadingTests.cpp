/*
 * JSON text is parsed to show that parseJSON() limits how deeply arrays and objects may nest and
 * otherwise behaves like the nlohmann parser. The nested() helper builds texts just at, just
 * beyond and far beyond maximumJSONNesting, and each NestingCase says whether its text is
 * accepted. Refusal for depth has its own exception type, apart from the library's parse_error.
 */
#include <Platform/json/JSONReading.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Repeats open and close depth times around inner: nested(2, "[", "]") gives "[[]]". An opening
// text with two brackets therefore adds two levels for each repetition.
std::string nested(
    int depth, const std::string& open, const std::string& close, const std::string& inner = {})
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

QByteArray bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

struct NestingCase {
    const char* name;
    std::string text;
    bool accepted;
};

class Platform_jsonNesting : public ::testing::TestWithParam<NestingCase> { };

TEST_P(Platform_jsonNesting, RefusesOnlyTextNestedBeyondTheLimit)
{
    // A refused text must throw JSONNestingError itself, so an ordinary parse_error fails the
    // case.
    const NestingCase& c = GetParam();
    if (c.accepted)
        EXPECT_NO_THROW(parseJSON(bytes(c.text)));
    else
        EXPECT_THROW(parseJSON(bytes(c.text)), JSONNestingError);
}

// Each round of the mixed case opens an array and an object, so half the limit plus one rounds
// gives one or two levels too many. The unclosed text is also bad syntax, yet its depth has to be
// reported first.
INSTANTIATE_TEST_SUITE_P(Depths, Platform_jsonNesting,
    ::testing::Values(NestingCase { "arrays_at_the_limit", nested(maximumJSONNesting, "[", "]"), true },
        NestingCase { "arrays_one_beyond", nested(maximumJSONNesting + 1, "[", "]"), false },
        NestingCase { "objects_at_the_limit", nested(maximumJSONNesting, "{\"k\":", "}", "1"), true },
        NestingCase { "objects_one_beyond", nested(maximumJSONNesting + 1, "{\"k\":", "}", "1"), false },
        NestingCase { "mixed_beyond", nested(maximumJSONNesting / 2 + 1, "[{\"k\":", "}]", "1"), false },
        NestingCase { "hundred_thousand_levels", nested(100000, "[", "]"), false },
        NestingCase {
            "brackets_inside_strings_do_not_count", "[\"" + nested(1000, "[{", "}]") + "\"]", true },
        NestingCase { "unclosed_deep_text", std::string(100000, '['), false }),
    [](const ::testing::TestParamInfo<NestingCase>& info) { return std::string(info.param.name); });

TEST(Platform_jsonReading, TextThatIsNotJSONFailsAsBefore)
{
    // Text that is cut off but shallow must still raise the library's own error, so that callers
    // catching parse_error keep working.
    EXPECT_THROW(parseJSON(QByteArray("{\"a\": ")), nlohmann::json::parse_error);
    EXPECT_EQ(parseJSON(QByteArray(R"({"a": [1, "x"]})")), nlohmann::json::parse(R"({"a": [1, "x"]})"));
}

} // namespace
} // namespace vellumark
