#pragma once

#include "VellumarkCore/layouttext/TextTestSupport.h"

#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QList>

namespace vellumark::test {

inline const Locale& english()
{
    static const Locale locale = Locale::withIdentifier(QStringLiteral("en_US"));
    return locale;
}

// Weeks from Sunday whatever the machine's settings.
inline TimeContext contextWithBounds(const TimeBounds& bounds = {})
{
    TimeContext context;
    context.setFirstWeekday(DayOfWeek::sunday);
    context.bounds = bounds;
    context.today = DateValue(2021, 6, 1);
    return context;
}

inline DocumentStyle::TimelineHeaderStyle headerStyle(double fontSize = 12,
    TimeIndexTextAlignment alignment = TimeIndexTextAlignment::leading,
    FlagSet<TimeIndexHorizontalLineStyle> borders = {}, GridlineStyle borderStyle = GridlineStyle::solid(2))
{
    DocumentStyle::TimelineHeaderStyle header;
    header.primaryLabelFont = dejaVu(fontSize);
    header.textAlignment = alignment;
    header.horizontalBorders = borders;
    header.horizontalBorderStyle = borderStyle;
    return header;
}

inline TimeIndexStyle styleWithRows(const QList<TimeIndexStyle::Row>& rows)
{
    return { TimeIndexStyle::ID(QStringLiteral("test")), QStringLiteral("Test"), rows };
}

// A layout whose fonts are already the header's (the first update sets
// them, and the scale limits measure in them), showing from..to.
inline TimeLayout updatedLayout(const TimeIndexStyle& style, double scale, DateValue from, DateValue to,
    const TimeContext& context = contextWithBounds(),
    const DocumentStyle::TimelineHeaderStyle& header = headerStyle())
{
    TimeLayout layout(context, header, english());
    layout.updateTimeLayout();
    layout.setIndexConfig(style, false);
    layout.setTimeScalePoints(scale);
    layout.setTimeIndexRange(from, to);
    layout.updateTimeLayout();
    return layout;
}

// The width of a text as a label line measures it, straight from the set line.
inline double measuredWidth(const QString& text, const Font& font)
{
    return TypesetLine(plain(text, font)).bounds().width();
}

} // namespace vellumark::test
