/*
 * Keeps the process-wide notice manager in one owning slot and records a dismissal in the user
 * defaults.
 */
#include "VellumarkApp/app/WindowNoticeManager.h"

#include <Platform/defaults/UserDefaults.h>

namespace vellumark {

namespace {

std::unique_ptr<WindowNoticeManager>& sharedManager()
{
    static std::unique_ptr<WindowNoticeManager> manager;
    return manager;
}

} // namespace

WindowNoticeManager::WindowNoticeManager(AppLaunchStatus launchStatus)
    : m_launchStatus(std::move(launchStatus))
{
}

WindowNoticeManager* WindowNoticeManager::shared()
{
    return sharedManager().get();
}

// Destroys the manager held before, so pointers taken earlier from shared() dangle; until the
// first call shared() returns null.
void WindowNoticeManager::setShared(std::unique_ptr<WindowNoticeManager> manager)
{
    sharedManager() = std::move(manager);
}

void WindowNoticeManager::dismissNotice()
{
    UserDefaults::standard().setObject(true, dismissedKey);
}

} // namespace vellumark
