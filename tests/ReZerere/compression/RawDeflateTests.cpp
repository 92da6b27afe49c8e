#include <ReZerere/compression/RawDeflate.h>

#include "support/SeededBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QByteArray incompressibleBytes(qsizetype size)
{
    return test::seededRandomBytes(size, 7);
}

struct AppendingCase {
    std::string name;
    QByteArray input;
    // Extra output room allowed beyond the input's size; negative is less.
    qsizetype slack;
    bool fits;
};

class RawDeflateAppending : public testing::TestWithParam<AppendingCase> { };

// The stream lands behind what the buffer already held and inflates back to
// the input; one that does not fit leaves the buffer as it was.
TEST_P(RawDeflateAppending, AppendsTheStreamOrNothing)
{
    const AppendingCase& c = GetParam();
    const QByteArray before("earlier bytes");
    QByteArray output = before;
    const std::optional<qsizetype> size
        = RawDeflate::deflateAppending(c.input, c.input.size() + c.slack, output);
    if (!c.fits) {
        EXPECT_FALSE(size);
        EXPECT_EQ(output, before);
        return;
    }
    ASSERT_TRUE(size);
    ASSERT_EQ(output.size(), before.size() + *size);
    EXPECT_TRUE(output.startsWith(before));
    const RawDeflate::InflateResult inflated
        = RawDeflate::inflate(QByteArrayView(output).sliced(before.size()), c.input.size());
    EXPECT_EQ(inflated.status, RawDeflate::InflateStatus::complete);
    EXPECT_EQ(inflated.data, c.input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RawDeflateAppending,
    testing::Values(AppendingCase { "empty", QByteArray(), 5, true },
        AppendingCase { "text", QByteArray("<event id=\"E1\"/>\n").repeated(20000), 0, true },
        // Far more than the first room, which the output outgrows twice.
        AppendingCase { "incompressible_outgrows_first_room", incompressibleBytes(300'000), 1000, true },
        AppendingCase { "incompressible_beyond_limit", incompressibleBytes(300'000), -1, false },
        AppendingCase { "limit_zero", QByteArray("abc"), -3, false }),
    [](const testing::TestParamInfo<AppendingCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumark
