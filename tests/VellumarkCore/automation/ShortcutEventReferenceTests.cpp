/*
 * Checks how events are named in identifiers that leave the program, how such identifiers are
 * turned back into events of one document, and how action titles are loaded for undo names. An
 * identifier is the file URL of the document, a "#" and the event's ID; resolving splits it again
 * and asks a callback whether the event exists. The title tests read the program's own resource as
 * well as small JSON files written to a temporary directory.
 */
#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/elements/Event.h>

#include <support/CaseNames.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;

TEST(ShortcutEventIdentifier, NamesTheDocumentURLAndTheEvent)
{
    // A document without a file has no URL, so its identifier starts directly with the "#".
    EXPECT_EQ(shortcutEventIdentifier(QString(), EventID(QStringLiteral("E12"))), QStringLiteral("#E12"));
    EXPECT_EQ(shortcutEventIdentifier(QStringLiteral("/tmp/Plan.vellumark"), EventID(QStringLiteral("E12"))),
        QStringLiteral("file:///tmp/Plan.vellumark#E12"));
    // A "#" or a space in the path is encoded, so the last "#" still starts the event.
    EXPECT_EQ(shortcutEventIdentifier(QStringLiteral("/tmp/a#b/My Plan.vellumark"), EventID(QStringLiteral("E3"))),
        QStringLiteral("file:///tmp/a%23b/My%20Plan.vellumark#E3"));
}

struct ResolveCase {
    const char* name;
    // The document's file; empty for one without.
    const char* documentPath;
    QStringList identifiers;
    // Raw IDs in the order expected, so a case checks the order as well as the choice.
    QStringList expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ShortcutEventResolution : public ::testing::TestWithParam<ResolveCase> { };

TEST_P(ShortcutEventResolution, FindsTheDocumentsOwnEvents)
{
    const ResolveCase& c = GetParam();
    // The document holds E1, E2 and E12.
    const auto hasEvent = [](const EventID& id) {
        return id.rawValue() == u"E1" || id.rawValue() == u"E2" || id.rawValue() == u"E12";
    };
    QStringList resolved;
    for (const EventID& id : resolveShortcutEventIdentifiers(QString::fromUtf8(c.documentPath), c.identifiers, hasEvent))
        resolved.append(id.rawValue());
    EXPECT_EQ(resolved, c.expected);
}

// A URL must be the document's own, or the identifier is skipped; one without a URL is taken as
// meant for this document, whether or not it has a file. Text with no "#" is the event ID as a
// whole, and a "#" at the end is ignored, so "#E1#" gives E1. Repeated identifiers stay repeated,
// in the order given.
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutEventResolution,
    ::testing::Values(
        ResolveCase { "without_file", "", { "#E12" }, { "E12" } },
        ResolveCase { "own_url", "/tmp/Plan.vellumark", { "file:///tmp/Plan.vellumark#E1" }, { "E1" } },
        ResolveCase { "hash_in_path", "/tmp/a#b/Plan.vellumark",
            { "file:///tmp/a%23b/Plan.vellumark#E2", "file:///tmp/a%23b/Plan.vellumark#E1" }, { "E2", "E1" } },
        ResolveCase { "foreign_url_skipped", "/tmp/Plan.vellumark",
            { "file:///tmp/Other.vellumark#E1", "file:///tmp/Plan.vellumark#E2" }, { "E2" } },
        ResolveCase { "url_given_to_document_without_file", "",
            { "file:///tmp/Plan.vellumark#E1", "#E2" }, { "E2" } },
        ResolveCase { "no_url_given_to_document_with_file", "/tmp/Plan.vellumark", { "#E12" }, { "E12" } },
        ResolveCase { "missing_events_dropped", "/tmp/Plan.vellumark",
            { "file:///tmp/Plan.vellumark#E9", "file:///tmp/Plan.vellumark#E1" }, { "E1" } },
        ResolveCase { "without_hash_taken_whole", "/tmp/Plan.vellumark", { "E2" }, { "E2" } },
        ResolveCase { "only_hashes_and_empty", "", { "", "#", "##" }, {} },
        ResolveCase { "trailing_hash", "", { "#E1#" }, { "E1" } },
        ResolveCase { "duplicates_kept_in_order", "", { "#E2", "#E1", "#E2" }, { "E2", "E1", "E2" } }),
    test::PrintedName {});

TEST(ShortcutEventResolution, IdentifiersNamingNoEventAreReportedOnceEach)
{
    const auto hasEvent = [](const EventID& id) { return id.rawValue() == u"E1"; };
    QStringList notFound;
    // The document has an E1, but the one asked for under Other.vellumark belongs to another file,
    // so it counts as not found. "#E9" appears twice and is reported once, while the two "#E1"
    // both stay in the result.
    const QList<EventID> resolved = resolveShortcutEventIdentifiers(QStringLiteral("/tmp/Plan.vellumark"),
        { "#E9", "#E1", "file:///tmp/Other.vellumark#E1", "#E9", "#E1" }, hasEvent, &notFound);
    EXPECT_EQ(resolved, (QList<EventID> { EventID(QStringLiteral("E1")), EventID(QStringLiteral("E1")) }));
    EXPECT_EQ(notFound, (QStringList { "#E9", "file:///tmp/Other.vellumark#E1" }));
}

TEST(ShortcutEventResolution, AnIdentifierRepeatedIsLookedUpOnce)
{
    // Counts calls of the callback. A thousand equal identifiers must give a thousand results from
    // a single lookup.
    int lookups = 0;
    const QStringList identifiers(1000, QStringLiteral("#E1"));
    const QList<EventID> resolved = resolveShortcutEventIdentifiers(QString(), identifiers, [&lookups](const EventID&) {
        ++lookups;
        return true;
    });
    EXPECT_EQ(resolved.size(), 1000);
    EXPECT_EQ(lookups, 1);
}

class ShortcutIntentTitles : public ::testing::Test {
protected:
    // Puts the text into the one file of this fixture and returns its path. A second call replaces
    // the first text, so a file must be loaded before the next is written. The QFile is closed as
    // it goes out of scope, which flushes the text before the caller reads it.
    QString write(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("Intents.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ShortcutIntentTitles, ProgramResourceTitlesEveryAction)
{
    const QHash<QString, QString> titles = loadShortcutIntentTitles(shortcutIntentTitlesResource());
    for (const ShortcutAction& action : shortcutActions()) {
        // Titles are stored under the action name with "Intent" added, so AddEvent is found as
        // "AddEventIntent".
        const QString className = QString(action.name) + u"Intent";
        EXPECT_FALSE(titles.value(className).isEmpty()) << action.name.data();
    }
    EXPECT_EQ(titles.value(QStringLiteral("AddEventIntent")), QStringLiteral("Add Event"));
    EXPECT_EQ(shortcutsUndoName(u"AddEventIntent"), QStringLiteral("Add Event (Shortcuts Action)"));
    // An unknown class name still gives a usable undo name, the general one without a title.
    EXPECT_EQ(shortcutsUndoName(u"NoSuchIntent"), QStringLiteral("Shortcuts Action"));
}

TEST_F(ShortcutIntentTitles, MalformedItemsArePassedOverAndLaterItemsWin)
{
    // Only the first and last items have both a name and a title as text. They share a name, so
    // "Add Event" replaces "Add" and a single entry remains; the item without a title, the one
    // with a number as name and the bare string are skipped.
    const QString path = write(R"({"INIntents": [
        {"INIntentName": "AddEvent", "INIntentTitle": "Add"},
        {"INIntentName": "DeleteEvent"},
        {"INIntentName": 3, "INIntentTitle": "Three"},
        "text",
        {"INIntentName": "AddEvent", "INIntentTitle": "Add Event"}]})");
    const QHash<QString, QString> titles = loadShortcutIntentTitles(path);
    EXPECT_EQ(titles, (QHash<QString, QString> { { QStringLiteral("AddEventIntent"), QStringLiteral("Add Event") } }));
    EXPECT_EQ(shortcutsUndoName(titles, u"DeleteEventIntent"), QStringLiteral("Shortcuts Action"));
}

TEST_F(ShortcutIntentTitles, UnreadableResourceGivesNoTitles)
{
    // Three ways to fail, namely an object where the list belongs, text that is not JSON and a
    // file that does not exist, all end in an empty table.
    EXPECT_TRUE(loadShortcutIntentTitles(write("{\"INIntents\": {}}")).isEmpty());
    EXPECT_TRUE(loadShortcutIntentTitles(write("not json")).isEmpty());
    EXPECT_TRUE(loadShortcutIntentTitles(QStringLiteral("/nonexistent/Intents.json")).isEmpty());
}

} // namespace
} // namespace vellumark
