#pragma once

#include <ReZerere/bundle/VersionNumber.h>

#include <QString>

#include <cstdint>

namespace vellumark {

// Why a file could not be loaded.
struct DocumentUnloadableReason {
    enum class Case : std::uint8_t {
        // The file declares a format version newer than this application reads.
        futureVersion,
        // The check and repair after loading left errors.
        failedPostLoadChecks,
        // An element, attribute or text broke the vocabulary.
        schemaError,
        // The XML itself is unusable.
        badXML,
        // The parse ended without a result and without a stored reason.
        unspecified,
        // The file is one of our container archives, but damaged; the failure
        // reason says which block and which check.
        damagedContainer,
    };

    Case reasonCase = Case::unspecified;
    VersionNumber version;
    QString failureReason;

    static DocumentUnloadableReason futureVersion(VersionNumber version)
    {
        return { Case::futureVersion, version, {} };
    }
    static DocumentUnloadableReason damagedContainer(QString failureReason)
    {
        return { Case::damagedContainer, {}, std::move(failureReason) };
    }

    bool operator==(const DocumentUnloadableReason&) const = default;
};

inline DocumentUnloadableReason unloadableBecause(DocumentUnloadableReason::Case reasonCase)
{
    return { reasonCase, {}, {} };
}

} // namespace vellumark
