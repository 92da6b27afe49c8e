#include "VellumarkApp/app/MainMenu.h"

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// The windows these tests make carry the application's menu bar, as the
// program's windows do once it has started.
class MainMenuBarEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { installMainMenuBuilder(); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new MainMenuBarEnvironment);

} // namespace VELLUMARK_FILE_SCOPE
