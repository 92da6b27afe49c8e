#pragma once

#include <QString>

namespace vellumark {

// The name a file is shown by: its name without the extension when the
// extension is one of the application's document types, else its whole name.
QString displayNameForPath(const QString& path);

} // namespace vellumark
