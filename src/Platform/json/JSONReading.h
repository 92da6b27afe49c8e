#pragma once

#include <QByteArray>

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>

namespace vellumark {

// How deeply arrays and objects may nest in JSON read from outside. Reading,
// converting, tearing down and writing nested values all recurse, so deeper
// text is treated as damaged rather than allowed to exhaust the stack. What
// the program writes itself stays within a handful of levels.
inline constexpr int maximumJSONNesting = 64;

// The text nests arrays and objects deeper than maximumJSONNesting.
class JSONNestingError : public std::runtime_error {
public:
    JSONNestingError();
};

// Every reader of JSON from outside goes through these. They throw
// nlohmann::json::parse_error for text that is not JSON and JSONNestingError,
// as soon as the parser meets it, for text nested too deeply.
nlohmann::json parseJSON(const char* begin, const char* end);
nlohmann::json parseJSON(const QByteArray& text);

} // namespace vellumark
