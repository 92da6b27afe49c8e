#pragma once

#include "VellumarkApp/textviews/QvNSTextView.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/inputbars/EventFilterTemplateMenu.h"

#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/filter/FilteringOptions.h>

#include <Platform/undo/UndoManager.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QAction;
class QMenu;
class QToolButton;

namespace vellumark {

class EditingContext;
class QuickHelpPanel;

// The filter bar: one line of filter text, parsed on every change and
// applied while it parses; a text that does not parse leaves the last good
// filter in force and shows its error on Return only. It has its own undo
// history, a templates menu, the "Hide sections with no matches" option and
// a help panel.
class FilterEventsInputBarViewController final : public InputBarViewController, public QvNSTextViewDelegate {
    Q_OBJECT
public:
    using UpdateFilter = std::function<void(const EventFilterInput&)>;
    // The last parse: the input applied, or the error of a failed parse.
    using Status = std::variant<EventFilterInput, InputError>;

    FilterEventsInputBarViewController(
        std::shared_ptr<EditingContext> ec, UpdateFilter onUpdateFilter, QWidget* parent = nullptr);
    ~FilterEventsInputBarViewController() override;

    static constexpr FilteringOptions defaultFilteringOptions()
    {
        return FilteringOptions::hideSectionsWithoutMatches;
    }

    QvNSTextView* textView() const { return m_textView; }
    QToolButton* clearButton() const { return m_clearButton; }
    QToolButton* templatesButton() const { return m_templatesButton; }
    QToolButton* optionsButton() const { return m_optionsButton; }
    QAction* hideSectionsAction() const { return m_hideSectionsAction; }
    QuickHelpPanel& quickHelpPanel() const { return *m_quickHelpPanel; }
    UndoManager& privateUndoManager() { return m_undoManager; }
    // Typing in the field is undone here, never in the document's history.
    UndoManager& undoManagerForTextView() { return m_undoManager; }
    const Status& status() const { return m_status; }
    FilteringOptions currentOptions() const { return m_currentOptions; }
    const QList<EventFilterTemplate>& templates() const { return m_templates; }
    QString text() const;

    // Parses the text and applies it when it parses.
    void updateFromText();
    // Replaces the text without an undo step; the option only when given.
    void setText(const QString& text, std::optional<bool> hideEmptySections = std::nullopt);
    // An undoable replacement, undone and redone through itself.
    void replaceText(const QString& text);
    void clearFilterText();
    void toggleHideSections();
    // Appends the template's text (after a space when the text does not end
    // in one) and selects its last parameter.
    void applyTemplate(const QAction* item);
    void applyTemplate(const EventFilterTemplate& filterTemplate);
    // Rebuilds the templates menu from the document.
    void menuNeedsUpdate(QMenu* menu);

    void focusInput() override;
    void inputBarWillClose() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadView();
    void textDidChange();
    // Return, Tab and Backtab in the field: consumed; the rest go to the view.
    bool textViewDoCommand(QvNSTextView& view, TextViewCommand command) override;
    // Sets the field's text without recording an undo step.
    void setTextSilently(const QString& text);
    void registerTypingUndo(const QString& previous);
    // Readies the next refilters a piece per event loop turn while the bar
    // shows, rather than on a keystroke.
    void prepareRefiltersSoon();
    void prepareRefiltersPiece();

    std::shared_ptr<EditingContext> m_ec;
    UpdateFilter m_onUpdateFilter;
    QList<EventFilterTemplate> m_templates;
    UndoManager m_undoManager;
    QvNSTextView* m_textView = nullptr;
    QToolButton* m_clearButton = nullptr;
    QToolButton* m_templatesButton = nullptr;
    QToolButton* m_optionsButton = nullptr;
    QAction* m_hideSectionsAction = nullptr;
    std::unique_ptr<QuickHelpPanel> m_quickHelpPanel;
    Status m_status;
    FilteringOptions m_currentOptions = defaultFilteringOptions();
    QString m_lastText;
    bool m_settingText = false;
    bool m_appeared = false;
    bool m_preparingRefilters = false;
};

} // namespace vellumark
