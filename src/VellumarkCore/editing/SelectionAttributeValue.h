#pragma once

#include <QList>

#include <optional>
#include <type_traits>
#include <utility>

namespace vellumark {

// One attribute read across the selected elements: the value they all share,
// nothing because nothing relevant is selected, or several different values.
// Values are compared with T's own equality, without tolerance.
template <class T> class SelectionAttributeValue {
public:
    enum class Case { commonValue, noSelection, multipleValues };
    using ValueType = T;

    static SelectionAttributeValue commonValue(T value)
    {
        return SelectionAttributeValue(Case::commonValue, std::move(value));
    }
    static SelectionAttributeValue noSelection() { return SelectionAttributeValue(Case::noSelection); }
    static SelectionAttributeValue multipleValues() { return SelectionAttributeValue(Case::multipleValues); }

    // The fold of the sequence in order, from noSelection, with adding.
    template <class Sequence> static SelectionAttributeValue reducing(const Sequence& values)
    {
        SelectionAttributeValue result = noSelection();
        for (const auto& value : values)
            result = result.adding(value);
        return result;
    }

    Case which() const { return m_case; }
    bool isCommonValue() const { return m_case == Case::commonValue; }
    bool isNoSelection() const { return m_case == Case::noSelection; }
    bool isMultipleValues() const { return m_case == Case::multipleValues; }

    // One more contribution; a common value keeps the first value seen.
    SelectionAttributeValue adding(const T& value) const
    {
        switch (m_case) {
        case Case::noSelection:
            return commonValue(value);
        case Case::commonValue:
            return *m_value == value ? *this : multipleValues();
        case Case::multipleValues:
            break;
        }
        return *this;
    }
    SelectionAttributeValue addingIfPresent(const std::optional<T>& value) const
    {
        return value ? adding(*value) : *this;
    }
    // noSelection is neutral, multipleValues absorbs everything.
    SelectionAttributeValue merging(const SelectionAttributeValue& other) const
    {
        if (isNoSelection())
            return other;
        if (other.isNoSelection())
            return *this;
        if (isMultipleValues() || other.isMultipleValues())
            return multipleValues();
        return *m_value == *other.m_value ? *this : multipleValues();
    }

    template <class F> auto map(F&& function) const
    {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        if (isCommonValue())
            return SelectionAttributeValue<U>::commonValue(function(*m_value));
        return passOn<U>();
    }
    // A function that gives nothing makes noSelection, not multipleValues.
    template <class F> auto compactMap(F&& function) const
    {
        using U = typename std::decay_t<std::invoke_result_t<F, const T&>>::value_type;
        if (isCommonValue()) {
            std::optional<U> mapped = function(*m_value);
            return mapped ? SelectionAttributeValue<U>::commonValue(std::move(*mapped))
                          : SelectionAttributeValue<U>::noSelection();
        }
        return passOn<U>();
    }
    template <class F> auto flatMap(F&& function) const
    {
        using Result = std::decay_t<std::invoke_result_t<F, const T&>>;
        if (isCommonValue())
            return Result(function(*m_value));
        return passOn<typename Result::ValueType>();
    }

    const std::optional<T>& value() const { return m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    QList<T> values() const { return m_value ? QList<T> { *m_value } : QList<T> {}; }

    bool operator==(const SelectionAttributeValue&) const = default;

private:
    template <class> friend class SelectionAttributeValue;

    explicit SelectionAttributeValue(Case which, std::optional<T> value = std::nullopt)
        : m_case(which)
        , m_value(std::move(value))
    {
    }
    // noSelection and multipleValues carried over to another value type.
    template <class U> SelectionAttributeValue<U> passOn() const
    {
        return isNoSelection() ? SelectionAttributeValue<U>::noSelection()
                               : SelectionAttributeValue<U>::multipleValues();
    }

    Case m_case = Case::noSelection;
    std::optional<T> m_value;
};

} // namespace vellumark
