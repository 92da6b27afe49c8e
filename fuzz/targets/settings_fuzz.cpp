#include "FuzzEnvironment.h"

#include <Platform/defaults/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(vellumark::fuzz::bytes(data, size));
    }
    // Opening reads the file; a change writes it back with what was read.
    vellumark::UserDefaults defaults(path);
    defaults.setBool(true, QStringLiteral("fuzz"));
    return 0;
}
