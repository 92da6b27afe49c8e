#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vellumark {

// A key-value store of settings. Values are QVariants of the JSON kinds:
// QString, bool, qint64, double, QVariantList and QVariantMap; an invalid
// QVariant means "no value". Keys are exact (case counts).
// The kinds a stored value can have: a text stays apart from a Boolean or a
// number, which reading settings back relies on.
bool isStoredBoolean(const QVariant& value);
bool isStoredInteger(const QVariant& value);
bool isStoredReal(const QVariant& value);

class QvUserDefaultsProtocol {
public:
    virtual ~QvUserDefaultsProtocol() = default;

    virtual QVariant objectForKey(const QString& key) const = 0;
    // An invalid value removes the entry.
    virtual void setObject(const QVariant& value, const QString& key) = 0;
    virtual void removeObject(const QString& key) = 0;
    // Every entry of the store, by key.
    virtual QVariantMap dictionaryRepresentation() const = 0;

    // The entry as text whatever its kind: a string as itself, numbers in
    // decimal, booleans "true" or "false"; none for no entry or a list.
    virtual std::optional<QString> stringForKey(const QString& key) const;
    virtual std::optional<QVariantList> arrayForKey(const QString& key) const;
    virtual std::optional<QVariantMap> dictionaryForKey(const QString& key) const;
    virtual std::optional<QStringList> stringArrayForKey(const QString& key) const;
    // Numbers converted; texts read as leading number or flag (see
    // integerValue(), doubleValue(), boolValue()); anything else 0 or false.
    virtual qint64 integerForKey(const QString& key) const;
    virtual double doubleForKey(const QString& key) const;
    virtual bool boolForKey(const QString& key) const;

    virtual void setInteger(qint64 value, const QString& key) { setObject(QVariant::fromValue(value), key); }
    virtual void setDouble(double value, const QString& key) { setObject(QVariant(value), key); }
    virtual void setBool(bool value, const QString& key) { setObject(QVariant(value), key); }
    void setString(const QString& value, const QString& key) { setObject(QVariant(value), key); }

    // The lenient readers of numbers and flags out of stored text: leading
    // white space is skipped and reading stops at the first character that
    // does not fit; no number reads as 0. integerValue saturates on overflow.
    // boolValue is true for a text starting with Y, y, T or t, or with a
    // number (after an optional sign and zeros) whose first digit is 1 to 9.
    static qint64 integerValue(const QString& text);
    static double doubleValue(const QString& text);
    static bool boolValue(const QString& text);
};

// The in-memory store: a plain dictionary that notifies nobody. Serves one
// thread at a time.
class QvFakeUserDefaults final : public QvUserDefaultsProtocol {
public:
    QvFakeUserDefaults() = default;
    explicit QvFakeUserDefaults(QVariantMap values)
        : values(std::move(values))
    {
    }

    QVariant objectForKey(const QString& key) const override { return values.value(key); }
    void setObject(const QVariant& value, const QString& key) override;
    void removeObject(const QString& key) override { values.remove(key); }
    QVariantMap dictionaryRepresentation() const override { return values; }

    QVariantMap values;
};

} // namespace vellumark
