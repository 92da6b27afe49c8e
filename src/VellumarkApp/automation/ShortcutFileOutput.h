#pragma once

#include <VellumarkCore/automation/ShortcutResponse.h>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vellumark {

// A file an action hands back by value: its bytes, the name to save it
// under and its media type, as the bus carries file outputs.
inline QVariantMap shortcutFileOutput(const QString& name, const QString& type, const QByteArray& data)
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("type"), type }, { QStringLiteral("data"), data } };
}

// Where the caller wants the files of an answer written instead of carried
// back: a folder (each file under its own name) or a file's path, and
// whether a file that exists there may be replaced.
struct ShortcutFileSaving {
    QString path;
    bool replace = false;

    bool operator==(const ShortcutFileSaving&) const = default;
};

// The response as it may be sent: with a saving, every file output is
// written once, straight from its bytes, and answers "savedPath" and
// "replaced" in place of "data" (a file that exists is left alone unless
// replacing is allowed, which answers an error; a pipe, a device, a socket
// or a folder never); an answer larger than the
// bus may carry becomes an error saying so.
ShortcutResponse deliverableShortcutResponse(
    ShortcutResponse response, const std::optional<ShortcutFileSaving>& saving);

// The refusal of an output path that names something other than a regular
// file (kind: "a named pipe", "a folder", …), in the words of opening one.
QString notRegularOutputText(const QString& path, const QString& kind);

} // namespace vellumark
