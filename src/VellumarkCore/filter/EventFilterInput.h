#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/locale/LocaleChoice.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

// A filter together with the text it was read from and its options: what a
// view filters by. The text and the options are what a window remembers; the
// filter is read again from the text on restore.
struct EventFilterInput {
    QString string;
    EventFilter filter;
    FilteringOptions options;

    // An unfiltered view: no text, `any`, sections without matches hidden.
    static EventFilterInput empty();

    // Reads the text with a parser of the locale, calendar rules and custom
    // property definitions; sections without matches are hidden unless
    // hideEmptySections is false. Throws the parser's InputError.
    static EventFilterInput fromString(const QString& string, const LocaleChoice& parserLocale,
        const TimeContext& timeContext, const QList<CustomPropertyDef>& customProps,
        std::optional<bool> hideEmptySections = std::nullopt);

    // Texts compare by canonical equivalence.
    bool operator==(const EventFilterInput& other) const;
};

} // namespace vellumark
