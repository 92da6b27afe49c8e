#pragma once

// The automation actions: each action's parameters, outputs and response
// codes, as callers outside the program see them, and the titles that name
// the edits the actions make.

#include <QByteArray>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>

namespace vellumark {

// The kinds of value a parameter or output holds.
enum class ShortcutValueKind {
    string,
    date,
    file,
    integer,
    floatingPoint,
    boolean,
    enumeration,
    event,
};

QLatin1StringView shortcutValueKindName(ShortcutValueKind kind);

struct ShortcutValueField {
    QLatin1StringView name;
    ShortcutValueKind kind = ShortcutValueKind::string;
    // A list of values of the kind.
    bool isArray = false;
    // The enumeration's name, for the enumeration kind.
    QLatin1StringView enumeration = {};
};

// Codes every action answers with; an action adds its own from 100 up.
enum class ShortcutResponseCode : qint64 {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
    errorWithMessage = 100,
};

struct ShortcutResponseCodeCase {
    qint64 rawValue = 0;
    QLatin1StringView name;
    // The outputs the code carries ("errorString" for errorWithMessage).
    std::span<const QLatin1StringView> outputs = {};
};

struct ShortcutAction {
    // "AddEvent"; the action's classes add "Intent", "IntentResponse" and so on.
    QLatin1StringView name;
    std::span<const ShortcutValueField> parameters;
    std::span<const ShortcutValueField> outputs;
    // The action's own codes (from 100), after the seven standard ones.
    std::span<const ShortcutResponseCodeCase> customCodes;

    // The name of the code with that raw value, standard or the action's own.
    std::optional<QLatin1StringView> responseCodeName(qint64 rawValue) const;
    bool isResponseCode(qint64 rawValue) const { return responseCodeName(rawValue).has_value(); }
    const ShortcutValueField* parameter(QStringView name) const;
};

// The seven standard codes, 0 to 6.
std::span<const ShortcutResponseCodeCase> shortcutStandardResponseCodes();

// The sixteen actions, in a fixed order.
std::span<const ShortcutAction> shortcutActions();
const ShortcutAction* shortcutActionNamed(QStringView name);

// The whole table as JSON, for callers outside the program: "actions" (each
// with "name", "parameters" and "outputs" as {"name", "kind", "isArray",
// "enumeration"}, and "codes" as {"rawValue", "name", "outputs"}) and
// "enumerations" (each with "name" and "cases" as {"rawValue", "name"}).
QByteArray shortcutActionTableJSON();

// Titles by intent class name ("AddEventIntent" → "Add Event"), read from a
// JSON resource holding "INIntents", an array of items with "INIntentName"
// and "INIntentTitle". A missing or malformed resource gives an empty table,
// a malformed item is passed over; each is logged.
QHash<QString, QString> loadShortcutIntentTitles(const QString& resourcePath);
// The resource the program carries.
QString shortcutIntentTitlesResource();

// The name of an edit made by an action: its title and " (Shortcuts Action)",
// or "Shortcuts Action" for an action without a title. The program's titles
// are read once, on first use.
QString shortcutsUndoName(QStringView intentClassName);
QString shortcutsUndoName(const QHash<QString, QString>& titles, QStringView intentClassName);

} // namespace vellumark
