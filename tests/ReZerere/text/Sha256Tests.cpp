#include <ReZerere/text/Sha256.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

TEST(Sha256, DigestsAllBytes)
{
    EXPECT_EQ(hex(qv_sha256({})), u"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"_s);
    EXPECT_EQ(hex(qv_sha256("abc")), u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"_s);
    EXPECT_EQ(qv_sha256(QByteArray(3, '\0')).size(), 32);
}

TEST(Sha256, HexOfTextDigestsItsUtf8WithATrailingZeroByte)
{
    // Stored image names depend on the zero byte: the empty text is the digest
    // of the single byte 0x00, not of no bytes.
    EXPECT_EQ(qv_sha256Hex(QString()), u"6E340B9CFFB37A989CA544E6BB780A2C78901D3FB33738768511A30617AFA01D"_s);
    EXPECT_EQ(qv_sha256Hex(u"abc"_s), u"DC1114CD074914BD872CC1F9A23EC910EA2203BC79779AB2E17DA25782A624FC"_s);
    EXPECT_EQ(
        qv_sha256Hex(u"\u00E9"_s), u"6133F2D2DC6CAD8DBBFC80F0FB587D3E61469954C82D906CCE85239E4C6C8BBD"_s);
}

} // namespace
} // namespace vellumark
