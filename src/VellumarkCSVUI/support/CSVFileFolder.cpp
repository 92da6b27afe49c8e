/*
 * Reads and writes one user defaults entry that holds a folder path.
 */
#include "VellumarkCSVUI/support/CSVFileFolder.h"

#include <Platform/defaults/UserDefaults.h>

#include <QFileInfo>

namespace vellumark {

QString CSVFileFolder::last()
{
    const QString folder = UserDefaults::standard().objectForKey(key).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void CSVFileFolder::remember(const QString& filePath)
{
    // Stored as an absolute path, so it does not depend on a later working directory.
    UserDefaults::standard().setObject(QFileInfo(filePath).absolutePath(), key);
}

} // namespace vellumark
