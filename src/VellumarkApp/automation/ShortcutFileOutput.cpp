#include "VellumarkApp/automation/ShortcutFileOutput.h"

#include <VellumarkCore/automation/ShortcutAnswerSize.h>

#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>
#include <Platform/files/OpenFileRegistry.h>

#include <QDir>
#include <QFileInfo>

namespace vellumark {

namespace {

bool isFileOutput(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QVariantMap>()
        && value.toMap().value(QStringLiteral("data")).metaType() == QMetaType::fromType<QByteArray>();
}

// The path a file output goes to: inside the folder under its own name
// (reduced to a plain file name), or the path itself.
QString targetPath(const QString& name, const QString& path)
{
    if (!QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    QString plainName = QFileInfo(name).fileName();
    if (plainName.isEmpty() || plainName == u"." || plainName == u"..")
        plainName = QStringLiteral("output");
    return QDir(path).absoluteFilePath(plainName);
}

// Writes the file output and answers it by its path; or the reason it was not written.
std::optional<QString> saveFileOutput(QVariantMap& file, const ShortcutFileSaving& saving)
{
    const QString path = targetPath(file.value(QStringLiteral("name")).toString(), saving.path);
    const QFileInfo existing(path);
    const bool replacing = existing.exists();
    // Refused with --replace too: a save never puts a file in the place of
    // a pipe, a device or a socket.
    if (const QString kind = kindOfNonRegularFile(path); !kind.isEmpty())
        return notRegularOutputText(path, kind);
    if (replacing && OpenFileRegistry::shared().isHeldElsewhere(path)) {
        return QStringLiteral("The file \"%1\" is open in another Vellumark window and was left as it was.")
            .arg(path);
    }
    if (replacing && !saving.replace) {
        return QStringLiteral("The file \"%1\" exists already and was left as it was; allow replacing it to write "
                              "over it.")
            .arg(path);
    }
    AtomicFileWriter saved(path);
    const QByteArray data = file.take(QStringLiteral("data")).toByteArray();
    if (!saved.open() || saved.write(data) != data.size() || !saved.commit())
        return QStringLiteral("Could not write \"%1\": %2").arg(path, saved.errorString());
    file.insert(QStringLiteral("savedPath"), path);
    file.insert(QStringLiteral("replaced"), replacing);
    return std::nullopt;
}

} // namespace

QString notRegularOutputText(const QString& path, const QString& kind)
{
    return QStringLiteral(
        "The file \u201C%1\u201D couldn\u2019t be saved: it is %2, not a regular file. Nothing "
        "was written.")
        .arg(path, kind);
}

ShortcutResponse deliverableShortcutResponse(ShortcutResponse response, const std::optional<ShortcutFileSaving>& saving)
{
    if (saving) {
        for (auto it = response.outputs.begin(); it != response.outputs.end(); ++it) {
            if (!isFileOutput(*it))
                continue;
            QVariantMap file = it->toMap();
            // The answer's own copy goes first, so the bytes are held once while they are written.
            *it = QVariant();
            if (const std::optional<QString> failure = saveFileOutput(file, *saving))
                return ShortcutResponse::errorWithMessage(*failure);
            *it = file;
        }
    }
    if (shortcutAnswerSize(QVariant(response.outputs)) > maximumShortcutAnswerBytes)
        return ShortcutResponse::errorWithMessage(shortcutAnswerTooLargeText());
    return response;
}

} // namespace vellumark
