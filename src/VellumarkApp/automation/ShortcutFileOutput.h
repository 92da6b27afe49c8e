#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace vellumark {

// A file an action hands back by value: its bytes, the name to save it
// under and its media type, as the bus carries file outputs.
inline QVariantMap shortcutFileOutput(const QString& name, const QString& type, const QByteArray& data)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("type"), type }, { QStringLiteral("data"), data } };
}

} // namespace vellumark
