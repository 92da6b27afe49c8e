#include "Platform/json/JSONReading.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vellumark {

JSONNestingError::JSONNestingError()
    : std::runtime_error("dataCorrupted: arrays and objects nested deeper than "
        + std::to_string(maximumJSONNesting) + " levels")
{
}

nlohmann::json parseJSON(const char* begin, const char* end)
{
    using nlohmann::json;
    // The parser reports the depth of each value as it starts, before
    // building anything below it.
    const json::parser_callback_t limitNesting = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
            && depth >= maximumJSONNesting)
            throw JSONNestingError();
        return true;
    };
    return json::parse(begin, end, limitNesting);
}

nlohmann::json parseJSON(const QByteArray& text)
{
    return parseJSON(text.constData(), text.constData() + text.size());
}

} // namespace vellumark
