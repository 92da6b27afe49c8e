/*
 * Runs the filter bar: a one-line field whose text is parsed after each change and, when it
 * parses, passed on through a callback. Typing, undo, clearing and templates all meet in
 * updateFromText(), which keeps the outcome in m_status as either the parsed input or the
 * InputError. Text set by code goes through setTextSilently(), so that textDidChange() does not
 * record it as typing, and must be followed by updateFromText(). The bar keeps its own undo
 * history, apart from the text widget's. From its first showing on, it also prepares the layout
 * for quick filtering in short slices between events.
 */
#include "VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h"

#include "VellumarkApp/panels/QuickHelpPanel.h"
#include "VellumarkApp/textviews/QvNSTextView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/filter/TextSearchKeyCache.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/logging/Log.h>

#include <chrono>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace vellumark {

namespace {

// The one-line filter field: plain text, one unwrapped line.
QvNSTextView* makeFilterTextView(QWidget* parent)
{
    auto* view = new QvNSTextView(parent);
    view->setRichText(false);
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setWordWrapMode(QTextOption::NoWrap);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its own undo history lives in the bar.
    view->setUndoRedoEnabled(false);
    view->document()->setDocumentMargin(3);
    view->setFrameShape(QFrame::Box);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The 6 is the document margin of 3 above and below the line: a line spacing of 16 with a
    // frame of 1 gives 16 + 6 + 2 = 24.
    const int line = view->fontMetrics().lineSpacing();
    view->setFixedHeight(line + 6 + 2 * view->frameWidth());
    return view;
}

// InstantPopup opens the menu on a press, so the button needs no action of its own. The menu
// starts empty for the caller to fill; the button is its parent because setMenu() does not take
// ownership.
QToolButton* makePullDown(const QString& toolTip, const QIcon& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* menu = new QMenu(toolTip, button);
    button->setMenu(menu);
    return button;
}

} // namespace

// The status starts as a parsed input for an empty text and not as an error, so
// toggleHideSections() has an input to update even before the first parse.
FilterEventsInputBarViewController::FilterEventsInputBarViewController(
    std::shared_ptr<EditingContext> ec, UpdateFilter onUpdateFilter, QWidget* parent)
    : InputBarViewController(parent)
    , m_ec(std::move(ec))
    , m_onUpdateFilter(std::move(onUpdateFilter))
    , m_quickHelpPanel(std::make_unique<QuickHelpPanel>(QStringLiteral("filter-help")))
    , m_status(EventFilterInput { QString(), EventFilter::any(), defaultFilteringOptions() })
{
    setObjectName(QStringLiteral("FilterEventsInputBar"));
    loadView();
}

FilterEventsInputBarViewController::~FilterEventsInputBarViewController()
{
    // The field outlives this object's members while the widget base tears down.
    if (m_textView)
        m_textView->undoManagerForTextView = nullptr;
}

// Lays out the row from left to right: label, field, clear button, templates, options, Cancel. The
// row's widgets are children of the bar, which deletes them.
void FilterEventsInputBarViewController::loadView()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* label = new QLabel(tr("Filter Events:"), this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label);

    m_textView = makeFilterTextView(this);
    m_textView->setObjectName(QStringLiteral("filter-text"));
    // Lets eventFilter() see the field's keys before the field does, which the bar's own undo
    // depends on.
    m_textView->installEventFilter(this);
    m_textView->setTagIndex(&m_ec->tagIndex());
    m_textView->delegate = this;
    // The window's Undo and Redo reach the bar's history while the field has focus.
    m_textView->undoManagerForTextView = &m_undoManager;
    connect(
        m_textView, &QvNSTextView::textDidChange, this, &FilterEventsInputBarViewController::textDidChange);
    row->addWidget(m_textView, 1);
    m_quickHelpPanel->setAnchorView(m_textView);

    m_clearButton = new QToolButton(this);
    m_clearButton->setAutoRaise(true);
    m_clearButton->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_clearButton->setAccessibleName(tr("Clear"));
    m_clearButton->setToolTip(tr("Clear filter"));
    m_clearButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_clearButton, &QToolButton::clicked, this, &FilterEventsInputBarViewController::clearFilterText);
    row->addWidget(m_clearButton);

    m_templatesButton = makePullDown(tr("Add"), QIcon::fromTheme(QStringLiteral("list-add")), this);
    // The icon theme may lack this icon; a plus sign then stands in, as a tool button without an
    // icon shows its text.
    if (m_templatesButton->icon().isNull())
        m_templatesButton->setText(QStringLiteral("+"));
    QMenu* templatesMenu = m_templatesButton->menu();
    templatesMenu->setToolTipsVisible(true);
    // The menu is filled at each opening, so it follows the document's current sections, tags and
    // properties as well as today's date.
    connect(
        templatesMenu, &QMenu::aboutToShow, this, [this, templatesMenu] { menuNeedsUpdate(templatesMenu); });
    row->addWidget(m_templatesButton);

    m_optionsButton
        = makePullDown(tr("Options"), QIcon::fromTheme(QStringLiteral("preferences-system")), this);
    if (m_optionsButton->icon().isNull())
        m_optionsButton->setText(QStringLiteral("⚙"));
    m_hideSectionsAction = m_optionsButton->menu()->addAction(tr("Hide sections with no matches"));
    m_hideSectionsAction->setCheckable(true);
    // triggered comes from the user's choice and not from setChecked(), so the code can set the
    // check mark without flipping the option again.
    connect(m_hideSectionsAction, &QAction::triggered, this, [this] { toggleHideSections(); });
    // Validation: the check mark follows the options in force.
    connect(m_optionsButton->menu(), &QMenu::aboutToShow, this, [this] {
        m_hideSectionsAction->setChecked(
            m_currentOptions.contains(FilteringOptions::hideSectionsWithoutMatches));
    });
    m_hideSectionsAction->setChecked(true);
    row->addWidget(m_optionsButton);

    // Goes up the widget chain to the timeline's view controller.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Inside a dialog a push button would otherwise be an auto-default one, and Return could press
    // Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // invokeMethod() returns false for a widget without an invokable cancelInputBar() that
        // takes no arguments, and the walk goes on to its parent. It ends at the first widget that
        // has one, so that method must stay a slot or Q_INVOKABLE under this exact name.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (QMetaObject::invokeMethod(w, "cancelInputBar", Qt::DirectConnection))
                return;
        }
    });
    row->addWidget(cancel);
}

QString FilterEventsInputBarViewController::text() const
{
    return m_textView->toPlainText();
}

void FilterEventsInputBarViewController::showEvent(QShowEvent* event)
{
    InputBarViewController::showEvent(event);
    if (m_appeared)
        return;
    // Set before updateFromText() runs below, because that method prepares refilters only once the
    // bar has appeared. Later showings return early and neither prepare nor parse again.
    m_appeared = true;
    // What the first keystroke would otherwise wait for: the collator's
    // table (once per thread and locale), the order the events are matched
    // in and the signatures of their texts (once per version of the
    // document, the signatures over the next turns).
    TextSearchKeyCache::forThisThread().prepare();
    prepareRefiltersPiece();
    updateFromText();
}

// Queues one piece for a later turn of the event loop; the flag folds several requests into one
// timer. The timer is bound to this object, so it does not fire after the bar is destroyed.
void FilterEventsInputBarViewController::prepareRefiltersSoon()
{
    if (m_preparingRefilters)
        return;
    m_preparingRefilters = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the piece runs, or the piece could not queue its successor.
        m_preparingRefilters = false;
        // A hidden bar lets the chain end here; the next updateFromText() starts it again.
        if (isVisible())
            prepareRefiltersPiece();
    });
}

void FilterEventsInputBarViewController::prepareRefiltersPiece()
{
    // A piece leaves most of a frame to the turn's other work.
    constexpr std::chrono::milliseconds piece(3);
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // prepareRefilters() works up to the deadline and returns false while something is left, which
    // queues another piece. Work of 8 ms is thus spread over about three turns.
    if (!layout->trackMap.prepareRefilters(std::chrono::steady_clock::now() + piece))
        prepareRefiltersSoon();
}

// Parses the whole text afresh and publishes the result. An open error popover goes first, since
// it belongs to the text before the change. When parsing fails the callback is not called, so its
// receiver keeps the filter it had.
void FilterEventsInputBarViewController::updateFromText()
{
    dismissErrorPopover();
    const TimelineDocument& doc = m_ec->doc();
    const QString string = text();
    try {
        // Made anew each time so that it knows the document's present time context and custom
        // properties.
        const EventFilterParser parser
            = FilterActions::makeFilterParseContext(std::nullopt, doc.timeContext(), doc.customProperties());
        EventFilterInput input { string, parser.parse(string), m_currentOptions };
        // Stored before the callback runs, so that code called from there already finds the new
        // status.
        m_status = input;
        if (m_onUpdateFilter)
            m_onUpdateFilter(input);
        // An edit since the last build leaves the next one to ready.
        if (m_appeared)
            prepareRefiltersSoon();
    } catch (const InputError& error) {
        // Shown on Return only; the last good filter stays in force.
        m_status = error;
    } catch (const std::exception&) {
        logError(QStringLiteral("unknown non-syntax error came from parser"));
    }
}

// Handles changes made in the field. By now the field holds the new text, so the old one has to
// come from m_lastText.
void FilterEventsInputBarViewController::textDidChange()
{
    if (m_settingText)
        return;
    const QString previous = m_lastText;
    m_lastText = text();
    // A change signal with equal text leaves no empty undo step but is still parsed.
    if (previous != m_lastText)
        registerTypingUndo(previous);
    updateFromText();
}

// Records the way back to the given text. When the step runs it registers the text it replaces,
// which gives Redo its counterpart: after "is" grows to "is:", Undo restores "is" and records
// "is:". The QPointer turns the step into a no-op once the bar is gone.
void FilterEventsInputBarViewController::registerTypingUndo(const QString& previous)
{
    const QPointer<FilterEventsInputBarViewController> self(this);
    m_undoManager.registerUndo([self, previous] {
        if (!self)
            return;
        const QString current = self->text();
        self->setTextSilently(previous);
        self->registerTypingUndo(current);
        self->updateFromText();
    });
    m_undoManager.setActionName(tr("Typing"));
}

// Replaces the text without an undo step and without parsing, and puts the cursor at the end. The
// flag makes textDidChange() ignore the signals this causes.
void FilterEventsInputBarViewController::setTextSilently(const QString& newText)
{
    m_settingText = true;
    m_textView->setPlainText(newText);
    m_textView->moveCursor(QTextCursor::End);
    m_settingText = false;
    // Without this the next keystroke would record an outdated text as the one to go back to.
    m_lastText = newText;
}

// Sets the text from outside the field and records no undo step. Without a value for the sections
// option, the current options stay.
void FilterEventsInputBarViewController::setText(
    const QString& newText, std::optional<bool> hideEmptySections)
{
    // The options have to be in place before updateFromText() below, which copies them into the
    // input it passes on.
    if (hideEmptySections) {
        m_currentOptions
            = *hideEmptySections ? FilteringOptions::hideSectionsWithoutMatches : FilteringOptions();
        m_hideSectionsAction->setChecked(*hideEmptySections);
    }
    setTextSilently(newText);
    updateFromText();
}

// Replaces the text as one undoable step. The undo calls this method again with the old text,
// which registers the opposite step in turn, so Undo and Redo can alternate. An equal text returns
// early and leaves no step behind.
void FilterEventsInputBarViewController::replaceText(const QString& newText)
{
    const QString previous = text();
    if (newText == previous)
        return;
    const QPointer<FilterEventsInputBarViewController> self(this);
    m_undoManager.registerUndo([self, previous] {
        if (self)
            self->replaceText(previous);
    });
    m_undoManager.setActionName(tr("Clear Filter Text"));
    setTextSilently(newText);
    updateFromText();
}

void FilterEventsInputBarViewController::clearFilterText()
{
    replaceText(QString());
}

// Flips one bit with XOR and leaves the other options alone. The text is not parsed again: the
// filter already in m_status is passed on with the new options.
void FilterEventsInputBarViewController::toggleHideSections()
{
    m_currentOptions
        = FilteringOptions(m_currentOptions.rawValue ^ FilteringOptions::hideSectionsWithoutMatches.rawValue);
    m_hideSectionsAction->setChecked(m_currentOptions.contains(FilteringOptions::hideSectionsWithoutMatches));
    // A pending error: the option takes effect with the next good parse.
    if (auto* input = std::get_if<EventFilterInput>(&m_status)) {
        input->options = m_currentOptions;
        if (m_onUpdateFilter)
            m_onUpdateFilter(*input);
    }
}

// Rebuilds the menu and m_templates together, since each action carries only an index into that
// list. Clearing one without the other would make actions point at the wrong template.
void FilterEventsInputBarViewController::menuNeedsUpdate(QMenu* menu)
{
    menu->clear();
    m_templates.clear();
    // A std::function and not a plain lambda, because the body has to call itself by name for
    // nested menus.
    const std::function<void(QMenu*, const QList<EventFilterTemplateMenu::TemplateOrSubmenu>&)> addEntries =
        [&](QMenu* into, const QList<EventFilterTemplateMenu::TemplateOrSubmenu>& entries) {
            for (const EventFilterTemplateMenu::TemplateOrSubmenu& entry : entries) {
                if (const auto* group = std::get_if<std::shared_ptr<EventFilterTemplateMenu>>(&entry.value)) {
                    QMenu* sub = into->addMenu((*group)->title);
                    sub->setToolTipsVisible(true);
                    addEntries(sub, (*group)->items);
                    continue;
                }
                const auto& filterTemplate = std::get<EventFilterTemplate>(entry.value);
                // Menus here have no subtitles: the inserted text is the title (the
                // templates of one property share their description), the
                // description its tool tip; a template that inserts nothing keeps
                // its description.
                const QString inserted = filterTemplate.sampleText();
                QAction* item = into->addAction(inserted.isEmpty() ? filterTemplate.desc : inserted);
                item->setToolTip(filterTemplate.desc);
                // The size before appending is the new template's index. Numbers run on across
                // submenus: the four date templates get 0 to 3, is:point 4 and is:span 5.
                item->setData(int(m_templates.size()));
                connect(item, &QAction::triggered, this, [this, item] { applyTemplate(item); });
                m_templates.append(filterTemplate);
            }
        };
    addEntries(menu, EventFilterTemplateMenu::standardTemplates(*m_ec).items);
    menu->addSeparator();
    QAction* help = menu->addAction(tr("Filtering Help…"));
    connect(help, &QAction::triggered, m_quickHelpPanel.get(), &QuickHelpPanel::showHide);
}

// Looks up the template by the index stored in the action; missing data or an index outside the
// list is logged and changes nothing.
void FilterEventsInputBarViewController::applyTemplate(const QAction* item)
{
    if (!item)
        return;
    bool ok = false;
    const int tag = item->data().toInt(&ok);
    if (!ok || tag < 0 || tag >= m_templates.size()) {
        logSNO(QStringLiteral("I should not be here"));
        return;
    }
    applyTemplate(m_templates.at(tag));
}

// Appends the template to the present text, parses the result and selects the placeholder, so that
// typing replaces it.
void FilterEventsInputBarViewController::applyTemplate(const EventFilterTemplate& filterTemplate)
{
    QString newText = text();
    // The blank keeps the new condition apart from the last word; text that already ends in white
    // space gets none.
    if (!newText.isEmpty() && !newText.back().isSpace())
        newText += u' ';
    std::optional<std::pair<qsizetype, qsizetype>> parameter;
    for (const EventFilterTemplate::Component& component : filterTemplate.components) {
        // Notes where the placeholder starts before its text is added; with several, the last one
        // wins. After is:span, the blank makes 8 characters and <" makes 10, so a date of 10
        // characters is selected from 10 to 20 and the closing quotation mark stays outside.
        if (component.kind == EventFilterTemplate::Component::Kind::parameter)
            parameter = std::pair(newText.size(), component.text.size());
        newText += component.text;
    }
    setTextSilently(newText);
    updateFromText();
    m_textView->setFocus(Qt::OtherFocusReason);
    // The selection comes after setTextSilently(), which replaces the whole text and moves the
    // cursor to the end.
    QTextCursor cursor(m_textView->document());
    if (parameter) {
        cursor.setPosition(int(parameter->first));
        cursor.setPosition(int(parameter->first + parameter->second), QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    m_textView->setTextCursor(cursor);
}

void FilterEventsInputBarViewController::focusInput()
{
    m_textView->setFocus(Qt::OtherFocusReason);
}

// showHide() toggles, so it is called only while the panel is visible; otherwise closing the bar
// would open the help.
void FilterEventsInputBarViewController::inputBarWillClose()
{
    if (m_quickHelpPanel->panel() && m_quickHelpPanel->panel()->isVisible())
        m_quickHelpPanel->showHide();
}

// Returning true marks the command as dealt with, so the field inserts neither a line break nor a
// tab; other commands are left to the field.
bool FilterEventsInputBarViewController::textViewDoCommand(QvNSTextView&, TextViewCommand command)
{
    switch (command) {
    case TextViewCommand::insertNewline:
    case TextViewCommand::insertNewlineIgnoringFieldEditor:
        // Never a line break, never a new parse.
        if (const auto* error = std::get_if<InputError>(&m_status))
            showInputError(*error, m_textView);
        else
            dismissErrorPopover();
        return true;
    case TextViewCommand::insertTab:
        focusNextChild();
        return true;
    case TextViewCommand::insertBacktab:
        focusPreviousChild();
        return true;
    default:
        return false;
    }
}

// Works in two steps. Accepting ShortcutOverride makes Qt deliver the key to the field as an
// ordinary key press instead of firing a window shortcut; the KeyPress branch then runs the bar's
// own undo or redo.
bool FilterEventsInputBarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_textView)
        return InputBarViewController::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo and Redo in the field act on the bar's own history.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            // The key is consumed even when there is nothing to undo, so it does not travel on
            // past the field.
            if (m_undoManager.canUndo())
                m_undoManager.undo();
            return true;
        }
        if (key->matches(QKeySequence::Redo)) {
            if (m_undoManager.canRedo())
                m_undoManager.redo();
            return true;
        }
    }
    return InputBarViewController::eventFilter(watched, event);
}

} // namespace vellumark
