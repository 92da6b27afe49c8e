#pragma once

#include <QString>

// Element and attribute names that several parts of the document format share.
namespace vellumark::DocumentNames {

inline const QString idAttribute = QStringLiteral("id");
inline const QString nameAttribute = QStringLiteral("name");
inline const QString titleAttribute = QStringLiteral("title");
inline const QString trackAttribute = QStringLiteral("track");
inline const QString versionAttribute = QStringLiteral("version");
inline const QString titleElement = QStringLiteral("title");
inline const QString descriptionElement = QStringLiteral("description");
inline const QString indexStyleElement = QStringLiteral("index-style");
inline const QString pointShapeElement = QStringLiteral("point-shape");

} // namespace vellumark::DocumentNames
