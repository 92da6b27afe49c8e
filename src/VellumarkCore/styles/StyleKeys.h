#pragma once

// Reading stored properties into a style record and collecting a record's
// properties for writing, through the record's key tables.

#include <VellumarkCore/styles/StyleKeyWrappers.h>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <utility>

namespace vellumark {

template <class Root> using StyleKeyTable = QHash<QString, StyleWrapperPointer<Root>>;
using LegacyStyleKeyTable = QHash<QString, QStringList>;

// A record that lists the specific colours it uses.
template <class T>
concept ColorContainer = requires(const T& style)
{
    {
        style.containedColors()
        } -> std::convertible_to<QList<Color>>;
};

// A record stored as keyed properties. Its tables are built once, on first
// use, and may be read from any thread.
template <class T>
concept StyleContainer = ColorContainer<T> && requires
{
    {
        T::styleKeys()
        } -> std::convertible_to<const StyleKeyTable<T>&>;
    {
        T::legacyStyleKeys()
        } -> std::convertible_to<const LegacyStyleKeyTable&>;
};

// Keys a record reads but never writes, when it has any.
template <class T> QStringList unwrittenStyleKeys()
{
    if constexpr (requires { T::unwrittenStyleKeys(); })
        return T::unwrittenStyleKeys();
    else
        return {};
}

template <class Wrapper, class Root, class... Args> StyleWrapperPointer<Root> makeStyleWrapper(Args&&... args)
{
    return std::make_shared<const Wrapper>(std::forward<Args>(args)...);
}

// The keys a stored key stands for: its replacements when it is retired,
// else itself.
template <StyleContainer T> QStringList resolveStyleKeys(const QString& key)
{
    const auto it = T::legacyStyleKeys().constFind(key);
    return it == T::legacyStyleKeys().cend() ? QStringList { key } : *it;
}

template <StyleContainer T> StyleWrapperPointer<T> wrapperForStyleKey(const QString& key)
{
    return T::styleKeys().value(key);
}

// "grid.sectionlevel.3" → ("grid.sectionlevel.#", 3) when the "#" key is in
// the table and the index is a decimal number from 0 to the maximum;
// otherwise the key itself and no index.
template <StyleContainer T>
std::pair<QString, std::optional<qsizetype>> splitIndexedStyleKey(const QString& key)
{
    const qsizetype dot = key.lastIndexOf(u'.');
    if (dot >= 0) {
        const QStringView last = QStringView(key).mid(dot + 1);
        bool digitsOnly = !last.isEmpty() && last.size() <= 3;
        for (const QChar c : last)
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
        if (digitsOnly) {
            const qsizetype index = last.toLongLong();
            const QString indexedKey = key.left(dot + 1) + u'#';
            if (index <= maximumStyleKeyIndex && T::styleKeys().contains(indexedKey))
                return { indexedKey, index };
        }
    }
    return { key, std::nullopt };
}

// Apply one decoded property value under a stored key; each answers whether
// any wrapper took it. Unknown keys and values of the wrong kind change
// nothing and are not reported.
template <StyleContainer T> bool applyStoredFont(const Font& font, const QString& key, T& style)
{
    bool applied = false;
    for (const QString& k : resolveStyleKeys<T>(key)) {
        if (const auto wrapper = wrapperForStyleKey<T>(k))
            applied = wrapper->setFont(font, style) || applied;
    }
    return applied;
}

template <StyleContainer T> bool applyStoredColor(const ColorChoice& color, const QString& key, T& style)
{
    bool applied = false;
    for (const QString& k : resolveStyleKeys<T>(key)) {
        if (const auto wrapper = wrapperForStyleKey<T>(k))
            applied = wrapper->setColor(color, style) || applied;
    }
    return applied;
}

template <StyleContainer T> bool applyStoredMetrics(const QList<double>& values, const QString& key, T& style)
{
    bool applied = false;
    for (const QString& k : resolveStyleKeys<T>(key)) {
        if (const auto wrapper = wrapperForStyleKey<T>(k))
            applied = wrapper->setMetrics(values, style) || applied;
    }
    return applied;
}

template <StyleContainer T> bool applyStoredString(const QString& text, const QString& key, T& style)
{
    bool applied = false;
    for (const QString& k : resolveStyleKeys<T>(key)) {
        const auto [wrapperKey, index] = splitIndexedStyleKey<T>(k);
        if (const auto wrapper = wrapperForStyleKey<T>(wrapperKey))
            applied = wrapper->setStoredString(text, index, style) || applied;
    }
    return applied;
}

// The properties of a record, by kind, sorted by key (plain string order),
// as a writer lists them: colours, then fonts, then numbers, then strings.
template <StyleContainer T> QMap<QString, ColorChoice> colorProperties(const T& style)
{
    QMap<QString, ColorChoice> result;
    const QStringList skipped = unwrittenStyleKeys<T>();
    for (auto it = T::styleKeys().cbegin(); it != T::styleKeys().cend(); ++it) {
        if (skipped.contains(it.key()))
            continue;
        if (const auto color = it.value()->colorValue(style))
            result.insert(it.key(), *color);
    }
    return result;
}

template <StyleContainer T> QMap<QString, Font> fontProperties(const T& style)
{
    QMap<QString, Font> result;
    const QStringList skipped = unwrittenStyleKeys<T>();
    for (auto it = T::styleKeys().cbegin(); it != T::styleKeys().cend(); ++it) {
        if (skipped.contains(it.key()))
            continue;
        if (const auto font = it.value()->fontValue(style))
            result.insert(it.key(), *font);
    }
    return result;
}

template <StyleContainer T> QMap<QString, QList<double>> numberProperties(const T& style)
{
    QMap<QString, QList<double>> result;
    const QStringList skipped = unwrittenStyleKeys<T>();
    for (auto it = T::styleKeys().cbegin(); it != T::styleKeys().cend(); ++it) {
        if (skipped.contains(it.key()))
            continue;
        if (const auto numbers = it.value()->metricsValue(style))
            result.insert(it.key(), *numbers);
    }
    return result;
}

template <StyleContainer T> QMap<QString, QString> textProperties(const T& style)
{
    QMap<QString, QString> result;
    const QStringList skipped = unwrittenStyleKeys<T>();
    for (auto it = T::styleKeys().cbegin(); it != T::styleKeys().cend(); ++it) {
        if (skipped.contains(it.key()))
            continue;
        const auto& wrapper = it.value();
        if (const auto count = wrapper->indices(style)) {
            const qsizetype dot = it.key().lastIndexOf(u'.');
            const QString stem = dot >= 0 ? it.key().left(dot + 1) : QString();
            for (qsizetype i = 0; i < *count; ++i) {
                if (const auto text = wrapper->storedString(style, i))
                    result.insert(dot >= 0 ? stem + QString::number(i) : it.key(), *text);
            }
        } else if (const auto text = wrapper->storedString(style, std::nullopt)) {
            result.insert(it.key(), *text);
        }
    }
    return result;
}

} // namespace vellumark
