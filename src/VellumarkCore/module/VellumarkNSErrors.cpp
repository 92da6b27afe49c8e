/*
 * Builds the errors shown when a document cannot be opened and reads the password error back. The
 * password error carries the container's parameters in its user info, and encryptionParameters()
 * recovers them from a caught exception by checking type, domain, code and entry in turn.
 * Unreadable documents share one domain and code, so only their texts tell a newer version from
 * damage.
 */
#include "VellumarkCore/module/VellumarkNSErrors.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark::VellumarkNSErrors {

using namespace Qt::StringLiterals;

Error makePasswordError(const DCAEncryptedContainerParameters& parameters, bool afterWrongPassword)
{
    const QString reason = afterWrongPassword ? localizedMainString(u"Incorrect document password"_s)
                                              : localizedMainString(u"This file is password-protected."_s);
    const QString suggestion = afterWrongPassword
        ? localizedMainString(
            u"This file is password-protected, and the entered password did not match. Try another "
            u"password. Note that a lost password cannot be recovered."_s)
        : localizedMainString(u"Enter the correct password to decrypt and open this timeline."_s);
    return Error(
        errorDomain, passwordRequiredCode, reason, suggestion, { { encryptionParametersKey, parameters } });
}

std::optional<DCAEncryptedContainerParameters> encryptionParameters(const std::exception& error)
{
    const auto* platformError = dynamic_cast<const Error*>(&error);
    // The domain is compared too, since a code is only unique within its domain.
    if (!platformError || platformError->domain() != errorDomain
        || platformError->code() != passwordRequiredCode)
        return std::nullopt;
    const auto entry = platformError->userInfo().constFind(encryptionParametersKey);
    if (entry == platformError->userInfo().cend())
        return std::nullopt;
    // The pointer form of any_cast yields null for a value of another type, where the reference
    // form would throw.
    if (const auto* parameters = std::any_cast<DCAEncryptedContainerParameters>(&*entry))
        return *parameters;
    return std::nullopt;
}

Error makeUnreadableDocumentError(
    const DocumentUnloadableReason& reason, const std::optional<BasicFileMetadata>& metadata)
{
    // Every case but futureVersion ends here; only a damaged container with a non-empty failure
    // reason replaces the general text.
    if (reason.reasonCase != DocumentUnloadableReason::Case::futureVersion)
        return Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
            // A damaged archive names the block and the check that failed.
            reason.reasonCase == DocumentUnloadableReason::Case::damagedContainer
                    && !reason.failureReason.isEmpty()
                ? reason.failureReason
                : u"This document is in an unsupported format or contains errors."_s,
            u"Check that the file has not been damaged or partially downloaded, and that it was produced by "
            u"Vellumark."_s);
    const bool creatorDeclared
        = metadata && metadata->declaredCreatorSoftwareName && metadata->declaredCreatorSoftwareVersion;
    // Name Foo with version 5.1 reads "This document was saved by Foo 5.1, a newer version." If
    // either is undeclared, the general sentence is used.
    const QString failure = creatorDeclared
        ? u"This document was saved by "_s + *metadata->declaredCreatorSoftwareName + u' '
            + *metadata->declaredCreatorSoftwareVersion + u", a newer version."_s
        : u"This document was saved by a newer version of Vellumark."_s;
    return Error(Error::fileDomain(), Error::fileReadCorruptFileCode, failure,
        u"Check for a newer version of Vellumark, and try again."_s);
}

} // namespace vellumark::VellumarkNSErrors
