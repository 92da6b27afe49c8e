#pragma once

#include <ReZerere/preferences/Preference.h>

#include <Platform/json/JSONReading.h>

#include <nlohmann/json.hpp>

namespace vellumark {

// A setting of any value nlohmann-json can write and read, stored as its
// JSON text; a value that cannot be written is stored as the empty text,
// which reads back as unreadable (the default stays). Returned in place:
//   Preference<Layout> layout = makeJSONPreference(Layout{}, "layout");
template <class T>
Preference<T> makeJSONPreference(
    T value, QString key, typename Preference<T>::Validator validator = &Preference<T>::acceptAll)
{
    auto encode = [](const T& v) {
        try {
            return QString::fromStdString(nlohmann::json(v).dump());
        } catch (const nlohmann::json::exception&) {
            return QString();
        }
    };
    auto decode = [](const QString& text) -> std::optional<T> {
        try {
            return parseJSON(text.toUtf8()).template get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        } catch (const JSONNestingError&) {
            return std::nullopt;
        }
    };
    return Preference<T>(
        std::move(key), std::move(value), encode, decode, std::move(validator), QStringLiteral("JSON"));
}

} // namespace vellumark
