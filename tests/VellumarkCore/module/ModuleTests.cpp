#include <VellumarkCore/module/CoreLocalizedStrings.h>
#include <VellumarkCore/module/GlobalMetrics.h>
#include <VellumarkCore/module/Identifiers.h>

#include "support/QStringPrinting.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

struct PhraseCase {
    const char* name;
    QString (*phrase)(std::int64_t, bool);
    std::int64_t count;
    bool includeOne;
    QString expected;
};

class CountPhrases : public ::testing::TestWithParam<PhraseCase> { };

TEST_P(CountPhrases, CountTheElements)
{
    const PhraseCase& c = GetParam();
    EXPECT_EQ(c.phrase(c.count, c.includeOne), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CountPhrases,
    ::testing::Values(
        PhraseCase { "events_0", &CoreLocalizedStrings::eventCountPhrase, 0, false, u"0 Events"_s },
        PhraseCase { "events_1_alone", &CoreLocalizedStrings::eventCountPhrase, 1, false, u"Event"_s },
        PhraseCase { "events_1_counted", &CoreLocalizedStrings::eventCountPhrase, 1, true, u"1 Event"_s },
        PhraseCase { "events_2", &CoreLocalizedStrings::eventCountPhrase, 2, true, u"2 Events"_s },
        PhraseCase { "events_minus_1", &CoreLocalizedStrings::eventCountPhrase, -1, true, u"-1 Events"_s },
        PhraseCase { "sections_1", &CoreLocalizedStrings::sectionCountPhrase, 1, false, u"Section"_s },
        PhraseCase { "sections_3", &CoreLocalizedStrings::sectionCountPhrase, 3, false, u"3 Sections"_s },
        PhraseCase { "images_1", &CoreLocalizedStrings::imageCountPhrase, 1, true, u"1 Image"_s },
        PhraseCase { "images_12", &CoreLocalizedStrings::imageCountPhrase, 12, false, u"12 Images"_s }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreLocalizedStrings, EnglishTitlesWithoutTranslations)
{
    const CoreLocalizedStrings& strings = CoreLocalizedStrings::shared();
    EXPECT_EQ(&strings, &CoreLocalizedStrings::shared());
    EXPECT_EQ(strings.newEventTitle, u"New Event"_s);
    EXPECT_EQ(strings.newSectionTitle, u"New Section"_s);
    EXPECT_EQ(strings.unnamedSectionTitle, QString());
    EXPECT_EQ(GlobalMetrics::epsilon, 0.0001);
}

TEST(Identifiers, WebAddresses)
{
    const QString site = Identifiers::websiteAddress;
    EXPECT_EQ(Identifiers::releaseNotesURL(), QUrl(site + u"release-notes/"_s));
    EXPECT_EQ(Identifiers::releaseNotesURL(u"4.2"_s), QUrl(site + u"release-notes/#4.2"_s));
    EXPECT_EQ(Identifiers::releaseNotesURL(u"4 2"_s), std::nullopt);
    EXPECT_TRUE(Identifiers::filteringHelpURL().path().endsWith(u"help/mac/filtering.html"_s));
    EXPECT_TRUE(Identifiers::timelineGalleryURL().path().endsWith(u"/gallery/"_s));
    EXPECT_TRUE(Identifiers::iosHelpURL().path().endsWith(u"help/ios/"_s));
    EXPECT_EQ(Identifiers::websiteURL(), Identifiers::websiteBaseURL());
    EXPECT_EQ(QUrlQuery(Identifiers::reviewPageURL()).queryItemValue(u"action"_s), u"write-review"_s);
}

TEST(Identifiers, TypesComeFromTheTypeTable)
{
    EXPECT_EQ(Identifiers::iconPackType().identifier, Identifiers::iconPackTypeIdentifier);
    EXPECT_EQ(Identifiers::iconPackType().filenameExtensions.first(), Identifiers::iconPackFileExtension);
    for (const UniformType* type :
        { &Identifiers::eventsPasteboardType(), &Identifiers::attachmentsPasteboardType() }) {
        EXPECT_TRUE(type->conformsTo.isEmpty());
        EXPECT_TRUE(type->identifier.startsWith(Identifiers::pasteboardTypeIdentifier + u'.'));
        EXPECT_EQ(UniformTypeTable::shared().typeForMimeType(u"application/x-"_s + type->identifier),
            UniformTypeTable::shared().find(type->identifier));
    }
    const UniformTypeTable& table = UniformTypeTable::shared();
    EXPECT_EQ(table.typeForFilenameExtension(Identifiers::documentFileExtension)->identifier,
        Identifiers::documentTypeIdentifier);
    EXPECT_EQ(table.typeForFilenameExtension(Identifiers::themeFileExtension)->identifier,
        Identifiers::themeTypeIdentifier);
    EXPECT_EQ(table.typeForFilenameExtension(Identifiers::templateFileExtension)->identifier,
        Identifiers::templateTypeIdentifier);
}

TEST(Identifiers, NewerDocumentFormats)
{
    const auto isNewer = [](const char* text) {
        return !Identifiers::documentFormatVersion.checkFileVersionString(QString::fromUtf8(text));
    };
    EXPECT_TRUE(isNewer("4.2.1"));
    EXPECT_TRUE(isNewer("4.3"));
    EXPECT_FALSE(isNewer("4.2"));
    EXPECT_FALSE(isNewer("4.1"));
}

} // namespace
} // namespace vellumark
