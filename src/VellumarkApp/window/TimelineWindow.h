#pragma once

#include <Platform/publish/Subscription.h>

#include <QMainWindow>

#include <memory>

namespace vellumark {

class CommandDispatcher;
class CommandResponder;
class ContextMenuManager;
class EditingHost;
class TimelineView;
class WindowEditingHost;
class TimelineDocumentController;
class TimelineNSDocument;

// The least document window: the document's name as title (marked while
// edited), the timeline view, and the main menu, whose commands go through
// the chain window → document → application.
class TimelineWindow final : public QMainWindow {
    Q_OBJECT
public:
    TimelineWindow(TimelineNSDocument& document, TimelineDocumentController& controller,
        std::shared_ptr<CommandResponder> applicationResponder);
    ~TimelineWindow() override;

    TimelineNSDocument& document() const { return m_document; }
    const std::shared_ptr<CommandDispatcher>& dispatcher() const { return m_dispatcher; }
    const std::shared_ptr<EditingHost>& host() const { return m_host; }
    TimelineView* timelineView() const { return m_timelineView; }

    void synchronizeWindowTitleWithDocumentName();
    // Validates the command's items as a menu would, then sends it when enabled.
    bool performCommand(const QString& selector, int tag = 0);
    QAction* commandAction(const QString& selector) const;
    // Asks for a date in a sheet and scrolls the timeline to it.
    void promptToGotoDate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class GotoDateTargetAdapter;

    TimelineNSDocument& m_document;
    TimelineDocumentController& m_controller;
    std::shared_ptr<WindowEditingHost> m_windowHost;
    std::shared_ptr<EditingHost> m_host;
    std::shared_ptr<CommandDispatcher> m_dispatcher;
    std::shared_ptr<GotoDateTargetAdapter> m_gotoDateTarget;
    std::unique_ptr<ContextMenuManager> m_contextMenuManager;
    TimelineView* m_timelineView = nullptr;
};

} // namespace vellumark
