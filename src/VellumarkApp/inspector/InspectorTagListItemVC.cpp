/*
 * Edits a set of tags as one line of text. Typing runs updateCompletions(), which looks up only
 * the entry at the cursor, and a chosen completion replaces just that entry. When the commit
 * filter ends editing, edited() parses the line and reports the difference from m_tags, the set
 * last shown or accepted. A refusal leaves m_tags alone, so the next attempt is compared with the
 * same set.
 */
#include "VellumarkApp/inspector/InspectorTagListItemVC.h"

#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/syntax/TagIndex.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringListModel>

#include <algorithm>

namespace vellumark {

namespace {

// Shared by tagsInText() and currentEntryStart(), so that parsing and completion agree on where an
// entry ends.
const QRegularExpression& entrySeparators()
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    return separators;
}

// Where the entry being typed begins: after the last separator.
qsizetype currentEntryStart(const QString& text, qsizetype cursor)
{
    // For "work, ho" with the cursor at 8 the last separator is at 4, so the entry starts at 5.
    // The blank after the comma still belongs to it; callers trim or skip it.
    const qsizetype separator = text.left(cursor).lastIndexOf(entrySeparators());
    return separator < 0 ? 0 : separator + 1;
}

} // namespace

InspectorTagListItemVC::InspectorTagListItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent)
    : EditableInspectorItemVC(parent)
    , m_ec(std::move(ec))
    , m_field(makeInspectorTextField(std::nullopt, 100, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    // The tag index has already matched the typed text (a "#[" entry
    // completes to "#work"), so the list is shown as it comes.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // The completer is attached as a helper and not through QLineEdit::setCompleter(), which would
    // replace the whole line with the completion. The activated() signal therefore has to be
    // handled here.
    m_completer->setWidget(m_field);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
        [this](const QString& completion) { insertCompletion(completion); });
    connect(m_field, &QLineEdit::textEdited, this, [this] { updateCompletions(); });
    m_commitFilter = new InspectorFieldCommitFilter(
        m_field, [this](const QString& text) { return edited(text); }, [this] { showTags(m_tags); });
    // While the completion list is open, Return takes the completion.
    m_commitFilter->setKeyHook([this](int key) {
        return (key == Qt::Key_Return || key == Qt::Key_Enter) && m_completer->popup()->isVisible();
    });
    setEditable(true);
}

QStringList InspectorTagListItemVC::tagsInText(const QString& text)
{
    QStringList tags;
    for (const QString& entry : text.split(entrySeparators())) {
        // An entry that names no tag is dropped, and a repeated tag keeps its first place: a, b, a
        // gives a, b.
        if (const std::optional<QString> tag = TagLexer::tagFromTagString(entry); tag && !tags.contains(*tag))
            tags.append(*tag);
    }
    return tags;
}

void InspectorTagListItemVC::showTags(const QSet<QString>& tags)
{
    m_tags = tags;
    QStringList sorted(tags.begin(), tags.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return TagLexer::tagsInAscendingOrder(a, b); });
    // setText() emits no textEdited(), so showing tags does not open the completion list.
    m_field->setText(sorted.join(QStringLiteral(", ")));
    // Shown from its start unless the user is at work in it.
    if (!m_field->hasFocus())
        m_field->setCursorPosition(0);
}

void InspectorTagListItemVC::editableDidChange()
{
    // Read-only tags look disabled like the rows beside them; their text
    // stays selectable.
    m_field->setReadOnly(!isEditable());
    showAsReadOnly(m_field, !isEditable());
}

bool InspectorTagListItemVC::commitPendingEdits()
{
    return m_commitFilter->commitPendingEdits();
}

bool InspectorTagListItemVC::edited(const QString& text)
{
    const QStringList entered = tagsInText(text);
    const QSet<QString> now(entered.begin(), entered.end());
    // With m_tags {a, b} and a line naming b and c, added is {c} and removed is {a}. Reordering or
    // repeating entries gives two empty sets and reports nothing.
    QSet<QString> added = now;
    added.subtract(m_tags);
    QSet<QString> removed = m_tags;
    removed.subtract(now);
    if ((added.isEmpty() && removed.isEmpty()) || !onUserChange)
        return true;
    try {
        onUserChange(added, removed);
    } catch (const std::exception& error) {
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        return false;
    }
    // Moved on only after the handler returned without throwing.
    m_tags = now;
    return true;
}

void InspectorTagListItemVC::updateCompletions()
{
    const QString text = m_field->text();
    const qsizetype start = currentEntryStart(text, m_field->cursorPosition());
    const QString partial = text.mid(start, m_field->cursorPosition() - start).trimmed();
    if (!m_ec) {
        m_completer->popup()->hide();
        return;
    }
    // An empty entry offers every tag of the document.
    m_completions->setStringList(
        m_ec->tagIndex().completions(partial, TagLexer::stringBeginsWithFormattedTagMarker(partial)));
    if (m_completions->rowCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void InspectorTagListItemVC::insertCompletion(const QString& completion)
{
    const QString text = m_field->text();
    const qsizetype cursor = m_field->cursorPosition();
    qsizetype start = currentEntryStart(text, cursor);
    // Keeps the blanks after the separator. In "work, ho" with the cursor at 8, start moves from 5
    // to 6, and "home" gives "work, home" with the cursor at 10. Text behind the cursor is kept.
    while (start < cursor && text.at(start).isSpace())
        ++start;
    m_field->setText(text.left(start) + completion + text.mid(cursor));
    m_field->setCursorPosition(int(start + completion.size()));
    // The text was set by code, which emits no textEdited(), so the filter is told that an edit is
    // under way.
    m_commitFilter->setEditing(true);
}

} // namespace vellumark
