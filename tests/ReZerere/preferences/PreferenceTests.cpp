/*
 * Exercises preferences from stored text to held value and back, through a container with fields
 * of several kinds over a JSON file in a scratch folder. A field takes its value from the store
 * when first used; setting it changes the held value, writes text to the store and notifies
 * subscribers. Changes made by a second store on the same file arrive through the Qt event loop,
 * so those tests must keep it running. Values that cannot be read are checked through the shared
 * log buffer, which has to be idle before its newest entry means anything.
 */
#include <ReZerere/logging/QvLogBuffer.h>
#include <ReZerere/preferences/JSONPreference.h>
#include <ReZerere/preferences/Preference.h>

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {

enum class Shade { light, dark };

// A specialization must stand in a namespace that encloses its primary template, so this and Shade
// come before the file-scope namespace opens. The texts are what the store holds and are matched
// exactly: "Dark" is not recognized.
template <> struct EnumRawValues<Shade> {
    static const QList<std::pair<Shade, QString>>& table()
    {
        static const QList<std::pair<Shade, QString>> values { { Shade::light, "light" },
            { Shade::dark, "dark" } };
        return values;
    }
};

namespace VELLUMARK_FILE_SCOPE {

// Holds the store by reference, so the store must outlive the container. The fields are built from
// a default and a key without a link to their container, which is why get and set take the
// container as an argument.
class Settings final : public PreferenceContainer {
public:
    explicit Settings(UserDefaults& store)
        : m_store(store)
    {
    }
    UserDefaults& userDefaults() const override { return m_store; }

    Preference<bool> flag { false, "flag" };
    Preference<qint64> count { 3, "count" };
    // The validator accepts values below 10.0. It decides what a set may store, not what the field
    // may hold.
    Preference<double> ratio { 1.5, "ratio", [](const double& v) { return v < 10.0; } };
    Preference<QString> text { QStringLiteral("default"), "text" };
    Preference<std::optional<QString>> note { std::nullopt, "note" };
    Preference<Shade> shade { Shade::light, "shade" };
    // The default is deliberately unlike the empty value, so a field that loaded as empty can be
    // told from one that fell back.
    Preference<std::optional<Shade>> accent { Shade::dark, "accent" };
    Preference<std::string> blob = makeJSONPreference(std::string("x"), "blob");

private:
    UserDefaults& m_store;
};

QString scratchStore()
{
    return test::makeScratchFolder("prefs") + "/defaults.json";
}

// Waits first, because a message logged just before may not have reached the entries yet. With no
// entries the result is an empty string.
QString newestLogLine()
{
    QvLogBuffer::shared().waitUntilIdle();
    const auto entries = QvLogBuffer::shared().orderedEntries();
    return entries.isEmpty() ? QString() : entries.last().message;
}

// Runs the event loop between checks, since notices of file changes are delivered there and a
// plain sleep would hold them back. The condition is tested once more after the time limit, so a
// success at the last moment still counts.
template <class Condition> bool waitFor(Condition condition, int milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return condition();
}

// What a setting loads from one stored object.
struct LoadCase {
    // Picks the one field the row is about; the others find nothing stored and keep their
    // defaults.
    const char* key;
    // An invalid QVariant means no stored value, which gives the default without a log line.
    QVariant stored;
    QString loaded; // the value held, as its stored text
    // Not the same as falling back: "other" for the optional accent loads as empty and logs
    // nothing, while an empty text for ratio gives the default and does log.
    bool logged;
};

TEST(Preference, LoadsStoredTextsAndValuesOfItsOwnKind)
{
    // Some rows need the log flag to mean anything: " 1.5" is refused, but the default is also
    // 1.5. The count 9223372036854775808 is one above the largest 64-bit integer and must be
    // refused, not wrapped. The row of 100000 nested arrays must end as an ordinary decoding
    // failure instead of exhausting the stack.
    const LoadCase cases[] = {
        { "flag", QVariant(), "false", false },
        { "flag", "true", "true", false },
        { "flag", true, "true", false },
        { "flag", "True", "false", true },
        { "flag", "1", "false", true },
        { "flag", "yes", "false", true },
        { "count", "+42", "42", false },
        { "count", qint64(-7), "-7", false },
        { "count", "42 ", "3", true },
        { "count", "9223372036854775808", "3", true },
        { "count", "-", "3", true },
        { "ratio", "1e2", "100.0", false },
        { "ratio", 2.25, "2.25", false },
        { "ratio", " 1.5", "1.5", true },
        { "ratio", "1.5x", "1.5", true },
        { "ratio", "", "1.5", true },
        { "ratio", "0x10", "16.0", false },
        { "ratio", "50.0", "50.0", false }, // loading does not validate
        { "text", "typed", "typed", false },
        { "text", qint64(5), "default", true },
        { "note", "", "", false },
        { "note", "n", "n", false },
        { "shade", "dark", "dark", false },
        { "shade", "Dark", "light", true },
        { "accent", "", "", false },
        { "accent", "other", "", false },
        { "blob", "\"y\"", "\"y\"", false },
        { "blob", "{", "\"x\"", true },
        { "blob", QString(QString("[").repeated(100000) + QString("]").repeated(100000)), "\"x\"", true },
    };
    for (const LoadCase& c : cases) {
        UserDefaults store(scratchStore());
        store.setObject(c.stored, c.key);
        Settings settings(store);
        // Becomes the newest line, so a warning left by the previous row with the same key cannot
        // be taken for one from this row.
        logMessage("marker");
        // Called for its wait alone: the marker must be in the buffer before the fields load.
        newestLogLine();
        // Loading, and any warning, happens on these reads. Just one key is stored, so at most one
        // field has reason to log and its line stays the newest.
        settings.flag.get(settings);
        settings.count.get(settings);
        settings.ratio.get(settings);
        settings.text.get(settings);
        settings.note.get(settings);
        settings.shade.get(settings);
        settings.accent.get(settings);
        settings.blob.get(settings);
        QString held;
        // The fields have different value types, so the one under test is found by key through
        // their common base and compared as text.
        for (const PreferenceProtocol* p : std::initializer_list<const PreferenceProtocol*> { &settings.flag,
                 &settings.count, &settings.ratio, &settings.text, &settings.note, &settings.shade,
                 &settings.accent, &settings.blob })
            if (p->key() == c.key)
                held = p->currentValueAsString();
        EXPECT_EQ(held, c.loaded) << c.key << " " << c.stored.toString().toStdString();
        const bool logged
            = newestLogLine().endsWith(QStringLiteral("|LOG] unrecognized nonempty value for ") + c.key);
        EXPECT_EQ(logged, c.logged) << c.key << " " << c.stored.toString().toStdString();
    }
}

TEST(Preference, DoublesAreWrittenInShortestFormWithOneDecimalWhenIntegral)
{
    // The shortest text that reads back to the same double is expected: 1.01 needs three digits,
    // 0.1 + 0.2 needs seventeen. 1e16 is integral but written with an exponent, so it gets no
    // ".0".
    const std::pair<double, const char*> cases[] = { { 15.0, "15.0" }, { 1.01, "1.01" }, { 0.5, "0.5" },
        { -3.0, "-3.0" }, { 0.1 + 0.2, "0.30000000000000004" }, { 1e16, "1e+16" }, { 0.0, "0.0" } };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(PreferenceCoding<double>::encode(value), text);
        EXPECT_EQ(PreferenceCoding<double>::decode(text), value);
    }
    // NaN is unequal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(*PreferenceCoding<double>::decode("nan")));
}

TEST(Preference, SettingStoresTextAndAnnouncesWillChangeThenDidChange)
{
    UserDefaults store(scratchStore());
    Settings settings(store);
    QStringList events;
    auto will = settings.objectWillChange().subscribe([&](Unit) { events.append("will"); });
    // Reads the field inside the handler, so "did:7" proves that the new value is already held
    // when the notice arrives.
    auto did = settings.count.didChangePublisher().subscribe(
        [&](Unit) { events.append("did:" + QString::number(settings.count.get(settings))); });
    settings.count.set(settings, 3); // the value it holds: nothing happens
    // 3 is just the default; writing an equal value must not turn it into a stored one.
    EXPECT_FALSE(store.objectForKey("count").isValid());
    EXPECT_TRUE(events.isEmpty());
    settings.count.modify(settings, [](qint64& v) { v += 4; });
    EXPECT_EQ(events, (QStringList { "will", "did:7" }));
    EXPECT_EQ(store.objectForKey("count"), QVariant("7"));
    settings.set(settings.flag, true);
    EXPECT_EQ(store.objectForKey("flag"), QVariant("true"));
}

TEST(Preference, RefusedValueIsHeldAndAnnouncedButNotStored)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    {
        Settings settings(store);
        settings.ratio.set(settings, 2.0);
        int will = 0, did = 0;
        auto w = settings.objectWillChange().subscribe([&](Unit) { ++will; });
        auto d = settings.ratio.didChangePublisher().subscribe([&](Unit) { ++did; });
        settings.ratio.set(settings, 20.0);
        EXPECT_EQ(settings.ratio.get(settings), 20.0);
        // In these tests the will-change goes with a change of the store and the did-change with a
        // change of the held value. 20.0 fails the validator, so the store stays as it was and
        // just the did-change fires.
        EXPECT_EQ(will, 0);
        EXPECT_EQ(did, 1);
        EXPECT_EQ(store.objectForKey("ratio"), QVariant("2.0"));
    }
    store.synchronize(); // as at the end of the process
    // A second store on the same path has to take its value from the file, so it shows what was
    // really saved: 2.0, not the refused 20.0.
    UserDefaults nextLaunch(path);
    Settings later(nextLaunch);
    EXPECT_EQ(later.ratio.get(later), 2.0);
}

TEST(Preference, OutsideChangesReachTheSetting)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    Settings settings(store);
    // Loads the field before the outside write, so there is a held value to change from.
    EXPECT_EQ(settings.ratio.get(settings), 1.5);
    QStringList events;
    auto will = settings.objectWillChange().subscribe([&](Unit) { events.append("will"); });
    auto did = settings.ratio.didChangePublisher().subscribe(
        [&](Unit) { events.append("did:" + settings.ratio.currentValueAsString()); });
    QCoreApplication::processEvents(); // the store starts watching its file
    UserDefaults otherProcess(path);

    otherProcess.setString("4.0", "ratio");
    ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QStringList { "will", "did:4.0" }));

    events.clear(); // a value the validator refuses: only the will-change
    otherProcess.setString("12.0", "ratio");
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    // Gives a wrongly sent did-change one more chance to arrive before the events are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList { "will" });
    EXPECT_EQ(settings.ratio.get(settings), 4.0);

    events.clear(); // removal: the value held stays
    otherProcess.removeObject("ratio");
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList { "will" });
    EXPECT_EQ(settings.ratio.get(settings), 4.0);
}

TEST(Preference, WatchStartsWithTheCurrentValueAndLoadsTheSetting)
{
    UserDefaults store(scratchStore());
    store.setString("dark", "shade");
    Settings settings(store);
    // The store already has a value, but building the container does not load it.
    EXPECT_FALSE(settings.shade.ready());
    QList<Shade> seen;
    auto s = settings.watch(settings.shade).subscribe([&](Shade v) { seen.append(v); });
    EXPECT_TRUE(settings.shade.ready());
    settings.set(settings.shade, Shade::light);
    // Dark is delivered by subscribing, light by the set.
    EXPECT_EQ(seen, (QList<Shade> { Shade::dark, Shade::light }));
    EXPECT_EQ(store.objectForKey("shade"), QVariant("light"));
}

TEST(Preference, UnencodableJSONIsStoredEmptyAndReadsAsTheDefault)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    Settings settings(store);
    settings.blob.set(settings, std::string("\xff\xfe")); // not UTF-8: JSON cannot write it
    EXPECT_EQ(store.objectForKey("blob"), QVariant(""));
    // A new container is needed, because the first one has a held value and would not decode the
    // stored text. Empty text is not valid JSON, so the default comes back.
    Settings later(store);
    EXPECT_EQ(later.blob.get(later), "x");
}

TEST(Preference, TypeNamesAndOptionalKinds)
{
    UserDefaults store(scratchStore());
    Settings settings(store);
    EXPECT_EQ(settings.flag.typeName(), "Bool");
    EXPECT_EQ(settings.count.typeName(), "Int");
    EXPECT_EQ(settings.ratio.typeName(), "Double");
    EXPECT_EQ(settings.text.typeName(), "String");
    // Clearing an optional writes empty text rather than removing the key; with the key gone, the
    // next load would give the default, dark.
    settings.set(settings.accent, std::optional<Shade>());
    EXPECT_EQ(store.objectForKey("accent"), QVariant(""));
    settings.set(settings.note, std::optional<QString>("n"));
    EXPECT_EQ(store.objectForKey("note"), QVariant("n"));
}

} // namespace
} // namespace vellumark
