#pragma once

// The small choices a style offers: each has a stored text per case (the
// text documents and theme files hold), a picker title, the cases offered in
// order and a default (the first case offered).

#include <VellumarkCore/dateformat/DateValueFormatSpec.h>

#include <ReZerere/values/Stringifiable.h>
#include <ReZerere/values/UserPickableEnum.h>
#include <ReZerere/values/UserPickableFlag.h>

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace vellumark {

// Which date an event shows below its title.
enum class EventDateLabeling : std::uint8_t { none, md, ym, ymd, y };

// The date components shown; none for `none`.
std::optional<DateValueFormatSpec::Components> components(EventDateLabeling labeling);

// Where an event's title goes relative to its graphic.
enum class EventTitlePositioning : std::uint8_t {
    hidden,
    beforeGraphic,
    afterGraphic,
    insideLeft,
    insideCentered,
    insideRight,
};

bool isInside(EventTitlePositioning positioning);
// A point event's icon has no inside: inside positions apply as afterGraphic.
EventTitlePositioning effective(EventTitlePositioning positioning, bool forPointEvent);

// How a span bar is filled.
enum class FillPattern : std::uint8_t { solid, diagonalUp, diagonalDown, pointingRight, pointingLeft };

// How far a time-range highlight reaches vertically.
enum class HighlightVerticalExtent : std::uint8_t { onlyIndex, fullDocument, onlyBody, enclosingSection };

// The shape of one end of a span bar.
enum class SpanEventEndStyle : std::uint8_t {
    rectangular,
    roundedRect,
    rounded,
    pointy,
    tiltedRight,
    tiltedLeft,
    inwardPointing,
    zigzag,
};

// How a span bar sits in its row.
enum class SpanEventVerticalLayout : std::uint8_t { fullHeight, thinAtTop, thinAtBottom };

// Alignment of the time-index labels. (Named apart from the paragraph
// alignment of attributed text.)
enum class TimeIndexTextAlignment : std::uint8_t { leading, centered, trailing };

// Which horizontal borders the time index draws; used as a FlagSet.
enum class TimeIndexHorizontalLineStyle : std::uint8_t { top, middle, bottom };

// How today's date is marked.
enum class TodayHighlightStyle : std::uint8_t { fill, line };

// Top-level section headers across the document or in a column on the left.
enum class ToplevelSectionHeaderStyle : std::uint8_t { headerOnLeft, headerAbove };

#define VELLUMARK_STYLE_OPTION(Type)                                                                         \
    template <> struct EnumRawValues<Type> {                                                                 \
        static const QList<std::pair<Type, QString>>& table();                                               \
    };                                                                                                       \
    template <> struct UserPickable<Type> {                                                                  \
        static const QList<Type>& allChoices();                                                              \
        static QString title(Type value);                                                                    \
    };                                                                                                       \
    inline size_t qHash(Type value, size_t seed = 0) noexcept                                                \
    {                                                                                                        \
        return qHash(rawValue(value), seed);                                                                 \
    }

VELLUMARK_STYLE_OPTION(EventDateLabeling)
VELLUMARK_STYLE_OPTION(EventTitlePositioning)
VELLUMARK_STYLE_OPTION(FillPattern)
VELLUMARK_STYLE_OPTION(HighlightVerticalExtent)
VELLUMARK_STYLE_OPTION(SpanEventEndStyle)
VELLUMARK_STYLE_OPTION(SpanEventVerticalLayout)
VELLUMARK_STYLE_OPTION(TimeIndexTextAlignment)
VELLUMARK_STYLE_OPTION(TodayHighlightStyle)
VELLUMARK_STYLE_OPTION(ToplevelSectionHeaderStyle)

#undef VELLUMARK_STYLE_OPTION

template <> struct EnumRawValues<TimeIndexHorizontalLineStyle> {
    static const QList<std::pair<TimeIndexHorizontalLineStyle, QString>>& table();
};
template <> struct UserPickableFlags<TimeIndexHorizontalLineStyle> {
    static const QList<TimeIndexHorizontalLineStyle>& allFlags();
    static FlagSet<TimeIndexHorizontalLineStyle> defaultFlags();
    static QString title(TimeIndexHorizontalLineStyle flag);
};
inline size_t qHash(TimeIndexHorizontalLineStyle flag, size_t seed = 0) noexcept
{
    return qHash(rawValue(flag), seed);
}

} // namespace vellumark
