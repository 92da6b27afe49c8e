#include <VellumarkCSV/job/CSVImportJob.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using M = CSVColumn::DateMode;

CustomPropertyDef codeProperty()
{
    CustomPropertyDef def;
    def.id = DocumentElementID<CustomPropertyDef>(u"P3"_s);
    def.name = u"Code"_s;
    def.sequence = 3;
    def.type = CustomPropertyType::string();
    return def;
}

CustomPropertyDef sizeProperty()
{
    return test::numberProperty("P1", "Size", 1, 1);
}

// Titles repeated in other cases, on days out of identifier order, so that
// the first match in the document's order is not the first one made; an
// empty title; sizes that lie half a unit apart; codes that differ in case.
std::shared_ptr<EditingContext> keyedFixture()
{
    const CustomPropertyDef size = sizeProperty();
    const CustomPropertyDef code = codeProperty();
    QList<TimelineDocumentBuilderElement> elements { { size }, { code } };
    const struct {
        const char* id;
        int month;
        const char* title;
        std::optional<double> size;
        const char* code;
    } events[] = {
        { "E1", 5, "Launch", 2.0, "ab" },
        { "E2", 3, "launch", 2.5, "AB" },
        { "E3", 4, "LAUNCH", std::nullopt, "x" },
        { "E4", 6, "Review", 2.04, "" },
        { "E5", 2, "", 3.0, "y" },
        { "E6", 7, "Stra\u00DFe", 10.0, "\u00C9t\u00E9" },
    };
    std::int64_t track = 1;
    for (const auto& e : events) {
        Event event = test::pointEvent(e.id, e.month, 1, RichText::fromString(QString::fromUtf8(e.title)));
        event.track = track++;
        if (e.size)
            event.customProperties.setNumber(*e.size, size.id, size.type);
        if (*e.code)
            event.customProperties.setString(QString::fromUtf8(e.code), code.id);
        elements.append({ event });
    }
    return test::contextWith(elements);
}

// The events in the document's order, one line each: identifier (new ones
// by their order of creation), title, day and track.
QString describe(const TimelineDocument& before, const TimelineDocument& after)
{
    QStringList lines;
    QHash<QString, QString> newNames;
    for (const Event& event : after.events()) {
        QString id = event.id.rawValue();
        if (!before.events().contains(event.id))
            id = newNames.contains(id) ? newNames[id]
                                       : (newNames[id] = u"new"_s + QString::number(newNames.size()));
        lines.append(id + u'|' + event.title.string() + u'|' + QString::number(event.date.month()) + u'|'
            + QString::number(event.track.value_or(0)));
    }
    return lines.join(u'\n');
}

struct KeyedCase {
    const char* name;
    std::int64_t keyColumn;
    QString text;
    QString document;
};

void PrintTo(const KeyedCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyedImport : public ::testing::TestWithParam<KeyedCase> { };

// A keyed import picks, for every row, the first event in the document's
// order whose key matches the cell as its column compares keys; rows stored
// earlier in the same run are matched by later rows.
TEST_P(KeyedImport, matchesAsTheColumnComparesKeys)
{
    const KeyedCase& c = GetParam();
    const std::shared_ptr<EditingContext> ec = keyedFixture();
    CSVImportSpec spec({ CSVColumn::eventTitle(), CSVColumn::eventDate(M::startDate),
        CSVColumn::eventCustomProperty(sizeProperty()), CSVColumn::eventCustomProperty(codeProperty()) });
    spec.locale = LocaleChoice::use(u"en_US"_s);
    spec.incrementalUpdateKey = c.keyColumn;
    CSVImportJob job(c.text, ec->doc(), spec, false);
    job.main();
    ASSERT_TRUE(job.status().isCompleted()) << job.status().statusText().toStdString();
    EXPECT_EQ(describe(ec->doc(), job.doc()), c.document);
}

INSTANTIATE_TEST_SUITE_P(CSVImportJob, KeyedImport,
    ::testing::Values(
        // Case is ignored; the earliest of the three launches is E2. Moving
        // it after the others makes E3 the first for the next row; a row
        // that makes a new "Fresh" is matched by the row after it; a blank
        // key cell matches nothing, not even the empty title.
        KeyedCase { "title", 0,
            u"LAUNCH,2021-08-01,,\nlaunch,2021-09-01,,\nFresh,2021-01-01,,\nfresh,2021-01-15,,\n"
            "stra\u00DFe,2021-07-01,,\n \t,2021-01-01,,\n"_s,
            u"new0| \t|1|7\nnew1|fresh|1|6\nE5||2|4\nE1|Launch|5|0\nE4|Review|6|3\nE6|stra\u00DFe|7|5\n"
            "E2|LAUNCH|8|1\nE3|launch|9|2"_s },
        // An ignorable character alone is the empty title.
        KeyedCase { "empty_title", 0, u"\u200B,2021-10-01,,\n"_s,
            u"E2|launch|3|1\nE3|LAUNCH|4|2\nE1|Launch|5|0\nE4|Review|6|3\nE6|Stra\u00DFe|7|5\n"
            "E5|\u200B|10|4"_s },
        // Sizes match within half a unit of one fraction digit: 2.04 is 2.0
        // (E1 before E4, whose 2.04 is stored as 2.0 as well), 2.46 is 2.5,
        // 2.25 matches nothing, and "abc" fails its row.
        KeyedCase { "number", 2,
            u"N1,2021-11-01,2.04,\nN2,2021-12-01,2.46,\nN3,2021-01-20,2.25,\nN4,2021-01-21,abc,\n"_s,
            u"new0|N3|1|6\nE5||2|4\nE3|LAUNCH|4|2\nE4|Review|6|3\nE6|Stra\u00DFe|7|5\nE1|N1|11|0\n"
            "E2|N2|12|1"_s },
        // Text properties compare ignoring case only: "Ab" is E2's "AB",
        // the earlier of the two; accents count.
        KeyedCase { "text_property", 3,
            u"C1,2021-02-10,,Ab\nC2,2021-02-11,,\u00E9t\u00E9\nC3,2021-02-12,,ete\n"_s,
            u"E5||2|4\nE2|C1|2|1\nE6|C2|2|5\nnew0|C3|2|6\nE3|LAUNCH|4|2\nE1|Launch|5|0\n"
            "E4|Review|6|3"_s }),
    test::PrintedName());

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
