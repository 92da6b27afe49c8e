#pragma once

#include <Platform/attributed/Font.h>
#include <Platform/attributed/ParagraphStyle.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vellumark {

// The attributes text can carry. foregroundColorFromContext tells drawing to
// use the painter's current colour instead of a colour stored in the text.
enum class AttributeKey : quint8 {
    font,
    link,
    underlineStyle,
    paragraphStyle,
    foregroundColor,
    foregroundColorFromContext,
};
inline constexpr std::size_t attributeKeyCount = 6;

// A value of any attribute. Each key has its usual type (font: Font, link:
// QUrl, underline style: qint64, paragraph style: ParagraphStyle, foreground
// colour: QColor in sRGB, colour from context: bool), but text imported from
// elsewhere may hold other types (a link given as a QString), and readers must
// cope with that.
using AttributeValue = std::variant<bool, qint64, double, QString, QUrl, QColor, Font, ParagraphStyle>;

size_t qHash(const AttributeValue& value, size_t seed = 0);

class AttributeDictionary;
size_t qHash(const AttributeDictionary& attributes, size_t seed = 0);

// At most one value per key. Only the keys present take room, and equal
// dictionaries made one after another share their storage: a document's
// runs mostly carry one of a few dictionaries, and each run costs a handle.
class AttributeDictionary {
public:
    AttributeDictionary() = default;
    AttributeDictionary(std::initializer_list<std::pair<AttributeKey, AttributeValue>> values);

    const AttributeValue* value(AttributeKey key) const;
    template <class T> const T* get(AttributeKey key) const
    {
        const AttributeValue* v = value(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    bool contains(AttributeKey key) const { return value(key) != nullptr; }
    bool isEmpty() const;
    std::vector<AttributeKey> keys() const;

    void set(AttributeKey key, AttributeValue value);
    void remove(AttributeKey key);
    // Adds every value of other, other's values winning.
    void merge(const AttributeDictionary& other);

    bool operator==(const AttributeDictionary&) const = default;

    friend size_t qHash(const AttributeDictionary& attributes, size_t seed);

private:
    struct Entry {
        AttributeKey key;
        AttributeValue value;

        bool operator==(const Entry&) const = default;
    };

    // Takes an equal list made lately on this thread in place of a new one.
    static QList<Entry> shared(QList<Entry> entries);

    // In key order.
    QList<Entry> m_entries;
};

} // namespace vellumark
