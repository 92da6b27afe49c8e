#pragma once

// Names for the cases of parameterised tests, so that a failure, the test list
// and --gtest_filter say which case ran ("leap_day_1900", not a byte dump).

#include <QString>
#include <QStringView>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace vellumark::test {

// How caseName() treats ASCII characters other than letters and digits.
enum class Symbols {
    // Runs of them separate words: for prose ("null adds nothing").
    separate,
    // Each is spelled out ("a#b" is a_hash_b) but for a lone space between
    // words: for input texts whose symbols are what the case is about.
    spelled,
};

// A valid case name made from a text: ASCII letters and digits stay, other
// ASCII characters are treated as `symbols` says, and other characters become
// their code point ("u00E9"); long names are cut at a word. A text without
// letters or digits spells its characters out ("colon_colon"); an empty one is
// "empty". Different texts can still give one name: gtest stops on a repeated
// name, and such a table gives its cases names of their own.
std::string caseName(std::string_view utf8, Symbols symbols = Symbols::separate);
std::string caseName(QStringView text, Symbols symbols = Symbols::separate);

// Name generator for INSTANTIATE_TEST_SUITE_P: texts are named after
// themselves, anything else after what its PrintTo shows, which for a case
// struct is its name or its input text.
struct PrintedName {
    Symbols symbols = Symbols::separate;

    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        if constexpr (std::is_convertible_v<const Param&, std::string_view>)
            return caseName(std::string_view(info.param), symbols);
        else if constexpr (std::is_convertible_v<const Param&, QStringView>)
            return caseName(QStringView(info.param), symbols);
        else
            return caseName(::testing::PrintToString(info.param), symbols);
    }
};

} // namespace vellumark::test
