#pragma once

// The program's automation service on the session bus, as the program and
// its command-line client both see it: names, and the values as they travel.
//
// Values: text `s`; numbers `x`, `d`, `b`; enumerations by raw value `x`;
// dates `a{si}` ("era", "year", "month", "day", each optional); files
// `a{sv}` ("path"; answers add "name", "type" and "data" `ay`); events
// `a{sv}` ("identifier", "displayString", "subtitle", "type", "originFile");
// lists `av`.

#include <QMap>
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

// Registers the bus types above with Qt's type system; safe to call again.
void registerAutomationBusTypes();

// A value as it came off the bus, with every nested structure turned into
// plain values: maps into QVariantMap (date components too, their values
// ints), arrays into QVariantList (bytes stay QByteArray, texts QStringList
// stay lists of texts).
QVariant plainAutomationValue(const QVariant& value);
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
