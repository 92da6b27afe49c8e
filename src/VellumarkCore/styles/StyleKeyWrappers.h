/*
 * Gives the key tables one uniform way to read and write fields of different types. A StyleKeyPath
 * reaches the field, a subclass of AnyStyleWrapper converts it, and the caller picks the getter or
 * setter for the kind of value it holds; a kind the wrapper does not override falls to the base,
 * which answers nothing or false. Collecting a record's properties asks the wrappers in its table
 * and keeps the answers that hold a value, while loading passes one decoded value to the wrapper
 * found under its key. Wrappers hold no record of their own: each call receives it, so one wrapper
 * serves many records.
 */
#pragma once

// Binds each stored key of a style record to one field and converts the
// field to and from its stored form: strings for options, "true" or nothing
// for flags, comma-joined raw texts for flag sets, lists of numbers for
// metrics, and colours and fonts as they are.

#include <VellumarkCore/styles/ColorChoice.h>

#include <ReZerere/values/Stringifiable.h>
#include <ReZerere/values/UserPickableFlag.h>

#include <Platform/attributed/Font.h>
#include <Platform/geometry/Point.h>
#include <Platform/geometry/Size.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vellumark {

// The largest list index an indexed key may name; larger ones are ignored
// like unknown keys, so that a file cannot make a list grow without bound.
inline constexpr qsizetype maximumStyleKeyIndex = 64;

// A field of a style record: how to reach it, and optionally an operation
// through which every write goes (when writing has rules of its own).
template <class Root, class Field> struct StyleKeyPath {
    // Must be set, since get calls it without a check, and so does set when there is no assign.
    Field& (*access)(Root&) = nullptr;
    // Null means a plain assignment through access is enough.
    void (*assign)(Root&, const Field&) = nullptr;

    // The cast lets one accessor serve both reading and writing. It is sound only while access
    // merely returns a reference, because root may be a truly constant object.
    const Field& get(const Root& root) const { return access(const_cast<Root&>(root)); }
    void set(Root& root, const Field& value) const
    {
        // When assign is present it replaces the direct write entirely, so it has to store the
        // value itself.
        if (assign)
            assign(root, value);
        else
            access(root) = value;
    }
};

// A value read and written as a list of numbers.
template <class T> struct SequenceOfFloats;

// A single number: an empty list keeps the old value, and numbers after the first are ignored.
template <> struct SequenceOfFloats<double> {
    static QList<double> floatValues(double value) { return { value }; }
    static void setFloatValues(double& value, const QList<double>& values)
    {
        if (!values.isEmpty())
            value = values.first();
    }
};

// Stored as x, then y. Both must be present: { 5 } changes nothing, while { 5, 7, 9 } gives x 5
// and y 7.
template <> struct SequenceOfFloats<Point> {
    static QList<double> floatValues(const Point& value) { return { value.x, value.y }; }
    static void setFloatValues(Point& value, const QList<double>& values)
    {
        if (values.size() >= 2)
            value = { values[0], values[1] };
    }
};

// Stored as width, then height, with the same need for two numbers as a point.
template <> struct SequenceOfFloats<Size> {
    static QList<double> floatValues(const Size& value) { return { value.width, value.height }; }
    static void setFloatValues(Size& value, const QList<double>& values)
    {
        if (values.size() >= 2)
            value = { values[0], values[1] };
    }
};

// The list is taken whole, so an empty list empties the field instead of leaving it alone.
template <> struct SequenceOfFloats<QList<double>> {
    static QList<double> floatValues(const QList<double>& value) { return value; }
    static void setFloatValues(QList<double>& value, const QList<double>& values) { value = values; }
};

// The base of every wrapper: a getter answering nothing has nothing to
// store; a setter answering false did not take the value and left the
// record as it was.
template <class Root> class AnyStyleWrapper {
public:
    virtual ~AnyStyleWrapper() = default;

    // The count of list entries for an indexed wrapper; nothing otherwise.
    virtual std::optional<qsizetype> indices(const Root&) const { return std::nullopt; }
    // Wrappers without indices ignore the index; the array wrapper needs one.
    virtual std::optional<QString> storedString(const Root&, std::optional<qsizetype> /*index*/) const
    {
        return std::nullopt;
    }
    virtual std::optional<ColorChoice> colorValue(const Root&) const { return std::nullopt; }
    virtual std::optional<Font> fontValue(const Root&) const { return std::nullopt; }
    virtual std::optional<QList<double>> metricsValue(const Root&) const { return std::nullopt; }
    virtual bool setStoredString(const QString&, std::optional<qsizetype> /*index*/, Root&) const
    {
        return false;
    }
    virtual bool setColor(const ColorChoice&, Root&) const { return false; }
    virtual bool setFont(const Font&, Root&) const { return false; }
    virtual bool setMetrics(const QList<double>&, Root&) const { return false; }
};

// Pointing to a constant wrapper lets copies of a table share it, since nothing can change it
// after it is made.
template <class Root> using StyleWrapperPointer = std::shared_ptr<const AnyStyleWrapper<Root>>;

// For a field that has a value at all times, so its text is always offered for writing.
template <class Root, Stringifiable Field>
class StringifiableStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit StringifiableStyleWrapper(StyleKeyPath<Root, Field> path)
        : m_path(path)
    {
    }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype>) const override
    {
        return stringified(m_path.get(root));
    }
    bool setStoredString(const QString& text, std::optional<qsizetype>, Root& root) const override
    {
        // Parsed before the field is touched, so text that is not understood leaves the old value
        // in place.
        const std::optional<Field> value = fromStringified<Field>(text);
        if (!value)
            return false;
        m_path.set(root, *value);
        return true;
    }

private:
    StyleKeyPath<Root, Field> m_path;
};

// For a field that may be absent. An absent value produces no property, and no text can make a
// present value absent again: text that does not parse is refused.
template <class Root, Stringifiable Field>
class OptionalStringifiableStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit OptionalStringifiableStyleWrapper(StyleKeyPath<Root, std::optional<Field>> path)
        : m_path(path)
    {
    }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype>) const override
    {
        const std::optional<Field>& value = m_path.get(root);
        if (!value)
            return std::nullopt;
        return stringified(*value);
    }
    bool setStoredString(const QString& text, std::optional<qsizetype>, Root& root) const override
    {
        const std::optional<Field> value = fromStringified<Field>(text);
        if (!value)
            return false;
        m_path.set(root, value);
        return true;
    }

private:
    StyleKeyPath<Root, std::optional<Field>> m_path;
};

// A list stored one entry per key, the key's last part being the index.
template <class Root, Stringifiable Element>
class StringifiableArrayStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    StringifiableArrayStyleWrapper(StyleKeyPath<Root, QList<Element>> path, Element defaultElement)
        : m_path(path)
        , m_defaultElement(std::move(defaultElement))
    {
    }
    // A present count, even zero, tells the property writer to ask for entries one by one instead
    // of asking once without an index.
    std::optional<qsizetype> indices(const Root& root) const override { return m_path.get(root).size(); }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype> index) const override
    {
        if (!index || *index < 0)
            return std::nullopt;
        const QList<Element>& list = m_path.get(root);
        // Past the end an entry reads as the default, matching the setter, which does not store
        // defaults there.
        return stringified(*index < list.size() ? list.at(*index) : m_defaultElement);
    }
    bool setStoredString(const QString& text, std::optional<qsizetype> index, Root& root) const override
    {
        // Index 64 is still taken and 65 is refused, so padding through this setter cannot take a
        // list beyond 65 entries.
        if (!index || *index < 0 || *index > maximumStyleKeyIndex)
            return false;
        const std::optional<Element> element = fromStringified<Element>(text);
        if (!element)
            return false;
        // The change is made on a copy and written once at the end, so an assign operation sees
        // the finished list and not its intermediate states.
        QList<Element> list = m_path.get(root);
        if (*index >= list.size()) {
            // A default past the end already reads back as the default, so the value counts as
            // taken although nothing is written.
            if (*element == m_defaultElement)
                return true;
            // Fills the gap so that the new entry lands on its index: with one entry and index 3,
            // two defaults are added and the new entry becomes the fourth.
            while (list.size() < *index)
                list.append(m_defaultElement);
            list.append(*element);
        } else {
            list[*index] = *element;
            // Trailing defaults carry no information and would be written as needless keys. With
            // default d, setting index 2 of [a, d, x] to d leaves [a].
            while (!list.isEmpty() && list.last() == m_defaultElement)
                list.removeLast();
        }
        m_path.set(root, list);
        return true;
    }

private:
    StyleKeyPath<Root, QList<Element>> m_path;
    Element m_defaultElement;
};

// For fields whose text form is given by a pair of functions. Either may answer nothing: toString
// to leave the property out, fromString to refuse the text.
template <class Root, class Field>
class CustomStringifiableStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    using ToString = std::optional<QString> (*)(const Field&);
    using FromString = std::optional<Field> (*)(const QString&);

    // Both functions are called without a check, so neither may be null.
    CustomStringifiableStyleWrapper(StyleKeyPath<Root, Field> path, ToString toString, FromString fromString)
        : m_path(path)
        , m_toString(toString)
        , m_fromString(fromString)
    {
    }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype>) const override
    {
        return m_toString(m_path.get(root));
    }
    bool setStoredString(const QString& text, std::optional<qsizetype>, Root& root) const override
    {
        const std::optional<Field> value = m_fromString(text);
        if (!value)
            return false;
        m_path.set(root, *value);
        return true;
    }

private:
    StyleKeyPath<Root, Field> m_path;
    ToString m_toString;
    FromString m_fromString;
};

// Only a set flag produces a property. With no key in the file the record keeps its starting
// value, so a cleared flag survives saving and loading only if the record starts with it cleared.
template <class Root> class FlagStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit FlagStyleWrapper(StyleKeyPath<Root, bool> path)
        : m_path(path)
    {
    }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype>) const override
    {
        if (!m_path.get(root))
            return std::nullopt;
        return QStringLiteral("true");
    }
    // Exact texts only: "YES" is false.
    bool setStoredString(const QString& text, std::optional<qsizetype>, Root& root) const override
    {
        // Any other text, such as "no" or an empty one, clears the flag, and no text is refused.
        m_path.set(root, text == u"true" || text == u"yes" || text == u"on" || text == u"1");
        return true;
    }

private:
    StyleKeyPath<Root, bool> m_path;
};

// Unlike a single flag, an empty set is still stored, as an empty text, so that loading it can
// clear flags the record starts with.
template <class Root, UserPickableFlag Flag> class FlagSetStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit FlagSetStyleWrapper(StyleKeyPath<Root, FlagSet<Flag>> path)
        : m_path(path)
    {
    }
    std::optional<QString> storedString(const Root& root, std::optional<qsizetype>) const override
    {
        QStringList texts;
        for (const Flag flag : m_path.get(root).members())
            texts.append(rawValue(flag));
        return texts.join(u',');
    }
    bool setStoredString(const QString& text, std::optional<qsizetype>, Root& root) const override
    {
        // Starts empty, so the text replaces the old set instead of adding to it. Pieces that name
        // no flag are dropped: "top, bottom,,x" yields top and bottom for the horizontal line
        // flags.
        FlagSet<Flag> flags;
        for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
            if (const std::optional<Flag> flag = fromRawValue<Flag>(piece.trimmed()))
                flags.insert(*flag);
        }
        m_path.set(root, flags);
        return true;
    }

private:
    StyleKeyPath<Root, FlagSet<Flag>> m_path;
};

// A colour field, required or optional: both read and write the same way.
template <class Root, class Field> class BasicColorStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit BasicColorStyleWrapper(StyleKeyPath<Root, Field> path)
        : m_path(path)
    {
    }
    // Field converts to the optional result: a required colour always answers, an optional one
    // answers nothing while absent.
    std::optional<ColorChoice> colorValue(const Root& root) const override { return m_path.get(root); }
    bool setColor(const ColorChoice& color, Root& root) const override
    {
        // An optional field becomes present here; this interface has no way to make it absent
        // again.
        m_path.set(root, color);
        return true;
    }

private:
    StyleKeyPath<Root, Field> m_path;
};

template <class Root> using ColorStyleWrapper = BasicColorStyleWrapper<Root, ColorChoice>;
template <class Root>
using OptionalColorStyleWrapper = BasicColorStyleWrapper<Root, std::optional<ColorChoice>>;

template <class Root> class FontStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    explicit FontStyleWrapper(StyleKeyPath<Root, Font> path)
        : m_path(path)
    {
    }
    std::optional<Font> fontValue(const Root& root) const override { return m_path.get(root); }
    bool setFont(const Font& font, Root& root) const override
    {
        m_path.set(root, font);
        return true;
    }

private:
    StyleKeyPath<Root, Font> m_path;
};

// Numbers equal to the implicit default are left out when writing, so the record must start with
// that same default for loading to restore them.
template <class Root, class Field> class MetricsStyleWrapper final : public AnyStyleWrapper<Root> {
public:
    // Without an implicit default the numbers are written whatever they are.
    MetricsStyleWrapper(StyleKeyPath<Root, Field> path, std::optional<Field> implicitDefault)
        : m_path(path)
        , m_implicitDefault(std::move(implicitDefault))
    {
    }
    std::optional<QList<double>> metricsValue(const Root& root) const override
    {
        const QList<double> values = SequenceOfFloats<Field>::floatValues(m_path.get(root));
        // Compared as lists of numbers and exactly: with default 1, a field of 1 is left out and
        // 1.5 is written as { 1.5 }.
        if (m_implicitDefault && SequenceOfFloats<Field>::floatValues(*m_implicitDefault) == values)
            return std::nullopt;
        return values;
    }
    bool setMetrics(const QList<double>& values, Root& root) const override
    {
        // Starts from the current value because a list that is too short leaves its target alone:
        // a size of 10 by 20 given { 5 } stays 10 by 20.
        Field value = m_path.get(root);
        SequenceOfFloats<Field>::setFloatValues(value, values);
        m_path.set(root, value);
        return true;
    }

private:
    StyleKeyPath<Root, Field> m_path;
    std::optional<Field> m_implicitDefault;
};

} // namespace vellumark
