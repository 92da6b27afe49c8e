/*
 * Compares two ways of building a ChunkedSequence, through an Appender and from a whole list, at
 * sizes on and around the chunk boundaries.
 */
#include <VellumarkCore/elements/ChunkedSequence.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using IntSequence = ChunkedSequence<int>;

QList<qsizetype> chunkSizesOf(const IntSequence& sequence)
{
    QList<qsizetype> sizes;
    for (const QList<IntSequence::Shared>& chunk : sequence.chunks())
        sizes.append(chunk.size());
    return sizes;
}

struct AppendCase {
    const char* name;
    qsizetype count;
};

class AppendingOneByOne : public ::testing::TestWithParam<AppendCase> { };

// Handles appended one by one end up in the chunks that assigning the
// whole list makes, the very same handles in the same order.
TEST_P(AppendingOneByOne, LaysOutTheChunksAsAssigningAList)
{
    QList<IntSequence::Shared> handles;
    for (int i = 0; i < GetParam().count; ++i)
        handles.append(IntSequence::Shared(i));
    IntSequence::Appender appender(GetParam().count);
    for (const IntSequence::Shared& handle : std::as_const(handles))
        appender.append(handle);
    // Finishing takes the appender as an rvalue, so it must not be used afterwards.
    const IntSequence appended = std::move(appender).finish();
    const IntSequence assigned(handles);

    EXPECT_EQ(chunkSizesOf(appended), chunkSizesOf(assigned));
    ASSERT_EQ(appended.size(), GetParam().count);
    // Compares addresses, not numbers: a copied handle would hold an equal value and go unnoticed.
    for (qsizetype i = 0; i < appended.size(); ++i)
        ASSERT_EQ(appended.sharedAt(i).get(), handles.at(i).get()) << i;
}

// The multiples of chunkSize end on a full chunk, while the sizes with + 1 and + 17 leave a short
// last one. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Sizes, AppendingOneByOne,
    ::testing::Values(AppendCase { "Empty", 0 }, AppendCase { "One", 1 },
        AppendCase { "OneFullChunk", IntSequence::chunkSize },
        AppendCase { "TwoChunksAsOne", 2 * IntSequence::chunkSize },
        AppendCase { "JustPastTwoChunks", 2 * IntSequence::chunkSize + 1 },
        AppendCase { "SeveralWithAShortLast", 5 * IntSequence::chunkSize + 17 }),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
