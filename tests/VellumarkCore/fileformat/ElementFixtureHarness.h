#pragma once

// Reads and writes single elements of the document vocabulary inside a
// stand-in root, for tables of element fixtures.

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark::test {

using ChildReaderFactory
    = std::function<std::unique_ptr<DocumentElementReader>(const QString& namespaceURI, const QString& name)>;
using ChildReaderFinished = std::function<void(DocumentElementReader& child)>;

// Reads `<test xmlns="<document>" xmlns:html="<xhtml>">body</test>`, whose
// children get the readers the factory makes (none: not allowed), each
// finished reader handed to `finished`. The load's problem, without the
// "nonrecoverable error: " prefix and the location; nothing on success.
std::optional<QString> readFixture(
    const QString& body, const ChildReaderFactory& factory, const ChildReaderFinished& finished = {});

// What the writer puts inside a `test` root: the text between the root's
// start and end tags.
QString writtenFixture(const std::function<void(DocumentSaver&)>& write,
    const DocumentSavingOptions& options = DocumentSavingOptions::standard());

} // namespace vellumark::test
