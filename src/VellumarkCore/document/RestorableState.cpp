#include "VellumarkCore/document/RestorableState.h"

#include "VellumarkCore/document/RestorableStateKeys.h"

namespace vellumark {

void RestorableState::encodeForXML(QMap<QString, QString>& attributes) const
{
    for (auto it = storage.cbegin(); it != storage.cend(); ++it) {
        if (it.key() == EventFilterHideEmptySectionsRestorableStateKey::xmlattr && it.value().isEmpty())
            continue;
        attributes.insert(it.key(), it.value());
    }
}

void RestorableState::decodeFromXML(const QHash<QString, QString>& attributes)
{
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        // Namespace declarations and prefixed names belong to no entry.
        if (it.key().contains(QLatin1Char(':')) || it.key() == QLatin1String("xmlns"))
            continue;
        storage.insert(it.key(), it.value());
    }
}

} // namespace vellumark
