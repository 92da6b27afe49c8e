/*
 * Checks the menu of ready-made filters that is built from a document: which submenus appear,
 * which text a template inserts, and whether that text parses back to the filter it stands for.
 * The first tests call the quoting and date helpers directly. The others build a small document
 * through the TemplateMenu fixture, which keeps the editing context, and look into the menu with
 * titles() and submenu(). Section names get the closest look, because their quotation marks can
 * clash with those of the filter syntax.
 */
#include <VellumarkApp/window/inputbars/EventFilterTemplateMenu.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/filter/EventFilterEvaluation.h>
#include <VellumarkCore/filter/EventFilterInput.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vellumark;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// A fixed locale, so that the expected texts do not depend on the settings of the machine.
const Locale usEnglish = Locale::withIdentifier(QStringLiteral("en_US"));

// Flattens one level of the menu: a submenu gives its title and a template its description, so a
// mixed list can be compared in one go.
QStringList titles(const QList<EventFilterTemplateMenu::TemplateOrSubmenu>& items)
{
    QStringList list;
    for (const auto& item : items) {
        if (const auto* menu = std::get_if<std::shared_ptr<EventFilterTemplateMenu>>(&item.value))
            list.append((*menu)->title);
        else
            list.append(std::get<EventFilterTemplate>(item.value).desc);
    }
    return list;
}

// Returns a reference into the given menu, which therefore has to outlive it. An unknown title
// gives an empty menu instead of a failure, so a caller has to know that the submenu exists before
// it indexes the items.
const EventFilterTemplateMenu& submenu(const EventFilterTemplateMenu& menu, const QString& title)
{
    for (const auto& item : menu.items) {
        if (const auto* sub = std::get_if<std::shared_ptr<EventFilterTemplateMenu>>(&item.value);
            sub && (*sub)->title == title)
            return **sub;
    }
    static const EventFilterTemplateMenu none;
    return none;
}

struct QuoteCase {
    std::string name;
    QString title;
    // No value means that the title cannot be quoted at all, which differs from the quoted empty
    // title.
    std::optional<QString> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QuoteCase.
void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionTitleQuoting : public ::testing::TestWithParam<QuoteCase> { };

TEST_P(SectionTitleQuoting, TheFilterReadsTheTitleBack)
{
    const QuoteCase& c = GetParam();
    const std::optional<QString> quoted = EventFilterTemplateMenu::quotedFilterText(c.title, usEnglish);
    EXPECT_EQ(quoted, c.expected);
    // The filter refuses an empty section name.
    if (!quoted || c.title.isEmpty())
        return;
    // The quoted title is put behind "in: " and parsed, which proves that the quotation marks are
    // taken off again and the inner ones survive.
    const EventFilterInput input = EventFilterInput::fromString(QStringLiteral("in: ") + *quoted,
        LocaleChoice::use(QStringLiteral("en_US")), TimeContext::standard(), {});
    EXPECT_EQ(input.filter, EventFilter::withinSectionMatching(c.title))
        << input.filter.debugDescription().toStdString();
}

// The outer marks are of the kind that the title does not contain: straight quotes inside get
// curly ones outside, and curly ones inside get straight ones outside. A title with both kinds
// leaves no pair to choose, so the result is empty and the test ends before the parse.
INSTANTIATE_TEST_SUITE_P(Table, SectionTitleQuoting,
    ::testing::Values(QuoteCase { "plain", QStringLiteral("Campaign"), QStringLiteral("\"Campaign\"") },
        QuoteCase { "empty", QString(), QStringLiteral("\"\"") },
        QuoteCase { "straight_quote", QStringLiteral("Say \"hi\""), QStringLiteral("“Say \"hi\"”") },
        QuoteCase { "curly_quotes_only", QStringLiteral("“Nice”"), QStringLiteral("\"“Nice”\"") },
        QuoteCase { "both_kinds", QStringLiteral("Say \"hi” now"), std::nullopt }),
    test::PrintedName {});

TEST(TemplateDates, NumbersOnlyInTheLocalesOrderWithTheWholeYear)
{
    EXPECT_EQ(EventFilterTemplateMenu::numericDateText(QDate(2026, 12, 12), usEnglish),
        QStringLiteral("12/12/2026"));
    // A day and a month that differ show the order, which 12/12 cannot: 4 March is 3/4 in US
    // English and 4.3 in German, in both cases without leading zeros.
    EXPECT_EQ(
        EventFilterTemplateMenu::numericDateText(QDate(2026, 3, 4), usEnglish), QStringLiteral("3/4/2026"));
    EXPECT_EQ(EventFilterTemplateMenu::numericDateText(QDate(2026, 3, 4), Locale::withIdentifier(u"de_DE"_s)),
        QStringLiteral("4.3.2026"));
}

class TemplateMenu : public ::testing::Test {
protected:
    // Keeps the context in ec, because the document is a local here and a test may still need its
    // events and sections after the menu is built. A second call replaces the context of the
    // first.
    EventFilterTemplateMenu build(const std::function<void(TimelineDocument::Mutation&)>& contents)
    {
        std::shared_ptr<TimelineDocument> doc = TimelineDocument::build(contents);
        ec = EditingContext::forDocument(doc);
        return EventFilterTemplateMenu::standardTemplates(*ec);
    }
    std::shared_ptr<EditingContext> ec;
};

TEST_F(TemplateMenu, ABareDocumentHasDatesAndKindsOnly)
{
    const EventFilterTemplateMenu menu = build([](TimelineDocument::Mutation&) {});
    EXPECT_EQ(menu.title, QStringLiteral("Templates"));
    // Groups with nothing to offer are left out, not shown empty.
    EXPECT_EQ(titles(menu.items), (QStringList { u"By Date Range"_s, u"By Event Type"_s }));
    const EventFilterTemplate& first
        = std::get<EventFilterTemplate>(submenu(menu, u"By Date Range"_s).items[0].value);
    EXPECT_EQ(first.desc, QStringLiteral("Starts Before Date"));
    // Fatal, because the lines below index the three components. Only the kind of the middle one
    // is checked, so the sample date itself is not pinned.
    ASSERT_EQ(first.components.size(), 3);
    EXPECT_EQ(first.components[0], EventFilterTemplate::Component::literal(u"<\""_s));
    EXPECT_EQ(first.components[1].kind, EventFilterTemplate::Component::Kind::parameter);
    EXPECT_EQ(first.components[2], EventFilterTemplate::Component::literal(u"\""_s));
}

TEST_F(TemplateMenu, SectionsTagsAndPropertiesFromTheDocument)
{
    const EventFilterTemplateMenu menu = build([](TimelineDocument::Mutation& m) {
        int n = 0;
        // Four sections lead to two templates: the second "Alpha" repeats the first, and the last
        // title holds both kinds of quotation mark and so cannot be quoted.
        for (const char* title : { "Alpha", "Say \"hi\"", "Alpha", "Both \"kinds”" }) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(++n));
            section.title = RichText::fromString(QString::fromUtf8(title));
            m.addOrReplace(section);
        }
        // The event belongs to no section; it is here for its tag, which brings up the "By Tag"
        // group.
        Event event = Event::make(
            DocumentElementID<Event>(u"E1"_s), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1));
        event.tags = { QStringLiteral("war") };
        m.addOrReplace(event);
        m.addOrReplace(CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P1"_s), 0, u"Price"_s, CustomPropertyType::number(2) });
        // A closing bracket in the name would end the [name] form early, and this property is
        // absent from the expected submenu below.
        m.addOrReplace(CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P2"_s), 1, u"a]b"_s, CustomPropertyType::string() });
        m.addOrReplace(CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P3"_s), 2, u"Note"_s, CustomPropertyType::string() });
    });
    EXPECT_EQ(titles(menu.items),
        (QStringList { u"By Date Range"_s, u"By Event Type"_s, u"By Section"_s, u"By Tag"_s,
            u"By Custom Property Value"_s }));
    const EventFilterTemplateMenu& sections = submenu(menu, u"By Section"_s);
    EXPECT_EQ(
        titles(sections.items), (QStringList { u"In section “Alpha”"_s, u"In section “Say \"hi\"”"_s }));
    // The whole inserted text reads back as the section, quotation marks and all.
    const EventFilterTemplate& quoted = std::get<EventFilterTemplate>(sections.items[1].value);
    const EventFilterInput input = EventFilterInput::fromString(
        quoted.sampleText(), LocaleChoice::useSystemSettings(), TimeContext::standard(), {});
    EXPECT_EQ(input.filter, EventFilter::withinSectionMatching(u"Say \"hi\""_s))
        << quoted.sampleText().toStdString();
    const EventFilterTemplateMenu& properties = submenu(menu, u"By Custom Property Value"_s);
    EXPECT_EQ(titles(properties.items), (QStringList { u"Price"_s, u"Note"_s }));
    // A number property has one template per comparison (=, <, ≤, >, ≥, ≠), while the text
    // property below has three.
    EXPECT_EQ(submenu(properties, u"Price"_s).items.size(), 6);
    const EventFilterTemplateMenu& note = submenu(properties, u"Note"_s);
    ASSERT_EQ(note.items.size(), 3);
    EXPECT_EQ(std::get<EventFilterTemplate>(note.items[2].value).sampleText(),
        QStringLiteral("[Note] contains \"Text\""));
    // The tag template has no parameter to fill in: its text is the tag with a number sign in
    // front.
    EXPECT_EQ(std::get<EventFilterTemplate>(submenu(menu, u"By Tag"_s).items[0].value).sampleText(),
        QStringLiteral("#war"));
}

struct SectionTemplateCase {
    std::string name;
    // One section per title, S1, S2, …, each holding one event E1, E2, ….
    QStringList titles;
    // The descriptions of the "By Section" templates; none: no such submenu.
    QStringList expected;
};

void PrintTo(const SectionTemplateCase& c, std::ostream* os)
{
    *os << c.name;
}

// TemplateMenu already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SectionTemplates : public TemplateMenu, public ::testing::WithParamInterface<SectionTemplateCase> { };

// Every template offered for a section reads as a filter that keeps that
// section's events; a section the filter cannot name is offered none.
TEST_P(SectionTemplates, EachInsertedTextFiltersToItsSection)
{
    const SectionTemplateCase& c = GetParam();
    const EventFilterTemplateMenu menu = build([&](TimelineDocument::Mutation& m) {
        for (qsizetype i = 0; i < c.titles.size(); ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i + 1));
            section.title = RichText::fromString(c.titles[i]);
            m.addOrReplace(section);
            // Sections and events are numbered alike, so the title at index 2 owns section S3 and
            // event E3.
            m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)), section.id,
                DateValue(2020, 1, 1), DateValue(2020, 1, 1)));
        }
    });
    const EventFilterTemplateMenu& sections = submenu(menu, u"By Section"_s);
    // Checked apart from the titles, since submenu() returns an empty menu for a missing group too
    // and the next line could not tell the two cases apart.
    EXPECT_EQ(titles(menu.items).contains(u"By Section"_s), !c.expected.isEmpty());
    EXPECT_EQ(titles(sections.items), c.expected);
    for (const auto& item : sections.items) {
        const EventFilterTemplate& offered = std::get<EventFilterTemplate>(item.value);
        SCOPED_TRACE(offered.sampleText().toStdString());
        // Finds the expected events by rebuilding the description from the titles. In the first
        // case “Say "hi"” is the third title, so its template has to keep E3 and nothing else.
        // Equal titles would collect the events of both sections.
        QStringList wanted;
        for (qsizetype i = 0; i < c.titles.size(); ++i)
            if (offered.desc == u"In section “"_s + c.titles[i] + u'”')
                wanted.append(QStringLiteral("E%1").arg(i + 1));
        // Without this, a description that matches no title could pass against a filter that keeps
        // nothing.
        ASSERT_FALSE(wanted.isEmpty());
        const EventFilterInput input = EventFilterInput::fromString(
            offered.sampleText(), LocaleChoice::use(u"en_US"_s), TimeContext::standard(), {});
        QStringList kept;
        // Runs the parsed filter over the real events and sections instead of comparing filter
        // values, so a text that parses to the wrong section shows up here.
        for (const Event& event : eventsMatching(input.filter, ec->doc().events(), ec->doc().sections()))
            kept.append(event.id.rawValue());
        EXPECT_EQ(kept, wanted);
    }
}

// An untitled section gets no template and leaves its neighbours alone; when it is the only one,
// the whole group goes. A single space does count as a name and has to survive the quoting: its
// template keeps E1.
INSTANTIATE_TEST_SUITE_P(Table, SectionTemplates,
    ::testing::Values(SectionTemplateCase { "an_untitled_section_beside_titled_ones",
                          { u"Alpha"_s, QString(), u"Say \"hi\""_s },
                          { u"In section “Alpha”"_s, u"In section “Say \"hi\"”"_s } },
        SectionTemplateCase { "only_an_untitled_section", { QString() }, {} },
        SectionTemplateCase { "a_blank_title_is_a_name", { u" "_s, u"Beta"_s },
            { u"In section “ ”"_s, u"In section “Beta”"_s } }),
    test::PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
