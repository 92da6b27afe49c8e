#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include <ReZerere/text/LocalizedComparison.h>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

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
    // A Latin text weighed letter by letter keeps no key.
    EXPECT_EQ(cache.keyCount(), 0);
    // Danish reads "aa" as one letter: the English key must not answer.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_FALSE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
    EXPECT_TRUE(cache.containsStandard(u"Aarhus"_s, u"\u00E5"_s));
    EXPECT_EQ(cache.keyCount(), 1);
}

// A pass reads the locale once; once it ends, a new default locale is
// followed again.
TEST(TextSearchKeyCache, APassKeepsTheLocaleItBeganIn)
{
    TextSearchKeyCache cache;
    DefaultLocale scope(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        const TextSearchKeyCache::Pass pass(cache);
        EXPECT_TRUE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        EXPECT_TRUE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
    }
    EXPECT_FALSE(cache.containsStandard(u"Aarhus"_s, u"a"_s));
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
                EXPECT_LE(cache.keyCount(), 2);
            }
        }
    }
}

TEST(TextSearchKeyCache, SearchesOfTheSameTextsReuseTheirKeys)
{
    DefaultLocale scope(QLocale(QLocale::Russian, QLocale::Russia));
    TextSearchKeyCache cache;
    QList<QString> titles;
    for (int i = 0; i < 100; ++i)
        titles.append(
            u"\u0421\u043E\u0431\u044B\u0442\u0438\u0435 %1 \u043F\u043B\u0430\u043D\u0430"_s.arg(i));
    for (const QString& title : titles)
        EXPECT_TRUE(cache.containsStandard(title, u"\u041F\u041B\u0410\u041D"_s));
    EXPECT_EQ(cache.keyCount(), 100);
    for (const QString& title : titles) {
        EXPECT_TRUE(cache.containsStandard(title, u"\u0441\u043E\u0431"_s));
        EXPECT_FALSE(cache.containsStandard(title, u"\u043F\u043B\u0430\u043D\u044B"_s));
    }
    EXPECT_EQ(cache.keyCount(), 100);
}

// Keys are found by where a text's characters are only while they cannot
// change under the cache; texts edited in place, or raw data rewritten, are
// searched as they are now.
TEST(TextSearchKeyCache, ChangedTextsAreSearchedAnew)
{
    DefaultLocale scope(QLocale(QLocale::Russian, QLocale::Russia));
    TextSearchKeyCache cache;
    const QString plan = u"\u043F\u043B\u0430\u043D"_s;
    const QString clan = u"\u043A\u043B\u0430\u043D"_s;
    QString title = plan;
    title.detach();
    EXPECT_TRUE(cache.containsStandard(title, plan));
    title[0] = clan[0];
    EXPECT_FALSE(cache.containsStandard(title, plan));
    EXPECT_TRUE(cache.containsStandard(title, clan));

    QChar characters[] = { plan[0], plan[1], plan[2], plan[3] };
    EXPECT_TRUE(cache.containsStandard(QString::fromRawData(characters, 4), plan));
    characters[0] = clan[0];
    EXPECT_FALSE(cache.containsStandard(QString::fromRawData(characters, 4), plan));
}

// Keys made on another thread (with that thread's collators) are taken over
// and answer as the cache's own: a search of the same texts makes none.
TEST(TextSearchKeyCache, KeysMadeOnAnotherThreadAreTakenOver)
{
    DefaultLocale scope(QLocale(QLocale::Russian, QLocale::Russia));
    QList<QString> titles;
    for (int i = 0; i < 20; ++i)
        titles.append(
            u"\u0421\u043E\u0431\u044B\u0442\u0438\u0435 %1 \u043F\u043B\u0430\u043D\u0430"_s.arg(i));
    titles.append(u"Plain Latin title"_s);
    TextSearchKeyCache made;
    std::thread worker([&] {
        for (const QString& title : titles)
            made.prepareKey(title);
    });
    worker.join();
    // The Latin title is weighed letter by letter and needs no key.
    EXPECT_EQ(made.keyCount(), 20);

    TextSearchKeyCache cache;
    const QString own = u"\u043F\u043B\u0430\u043D"_s;
    EXPECT_TRUE(cache.containsStandard(own, u"\u043F\u043B\u0430\u043D"_s));
    cache.adopt(std::move(made));
    EXPECT_EQ(cache.keyCount(), 21);
    for (const QString& title : titles) {
        EXPECT_EQ(cache.containsStandard(title, u"\u041F\u041B\u0410\u041D"_s),
            localizedStandardContains(title, u"\u041F\u041B\u0410\u041D"_s));
        EXPECT_FALSE(cache.containsStandard(title, u"\u043F\u043B\u0430\u043D\u044B"_s));
    }
    EXPECT_EQ(cache.keyCount(), 21);
}

// Keys of another locale are not taken: they would answer for it.
TEST(TextSearchKeyCache, KeysOfAnotherLocaleAreNotTakenOver)
{
    DefaultLocale scope(QLocale(QLocale::Russian, QLocale::Russia));
    TextSearchKeyCache made;
    made.prepareKey(u"\u043F\u043B\u0430\u043D"_s);
    EXPECT_EQ(made.keyCount(), 1);
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    TextSearchKeyCache cache;
    cache.adopt(std::move(made));
    EXPECT_EQ(cache.keyCount(), 0);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
