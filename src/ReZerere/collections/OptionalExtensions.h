#pragma once

#include <ReZerere/text/NumberDescription.h>

#include <QDebug>
#include <QString>

#include <algorithm>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

// Missing when both are present and equal; otherwise the receiver.
template <class T> std::optional<T> nilIfEqual(const std::optional<T>& value, const std::optional<T>& other)
{
    if (value && other && *value == *other)
        return std::nullopt;
    return value;
}

template <class T> std::vector<T> asArray(const std::optional<T>& value)
{
    if (!value)
        return {};
    return { *value };
}

namespace detail {
// The value's plain text form: texts as they are, numbers in their standard
// description, anything else as QDebug writes it without quotes.
template <class T> QString describe(const T& value)
{
    if constexpr (std::same_as<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::floating_point<T>)
        return standardDescription(double(value));
    else if constexpr (std::integral<T>)
        return QString::number(value);
    else if constexpr (std::convertible_to<const T&, QString>)
        return QString(value);
    else {
        QString text;
        QDebug(&text).noquote().nospace() << value;
        return text;
    }
}
} // namespace detail

template <class T> QString describeOrSayNil(const std::optional<T>& value)
{
    return value ? detail::describe(*value) : QStringLiteral("nil");
}

// False when missing, else the predicate's answer for the value.
template <class T, class Predicate> bool testValue(const std::optional<T>& value, Predicate&& predicate)
{
    return value && std::invoke(std::forward<Predicate>(predicate), *value);
}

// Accessors that present an optional as a Boolean: each reads the optional it
// refers to and changes it when assigned.

// Reads true when present. Writing true fills a missing value with `fill`
// (a present value stays); writing false clears it.
template <class T> class OptionalPresence {
public:
    OptionalPresence(std::optional<T>& value, T fill)
        : m_value(value)
        , m_fill(std::move(fill))
    {
    }
    bool get() const { return m_value.has_value(); }
    operator bool() const { return get(); }
    void set(bool present)
    {
        if (!present)
            m_value.reset();
        else if (!m_value)
            m_value = m_fill;
    }
    OptionalPresence& operator=(bool present)
    {
        set(present);
        return *this;
    }

private:
    std::optional<T>& m_value;
    T m_fill;
};

template <class T> OptionalPresence<T> asBoolWithDefault(std::optional<T>& value, T fill)
{
    return { value, std::move(fill) };
}

// Reads as missing when the value is one of the excluded values; writing
// stores exactly the new optional value.
template <class T> class OptionalUnlessEqual {
public:
    OptionalUnlessEqual(std::optional<T>& value, std::vector<T> excluded)
        : m_value(value)
        , m_excluded(std::move(excluded))
    {
    }
    std::optional<T> get() const
    {
        if (m_value && std::ranges::find(m_excluded, *m_value) != m_excluded.end())
            return std::nullopt;
        return m_value;
    }
    operator std::optional<T>() const { return get(); }
    void set(std::optional<T> value) { m_value = std::move(value); }
    OptionalUnlessEqual& operator=(std::optional<T> value)
    {
        set(std::move(value));
        return *this;
    }

private:
    std::optional<T>& m_value;
    std::vector<T> m_excluded;
};

template <class T, class... Excluded>
requires(std::convertible_to<Excluded, T>&&...) OptionalUnlessEqual<T> unlessEqualTo(
    std::optional<T>& value, Excluded&&... excluded)
{
    return { value, std::vector<T> { T(std::forward<Excluded>(excluded))... } };
}

// The read alone, for an optional that cannot change.
template <class T, class... Excluded>
requires(std::convertible_to<Excluded, T>&&...) std::optional<T> unlessEqualTo(
    const std::optional<T>& value, const Excluded&... excluded)
{
    if (value && ((*value == T(excluded)) || ...))
        return std::nullopt;
    return value;
}

// Reads true when the value equals `target`. Writing true stores target;
// writing false replaces target by `fallback` and leaves any other value.
template <class T> class OptionalEquals {
public:
    OptionalEquals(std::optional<T>& value, T target, std::optional<T> fallback)
        : m_value(value)
        , m_target(std::move(target))
        , m_fallback(std::move(fallback))
    {
    }
    bool get() const { return m_value == m_target; }
    operator bool() const { return get(); }
    void set(bool equal)
    {
        if (equal)
            m_value = m_target;
        else if (m_value == m_target)
            m_value = m_fallback;
    }
    OptionalEquals& operator=(bool equal)
    {
        set(equal);
        return *this;
    }

private:
    std::optional<T>& m_value;
    T m_target;
    std::optional<T> m_fallback;
};

template <class T>
OptionalEquals<T> equals(std::optional<T>& value, T target, std::optional<T> fallback = std::nullopt)
{
    return { value, std::move(target), std::move(fallback) };
}

// Missing when the left text is missing, else the two texts joined.
inline std::optional<QString> appendingIfPresent(const std::optional<QString>& left, const QString& right)
{
    if (!left)
        return std::nullopt;
    return *left + right;
}

} // namespace vellumark
