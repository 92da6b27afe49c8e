/*
 * Checks small value types and helpers: enumerations with titles and stored texts, vote counting,
 * an object pool, type-erased hash keys, viewport arithmetic and a published value. Two
 * enumerations serve as samples. Weight specializes both traits, Plain just the one for picking,
 * so the tests can show what changes without stored texts. Each test builds its own objects and
 * depends on no other.
 */
#include <ReZerere/values/CacheableHashable.h>
#include <ReZerere/values/CurrentValuePublished.h>
#include <ReZerere/values/Election.h>
#include <ReZerere/values/ReuseQueue.h>
#include <ReZerere/values/SharedEnumerations.h>
#include <ReZerere/values/Stringifiable.h>
#include <ReZerere/values/UserPickableEnum.h>
#include <ReZerere/values/ValueHelpers.h>

#include <QHash>

#include <gtest/gtest.h>

namespace vellumark {

// This enumeration, Plain and their specializations stand outside the file scope namespace,
// because a template has to be specialized in a namespace that encloses it.
enum class Weight { regular, bold, heavy };

template <> struct UserPickable<Weight> {
    static const QList<Weight>& allChoices()
    {
        // The order matters: a choice's position gives its view tag, and the first choice is the
        // default.
        static const QList<Weight> choices { Weight::regular, Weight::bold, Weight::heavy };
        return choices;
    }
    static QString title(Weight w)
    {
        switch (w) {
        case Weight::regular:
            return "Regular";
        case Weight::bold:
            return "Bold";
        case Weight::heavy:
            return "Heavy";
        }
        // Reached just for a value that is none of the three enumerators.
        return {};
    }
};

// The stored texts, separate from the titles. This specialization is what makes Weight satisfy
// Stringifiable.
template <> struct EnumRawValues<Weight> {
    static const QList<std::pair<Weight, QString>>& table()
    {
        static const QList<std::pair<Weight, QString>> values { { Weight::regular, "r" },
            { Weight::bold, "b" }, { Weight::heavy, "h" } };
        return values;
    }
};

enum class Plain { x, y, z };

template <> struct UserPickable<Plain> {
    static const QList<Plain>& allChoices()
    {
        static const QList<Plain> choices { Plain::x, Plain::y, Plain::z };
        return choices;
    }
    // The enumerator's number is the index, so the titles must keep the order of the declaration;
    // at() requires a valid index.
    static QString title(Plain p) { return QStringList { "X", "Y", "Z" }.at(int(p)); }
};

namespace VELLUMARK_FILE_SCOPE {

TEST(UserPickableEnum, ViewTagsArePositionsPlusHundred)
{
    EXPECT_EQ(viewTag(Plain::z), 102);
    // Tags 100 to 102 are valid for three choices. 99 and 103 lie just outside and give no choice.
    const std::pair<int, std::optional<Plain>> tags[] = { { 100, Plain::x }, { 102, Plain::z },
        { 103, std::nullopt }, { 99, std::nullopt }, { -1, std::nullopt } };
    for (const auto& [tag, choice] : tags)
        EXPECT_EQ(fromViewTag<Plain>(tag), choice) << tag;
    EXPECT_EQ(defaultChoice<Plain>(), Plain::x);
}

TEST(UserPickableEnum, ExportedTextMatchesTitleIgnoringCaseThenStoredTextExactly)
{
    EXPECT_EQ(fromExportedText<Weight>("bold"), Weight::bold);
    EXPECT_EQ(fromExportedText<Weight>("b"), Weight::bold);
    // "B" is neither the whole title "Bold" in some case nor the stored text "b", which must match
    // exactly.
    EXPECT_EQ(fromExportedText<Weight>("B"), std::nullopt);
    // Found by its title "Y"; Plain has no stored texts to fall back on.
    EXPECT_EQ(fromExportedText<Plain>("y"), Plain::y);
    EXPECT_EQ(fromExportedText<Plain>("w"), std::nullopt);
    EXPECT_EQ(textForExport(Weight::heavy), "Heavy");
}

TEST(Stringifiable, RawValueEnumerationsUseTheirRawValues)
{
    static_assert(Stringifiable<Weight>);
    static_assert(!Stringifiable<Plain>);
    EXPECT_EQ(stringified(Weight::heavy), "h");
    EXPECT_EQ(fromStringified<Weight>("h"), Weight::heavy);
    EXPECT_EQ(fromStringified<Weight>("H"), std::nullopt);
}

TEST(Election, WinnerIsMostVotedThenSmallest)
{
    Election<QString> election;
    EXPECT_EQ(election.winner(), std::nullopt);
    election.vote(3, "b");
    election.vote(2, "a");
    EXPECT_EQ(election.winner(), "b");
    election.vote("a");
    // The extra vote makes it three each, and the tie goes to the smaller value, "a".
    EXPECT_EQ(election.winner(), "a");
    election.remove("a");
    election.remove("b");
    EXPECT_EQ(election.winner(), std::nullopt);
    // Zero votes still enter a candidate, and it wins when alone. No winner means no candidates,
    // not no votes.
    election.vote(0, "x");
    EXPECT_EQ(election.winner(), "x");
    election.removeAll();
    EXPECT_EQ(election.winner(), std::nullopt);
}

TEST(ReuseQueue, KeepsUpToItsLimitAndHandsOutTheLastReturnedFirst)
{
    // With room for two, the third object returned is not kept. The pool then hands out 2 before
    // 1, and the third request has to call the factory, which gives 101.
    ReuseQueue<int> pool(2);
    for (int object : { 1, 2, 3 })
        pool.doneWith(object);
    QList<int> reused;
    auto reuse = [&](int& object) { reused.append(object); };
    int made = 0;
    auto factory = [&] { return 100 + ++made; };
    EXPECT_EQ(pool.getOrMake(factory, reuse), 2);
    EXPECT_EQ(pool.getOrMake(factory, reuse), 1);
    EXPECT_EQ(pool.getOrMake(factory, reuse), 101);
    // The reuse callback saw the pooled objects but not the new one.
    EXPECT_EQ(reused, (QList<int> { 2, 1 }));
    EXPECT_EQ(ReuseQueue<int>().queueLimit, 5);
}

TEST(CacheableHashable, EqualOnlyForEqualValuesOfOneType)
{
    // The number 7 and the text "7" look alike when printed but differ in type, so they must be
    // separate keys.
    const CacheableHashable seven(7), alsoSeven(7), text(QString("7"));
    EXPECT_EQ(seven, alsoSeven);
    EXPECT_EQ(qHash(seven), qHash(alsoSeven));
    EXPECT_FALSE(seven == text);
    QHash<CacheableHashable, int> cache;
    cache.insert(seven, 1);
    cache.insert(text, 2);
    EXPECT_EQ(cache.value(CacheableHashable(7)), 1);
    EXPECT_EQ(cache.size(), 2);
}

TEST(ValueHelpers, MoveIntoViewMovesTheViewportAsLittleAsPossible)
{
    // Each case is a target range and the expected lower end of a viewport that starts as 0 to
    // 100. For 150 to 170 the upper ends meet: 170 - 100 = 70. A target larger than the viewport
    // need not fit: -50 to 200 already fills it, so nothing moves, while 50 to 300 moves it to 50.
    const std::pair<std::pair<int, int>, int> cases[] = { { { 150, 170 }, 70 }, { { -50, -30 }, -50 },
        { { 10, 20 }, 0 }, { { 50, 300 }, 50 }, { { -50, 200 }, 0 }, { { -200, 50 }, -50 } };
    for (const auto& [target, lower] : cases)
        EXPECT_EQ(moveIntoView(target, std::pair(0, 100)), lower) << target.first << "," << target.second;
}

TEST(ValueHelpers, TestOptionalIsFalseWithoutValue)
{
    auto positive = [](int v) { return v > 0; };
    EXPECT_FALSE(testOptional(std::optional<int>(), positive));
    EXPECT_FALSE(testOptional(std::optional<int>(-1), positive));
    EXPECT_TRUE(testOptional(std::optional<int>(1), positive));
}

TEST(SharedEnumerations, StepsUpAndDown)
{
    EXPECT_EQ(applyStep(UpOrDown::down, 0), -1);
    EXPECT_EQ(applyStep(UpOrDown::down, 0.0), -1.0);
    EXPECT_EQ(applyStep(UpOrDown::up, 2.5), 3.5);
    EXPECT_EQ(step(UpOrDown::up), 1);
    EXPECT_EQ(step(UpOrDown::down), -1);
}

TEST(CurrentValuePublished, PublishesEveryWriteAndLateSubscribersStartAtTheCurrentValue)
{
    CurrentValuePublished<int> value(0);
    for (int v : { 1, 2, 3 })
        value.set(v);
    QList<int> seen;
    auto s = value.publisher().subscribe([&](int v) { seen.append(v); });
    // Writing the value it already has is still published, which gives the second 3 in the list.
    value.set(3);
    // The copy shares its state with the original: a change made through it reaches the original's
    // subscriber and its get().
    CurrentValuePublished<int> copy = value;
    copy.modify([](int& v) { v += 10; });
    EXPECT_EQ(seen, (QList<int> { 3, 3, 13 }));
    EXPECT_EQ(value.get(), 13);
}

} // namespace
} // namespace vellumark
