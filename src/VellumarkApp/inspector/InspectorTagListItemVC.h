#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QCompleter;
class QStringListModel;

namespace vellumark {

class InspectorFieldCommitFilter;
class EditingContext;

// The tags of the selection as one line of entries separated by "," or ";"
// (an entry may be a tag reference such as "#[two words]"), completed from
// the document's tags. When editing ends the view reports the tags added
// and removed (exact, case-sensitive); a refused change shows why and keeps
// the typed text.
class InspectorTagListItemVC final : public EditableInspectorItemVC {
    Q_OBJECT
public:
    using Change = std::function<void(const QSet<QString>& added, const QSet<QString>& removed)>;

    // Completions come from the tag index of the context.
    explicit InspectorTagListItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent = nullptr);

    const QSet<QString>& tags() const { return m_tags; }
    // Shown sorted in the locale's order ignoring case.
    void showTags(const QSet<QString>& tags);

    QLineEdit* field() const { return m_field; }
    QCompleter* completer() const { return m_completer; }
    Change onUserChange;

    bool commitPendingEdits() override;
    // The tags a line of entries names, in order.
    static QStringList tagsInText(const QString& text);

protected:
    void editableDidChange() override;

private:
    bool edited(const QString& text);
    void updateCompletions();
    void insertCompletion(const QString& completion);

    QSet<QString> m_tags;
    std::shared_ptr<EditingContext> m_ec;
    QLineEdit* m_field;
    QCompleter* m_completer;
    QStringListModel* m_completions;
    InspectorFieldCommitFilter* m_commitFilter;
};

} // namespace vellumark
