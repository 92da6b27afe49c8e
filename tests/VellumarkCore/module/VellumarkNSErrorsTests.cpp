#include <VellumarkCore/module/VellumarkNSErrors.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Reason = DocumentUnloadableReason;

DCAEncryptedContainerParameters parameters()
{
    DCAEncryptedContainerParameters p;
    p.passwordHint = u"the usual"_s;
    p.fileEncryptionIdentifier.fill(7);
    p.pbkdf2IterationCount = 100000;
    p.pbkdf2Salt.fill(9);
    return p;
}

TEST(VellumarkNSErrors, PasswordErrorCarriesTheParameters)
{
    const Error first = VellumarkNSErrors::makePasswordError(parameters(), false);
    EXPECT_EQ(first.domain(), u"app.vellumark.error"_s);
    EXPECT_EQ(first.code(), 2);
    EXPECT_EQ(first.localizedDescription(), u"This file is password-protected."_s);
    EXPECT_EQ(first.recoverySuggestion(), u"Enter the correct password to decrypt and open this timeline."_s);
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(first), parameters());

    const Error retry = VellumarkNSErrors::makePasswordError(parameters(), true);
    EXPECT_EQ(retry.localizedDescription(), u"Incorrect document password"_s);
    EXPECT_TRUE(retry.recoverySuggestion().endsWith(u"Note that a lost password cannot be recovered."_s));

    // Thrown and caught as any exception, it is still recognised.
    try {
        throw retry;
    } catch (const std::exception& caught) {
        EXPECT_EQ(VellumarkNSErrors::encryptionParameters(caught), parameters());
    }
}

TEST(VellumarkNSErrors, OnlyTheRealPasswordErrorIsRecognised)
{
    const QHash<QString, std::any> info { { u"encryptionParameters"_s, parameters() } };
    EXPECT_EQ(
        VellumarkNSErrors::encryptionParameters(Error(u"app.vellumark.error"_s, 2, u"x"_s)), std::nullopt);
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(Error(u"app.vellumark.error"_s, 3, u"x"_s, {}, info)),
        std::nullopt);
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(Error(u"other"_s, 2, u"x"_s, {}, info)), std::nullopt);
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(Error(
                  u"app.vellumark.error"_s, 2, u"x"_s, {}, { { u"encryptionParameters"_s, u"text"_s } })),
        std::nullopt);
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(std::runtime_error("other")), std::nullopt);
}

struct UnreadableCase {
    const char* name;
    Reason reason;
    std::optional<BasicFileMetadata> metadata;
    QString failureReason;
};

class UnreadableDocumentError : public ::testing::TestWithParam<UnreadableCase> { };

TEST_P(UnreadableDocumentError, NamesTheCause)
{
    const UnreadableCase& c = GetParam();
    const Error error = VellumarkNSErrors::makeUnreadableDocumentError(c.reason, c.metadata);
    EXPECT_EQ(error.domain(), Error::fileDomain());
    EXPECT_EQ(error.code(), 259);
    EXPECT_EQ(error.localizedDescription(), c.failureReason);
    EXPECT_TRUE(error.userInfo().isEmpty());
    if (c.reason.reasonCase == Reason::Case::futureVersion)
        EXPECT_EQ(error.recoverySuggestion(), u"Check for a newer version of Vellumark, and try again."_s);
    else
        EXPECT_EQ(error.recoverySuggestion(),
            u"Check that the file has not been damaged or partially downloaded, and that it was produced by "
            u"Vellumark."_s);
}

const BasicFileMetadata namedCreator { u"4.3"_s, u"Vellumark"_s, u"5.0"_s };
const QString unsupported = u"This document is in an unsupported format or contains errors."_s;
const QString genericNewer = u"This document was saved by a newer version of Vellumark."_s;

INSTANTIATE_TEST_SUITE_P(Table, UnreadableDocumentError,
    ::testing::Values(UnreadableCase { "newer_with_creator", Reason::futureVersion({ 4, 3, 0 }), namedCreator,
                          u"This document was saved by Vellumark 5.0, a newer version."_s },
        UnreadableCase { "newer_without_version", Reason::futureVersion({ 4, 3, 0 }),
            BasicFileMetadata { u"4.3"_s, u"Vellumark"_s, std::nullopt }, genericNewer },
        UnreadableCase {
            "newer_without_metadata", Reason::futureVersion({ 4, 3, 0 }), std::nullopt, genericNewer },
        UnreadableCase { "schema_error_ignores_creator", unloadableBecause(Reason::Case::schemaError),
            namedCreator, unsupported },
        UnreadableCase { "bad_xml", unloadableBecause(Reason::Case::badXML), std::nullopt, unsupported },
        UnreadableCase { "failed_checks", unloadableBecause(Reason::Case::failedPostLoadChecks), std::nullopt,
            unsupported },
        UnreadableCase { "damaged_container_names_the_block",
            Reason::damagedContainer(u"The container is damaged: the padding byte at 40 is not zero."_s),
            std::nullopt, u"The container is damaged: the padding byte at 40 is not zero."_s },
        UnreadableCase { "damaged_container_without_reason", Reason::damagedContainer(QString()),
            std::nullopt, unsupported }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
