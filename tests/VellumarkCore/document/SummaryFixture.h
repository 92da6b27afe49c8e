/*
 * Builds one small document in memory and hands it out read-only. The SummaryFixture constructor
 * fills doc in a single update, making most elements from plain literals through section, event
 * and day; users then reach them by identifier through eventNamed and sectionNamed, or read doc
 * itself. All callers of fixture share one instance, so a change to an element here reaches each
 * of them. Beside ordinary elements the data holds a missing parent, blank descriptions and an
 * undefined property.
 */
#pragma once

// One small document for section paths, summaries and descriptions. Today is
// 2021-05-20.
//
//   S1 "Alpha" (own style, automatic header colour; tag client)
//     S2 "Beta" (default section style)
//       S3 "  Gamma one \n\n part two " (two lines)
//         E1 "Launch"  2021-05-10 ..< 2021-05-13  tags b, A, c; "  Plan it  "; timebox red
//   S4 "Delta" (collapsed; description "   ")
//     E2 "Review"  point 2021-05-10, automatic timebox colour; Budget 3, Notes "x" (of Budget, Status,
//     Notes); description "   " E4 "Ramp"    2021-05-08 ..< today + 3 days
//   S5 "Lost" (parent S9 does not exist)
//     E5 "Stray"   2021-05-09 ..< 2021-05-11; date labeling y
//   E3 "Today"    point, today, no section
//   O1 image on E1 "Chart"; O2 image on missing event E9

#include <VellumarkCore/document/TimelineDocument.h>

#include <QString>

namespace vellumark::test {

struct SummaryFixture {
    using EventID = TimelineDocument::EventID;
    using SectionID = TimelineDocument::SectionID;
    using PropID = DocumentElementID<CustomPropertyDef>;

    static constexpr DateValue today { 2021, 5, 20 };
    static constexpr Color red = Color::sRGB(1, 0, 0);

    TimelineDocument doc;

    static Section section(const char* id, const RichText& title, const char* parent = nullptr)
    {
        Section s;
        s.id = SectionID(QString::fromUtf8(id));
        s.title = title;
        // Without a parent, parentID keeps its default, as for S1 and S4.
        if (parent)
            s.parentID = SectionID(QString::fromUtf8(parent));
        return s;
    }
    static Section section(const char* id, const char* title, const char* parent = nullptr)
    {
        return section(id, RichText::fromString(QString::fromUtf8(title)), parent);
    }

    // The end may be a fixed day or a formula. DateFormula::eventStartDate() as the end makes a
    // point event, as in E2 and E3.
    static Event event(const char* id, const char* title, DateFormula start, DateFormula end,
        const char* sectionID = nullptr)
    {
        Event e;
        e.id = EventID(QString::fromUtf8(id));
        e.title = RichText::fromString(QString::fromUtf8(title));
        e.dateFormula = std::move(start);
        e.endFormula = std::move(end);
        if (sectionID)
            e.sectionID = SectionID(QString::fromUtf8(sectionID));
        return e;
    }

    static DateFormula day(int y, int m, int d) { return DateFormula::fromDateValue(DateValue(y, m, d)); }

    SummaryFixture()
    {
        doc.update(QStringLiteral("fixture"), [](TimelineDocument::Mutation& m) {
            // Pins today inside the document, so E3 and the end of E4 do not move with the real
            // date.
            m.updateTimeContext([](TimeContext& c) { c.today = today; });
            m.addOrReplace(CustomPropertyDef {
                PropID(QStringLiteral("P1")), 1, QStringLiteral("Budget"), CustomPropertyType::number(0) });
            m.addOrReplace(CustomPropertyDef {
                PropID(QStringLiteral("P2")), 2, QStringLiteral("Status"), CustomPropertyType::string() });
            m.addOrReplace(CustomPropertyDef {
                PropID(QStringLiteral("P3")), 3, QStringLiteral("Notes"), CustomPropertyType::string() });

            Section alpha = section("S1", "Alpha");
            alpha.tags = { QStringLiteral("client") };
            m.addOrReplace(alpha);
            m.updateSectionStyle(SectionID(QStringLiteral("S1")),
                [](SectionStyle& s) { s.sectionHeaderBackgroundColor = ColorChoice::automatic(); });
            m.addOrReplace(section("S2", "Beta", "S1"));
            // The title has outer spaces and a blank line between its two lines, so text made from
            // it shows how spaces and line breaks are treated.
            m.addOrReplace(section("S3",
                RichText::fromMultilineString(
                    QStringLiteral("  Gamma one \n\n part two "), Font::systemFont()),
                "S2"));
            Section delta = section("S4", "Delta");
            delta.state = Section::State::collapsed;
            // Three spaces: the description is not empty, yet has no visible text.
            delta.description = RichText::fromString(QStringLiteral("   "));
            m.addOrReplace(delta);
            // S9 is never added, so the parent link of S5 leads nowhere; E5 below belongs to this
            // section.
            m.addOrReplace(section("S5", "Lost", "S9"));

            Event launch = event("E1", "Launch", day(2021, 5, 10), day(2021, 5, 13), "S3");
            // The tags are unsorted and in mixed case: keeping the order gives b, A, c, while
            // sorting gives A, b, c.
            launch.tags = { QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c") };
            launch.description = RichText::fromString(QStringLiteral("  Plan it  "));
            m.addOrReplace(launch);
            m.updateEventStyle(EventID(QStringLiteral("E1")),
                [](EventStyle& s) { s.timeboxColor = ColorChoice::color(red); });

            Event review = event("E2", "Review", day(2021, 5, 10), DateFormula::eventStartDate(), "S4");
            review.description = RichText::fromString(QStringLiteral("   "));
            // Values go in as Notes, Budget and then P7, for which no property is defined above.
            // Status is defined but gets no value.
            review.customProperties.props.insert(
                PropID(QStringLiteral("P3")), CustomPropertyValue::string("x"));
            review.customProperties.props.insert(
                PropID(QStringLiteral("P1")), CustomPropertyValue::number(3));
            review.customProperties.props.insert(
                PropID(QStringLiteral("P7")), CustomPropertyValue::number(9));
            m.addOrReplace(review);
            m.updateEventStyle(EventID(QStringLiteral("E2")),
                [](EventStyle& s) { s.timeboxColor = ColorChoice::automatic(); });

            m.addOrReplace(event("E3", "Today", DateFormula::today(), DateFormula::eventStartDate()));
            // With today at 2021-05-20 the end works out as 2021-05-23, so E4 starts before E1 and
            // ends after today.
            m.addOrReplace(event("E4", "Ramp", day(2021, 5, 8),
                DateFormula::adding(3, TimeUnit::day, DateFormula::today()), "S4"));
            m.addOrReplace(event("E5", "Stray", day(2021, 5, 9), day(2021, 5, 11), "S5"));
            m.updateEventStyle(
                EventID(QStringLiteral("E5")), [](EventStyle& s) { s.dateLabeling = EventDateLabeling::y; });

            EmbeddedObject chart;
            chart.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O1"));
            chart.anchor.event = EventID(QStringLiteral("E1"));
            chart.imageMeta.altText = QStringLiteral("Chart");
            m.addOrReplace(chart);
            EmbeddedObject stray;
            stray.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O2"));
            // No event E9 is added, so this image is anchored to nothing in the document.
            stray.anchor.event = EventID(QStringLiteral("E9"));
            m.addOrReplace(stray);
        });
    }

    const Event& eventNamed(const char* id) const
    {
        // The result of find is dereferenced without a check, so id must be one that the
        // constructor adds, E1 to E5.
        return *doc.events().byKey().find(EventID(QString::fromUtf8(id)));
    }
    const Section& sectionNamed(const char* id) const
    {
        // The same condition holds here: S1 to S5 exist, S9 does not.
        return *doc.sections().byKey().find(SectionID(QString::fromUtf8(id)));
    }
};

// Built once: the fixture's document is only read.
inline const SummaryFixture& fixture()
{
    // A local static in an inline function is one object for the whole program. It is built at the
    // first call, and the language lets only one thread build it.
    static const SummaryFixture instance;
    return instance;
}

} // namespace vellumark::test
