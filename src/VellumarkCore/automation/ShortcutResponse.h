#pragma once

// What an automation action answers, and what resolving one of its
// parameters answers, as plain values; the bus service carries them out.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

namespace vellumark {

// A code of the action's response codes and its outputs by name; a new
// response is `unspecified` (0) with no outputs.
struct ShortcutResponse {
    qint64 code = 0;
    QVariantMap outputs;

    // Code 100 with the text in "errorString".
    static ShortcutResponse errorWithMessage(const QString& errorString);
    // A failure under the code (5 or one of the action's own) with the text
    // in "errorString": no failure goes without words.
    static ShortcutResponse failureWithMessage(qint64 code, const QString& errorString);
    // The add-event action's code 101 with "sectionName" and the text saying so.
    static ShortcutResponse unknownSection(const QString& sectionName);
    // Success with the outputs and the text in "message", for an answer that
    // did less than asked: no success that leaves something undone goes
    // without words either.
    static ShortcutResponse successWithMessage(const QString& message, QVariantMap outputs = {});

    // Adds a line to "message"; an answer may have several things to say.
    void addMessage(const QString& text);

    friend bool operator==(const ShortcutResponse&, const ShortcutResponse&) = default;
};

// The answer of resolving one parameter. A value travels as it came (an
// enumeration's raw value is not checked); a refusal carries its reason's raw
// value.
struct ShortcutResolution {
    // `disambiguation` offers several values (a list) to choose from.
    enum class Outcome { success, needsValue, confirmationRequired, unsupported, disambiguation };

    Outcome outcome = Outcome::needsValue;
    QVariant value;
    qint64 reason = 0;

    static ShortcutResolution success(QVariant value);
    static ShortcutResolution needsValue();
    static ShortcutResolution confirmationRequired(QVariant value);
    static ShortcutResolution unsupported(qint64 reason);
    static ShortcutResolution disambiguation(QVariantList values);

    friend bool operator==(const ShortcutResolution&, const ShortcutResolution&) = default;
};

// "success", "needsValue", "confirmationRequired", "unsupported", "disambiguation".
QString shortcutResolutionOutcomeName(ShortcutResolution::Outcome outcome);

} // namespace vellumark
