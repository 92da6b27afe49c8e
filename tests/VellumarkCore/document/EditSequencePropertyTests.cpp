/*
 * Runs a generated timeline document through forty random edits and checks that saving, reopening,
 * undoing and redoing agree. One EditSequence holds the random engine and is called inside the
 * document updates, so a draw added or removed changes the later edits of every seed. After each
 * step the document is saved, loaded again and compared with a checked copy of the live one, both
 * by state and by saved XML. At the end the undo stack is used up, which must lead back to the
 * generated document, and redoing must then reach the last state again.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <random>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Mutation = TimelineDocument::Mutation;

// Seeded random edits of a generated document. Each seed is one case, so a
// failure names the seed that reproduces it.
class EditSequence {
public:
    explicit EditSequence(unsigned seed)
        : m_random(seed)
    {
    }

    // Both ends of the distribution are included, hence the minus one: below(9) gives 0 to 8. The
    // bound must be at least 1, or the range would be empty.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    DateValue day() { return DateValue(1990 + below(40), 1 + below(12), 1 + below(28)); }
    DateValue dayAfter(DateValue start)
    {
        // At least one year is added, so the result is later whatever month and day come up: from
        // 1995-12-28 the earliest is 1996-01-01.
        return DateValue(start.year() + 1 + below(3), 1 + below(12), 1 + below(28));
    }

    // Sections S1..S4 (S2 and S3 below S1) and events in the leaves, some of
    // them points, some with computed starts or ends.
    void generate(Mutation& m)
    {
        m.addOrReplace(makeSection(u"S1"_s));
        m.addOrReplace(makeSection(u"S2"_s, u"S1"_s));
        m.addOrReplace(makeSection(u"S3"_s, u"S1"_s));
        m.addOrReplace(makeSection(u"S4"_s));
        // The sections must be there first, because newEvent picks among the leaves of the
        // mutation's document and cannot draw from an empty list.
        for (int i = 0; i < 12; ++i)
            m.addOrReplace(newEvent(u"E%1"_s.arg(i), m));
    }

    // One edit of a random kind on a random element; its name for the
    // failure message.
    QString edit(Mutation& m)
    {
        // The list is a local value, so the reference to the chosen event taken from it stays
        // valid while the document is changed through the mutation.
        const QList<Event> events = listOf(m.doc().events());
        const QList<SectionID> leaves = leafSections(m.doc());
        // Deletions can use up the events, and below(0) would have no valid range, so an empty
        // document gets a new event instead.
        if (events.isEmpty()) {
            m.addOrReplace(newEvent(QString(), m));
            return u"insert"_s;
        }
        const Event& event = events.at(below(int(events.size())));
        switch (below(9)) {
        case 0:
            m.addOrReplace(newEvent(QString(), m));
            return u"insert"_s;
        case 1:
            m.deleteEvent(event.id);
            return u"delete "_s + event.id.rawValue();
        case 2: {
            m.updateEvent(event.id, [&](Event& e) {
                // Read before the start is replaced, so that it tells whether the event was a span
                // before the move. The new end is drawn from e.date, so the start has to be set
                // first.
                const bool span = e.isSpan();
                e.setFixedStart(day());
                if (span)
                    e.setFixedEnd(dayAfter(e.date));
            });
            return u"move "_s + event.id.rawValue();
        }
        case 3: {
            // The accent, ampersand and angle brackets make the saved XML carry non-ASCII text and
            // escaped markup, which must come back unchanged.
            const QString title = u"Title %1 é & <x>"_s.arg(below(1000));
            if (below(2) == 0) {
                m.updateEvent(event.id, [&](Event& e) { e.title = RichText::fromString(title); });
                return u"retitle "_s + event.id.rawValue();
            }
            const SectionID section = sid(u"S%1"_s.arg(1 + below(4)));
            m.updateSection(section, [&](Section& s) { s.title = RichText::fromString(title); });
            return u"retitle "_s + section.rawValue();
        }
        case 4: {
            const double size = 9 + below(30);
            if (below(2) == 0) {
                m.updateEventStyle(event.id, [&](EventStyle& s) {
                    s.baseFont = Font::withFamily(u"Quillface"_s, size);
                    s.titlePositioning
                        = below(2) ? EventTitlePositioning::insideLeft : EventTitlePositioning::afterGraphic;
                });
                return u"restyle "_s + event.id.rawValue();
            }
            const SectionID section = sid(u"S%1"_s.arg(1 + below(4)));
            m.updateSectionStyle(
                section, [&](SectionStyle& s) { s.preferCommonEventColors = below(2) == 0; });
            return u"restyle "_s + section.rawValue();
        }
        case 5: {
            const SectionID section = leaves.at(below(int(leaves.size())));
            m.updateEvent(event.id, [&](Event& e) { e.sectionID = section; });
            return u"re-section "_s + event.id.rawValue() + u" to "_s + section.rawValue();
        }
        case 6:
            m.updateEvent(event.id, [&](Event& e) {
                e.dateFormula
                    = DateFormula::adding(below(60) - 30, TimeUnit::day, DateFormula::fromDateValue(day()));
            });
            return u"start formula "_s + event.id.rawValue();
        case 7:
            m.updateEvent(event.id, [&](Event& e) {
                e.endFormula = below(3) == 0
                    ? DateFormula::eventStartDate()
                    : DateFormula::adding(1 + below(20), TimeUnit::week, DateFormula::eventStartDate());
            });
            return u"end formula "_s + event.id.rawValue();
        default:
            m.updateEvent(event.id, [&](Event& e) {
                e.isBookmarked = !e.isBookmarked;
                e.tags = { u"t%1"_s.arg(below(3)) };
            });
            return u"bookmark and tag "_s + event.id.rawValue();
        }
    }

private:
    static QList<SectionID> leafSections(const TimelineDocument& doc)
    {
        QList<SectionID> leaves;
        for (const Section& section : doc.sections().inOrder()) {
            bool parent = false;
            for (const Section& other : doc.sections().inOrder())
                parent = parent || other.parentID == section.id;
            if (!parent)
                leaves.append(section.id);
        }
        return leaves;
    }

    Event newEvent(const QString& id, const Mutation& m)
    {
        const QList<SectionID> leaves = leafSections(m.doc());
        const DateValue start = day();
        Event event = below(3) == 0
            ? pointEvent(id, start, leaves.at(below(int(leaves.size()))))
            : fixedEvent(id, start, dayAfter(start), leaves.at(below(int(leaves.size()))));
        // This applies to points and spans alike: about one event in four gets an end computed 1
        // to 10 months after its start.
        if (below(4) == 0)
            event.endFormula
                = DateFormula::adding(1 + below(10), TimeUnit::month, DateFormula::eventStartDate());
        event.title = RichText::fromString(u"Event %1"_s.arg(below(1000)));
        return event;
    }

    std::mt19937 m_random;
};

// The XML a document saves to (an archive, so that nothing is refused).
QByteArray savedXML(const TimelineDocument& document)
{
    const QByteArray archive
        = composeDocument(document, std::nullopt, { DocumentContainerFormat::dca(), false, false });
    const auto opened = DocumentContainer::openContainer(archive, [](const auto&) { return std::nullopt; });
    return opened.container->primaryDocument();
}

// What the document should read back as: the live document after the check
// every loaded document goes through (it writes the track numbers back).
std::unique_ptr<TimelineDocument> checkedCopy(const TimelineDocument& live)
{
    // The check changes the document it runs on, so it gets a copy and the live document stays as
    // the edits left it.
    auto copy = std::make_unique<TimelineDocument>(live, false);
    DocumentCheckProblemHandling silent = DocumentCheckProblemHandling::makeSilent();
    EXPECT_TRUE(copy->checkAndFixup(silent));
    return copy;
}

class EditSequenceProperty : public ::testing::TestWithParam<unsigned> { };

TEST_P(EditSequenceProperty, UndoAllRedoAllAndEveryStepSavesAndReopensAlike)
{
    constexpr int steps = 40;
    EditSequence sequence(GetParam());
    LiveDocument live;
    live.doc.update(u"Generate"_s, [&](Mutation& m) { sequence.generate(m); });
    // Generation would otherwise remain as an undo action, and the undo loop would run past the
    // state kept as start.
    live.undoManager.removeAllActions();
    const DocumentState start = DocumentState::of(live.doc);

    int changingSteps = 0;
    for (int step = 0; step < steps; ++step) {
        QString name;
        const DocumentState before = DocumentState::of(live.doc);
        live.doc.update(u"Step"_s, [&](Mutation& m) { name = sequence.edit(m); });
        // An edit may draw a value that is already there, such as the section the event is in, and
        // then it changes nothing. Only real changes are counted, for the undo check below.
        if (DocumentState::of(live.doc) != before)
            ++changingSteps;
        SCOPED_TRACE(u"step %1: %2"_s.arg(step).arg(name).toStdString());

        const QByteArray saved
            = composeDocument(live.doc, std::nullopt, { DocumentContainerFormat::dca(), false, false });
        DocumentCheckProblemHandling silent = DocumentCheckProblemHandling::makeSilent();
        DocumentLoadResult<LoadedDocument> reopened = loadDocument(
            saved, [](const auto&) { return std::nullopt; }, silent);
        ASSERT_EQ(reopened.kind, DocumentLoadResult<LoadedDocument>::Kind::success);
        // Loading has put the reopened document through the check, which the live one has not had,
        // so the two cannot be compared directly.
        const std::unique_ptr<TimelineDocument> checked = checkedCopy(live.doc);
        const DocumentState expected = DocumentState::of(*checked);
        const DocumentState back = DocumentState::of(*reopened.value->document);
        ASSERT_EQ(back.events, expected.events);
        ASSERT_EQ(back.sections, expected.sections);
        ASSERT_EQ(back.bookmarkedEvents, expected.bookmarkedEvents);
        // The XML also covers what the file holds beyond the three parts compared above.
        ASSERT_EQ(
            QString::fromUtf8(savedXML(*reopened.value->document)), QString::fromUtf8(savedXML(*checked)));
    }
    const DocumentState end = DocumentState::of(live.doc);

    int undone = 0;
    while (live.undoManager.canUndo()) {
        live.undoManager.undo();
        ++undone;
    }
    // Each changing step must have left exactly one undo action and the others none: with 3 idle
    // steps out of 40, 37 undos are expected.
    EXPECT_EQ(undone, changingSteps);
    EXPECT_EQ(DocumentState::of(live.doc), start);
    while (live.undoManager.canRedo())
        live.undoManager.redo();
    EXPECT_EQ(DocumentState::of(live.doc), end);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditSequenceProperty, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
    [](const ::testing::TestParamInfo<unsigned>& info) { return "seed_" + std::to_string(info.param); });

} // namespace
} // namespace vellumark
