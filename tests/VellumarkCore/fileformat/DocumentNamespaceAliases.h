#pragma once

#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <QString>

namespace vellumark::test {

// The namespace of the document's own elements, as the readers' tests spell it.
inline const QString& docNS = DocumentNamespaces::document;

} // namespace vellumark::test
