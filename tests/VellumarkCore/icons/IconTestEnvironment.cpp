#include "support/TestEnvironment.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace VELLUMARK_FILE_SCOPE {

// Titles sort and match as in an English-speaking user's session, whatever
// locale the tests run in.
class EnglishLocale : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (vellumark::test::runsTestsFrom("VellumarkCore/icons"))
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new EnglishLocale);

} // namespace
