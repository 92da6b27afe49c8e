#pragma once

#include <ReZerere/bundle/QvFirstTimeLaunchDetector.h>

#include <memory>
#include <optional>

namespace vellumark {

// The process-wide manager of the notices document windows show (such as
// what is new after an upgrade). The least form: it keeps the launch status
// and shows no notice yet; dismissing records that in the user defaults.
class WindowNoticeManager {
public:
    static inline const QString dismissedKey = QStringLiteral("QvWindowNoticeDismissed");

    explicit WindowNoticeManager(AppLaunchStatus launchStatus);

    // The shared manager, once start-up has made it.
    static WindowNoticeManager* shared();
    static void setShared(std::unique_ptr<WindowNoticeManager> manager);

    const AppLaunchStatus& launchStatus() const { return m_launchStatus; }
    bool hasNotice() const { return false; }
    void dismissNotice();

private:
    AppLaunchStatus m_launchStatus;
};

} // namespace vellumark
