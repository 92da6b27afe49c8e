/*
 * Checks that an index of tags over events and sections matches its source, whether it is filled
 * by hand or follows a document. Some tests drive the index directly: they rebuild it from lists
 * of elements, then apply changes that pair old versions with new ones. Others build it from a
 * live document and let commits, undo and reloads reach it, so the edit and the check have no
 * explicit index call between them. In many tests a recount of the per-element tag sets is
 * compared with the index's running totals, which catches a total that drifts during incremental
 * updates. Completion lookup, sharing of equal tag sets and the index's lifetime are covered as
 * well.
 */
#include <VellumarkCore/syntax/TagIndex.h>

#include "VellumarkCore/document/DocumentTestSupport.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;
using Change = DocumentElementCollection<Event>::Change;
using SectionChange = DocumentElementCollection<Section>::Change;

// With title and description left empty, the tag set is the sole source of tags. A "#name" in
// either text adds an inline tag, which is how the tests reach the other two sources.
Event event(const char* id, QSet<QString> tags, const char* title = "", const char* description = "")
{
    Event e;
    e.id = EventID(QString::fromUtf8(id));
    e.tags = std::move(tags);
    e.title = RichText::fromString(QString::fromUtf8(title));
    e.description = RichText::fromString(QString::fromUtf8(description));
    return e;
}

Section section(const char* id, const char* title)
{
    Section s;
    s.id = SectionID(QString::fromUtf8(id));
    s.title = RichText::fromString(QString::fromUtf8(title));
    return s;
}

// An absent tag yields 0, because QHash::value falls back to a default-constructed number. A count
// of 0 therefore does not prove that the key is gone; use tagExists or expectConsistent for that.
qsizetype count(const TagIndex& index, const char* tag)
{
    return index.allTags().value({ QString::fromUtf8(tag) });
}

// The count of every tag equals the number of entries whose set holds it.
void expectConsistent(const TagIndex& index)
{
    // The recount holds no zero entries, since a key appears here with its first increment.
    // Comparing whole hashes thus also demands that the index drop a tag once its last holder is
    // gone, not just lower its count to 0.
    QHash<IndexedTagName, qsizetype> counted;
    for (const auto& tags : index.tagsByEvent())
        for (const auto& tag : tags)
            ++counted[tag];
    for (const auto& tags : index.tagsBySection())
        for (const auto& tag : tags)
            ++counted[tag];
    EXPECT_EQ(counted, index.allTags());
}

TEST(TagIndex, CountsElementsAndFollowsEdits)
{
    const Event e1 = event("E1", { QStringLiteral("work") });
    const Event e2 = event("E2", { QStringLiteral("work"), QStringLiteral("plan") }, "", "about #plan");
    const Event e3 = event("E3", {});
    const Section s1 = section("S1", "#work things");
    TagIndex index;
    index.rebuild({ e1, e2, e3 }, { s1 });
    // Three holders: the stored tags of E1 and E2, and the inline tag in the title of S1.
    EXPECT_EQ(count(index, "work"), 3);
    EXPECT_EQ(count(index, "plan"), 1); // stored and inline count once
    // An element without tags gets no entry at all, rather than an entry with an empty set.
    EXPECT_FALSE(index.tagsByEvent().contains(e3.id));
    expectConsistent(index);

    // Deleting an event.
    index.apply(Change { { e1 }, {} }, {});
    // The first list of a change holds old versions and the second new ones, so an element found
    // just in the first is a deletion: 3 - 1 = 2.
    EXPECT_EQ(count(index, "work"), 2);
    // Tagging the untagged event.
    const Event e3Tagged = e3.setting(&Event::tags, QSet<QString> { QStringLiteral("home") });
    // The old version has no entry in the index, so its removal must cope with an absent id before
    // the new version is added.
    index.apply(Change { { e3 }, { e3Tagged } }, {});
    EXPECT_TRUE(index.tagExists(QStringLiteral("home")));
    // Removing the tag from the rest.
    index.apply(
        Change { { e2 }, { event("E2", {}) } }, SectionChange { { s1 }, { section("S1", "things") } });
    // E2 and S1 were the last two holders of "work", so the count goes 2 - 2 = 0 and the name must
    // vanish. This also shows that one call handles event and section changes together.
    EXPECT_FALSE(index.tagExists(QStringLiteral("work")));
    EXPECT_FALSE(index.tagExists(QStringLiteral("plan")));
    EXPECT_EQ(index.getAllTags(), QStringList { QStringLiteral("home") });
    expectConsistent(index);

    // A rebuild starts afresh: "home" is still indexed at this point and must not survive a
    // rebuild from empty lists.
    index.rebuild({}, {});
    EXPECT_TRUE(index.isEmpty());
}

TEST(TagIndex, NamesAreExactButCanonical)
{
    TagIndex index;
    // The same word is spelled once with a single accented character and once with "e" plus a
    // combining accent. Both spellings must land on one key, while "Work" keeps its capital.
    index.rebuild({ event("E1", { QStringLiteral("caf\u00E9"), QStringLiteral("Work") }),
                      event("E2", { QStringLiteral("cafe\u0301") }) },
        {});
    // count() decodes its argument as UTF-8, so this narrow literal relies on the compiler
    // encoding string literals as UTF-8.
    EXPECT_EQ(count(index, "caf\u00E9"), 2);
    EXPECT_TRUE(index.tagExists(QStringLiteral("cafe\u0301")));
    // Lookup distinguishes case, unlike the completions below, where "wo" finds both "work" and
    // "World".
    EXPECT_FALSE(index.tagExists(QStringLiteral("work")));
}

// The partial text is what has been typed so far, and the flag asks for results in inline form.
// The expected list is compared in order, so a case also fixes the sorting.
struct CompletionCase {
    const char* name;
    const char* partial;
    bool formatted;
    QStringList expected;
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the
// namespace of the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const CompletionCase& c, std::ostream* out)
{
    *out << c.name;
}

class TagCompletions : public ::testing::TestWithParam<CompletionCase> { };

TEST_P(TagCompletions, Complete)
{
    // The names are deliberately out of order, so the sorted results cannot come from insertion
    // order. "a]b" is included because it has no inline form.
    const auto index = TagIndex::forPreviewsOrTesting({ QStringLiteral("work"), QStringLiteral("World"),
        QStringLiteral("home"), QStringLiteral("big plans"), QStringLiteral("a]b") });
    const CompletionCase& c = GetParam();
    EXPECT_EQ(index->completions(QString::fromUtf8(c.partial), c.formatted), c.expected);
}

// A leading "#" or "#[" is stripped before matching, so "#[Wo" searches for "Wo". A bare "#"
// leaves nothing to match and returns every name. With formatting on, "a]b" becomes an empty
// string but keeps its place at the front, so callers can meet an empty entry. The case names
// become test names, so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TagCompletions,
    ::testing::Values(CompletionCase { "bracket_prefix", "#[Wo", false, { "work", "World" } },
        CompletionCase { "hash_prefix", "#wo", false, { "work", "World" } },
        CompletionCase { "plain", "wo", false, { "work", "World" } },
        CompletionCase { "formatted", "wo", true, { "#work", "#World" } },
        CompletionCase { "empty", "", false, { "a]b", "big plans", "home", "work", "World" } },
        CompletionCase { "hash_only", "#", true, { "", "#[big plans]", "#home", "#work", "#World" } },
        CompletionCase { "no_match", "x", false, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The index of a live document follows its commits, undo and reloads.
TEST(TagIndex, FollowsTheDocumentThroughItsRouter)
{
    test::LiveDocument live;
    live.doc.update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(event("E1", { QStringLiteral("work") }));
        m.addOrReplace(section("S1", "#work things"));
    });
    // The index takes the document's present state here, so the setup commit counts although it
    // came first. Being const does not freeze it: later commits still change what it reports.
    const TagIndex index(live.doc);
    EXPECT_EQ(count(index, "work"), 2);

    live.doc.update(QStringLiteral("add"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(event("E2", { QStringLiteral("work"), QStringLiteral("plan") }));
        m.addOrReplace(event("E3", {}));
    });
    EXPECT_EQ(count(index, "work"), 3);
    EXPECT_FALSE(index.tagsByEvent().contains(EventID(QStringLiteral("E3"))));

    live.doc.update(QStringLiteral("tag"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E3")), [](Event& e) { e.tags = { QStringLiteral("late") }; });
        m.deleteEvent(EventID(QStringLiteral("E1")));
    });
    // E1 leaves and E3 gains a different tag in the same commit, so "work" goes 3 - 1 = 2.
    EXPECT_EQ(count(index, "work"), 2);
    EXPECT_TRUE(index.tagExists(QStringLiteral("late")));
    expectConsistent(index);

    // One undo reverts the whole "tag" commit: E1 returns, giving 2 + 1 = 3, and E3 loses "late".
    live.undoManager.undo();
    EXPECT_EQ(count(index, "work"), 3);
    EXPECT_FALSE(index.tagExists(QStringLiteral("late")));

    // A reload posts no element changes: only a rebuild can follow it.
    TimelineDocument other;
    other.update(QStringLiteral("other"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E7", { QStringLiteral("home") })); });
    live.doc.replaceContents(other, false);
    EXPECT_EQ(index.getAllTags(), QStringList { QStringLiteral("home") });
    expectConsistent(index);
}

// A document opened in the background comes with its index built on the
// reading thread: the reload takes it as a rebuild would give it, and the
// index follows the edits after; the reload after that rebuilds again.
TEST(TagIndex, AReloadTakesTheIndexPreparedForIt)
{
    test::LiveDocument live;
    live.doc.update(QStringLiteral("setup"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E1", { QStringLiteral("old") })); });
    // Not const, unlike the index in the test before, because prepareForReload changes it.
    TagIndex index(live.doc);
    TimelineDocument opened;
    opened.update(QStringLiteral("opened"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(event("E2", { QStringLiteral("home"), QStringLiteral("work") }));
        m.addOrReplace(event("E3", {}, "", "#work notes"));
        m.addOrReplace(section("S1", "#garden beds"));
    });
    const std::shared_ptr<TagIndex> built = TagIndex::builtFrom(opened);
    // The yardstick: an index made straight from the same document. Its totals are work 2, home 1
    // and garden 1.
    const TagIndex rebuilt(opened);
    EXPECT_EQ(built->allTags(), rebuilt.allTags());

    // This must come before replaceContents, since the reload is what consumes the prepared index.
    index.prepareForReload(built);
    live.doc.replaceContents(opened, false);
    EXPECT_EQ(index.allTags(), rebuilt.allTags());
    EXPECT_EQ(index.tagsByEvent(), rebuilt.tagsByEvent());
    EXPECT_EQ(index.tagsBySection(), rebuilt.tagsBySection());
    live.doc.update(QStringLiteral("tag"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E3")), [](Event& e) { e.tags = { QStringLiteral("late") }; });
    });
    // E3 gains the stored tag "late" but keeps "#work" in its description, so "work" stays at 2,
    // from E2 and E3.
    EXPECT_EQ(count(index, "work"), 2);
    EXPECT_EQ(count(index, "late"), 1);
    expectConsistent(index);

    TimelineDocument other;
    other.update(QStringLiteral("other"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E7", { QStringLiteral("away") })); });
    // Nothing is prepared this time. Were the earlier index still held, home, work and garden
    // would come back instead of "away".
    live.doc.replaceContents(other, false);
    EXPECT_EQ(index.getAllTags(), QStringList { QStringLiteral("away") }) << "prepared for one reload only";
}

// Edits that name the same events on both sides, each keeping or changing
// its tag sources, and one that swaps an event for another of the same tags.
TEST(TagIndex, FollowsEditsThatKeepOrChangeTheSources)
{
    test::LiveDocument live;
    // Each event carries its tag in a different source: E1 in the stored set, E2 in the title, E3
    // in the description. An update that overlooks one source then shows up in one particular
    // event.
    live.doc.update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(event("E1", { QStringLiteral("work") }));
        m.addOrReplace(event("E2", {}, "#plan"));
        m.addOrReplace(event("E3", {}, "", "#note"));
    });
    const TagIndex index(live.doc);
    // Every edit goes through this helper, so the totals are recounted after each commit and not
    // just at the end.
    const auto edit = [&](const std::function<void(TimelineDocument::Mutation&)>& body) {
        live.doc.update(QStringLiteral("edit"), body);
        expectConsistent(index);
    };
    // Changes the date alone, so the event is edited while all of its tag sources stay equal.
    const auto later = [](Event& e) { e.date = DateValue(2001, 1, 1); };

    edit([&](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E1")), later);
        m.updateEvent(EventID(QStringLiteral("E2")), later);
        m.updateEvent(EventID(QStringLiteral("E3")), later);
    });
    EXPECT_EQ(count(index, "work"), 1);
    EXPECT_EQ(count(index, "plan"), 1);
    EXPECT_EQ(count(index, "note"), 1);

    // One source changed among unchanged ones, in each of the three sources.
    edit([&](TimelineDocument::Mutation& m) {
        // E1 changes nothing that matters to tags while E2 does, in one commit. Skipping E1 must
        // not lead to skipping E2.
        m.updateEvent(EventID(QStringLiteral("E1")), later);
        m.updateEvent(EventID(QStringLiteral("E2")),
            [](Event& e) { e.title = RichText::fromString(QStringLiteral("#idea")); });
    });
    EXPECT_EQ(count(index, "plan"), 0);
    EXPECT_EQ(count(index, "idea"), 1);
    edit([&](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E3")),
            [](Event& e) { e.description = RichText::fromString(QStringLiteral("#memo")); });
    });
    EXPECT_EQ(count(index, "note"), 0);
    EXPECT_EQ(count(index, "memo"), 1);
    edit([&](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E1")), [](Event& e) { e.tags = { QStringLiteral("home") }; });
    });
    EXPECT_EQ(count(index, "work"), 0);
    EXPECT_EQ(count(index, "home"), 1);

    // One event out and one in, with the same tags.
    edit([&](TimelineDocument::Mutation& m) {
        // The total for "home" is 1 before and after, so it cannot reveal a missed swap. The
        // checks on the ids are what show that the entry moved from E1 to E4.
        m.deleteEvent(EventID(QStringLiteral("E1")));
        m.addOrReplace(event("E4", { QStringLiteral("home") }));
    });
    EXPECT_FALSE(index.tagsByEvent().contains(EventID(QStringLiteral("E1"))));
    EXPECT_TRUE(index.tagsByEvent().contains(EventID(QStringLiteral("E4"))));
    EXPECT_EQ(count(index, "home"), 1);
}

// Most elements carry one of a few combinations of tags; a set of even one
// tag takes over a kilobyte, so elements with equal tags hold one set.
TEST(TagIndex, ElementsWithTheSameTagsHoldOneSet)
{
    // The same two names are given in opposite order, so sharing has to rest on set equality and
    // not on the order of insertion.
    const Event e1 = event("E1", { QStringLiteral("home"), QStringLiteral("plan") });
    const Event e2 = event("E2", { QStringLiteral("plan"), QStringLiteral("home") });
    TagIndex index;
    index.rebuild({ e1, e2 }, {});
    // Both lookups are dereferenced without a check against the end, which holds because an event
    // with tags has an entry.
    const TagIndex::TagSet& first = *index.tagsByEvent().constFind(e1.id);
    const TagIndex::TagSet& second = *index.tagsByEvent().constFind(e2.id);
    ASSERT_EQ(first, second);
    // Shared storage: the same element at the same address.
    EXPECT_EQ(&*first.constBegin(), &*second.constBegin());
}

// Elements with the same tags may share one set; each keeps its own
// spelling all the same, and unindexing one leaves the other's tags.
TEST(TagIndex, EqualTagSetsKeepEachElementsSpelling)
{
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    // E1 and E2 have equal sets under canonical comparison but different spellings, while E3
    // matches E1 in both. Sharing by equality alone would give E2 the spelling of E1.
    const Event e1 = event("E1", { composed, QStringLiteral("plan") });
    const Event e2 = event("E2", { decomposed, QStringLiteral("plan") });
    const Event e3 = event("E3", { composed, QStringLiteral("plan") });
    TagIndex index;
    index.rebuild({ e1, e2, e3 }, {});
    for (const auto& [id, spelling] : { std::pair { e1.id, composed }, std::pair { e2.id, decomposed } }) {
        SCOPED_TRACE(id.rawValue().toStdString());
        const TagIndex::TagSet tags = index.tagsByEvent().value(id);
        ASSERT_EQ(tags.size(), 2);
        // The composed key finds the entry in both sets, since lookup ignores the spelling. The
        // stored text is then compared as a plain QString, where the two forms differ: 4 code
        // units against 5.
        EXPECT_EQ(tags.constFind({ composed })->text, spelling);
    }
    // E1 and E3 have identical tags and may share storage, so removing E1 must not empty the set
    // E3 still uses. "plan" goes 3 - 1 = 2.
    index.unindex(e1.id);
    EXPECT_EQ(index.tagsByEvent().value(e3.id), (TagIndex::TagSet { { composed }, { QStringLiteral("plan") } }));
    EXPECT_EQ(count(index, "plan"), 2);
    expectConsistent(index);
}

TEST(TagIndex, WithoutRouterKeepsItsFirstState)
{
    // A bare document instead of the LiveDocument used elsewhere: the index reads its content once
    // and hears of no later commit.
    TimelineDocument doc;
    doc.update(QStringLiteral("setup"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E1", { QStringLiteral("work") })); });
    const TagIndex index(doc);
    doc.update(QStringLiteral("more"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E2", { QStringLiteral("plan") })); });
    EXPECT_EQ(index.getAllTags(), QStringList { QStringLiteral("work") });
}

TEST(TagIndex, ChangesAfterTheIndexIsGoneAreIgnored)
{
    test::LiveDocument live;
    // Held by pointer so that the index can be destroyed while the document lives on. A handler
    // left registered would run on a dead object at the next commit.
    auto index = std::make_unique<TagIndex>(live.doc);
    index.reset();
    live.doc.update(QStringLiteral("add"),
        [](TimelineDocument::Mutation& m) { m.addOrReplace(event("E1", { QStringLiteral("work") })); });
    EXPECT_EQ(live.changes.size(), 1); // delivered to the others
}

} // namespace
} // namespace vellumark
