#pragma once

#include <Platform/publish/Subscription.h>

#include <QMainWindow>

#include <memory>

class QLabel;

namespace vellumark {

class CommandDispatcher;
class CommandResponder;
class EditingHost;
class TimelineDocumentController;
class TimelineNSDocument;

// The least document window: the document's name as title (marked while
// edited), a placeholder in place of the timeline, and the main menu, whose
// commands go through the chain window → document → application.
class TimelineWindow final : public QMainWindow {
    Q_OBJECT
public:
    TimelineWindow(TimelineNSDocument& document, TimelineDocumentController& controller,
        std::shared_ptr<CommandResponder> applicationResponder);
    ~TimelineWindow() override;

    TimelineNSDocument& document() const { return m_document; }
    const std::shared_ptr<CommandDispatcher>& dispatcher() const { return m_dispatcher; }
    const std::shared_ptr<EditingHost>& host() const { return m_host; }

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
    void updatePlaceholder();

    TimelineNSDocument& m_document;
    TimelineDocumentController& m_controller;
    std::shared_ptr<EditingHost> m_host;
    std::shared_ptr<CommandDispatcher> m_dispatcher;
    QLabel* m_placeholder = nullptr;
    Subscription m_documentChanges;
    std::shared_ptr<GotoDateTargetAdapter> m_gotoDateTarget;
};

} // namespace vellumark
