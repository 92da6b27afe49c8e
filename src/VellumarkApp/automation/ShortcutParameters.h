#pragma once

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/automation/ShortcutEnumerations.h>
#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/dates/DateValue.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vellumark {

struct TimeBounds;

// An action's parameters as plain values off the bus (AutomationBus.h). A
// parameter left empty, or of another kind, reads as absent; an enumeration
// left empty reads as its `unknown` case.
class ShortcutParameters {
public:
    ShortcutParameters() = default;
    explicit ShortcutParameters(QVariantMap values)
        : m_values(std::move(values))
    {
    }

    const QVariantMap& values() const { return m_values; }
    // The most the action's file outputs may hold: what the bus carries,
    // unless the caller has the files written to a path.
    qint64 fileOutputLimit() const { return m_fileOutputLimit; }
    void setFileOutputLimit(qint64 limit) { m_fileOutputLimit = limit; }
    bool has(const QString& name) const { return m_values.contains(name); }
    // The words for a parameter that gives the action nothing to work with,
    // as its answer names it: "\"name\" is missing", or "is empty" for
    // one given empty (a text, a list, an enumeration's unknown case).
    QString absenceText(const QString& name) const;
    // The words for given parameters the action did not use, quoted:
    // "\"a\" was not used", "\"a\" and \"b\" were not used".
    static QString notUsedText(const QStringList& names);
    // The words for a parameter given a value of another kind, naming the
    // kind the action takes: "The value of \"rowNumber\" is not an
    // integer", "… is not a list of events".
    static QString wrongKindText(const QString& name, const ShortcutValueField& field);

    std::optional<QString> string(const QString& name) const;
    // The day the components make in the Gregorian calendar in UTC; absent
    // when the parameter is. Components that make no day (30 February, month
    // 13) or a year beyond any timeline's throw an IntentFailure naming the
    // parameter.
    std::optional<DateValue> date(const QString& name) const;
    // The same for a day to be stored in a document: a year outside the
    // document's own year range throws too.
    std::optional<DateValue> storableDate(const QString& name, const TimeBounds& bounds) const;
    // The path of a file value.
    std::optional<QString> filePath(const QString& name) const;
    std::optional<qint64> integer(const QString& name) const;
    std::optional<double> floatingPoint(const QString& name) const;
    std::optional<bool> boolean(const QString& name) const;
    qint64 enumerationRawValue(const QString& name) const;
    template <class E> E enumeration(const QString& name) const
    {
        return shortcutEnumFromRawValue<E>(enumerationRawValue(name)).value_or(E(0));
    }
    QList<ShortcutEvent> events(const QString& name) const;
    std::optional<ShortcutEvent> event(const QString& name) const;
    QStringList strings(const QString& name) const;

private:
    QVariantMap m_values;
    qint64 m_fileOutputLimit = maximumShortcutAnswerBytes;
};

// A day as the bus carries it back: year (astronomical), month and day.
QVariantMap shortcutDateValue(DateValue date);

} // namespace vellumark
