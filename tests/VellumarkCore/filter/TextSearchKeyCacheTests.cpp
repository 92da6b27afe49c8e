#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include <ReZerere/text/LocalizedComparison.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace {

// Sets the default locale for one test and puts the previous one back.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_previous;
};

TEST(TextSearchKeyCache, KeysFollowTheDefaultLocale)
{
    TextSearchKeyCache cache;
    DefaultLocale scope(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
    // Danish reads "aa" as one letter: the English key must not answer.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_FALSE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
    EXPECT_TRUE(cache.containsStandard(u"Aarhus"_s, u"\u00E5"_s));
}

TEST(TextSearchKeyCache, AnswersStayRightAsKeysAreDropped)
{
    DefaultLocale scope(QLocale(QLocale::German, QLocale::Germany));
    const QList<QString> texts { u"Stra\u00DFe"_s, u"Ma\u00DF"_s, u"Caf\u00E9"_s, u"cafe\u0301"_s, u"Masse"_s,
        u"\u00C4pfel"_s, u"Hastings"_s, u"Party \U0001F389"_s };
    const QList<QString> searched { u"ss"_s, u"mas"_s, u"cafe"_s, u"APF"_s, u"\U0001F389"_s, u"x"_s };
    // Every new key fills a generation: keys keep moving out and coming back.
    TextSearchKeyCache cache(1);
    for (int pass = 0; pass < 3; ++pass) {
        for (const QString& word : searched) {
            for (const QString& text : texts) {
                EXPECT_EQ(cache.containsStandard(text, word), localizedStandardContains(text, word))
                    << text.toStdString() << " / " << word.toStdString();
                EXPECT_LE(cache.keyCount(), 2U);
            }
        }
    }
}

TEST(TextSearchKeyCache, KeepsTheKeysOfOnePassWithinItsBound)
{
    DefaultLocale scope(QLocale(QLocale::English, QLocale::UnitedStates));
    TextSearchKeyCache cache;
    for (int i = 0; i < 100; ++i)
        cache.containsStandard(u"Event %1 of the plan"_s.arg(i), u"plan"_s);
    EXPECT_EQ(cache.keyCount(), 100U);
    // The same texts searched again are found by content, not made anew.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(cache.containsStandard(u"Event %1 of the plan"_s.arg(i), u"EVENT"_s));
    EXPECT_EQ(cache.keyCount(), 100U);
}

} // namespace
} // namespace vellumark
