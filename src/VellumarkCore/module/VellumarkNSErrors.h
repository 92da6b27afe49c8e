#pragma once

#include "VellumarkCore/elements/BasicFileMetadata.h"
#include <DCA/DCAEncryptedContainerParameters.h>
#include "VellumarkCore/fileformat/DocumentUnloadableReason.h"

#include <Platform/errors/Error.h>

#include <QString>

#include <exception>
#include <optional>

namespace vellumark {

// The two errors with which opening a document fails visibly: the document
// needs a password (carrying the container's parameters, so that it can be
// reopened without reading it twice), or it cannot be read.
namespace VellumarkNSErrors {

inline const QString errorDomain = QStringLiteral("app.vellumark.error");
inline constexpr int passwordRequiredCode = 2;
inline const QString encryptionParametersKey = QStringLiteral("encryptionParameters");

// The password error, worded for the first request or for a retry after a
// wrong password (texts from the application's default string table).
Error makePasswordError(const DCAEncryptedContainerParameters& parameters, bool afterWrongPassword);

// The parameters of a password error; nothing for any other error.
std::optional<DCAEncryptedContainerParameters> encryptionParameters(const std::exception& error);

// The unreadable-document error, in the file-error domain with code 259.
// A newer version names the file's creator when the metadata declares both
// its name and its version.
Error makeUnreadableDocumentError(
    const DocumentUnloadableReason& reason, const std::optional<BasicFileMetadata>& metadata);

} // namespace VellumarkNSErrors

} // namespace vellumark
