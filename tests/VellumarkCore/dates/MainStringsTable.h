#pragma once

// Puts the fixture table "Localizable" into the application's strings, in the
// localization that the user's preferred locale looks at first, before any
// test asks for a text (tables are read once). It translates only texts that
// other tests do not expect in English. The .rcc file is MainStrings.qrc
// compiled with "rcc -binary". Include it in the files that need it.

#include "support/TestEnvironment.h"

#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QResource>

#include <gtest/gtest.h>

namespace vellumark::test {

class MainStringsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Only where the files that include this run.
        if (!runsTestsFrom("VellumarkCore/dates") && !runsTestsFrom("VellumarkCore/time"))
            return;
        const QString localization = localizationFallbacks(Locale::qv_getUserPreferred()).first();
        ASSERT_TRUE(
            QResource::registerResource(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/dates/MainStrings.rcc"),
                QStringLiteral("/strings/") + localization));
    }
};

[[maybe_unused]] inline const auto* const mainStringsEnvironment
    = ::testing::AddGlobalTestEnvironment(new MainStringsEnvironment);

} // namespace vellumark::test
