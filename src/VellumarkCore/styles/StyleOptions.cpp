/*
 * Supplies the texts, menu order and titles of the style options, and a few rules that depend on
 * an option's value. For each option, table pairs values with raw texts, allChoices or allFlags
 * lists the values in the order they are offered, and title gives the words a user reads. These
 * three are independent of each other, so a new value has to be added to each of them. Tables and
 * lists are static locals, built on first use and returned by reference, which stays valid until
 * the program ends.
 */
#include <VellumarkCore/styles/StyleOptions.h>

#include <ReZerere/localization/StringsBundle.h>

#include <array>

namespace vellumark {

namespace {

// Lets a braced list deduce its element type. The list is taken as given: a value left out is not
// noticed here.
template <class E> QList<E> allCases(std::initializer_list<E> cases)
{
    return QList<E>(cases);
}

} // namespace

// Turns a labelling option into the date parts to format. Nothing means that no date is shown,
// which differs from a format without parts.
std::optional<DateValueFormatSpec::Components> components(EventDateLabeling labeling)
{
    using C = DateValueFormatSpec::Components;
    // Without a default branch, a compiler can warn when a new enumerator is not handled.
    switch (labeling) {
    case EventDateLabeling::none:
        return std::nullopt;
    case EventDateLabeling::md:
        return C::monthDay();
    case EventDateLabeling::ym:
        return C::yearMonth();
    case EventDateLabeling::ymd:
        return C::yearMonthDay();
    case EventDateLabeling::y:
        return C::year();
    }
    // Reached only by a number outside the enumerators; it is then treated like none.
    return std::nullopt;
}

// True for the three positions within the graphic; hidden, before and after are not inside.
bool isInside(EventTitlePositioning positioning)
{
    return positioning == EventTitlePositioning::insideLeft
        || positioning == EventTitlePositioning::insideCentered
        || positioning == EventTitlePositioning::insideRight;
}

// Adjusts a stored position to the kind of event. A point event set to insideLeft gets
// afterGraphic, while a span keeps insideLeft; hidden and beforeGraphic pass through for both. The
// stored option itself is not changed, so the inside position is still there if the event is
// treated as a span.
EventTitlePositioning effective(EventTitlePositioning positioning, bool forPointEvent)
{
    return forPointEvent && isInside(positioning) ? EventTitlePositioning::afterGraphic : positioning;
}

// EventDateLabeling

const QList<std::pair<EventDateLabeling, QString>>& EnumRawValues<EventDateLabeling>::table()
{
    // Texts and values must each be unique, or a value would not survive being turned into text
    // and back. The texts are independent of the titles, so rewording or translating a title
    // leaves them alone.
    static const QList<std::pair<EventDateLabeling, QString>> table {
        { EventDateLabeling::none, QStringLiteral("none") },
        { EventDateLabeling::md, QStringLiteral("md") },
        { EventDateLabeling::ym, QStringLiteral("ym") },
        { EventDateLabeling::ymd, QStringLiteral("ymd") },
        { EventDateLabeling::y, QStringLiteral("y") },
    };
    return table;
}

const QList<EventDateLabeling>& UserPickable<EventDateLabeling>::allChoices()
{
    static const QList<EventDateLabeling> choices = allCases({ EventDateLabeling::none, EventDateLabeling::md,
        EventDateLabeling::ym, EventDateLabeling::ymd, EventDateLabeling::y });
    return choices;
}

// The title is looked up on each call, and the English text serves as the key, so changing the
// wording here also changes which translation is found.
QString UserPickable<EventDateLabeling>::title(EventDateLabeling value)
{
    switch (value) {
    case EventDateLabeling::none:
        return localizedMainString(QStringLiteral("None"));
    case EventDateLabeling::md:
        return localizedMainString(QStringLiteral("Month, Day"));
    case EventDateLabeling::ym:
        return localizedMainString(QStringLiteral("Year, Month"));
    case EventDateLabeling::ymd:
        return localizedMainString(QStringLiteral("Year, Month, Day"));
    case EventDateLabeling::y:
        return localizedMainString(QStringLiteral("Year Only"));
    }
    // A value outside the enumerators gets an empty title.
    return {};
}

// EventTitlePositioning

const QList<std::pair<EventTitlePositioning, QString>>& EnumRawValues<EventTitlePositioning>::table()
{
    // The order here has no bearing on what the user sees; hidden comes first in this table but
    // last among the choices.
    static const QList<std::pair<EventTitlePositioning, QString>> table {
        { EventTitlePositioning::hidden, QStringLiteral("hidden") },
        { EventTitlePositioning::beforeGraphic, QStringLiteral("beforeGraphic") },
        { EventTitlePositioning::afterGraphic, QStringLiteral("afterGraphic") },
        { EventTitlePositioning::insideLeft, QStringLiteral("insideLeft") },
        { EventTitlePositioning::insideCentered, QStringLiteral("insideCentered") },
        { EventTitlePositioning::insideRight, QStringLiteral("insideRight") },
    };
    return table;
}

const QList<EventTitlePositioning>& UserPickable<EventTitlePositioning>::allChoices()
{
    // Follows the reading direction across the graphic: before it, then left, centre and right
    // inside it, then after it, with hidden at the end.
    static const QList<EventTitlePositioning> choices
        = allCases({ EventTitlePositioning::beforeGraphic, EventTitlePositioning::insideLeft,
            EventTitlePositioning::insideCentered, EventTitlePositioning::insideRight,
            EventTitlePositioning::afterGraphic, EventTitlePositioning::hidden });
    return choices;
}

// The inside positions are titled just Left, Center and Right; that they lie inside the graphic
// has to be clear from where the titles are shown.
QString UserPickable<EventTitlePositioning>::title(EventTitlePositioning value)
{
    switch (value) {
    case EventTitlePositioning::hidden:
        return localizedMainString(QStringLiteral("Hidden"));
    case EventTitlePositioning::beforeGraphic:
        return localizedMainString(QStringLiteral("Before"));
    case EventTitlePositioning::afterGraphic:
        return localizedMainString(QStringLiteral("After"));
    case EventTitlePositioning::insideLeft:
        return localizedMainString(QStringLiteral("Left"));
    case EventTitlePositioning::insideCentered:
        return localizedMainString(QStringLiteral("Center"));
    case EventTitlePositioning::insideRight:
        return localizedMainString(QStringLiteral("Right"));
    }
    return {};
}

// FillPattern

const QList<std::pair<FillPattern, QString>>& EnumRawValues<FillPattern>::table()
{
    // Four of these texts are abbreviations and not the enumerator names, so they cannot be
    // derived from the code names: diagonalUp is "diagUp" and pointingRight is "ptRt".
    static const QList<std::pair<FillPattern, QString>> table {
        { FillPattern::solid, QStringLiteral("solid") },
        { FillPattern::diagonalUp, QStringLiteral("diagUp") },
        { FillPattern::diagonalDown, QStringLiteral("diagDn") },
        { FillPattern::pointingRight, QStringLiteral("ptRt") },
        { FillPattern::pointingLeft, QStringLiteral("ptLf") },
    };
    return table;
}

const QList<FillPattern>& UserPickable<FillPattern>::allChoices()
{
    // Each pattern is followed by its mirrored form, after the plain fill.
    static const QList<FillPattern> choices = allCases({ FillPattern::solid, FillPattern::diagonalUp,
        FillPattern::diagonalDown, FillPattern::pointingRight, FillPattern::pointingLeft });
    return choices;
}

// The upward and rightward forms have the plain names, and only their counterparts carry "Left".
QString UserPickable<FillPattern>::title(FillPattern value)
{
    switch (value) {
    case FillPattern::solid:
        return QStringLiteral("Solid");
    case FillPattern::diagonalUp:
        return QStringLiteral("Striped");
    case FillPattern::diagonalDown:
        return QStringLiteral("Striped Left");
    case FillPattern::pointingRight:
        return QStringLiteral("Pointing");
    case FillPattern::pointingLeft:
        return QStringLiteral("Pointing Left");
    }
    return {};
}

// HighlightVerticalExtent

const QList<std::pair<HighlightVerticalExtent, QString>>& EnumRawValues<HighlightVerticalExtent>::table()
{
    // Short texts that differ from both the enumerators and the titles: onlyIndex is "index" here
    // and "In Header" to the user.
    static const QList<std::pair<HighlightVerticalExtent, QString>> table {
        { HighlightVerticalExtent::onlyIndex, QStringLiteral("index") },
        { HighlightVerticalExtent::fullDocument, QStringLiteral("full") },
        { HighlightVerticalExtent::onlyBody, QStringLiteral("body") },
        { HighlightVerticalExtent::enclosingSection, QStringLiteral("sec") },
    };
    return table;
}

const QList<HighlightVerticalExtent>& UserPickable<HighlightVerticalExtent>::allChoices()
{
    // Starts with the full height and then its two parts, below and in the header; the section
    // comes last.
    static const QList<HighlightVerticalExtent> choices
        = allCases({ HighlightVerticalExtent::fullDocument, HighlightVerticalExtent::onlyBody,
            HighlightVerticalExtent::onlyIndex, HighlightVerticalExtent::enclosingSection });
    return choices;
}

// What the code calls the index is called the header in these titles, and the body is what lies
// below it.
QString UserPickable<HighlightVerticalExtent>::title(HighlightVerticalExtent value)
{
    switch (value) {
    case HighlightVerticalExtent::onlyIndex:
        return QStringLiteral("In Header");
    case HighlightVerticalExtent::fullDocument:
        return QStringLiteral("Full Height");
    case HighlightVerticalExtent::onlyBody:
        return QStringLiteral("Below Header");
    case HighlightVerticalExtent::enclosingSection:
        return QStringLiteral("In Section");
    }
    return {};
}

// SpanEventEndStyle

const QList<std::pair<SpanEventEndStyle, QString>>& EnumRawValues<SpanEventEndStyle>::table()
{
    // Here each text equals its enumerator name, but it is written out separately, so renaming an
    // enumerator does not alter the text.
    static const QList<std::pair<SpanEventEndStyle, QString>> table {
        { SpanEventEndStyle::rectangular, QStringLiteral("rectangular") },
        { SpanEventEndStyle::roundedRect, QStringLiteral("roundedRect") },
        { SpanEventEndStyle::rounded, QStringLiteral("rounded") },
        { SpanEventEndStyle::pointy, QStringLiteral("pointy") },
        { SpanEventEndStyle::tiltedRight, QStringLiteral("tiltedRight") },
        { SpanEventEndStyle::tiltedLeft, QStringLiteral("tiltedLeft") },
        { SpanEventEndStyle::inwardPointing, QStringLiteral("inwardPointing") },
        { SpanEventEndStyle::zigzag, QStringLiteral("zigzag") },
    };
    return table;
}

const QList<SpanEventEndStyle>& UserPickable<SpanEventEndStyle>::allChoices()
{
    // Related shapes stand together, so this order differs from the table: both pointed ends come
    // before rounded, and tiltedLeft precedes tiltedRight.
    static const QList<SpanEventEndStyle> choices
        = allCases({ SpanEventEndStyle::rectangular, SpanEventEndStyle::roundedRect,
            SpanEventEndStyle::pointy, SpanEventEndStyle::inwardPointing, SpanEventEndStyle::rounded,
            SpanEventEndStyle::tiltedLeft, SpanEventEndStyle::tiltedRight, SpanEventEndStyle::zigzag });
    return choices;
}

// Finds the title by the number of the value instead of a switch, so the enumerators must count
// from 0 to 7 in the order of the English texts. The translations stay those of the first call,
// even if the language changes later.
QString UserPickable<SpanEventEndStyle>::title(SpanEventEndStyle value)
{
    // Looked up once per process, in declaration order.
    static const std::array<QString, 8> titles = [] {
        // Position decides the meaning: index 2 is "Round" for rounded and index 6 is "Pointed
        // Inward" for inwardPointing. Inserting or moving an entry shifts the titles of those
        // after it.
        const char* const english[] = { "Square Corners", "Rounded Corners", "Round", "Pointed",
            "Angled Right", "Angled Left", "Pointed Inward", "Jagged" };
        std::array<QString, 8> result;
        // The loop runs to the size of the array, not of the list above, so the two must grow
        // together when a style is added.
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = localizedMainString(QString::fromLatin1(english[i]));
        return result;
    }();
    // Checked access: a value of 8 or more throws std::out_of_range instead of giving an empty
    // title.
    return titles.at(static_cast<std::size_t>(value));
}

// SpanEventVerticalLayout

const QList<std::pair<SpanEventVerticalLayout, QString>>& EnumRawValues<SpanEventVerticalLayout>::table()
{
    static const QList<std::pair<SpanEventVerticalLayout, QString>> table {
        { SpanEventVerticalLayout::fullHeight, QStringLiteral("fullHeight") },
        { SpanEventVerticalLayout::thinAtTop, QStringLiteral("thinAtTop") },
        { SpanEventVerticalLayout::thinAtBottom, QStringLiteral("thinAtBottom") },
    };
    return table;
}

const QList<SpanEventVerticalLayout>& UserPickable<SpanEventVerticalLayout>::allChoices()
{
    // Same order as the table, with the full height first and the two thin forms after it.
    static const QList<SpanEventVerticalLayout> choices = allCases({ SpanEventVerticalLayout::fullHeight,
        SpanEventVerticalLayout::thinAtTop, SpanEventVerticalLayout::thinAtBottom });
    return choices;
}

// To the user the thin forms are a line: thinAtTop reads "Line above" and thinAtBottom "Line
// below".
QString UserPickable<SpanEventVerticalLayout>::title(SpanEventVerticalLayout value)
{
    switch (value) {
    case SpanEventVerticalLayout::fullHeight:
        return QStringLiteral("Full height");
    case SpanEventVerticalLayout::thinAtTop:
        return QStringLiteral("Line above");
    case SpanEventVerticalLayout::thinAtBottom:
        return QStringLiteral("Line below");
    }
    return {};
}

// TimeIndexTextAlignment

const QList<std::pair<TimeIndexTextAlignment, QString>>& EnumRawValues<TimeIndexTextAlignment>::table()
{
    // The texts speak of leading and trailing, while the titles say Left and Right.
    static const QList<std::pair<TimeIndexTextAlignment, QString>> table {
        { TimeIndexTextAlignment::leading, QStringLiteral("leading") },
        { TimeIndexTextAlignment::centered, QStringLiteral("centered") },
        { TimeIndexTextAlignment::trailing, QStringLiteral("trailing") },
    };
    return table;
}

const QList<TimeIndexTextAlignment>& UserPickable<TimeIndexTextAlignment>::allChoices()
{
    static const QList<TimeIndexTextAlignment> choices = allCases({ TimeIndexTextAlignment::leading,
        TimeIndexTextAlignment::centered, TimeIndexTextAlignment::trailing });
    return choices;
}

QString UserPickable<TimeIndexTextAlignment>::title(TimeIndexTextAlignment value)
{
    switch (value) {
    case TimeIndexTextAlignment::leading:
        return QStringLiteral("Left");
    case TimeIndexTextAlignment::centered:
        return QStringLiteral("Centered");
    case TimeIndexTextAlignment::trailing:
        return QStringLiteral("Right");
    }
    return {};
}

// TimeIndexHorizontalLineStyle

const QList<std::pair<TimeIndexHorizontalLineStyle, QString>>&
EnumRawValues<TimeIndexHorizontalLineStyle>::table()
{
    // Flag sets are stored as these texts joined by commas and trimmed when read, so a text must
    // contain no comma and no space at either end. Top and bottom together become "top,bottom" or
    // "bottom,top", depending on the order of the set's members.
    static const QList<std::pair<TimeIndexHorizontalLineStyle, QString>> table {
        { TimeIndexHorizontalLineStyle::top, QStringLiteral("top") },
        { TimeIndexHorizontalLineStyle::middle, QStringLiteral("middle") },
        { TimeIndexHorizontalLineStyle::bottom, QStringLiteral("bottom") },
    };
    return table;
}

// Unlike the choices of the other options, these can be combined, so the list names single flags
// and not the possible sets.
const QList<TimeIndexHorizontalLineStyle>& UserPickableFlags<TimeIndexHorizontalLineStyle>::allFlags()
{
    static const QList<TimeIndexHorizontalLineStyle> flags = allCases({ TimeIndexHorizontalLineStyle::top,
        TimeIndexHorizontalLineStyle::middle, TimeIndexHorizontalLineStyle::bottom });
    return flags;
}

// A single line below is the default; an empty set is a different state, with no line chosen.
FlagSet<TimeIndexHorizontalLineStyle> UserPickableFlags<TimeIndexHorizontalLineStyle>::defaultFlags()
{
    return { TimeIndexHorizontalLineStyle::bottom };
}

// Names one flag at a time; a set has no title of its own here.
QString UserPickableFlags<TimeIndexHorizontalLineStyle>::title(TimeIndexHorizontalLineStyle flag)
{
    switch (flag) {
    case TimeIndexHorizontalLineStyle::top:
        return QStringLiteral("Border above");
    case TimeIndexHorizontalLineStyle::middle:
        return QStringLiteral("Border between rows");
    case TimeIndexHorizontalLineStyle::bottom:
        return QStringLiteral("Border below");
    }
    return {};
}

// TodayHighlightStyle

const QList<std::pair<TodayHighlightStyle, QString>>& EnumRawValues<TodayHighlightStyle>::table()
{
    static const QList<std::pair<TodayHighlightStyle, QString>> table {
        { TodayHighlightStyle::fill, QStringLiteral("fill") },
        { TodayHighlightStyle::line, QStringLiteral("line") },
    };
    return table;
}

const QList<TodayHighlightStyle>& UserPickable<TodayHighlightStyle>::allChoices()
{
    // The line is offered first, the reverse of the table.
    static const QList<TodayHighlightStyle> choices
        = allCases({ TodayHighlightStyle::line, TodayHighlightStyle::fill });
    return choices;
}

QString UserPickable<TodayHighlightStyle>::title(TodayHighlightStyle value)
{
    // With two values a single test is enough, but any value other than fill is titled as a line,
    // so a third style would need its own branch.
    return value == TodayHighlightStyle::fill ? QStringLiteral("Fill") : QStringLiteral("Line");
}

// ToplevelSectionHeaderStyle

const QList<std::pair<ToplevelSectionHeaderStyle, QString>>&
EnumRawValues<ToplevelSectionHeaderStyle>::table()
{
    // The texts name the side where the header sits, so headerAbove is "top", not "above".
    static const QList<std::pair<ToplevelSectionHeaderStyle, QString>> table {
        { ToplevelSectionHeaderStyle::headerOnLeft, QStringLiteral("left") },
        { ToplevelSectionHeaderStyle::headerAbove, QStringLiteral("top") },
    };
    return table;
}

const QList<ToplevelSectionHeaderStyle>& UserPickable<ToplevelSectionHeaderStyle>::allChoices()
{
    // The header on the left is offered first.
    static const QList<ToplevelSectionHeaderStyle> choices
        = allCases({ ToplevelSectionHeaderStyle::headerOnLeft, ToplevelSectionHeaderStyle::headerAbove });
    return choices;
}

QString UserPickable<ToplevelSectionHeaderStyle>::title(ToplevelSectionHeaderStyle value)
{
    // Everything but headerOnLeft is titled "Above", so a further placement would need its own
    // case.
    return value == ToplevelSectionHeaderStyle::headerOnLeft ? QStringLiteral("On Left")
                                                             : QStringLiteral("Above");
}

} // namespace vellumark
