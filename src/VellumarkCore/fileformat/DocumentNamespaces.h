#pragma once

#include <QString>

namespace vellumark::DocumentNamespaces {

// The document vocabulary's own namespace, the default namespace of every file.
inline const QString document = QStringLiteral("https://marrowby.com/xmlns/timeline/v1");
// The Dublin Core element set 1.1, prefix "dc".
inline const QString dublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");
// XHTML, prefix "html".
inline const QString xhtml = QStringLiteral("http://www.w3.org/1999/xhtml");

} // namespace vellumark::DocumentNamespaces
