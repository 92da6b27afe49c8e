#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <ReZerere/localization/LocalizedStringProvider.h>

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <string_view>

namespace vellumark {

// An identifier of any element kind, for holders that do not care which:
// the kind's name and the identifier, as in "Event(E12)". Not ordered.
struct OpaqueDocumentElementID {
    QString rawValue;

    template <class Element> explicit OpaqueDocumentElementID(const DocumentElementID<Element>& id)
    {
        constexpr std::string_view kind = unqualifiedTypeName<Element>();
        rawValue = QString::fromUtf8(kind.data(), qsizetype(kind.size())) + QLatin1Char('(') + id.rawValue()
            + QLatin1Char(')');
    }

    bool operator==(const OpaqueDocumentElementID&) const = default;
};

inline std::size_t qHash(const OpaqueDocumentElementID& id, std::size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

} // namespace vellumark
