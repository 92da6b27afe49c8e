#pragma once

#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/fileformat/DocumentUnloadableReason.h>

#include <DCA/DCAEncryptedContainerParameters.h>

#include <cstdint>
#include <optional>

namespace vellumark {

// The outcome of every load: a value, a password request with the archive's
// encryption parameters, or an error with its reason and the metadata read
// before it.
template <class Value> struct DocumentLoadResult {
    enum class Kind : std::uint8_t { success, needsPassword, documentError };

    Kind kind = Kind::documentError;
    std::optional<Value> value;
    DCAEncryptedContainerParameters parameters;
    DocumentUnloadableReason reason;
    BasicFileMetadata metadata;

    static DocumentLoadResult success(Value value)
    {
        DocumentLoadResult result;
        result.kind = Kind::success;
        result.value = std::move(value);
        return result;
    }
    static DocumentLoadResult needsPassword(DCAEncryptedContainerParameters parameters)
    {
        DocumentLoadResult result;
        result.kind = Kind::needsPassword;
        result.parameters = std::move(parameters);
        return result;
    }
    static DocumentLoadResult documentError(DocumentUnloadableReason reason, BasicFileMetadata metadata)
    {
        DocumentLoadResult result;
        result.kind = Kind::documentError;
        result.reason = std::move(reason);
        result.metadata = std::move(metadata);
        return result;
    }
};

} // namespace vellumark
