#pragma once

#include <ReZerere/values/Stringifiable.h>
#include <ReZerere/values/UserPickableEnum.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace vellumark {

// Whether an event covers one day or a range of days. Stored as "point" or
// "span"; pickers offer span first, and span is the default.
enum class EventDurationType : std::uint8_t { point, span };

// The localized picker title ("Point", "Span").
QString title(EventDurationType type);

template <> struct EnumRawValues<EventDurationType> {
    static const QList<std::pair<EventDurationType, QString>>& table()
    {
        static const QList<std::pair<EventDurationType, QString>> values {
            { EventDurationType::point, QStringLiteral("point") },
            { EventDurationType::span, QStringLiteral("span") },
        };
        return values;
    }
};

template <> struct UserPickable<EventDurationType> {
    static const QList<EventDurationType>& allChoices()
    {
        static const QList<EventDurationType> choices { EventDurationType::span, EventDurationType::point };
        return choices;
    }
    static QString title(EventDurationType type) { return vellumark::title(type); }
};

} // namespace vellumark
