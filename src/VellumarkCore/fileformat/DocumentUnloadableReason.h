#pragma once

#include <ReZerere/bundle/VersionNumber.h>

#include <cstdint>

namespace vellumark {

// Why a document could not be loaded.
struct DocumentUnloadableReason {
    enum class Case : std::uint8_t { futureVersion, failedPostLoadChecks, schemaError, badXML, unspecified };

    Case reasonCase = Case::unspecified;
    // The version the file declares; for futureVersion only.
    VersionNumber declaredVersion;

    static DocumentUnloadableReason futureVersion(VersionNumber version)
    {
        return { Case::futureVersion, version };
    }
    static DocumentUnloadableReason of(Case reason) { return { reason, {} }; }

    bool operator==(const DocumentUnloadableReason&) const = default;
};

} // namespace vellumark
