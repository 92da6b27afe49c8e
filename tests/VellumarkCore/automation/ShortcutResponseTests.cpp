#include <VellumarkCore/automation/ShortcutEnumerations.h>
#include <VellumarkCore/automation/ShortcutResponse.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace {

TEST(ShortcutResponse, NewAndErrorResponses)
{
    EXPECT_EQ(ShortcutResponse().code, 0);
    EXPECT_TRUE(ShortcutResponse().outputs.isEmpty());

    const ShortcutResponse error = ShortcutResponse::errorWithMessage(QStringLiteral("The file is locked."));
    EXPECT_EQ(error.code, 100);
    EXPECT_EQ(error.outputs, (QVariantMap { { QStringLiteral("errorString"), QStringLiteral("The file is locked.") } }));

    const ShortcutResponse section = ShortcutResponse::unknownSection(QStringLiteral("Wars"));
    EXPECT_EQ(section.code, 101);
    EXPECT_EQ(section.outputs, (QVariantMap { { QStringLiteral("sectionName"), QStringLiteral("Wars") } }));
}

TEST(ShortcutResolution, CarriesValuesUncheckedAndReasons)
{
    const ShortcutResolution week = ShortcutResolution::success(rawValue(ShortcutTimeUnit::week));
    EXPECT_EQ(shortcutResolutionOutcomeName(week.outcome), QStringLiteral("success"));
    EXPECT_EQ(week.value.toLongLong(), 4);

    const ShortcutResolution confirm = ShortcutResolution::confirmationRequired(qint64(0));
    EXPECT_EQ(shortcutResolutionOutcomeName(confirm.outcome), QStringLiteral("confirmationRequired"));
    EXPECT_EQ(confirm.value.toLongLong(), 0);

    const ShortcutResolution refused
        = ShortcutResolution::unsupported(rawValue(AddEventEndDateUnsupportedReason::endBeforeStart));
    EXPECT_EQ(shortcutResolutionOutcomeName(refused.outcome), QStringLiteral("unsupported"));
    EXPECT_EQ(refused.reason, 1);

    EXPECT_EQ(shortcutResolutionOutcomeName(ShortcutResolution::needsValue().outcome), QStringLiteral("needsValue"));
}

} // namespace
} // namespace vellumark
