/*
 * A line edit that completes from earlier searches. The shared list lives in the user defaults,
 * and m_recent is this field's own copy for the completer, refreshed after a finished edit and
 * when the field gains focus.
 */
#include "VellumarkApp/icons/IconSearchField.h"

#include <Platform/defaults/UserDefaults.h>

#include <QCompleter>
#include <QStringListModel>

namespace vellumark {

IconSearchField::IconSearchField(const QString& placeholder, QWidget* parent)
    : QLineEdit(parent)
    , m_recent(new QStringListModel(recentSearches(), this))
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    auto* completer = new QCompleter(m_recent, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    connect(this, &QLineEdit::textChanged, this, &IconSearchField::searchFieldChanged);
    // Sent on Return or loss of focus, so half-typed text is not stored at each keystroke.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        rememberSearch(text());
        m_recent->setStringList(recentSearches());
    });
}

QStringList IconSearchField::recentSearches()
{
    return UserDefaults::standard().objectForKey(recentSearchesKey).toStringList();
}

void IconSearchField::rememberSearch(const QString& text)
{
    const QString search = text.trimmed();
    if (search.isEmpty())
        return;
    QStringList recent = recentSearches();
    // Removing before prepending moves a repeated search to the front: b added to a, b, c gives b,
    // a, c. The comparison is case-sensitive, so Arrow and arrow stay separate entries.
    recent.removeAll(search);
    recent.prepend(search);
    while (recent.size() > maximumRecentSearches)
        recent.removeLast();
    UserDefaults::standard().setObject(recent, recentSearchesKey);
}

void IconSearchField::focusInEvent(QFocusEvent* event)
{
    // Another field may have added searches since this one was made.
    m_recent->setStringList(recentSearches());
    QLineEdit::focusInEvent(event);
}

} // namespace vellumark
