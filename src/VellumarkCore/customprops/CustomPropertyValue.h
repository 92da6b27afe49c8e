#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace vellumark {

// One event's value of one custom property: a text or a number. Equal when
// of the same kind with equal payloads (numbers as doubles: 0 equals -0, a
// NaN equals nothing).
struct CustomPropertyValue {
    std::variant<QString, double> payload;

    static CustomPropertyValue string(QString text) { return { std::move(text) }; }
    static CustomPropertyValue number(double value) { return { value }; }

    bool isString() const { return std::holds_alternative<QString>(payload); }
    bool isNumber() const { return std::holds_alternative<double>(payload); }
    // The payload of the one kind; null or nothing for the other.
    const QString* stringValue() const { return std::get_if<QString>(&payload); }
    std::optional<double> numberValue() const
    {
        const double* value = std::get_if<double>(&payload);
        return value ? std::optional<double>(*value) : std::nullopt;
    }

    bool operator==(const CustomPropertyValue&) const = default;
};

} // namespace vellumark
