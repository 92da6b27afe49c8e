#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <QSet>
#include <QString>

namespace vellumark {

// Adding and removing tags on the selected events or sections, for the
// inspector's tag fields; no selector reaches it. Removal comes first, so a
// tag both added and removed stays. One commit each; nothing while the
// document is not editable.
class TagActions final : public DocumentActionHandlerOf<TagActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TagActions"); }

    // "Change Event Tags": only the selected events change.
    void changeEventTags(const QSet<QString>& adding, const QSet<QString>& removing);
    // "Change Section Tags": only the selected sections change.
    void changeSectionTags(const QSet<QString>& adding, const QSet<QString>& removing);

    // The tags with the removed ones taken out, then the added ones put in.
    static QSet<QString> changedTags(
        QSet<QString> tags, const QSet<QString>& adding, const QSet<QString>& removing);
};

} // namespace vellumark
