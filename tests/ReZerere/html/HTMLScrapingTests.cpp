#include "support/CaseNames.h"

#include <ReZerere/html/HTMLScraping.h>

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct ScrapeCase {
    const char* name;
    QString html;
    QStringList alts;
    QStringList srcs;
};

void PrintTo(const ScrapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HTMLScrapingCases : public ::testing::TestWithParam<ScrapeCase> { };

TEST_P(HTMLScrapingCases, FindsAltAndSrcValues)
{
    const ScrapeCase& c = GetParam();
    const HTMLScraping scraping(c.html);
    EXPECT_EQ(scraping.allImgAlts(), c.alts);
    EXPECT_EQ(scraping.allImgSrcs(), c.srcs);
}

INSTANTIATE_TEST_SUITE_P(Html, HTMLScrapingCases,
    ::testing::Values(ScrapeCase { "BothQuoteStyles",
                          R"(<p><img src="a.png" alt="Cat"> and <img alt='Dog' src='b.png'></p>)",
                          { "Cat", "Dog" }, { "a.png", "b.png" } },
        ScrapeCase { "DoubleQuotedValuesComeFirst", R"(<img alt='x' src="y"><img src='z' alt="w">)",
            { "w", "x" }, { "y", "z" } },
        ScrapeCase { "UpperCaseElementIgnored", R"(<IMG SRC="a.png" ALT="A">)", {}, {} },
        ScrapeCase { "EmptyAltIgnored", R"(<img alt="" src="a.png">)", {}, { "a.png" } },
        ScrapeCase { "ApostropheInsideDoubleQuotes", R"(<img alt="Dog's dinner">)", { "Dog's dinner" }, {} },
        ScrapeCase { "DuplicatesStay", R"(<img src="a.png"><img src="a.png">)", {}, { "a.png", "a.png" } },
        ScrapeCase {
            "LastOfTwoAttributesInATag", R"(<img src="first.png" src="second.png">)", {}, { "second.png" } },
        ScrapeCase { "AttributeOutsideTheTagIgnored", R"(<img width="1"> src="a.png")", {}, {} },
        ScrapeCase { "NameMustStartAtWordBoundary", R"(<img xsrc="a.png">)", {}, {} },
        ScrapeCase { "SpaceAroundEqualsNotAccepted", R"(<img src = "a.png">)", {}, {} },
        ScrapeCase { "ReferencesNotDecoded", R"(<img src="a?x=1&amp;y=2">)", {}, { "a?x=1&amp;y=2" } },
        ScrapeCase { "NoImages", "<p>Just text</p>", {}, {} }, //
        ScrapeCase { "EmptyText", "", {}, {} }),
    test::PrintedName());

// The data folder comes from this target's own definition: the shared
// test::testDataPath() is built without it.
QString dataPath(const char* relativePath)
{
    return QStringLiteral(VELLUMARK_TEST_DATA_DIR "/") + QString::fromUtf8(relativePath);
}

TEST(HTMLScraping, ReadsAPastedFragment)
{
    QFile file(dataPath("html/pasted-fragment.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const HTMLScraping scraping(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(scraping.allImgAlts(), (QStringList { "Base camp at dawn", "The ridge" }));
    EXPECT_EQ(scraping.allImgSrcs(),
        (QStringList { "https://example.org/photos/camp.jpg?w=640&amp;h=480",
            "https://example.org/photos/camp.jpg?w=640&amp;h=480", "images/ridge.png" }));
}

TEST(HTMLScraping, ValuesKeepCharactersOutsideTheBasicPlane)
{
    const HTMLScraping scraping(
        QStringLiteral("<p>\U0001F600<img alt=\"\U0001F431 cat\" src=\"\u00E9.png\"></p>"));
    EXPECT_EQ(scraping.allImgAlts(), QStringList { QStringLiteral("\U0001F431 cat") });
    EXPECT_EQ(scraping.allImgSrcs(), QStringList { QStringLiteral("\u00E9.png") });
}

} // namespace
} // namespace vellumark
