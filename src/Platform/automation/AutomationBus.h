#pragma once

// The program's automation service on the session bus, as the program and
// its command-line client both see it: names, and the values as they travel.
//
// Values: text `s`; numbers `x`, `d`, `b`; enumerations by raw value `x`;
// dates `a{si}` ("era", "year", "month", "day", each optional); files
// `a{sv}` ("path"; answers add "name", "type" and "data" `ay`); events
// `a{sv}` ("identifier", "displayString", "subtitle", "type", "originFile");
// lists `av`. In answers, an event reference of the program's own shape
// travels as the struct `(sssxsss)` (identifier, display string, subtitle,
// type, and the origin file's path, name and type, all three empty without
// a file). A list of them travels as runs `a(ssssxasasas)`: consecutive
// references of one file and one type whose identifiers agree up to their
// last "#" give that identifier prefix, the file's path, name and type and
// the references' type once, then arrays of the identifiers' remaining
// text, display strings and subtitles; the references are the run's
// elements in order, each identifier being the prefix followed by its
// remaining text. A long list of one document's events then costs three
// strings each rather than a dictionary of variants each. Every form is
// read back into the same plain map, and taken as input; lists are also
// read in the older forms `a(ssssasasasax)` (a type per reference) and
// `a(sssxsss)`.
// An answer may hold the typed list itself (AutomationEventStructList in a
// QVariant): it is marshalled as it stands, and a client may read it back
// typed; either converts to the plain maps through QVariant (toList, toMap).

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QDBusArgument;

namespace vellumark {

inline const QString automationServiceName = QStringLiteral("app.vellumark.Vellumark");
inline const QString automationObjectPath = QStringLiteral("/app/vellumark/Automation");
inline const QString automationInterfaceName = QStringLiteral("app.vellumark.Automation");

// The date components of the bus (`a{si}`).
using AutomationDateComponents = QMap<QString, int>;

// An event reference of an answer (`(sssxsss)`).
struct AutomationEventStruct {
    QString identifier;
    QString displayString;
    QString subtitle;
    qint64 type = 0;
    QString filePath;
    QString fileName;
    QString fileType;

    bool operator==(const AutomationEventStruct&) const = default;
};
using AutomationEventStructList = QList<AutomationEventStruct>;
QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEventStruct& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventStruct& event);
// The list as runs (above).
QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEventStructList& events);
const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventStructList& events);

// The plain map of a reference, as an untyped answer carries it.
QVariantMap plainAutomationEventMap(const AutomationEventStruct& event);

// Registers the bus types above with Qt's type system, and their
// conversions to plain maps and lists; safe to call again.
void registerAutomationBusTypes();

// How plainAutomationValue gives event references: as plain maps, or typed
// (AutomationEventStruct, AutomationEventStructList), which saves a map per
// event of a long answer.
enum class AutomationEventForm { maps, typed };

// A value as it came off the bus, with every nested structure turned into
// plain values: maps into QVariantMap (date components too, their values
// ints), arrays into QVariantList (bytes stay QByteArray, texts QStringList
// stay lists of texts), event references as `form` says.
QVariant plainAutomationValue(const QVariant& value, AutomationEventForm form = AutomationEventForm::maps);
QVariantMap plainAutomationMap(const QVariantMap& map);

// A plain value made ready for the bus: a map holding only date components
// (all values ints, keys among the four) becomes `a{si}`; other maps and
// lists are converted inside.
QVariant busAutomationValue(const QVariant& value);
QVariantMap busAutomationMap(const QVariantMap& map);

// Whether the plain map is a date's components: keys among "era", "year",
// "month", "day", every value an int.
bool isAutomationDateMap(const QVariantMap& map);

} // namespace vellumark

Q_DECLARE_METATYPE(vellumark::AutomationEventStruct)
