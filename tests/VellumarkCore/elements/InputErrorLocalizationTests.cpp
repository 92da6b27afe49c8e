#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/StringsBundle.h>
#include <VellumarkCore/elements/InputError.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QResource>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Type = InputError::ErrorType;
using C = Type::Case;

// Puts the fixture table "ErrorMessages" into the core module's strings, in
// the localization that the user's preferred locale looks at first, before
// any test asks for a message (tables are read once). The .rcc file is
// ErrorMessages.qrc compiled with "rcc -binary".
class CoreStringsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Only where these tests run: the table changes messages other
        // folders' tests expect in English.
        if (!test::runsTestsFrom("VellumarkCore/elements"))
            return;
        const QString localization = localizationFallbacks(Locale::qv_getUserPreferred()).first();
        ASSERT_TRUE(
            QResource::registerResource(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/elements/ErrorMessages.rcc"),
                QStringLiteral("/VellumarkCore/strings/") + localization));
    }
};

[[maybe_unused]] const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new CoreStringsEnvironment);

TEST(InputErrorLocalization, TableEntriesReplaceTheEnglishMessage)
{
    EXPECT_EQ(
        InputError(C::emptyTemplateName).errorDescription(), QStringLiteral("Vorlagen brauchen einen Namen"));
    // Values are placed by position.
    const InputError columns(Type::conflictingColumnSpec(0, 4));
    EXPECT_EQ(columns.errorDescription(), QStringLiteral("Spalten 5 und 1 widersprechen sich"));
    EXPECT_STREQ(columns.what(), "Spalten 5 und 1 widersprechen sich");
    // Kinds without an entry keep their English message.
    EXPECT_EQ(InputError(C::emptyConfigName).errorDescription(),
        QStringLiteral("Timeline view name can't be empty"));
}

TEST(InputErrorLocalization, EntryThatDoesNotFitItsValuesGivesTheEnglishMessage)
{
    // The entry wants a number where the kind has a text.
    const InputError unknown(Type::unknownTerm(QStringLiteral("tomorow")));
    EXPECT_EQ(unknown.errorDescription(), QStringLiteral("Unknown name tomorow"));
    EXPECT_GE(test::timesLogged(
                  QStringLiteral("InputError.unknownTerm does not fit its 1 value(s): Unbekannt: %d")),
        1);
}

} // namespace
} // namespace vellumark
