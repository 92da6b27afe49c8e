/*
 * Checks how a RestorableStateManager delays, stamps, writes, loads and purges view-state records
 * in fake user defaults. The tests share StoreTest, which owns the defaults, a ManualTime and the
 * manager opened on both. The manager takes its clock and timer from ManualTime, so scheduled work
 * waits until a test calls advance. A test plants records in the defaults or requests saves, moves
 * time forward and reads the defaults again. Records meant for a purge must be planted before the
 * first advance after open, since the purge is queued for that moment.
 */
#include <VellumarkCore/document/RestorableStateCodecs.h>
#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/RestorableStateManager.h>

#include <Platform/defaults/QvUserDefaultsProtocol.h>

#include <support/LogProbe.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// A hand-driven clock and timer: scheduled work runs when the test advances
// the clock past its time.
struct ManualTime {
    struct Scheduled {
        qint64 dueMS;
        std::function<void()> work;
    };
    QDateTime start = QDateTime(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC);
    qint64 nowMS = 0;
    std::vector<Scheduled> scheduled;

    RestorableStateManager::Scheduling scheduling()
    {
        // Both callbacks hold this, so the ManualTime must stay at one address and outlive the
        // manager built from it. StoreTest declares time before store, so store is destroyed
        // first.
        return { [this] { return start.addMSecs(nowMS); },
            [this](milliseconds delay, std::function<void()> work) {
                scheduled.push_back({ nowMS + delay.count(), std::move(work) });
            } };
    }

    void advance(qint64 ms)
    {
        const qint64 until = nowMS + ms;
        for (;;) {
            // Work runs in order of due time. min_element returns the first of equal entries, so
            // ties run in the order they were scheduled.
            auto next = std::min_element(scheduled.begin(), scheduled.end(),
                [](const Scheduled& a, const Scheduled& b) { return a.dueMS < b.dueMS; });
            if (next == scheduled.end() || next->dueMS > until)
                break;
            nowMS = next->dueMS;
            // The work is taken out and its entry erased before the call, because the work may
            // schedule more and push_back could invalidate next. The loop then searches afresh, so
            // new work due by until still runs in this same advance.
            std::function<void()> work = std::move(next->work);
            scheduled.erase(next);
            work();
        }
        nowMS = until;
    }
};

constexpr qint64 delayMS = 120'000;

RestorableState zoomed(double magnification)
{
    RestorableState state;
    state.setValue(std::optional(magnification), RestorableStateKeys::magnification);
    return state;
}

// Builds a record as it lies in the defaults: zoom is the name magnification has there, and
// _tstamp is the time that decides which record counts as oldest.
QVariantMap record(double magnification, const QString& stamp)
{
    return { { u"zoom"_s, magnification }, { u"_tstamp"_s, stamp } };
}

struct StoreTest : ::testing::Test {
    QvFakeUserDefaults defaults;
    ManualTime time;
    std::unique_ptr<RestorableStateManager> store;
    const QUrl url = QUrl::fromLocalFile(u"/docs/Plan.timeline"_s);

    RestorableStateManager& open()
    {
        store = std::make_unique<RestorableStateManager>(defaults, milliseconds(delayMS), time.scheduling());
        return *store;
    }
    QString key() const { return *RestorableStateManager::recordKey(url); }
    QVariant stored() const { return defaults.objectForKey(key()); }
};

TEST_F(StoreTest, RecordKeyIsTheBase64OfTheStandardizedURL)
{
    EXPECT_EQ(key(), u"state-"_s + QString::fromLatin1(QByteArray("file:///docs/Plan.timeline").toBase64()));
    EXPECT_EQ(RestorableStateManager::recordKey(QUrl::fromLocalFile(u"/a/./b/../c"_s)),
        RestorableStateManager::recordKey(QUrl::fromLocalFile(u"/a/c"_s)));
    EXPECT_NE(RestorableStateManager::recordKey(QUrl::fromLocalFile(u"/a/b"_s)),
        RestorableStateManager::recordKey(QUrl::fromLocalFile(u"/a/c"_s)));
}

TEST_F(StoreTest, RequestsOfOneBurstAreWrittenOnceAfterTheDelayOfTheFirst)
{
    auto& s = open();
    s.requestSave(zoomed(2), url, u"window controller for Plan.timeline"_s);
    time.advance(30'000);
    s.requestSave(zoomed(3), url, u"window controller for Plan.timeline"_s);
    // 30,000 + 89,999 puts the clock at 119,999 ms, one short of the end of the delay the first
    // request started; the second request must not restart it.
    time.advance(delayMS - 30'000 - 1);
    EXPECT_FALSE(stored().isValid()) << "nothing before the delay ends";

    time.advance(1);
    EXPECT_EQ(stored(), QVariant(record(3, u"2025-03-07T09:00:30Z"_s)))
        << "the second state, stamped with the second request's time, at 120 s after the first";
    EXPECT_TRUE(s.pendingRequests().isEmpty());
    EXPECT_TRUE(s.isDelayRunning()) << "the request during the wait earns one more cycle";

    // With the written record removed, a second write would show: the key would be back after the
    // extra cycle.
    defaults.removeObject(key());
    time.advance(delayMS);
    EXPECT_FALSE(stored().isValid()) << "the extra cycle finds nothing to write";
    EXPECT_FALSE(s.isDelayRunning());
}

TEST_F(StoreTest, ARequestDuringTheWaitIsWrittenByTheNextCycleNotEarlier)
{
    auto& s = open();
    s.requestSave(zoomed(2), url, {});
    time.advance(delayMS);
    // The first cycle ended at 120,000 ms with nothing new requested, so the request made at
    // 130,000 ms is due at 250,000. The two checks stand at 239,999 and 250,000 ms.
    time.advance(10'000);
    const QUrl other = QUrl::fromLocalFile(u"/docs/Other.timeline"_s);
    s.requestSave(zoomed(3), other, {});
    time.advance(delayMS - 10'000 - 1);
    EXPECT_FALSE(defaults.objectForKey(*RestorableStateManager::recordKey(other)).isValid())
        << "a request after a quiet cycle starts its own wait";
    time.advance(10'001);
    EXPECT_TRUE(defaults.objectForKey(*RestorableStateManager::recordKey(other)).isValid());
}

TEST_F(StoreTest, FlushWritesAtOnceAndTheRunningDelayFindsNothing)
{
    auto& s = open();
    s.flushNow();
    EXPECT_TRUE(defaults.values.isEmpty()) << "nothing pending, nothing written";

    s.requestSave(zoomed(2), url, {});
    time.advance(5'000);
    s.flushNow();
    // The stamp is 09:00:00, the time of the request, though the flush comes five seconds later.
    EXPECT_EQ(stored(), QVariant(record(2, u"2025-03-07T09:00:00Z"_s)));

    defaults.removeObject(key());
    time.advance(delayMS);
    EXPECT_FALSE(stored().isValid());
}

TEST_F(StoreTest, TwoSpellingsOfOneFileMakeOneRequest)
{
    auto& s = open();
    s.requestSave(zoomed(2), QUrl::fromLocalFile(u"/a/./b/../c"_s), {});
    s.requestSave(zoomed(3), QUrl::fromLocalFile(u"/a/c"_s), {});
    ASSERT_EQ(s.pendingRequests().size(), 1);
    EXPECT_EQ(s.pendingRequests().first().state, zoomed(3));
}

TEST_F(StoreTest, LoadingLaysTheRecordOverTheFileState)
{
    auto& s = open();
    RestorableState file;
    file.setValue(std::optional(1.5), RestorableStateKeys::magnification);
    file.setValue(std::optional(40.0), RestorableStateKeys::timeScalePoints);
    file.isFromTemplate = true;
    EXPECT_EQ(s.loadState(url, file, {}), file) << "no record: the file's state";
    EXPECT_EQ(s.loadState(url, std::nullopt, {}), std::nullopt);

    defaults.setObject(QVariantMap { { u"zoom"_s, 3.0 }, { u"timeScalePoints"_s, u"wide"_s },
                           { u"eventFilter"_s, u"tag:a"_s }, { u"_tstamp"_s, u"2025-03-07T09:00:00Z"_s } },
        key());
    const std::optional<RestorableState> laid = s.loadState(url, file, {});
    ASSERT_TRUE(laid);
    EXPECT_EQ(laid->value(RestorableStateKeys::magnification), 3.0);
    EXPECT_EQ(laid->value(RestorableStateKeys::timeScalePoints), 40.0)
        << "an unreadable entry keeps the file's";
    // The template mark comes from the file's state. Without a file state, as in the next load,
    // the result is unmarked.
    EXPECT_TRUE(laid->isFromTemplate);

    const std::optional<RestorableState> alone = s.loadState(url, std::nullopt, {});
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->isFromTemplate);
    // The two entries are zoom and eventFilter; the unreadable timeScalePoints and the stamp make
    // none.
    EXPECT_EQ(alone->storage.size(), 2u);
    EXPECT_EQ(alone->value(RestorableStateKeys::eventFilterString), u"tag:a"_s);

    defaults.setObject(u"not a record"_s, key());
    EXPECT_EQ(s.loadState(url, file, {}), file);
}

QString keyFor(int i)
{
    return *RestorableStateManager::recordKey(QUrl::fromLocalFile(u"/docs/%1.timeline"_s.arg(i)));
}

// `count` readable records, the i-th stamped i minutes after nine.
void addRecords(QvFakeUserDefaults& defaults, int count)
{
    // The minute is padded to two digits, so 7 gives 09:07:00. A count above 60 would produce
    // minute 60, which is no valid time.
    for (int i = 0; i < count; ++i)
        defaults.setObject(record(1, u"2025-03-07T09:%1:00Z"_s.arg(i, 2, 10, QChar(u'0'))), keyFor(i));
}

TEST_F(StoreTest, FiftyRecordsSurviveTheFirstUse)
{
    addRecords(defaults, 50);
    defaults.setObject(u"kept"_s, u"unrelated"_s);
    const int before = timesLogged(u"old saved state records out of"_s);
    open();
    time.advance(0);
    EXPECT_EQ(defaults.values.size(), 51);
    EXPECT_EQ(timesLogged(u"old saved state records out of"_s), before);
}

TEST_F(StoreTest, TheOldestRecordBeyondFiftyIsPurgedAfterTheCallersWork)
{
    addRecords(defaults, 51);
    auto& s = open();
    // Record 0 has the oldest stamp and is the one to be purged, yet it is found here, because the
    // purge is queued and runs only at the advance(0) below.
    EXPECT_TRUE(s.loadState(QUrl::fromLocalFile(u"/docs/0.timeline"_s), std::nullopt, {}))
        << "the first lookup still sees every record";
    time.advance(0);
    EXPECT_EQ(defaults.values.size(), 50);
    EXPECT_FALSE(defaults.values.contains(keyFor(0)));
    EXPECT_EQ(timesLogged(u"|LOG] purged 1 old saved state records out of 51"_s), 1);
}

TEST_F(StoreTest, UnreadableRecordsAreTheFirstToGo)
{
    addRecords(defaults, 50);
    const QString notBase64 = u"state-%%%"_s;
    const QString notADictionary = keyFor(100);
    const QString noStamp = keyFor(101);
    const QString badStamp = keyFor(102);
    // Four kinds of unreadable record: a key that does not decode, a value that is no map, a map
    // without a stamp, and a stamp that is no date. They bring the total to 54, so exactly these
    // four must go.
    defaults.setObject(u"x"_s, notBase64);
    defaults.setObject(u"x"_s, notADictionary);
    defaults.setObject(QVariantMap { { u"zoom"_s, 1.0 } }, noStamp);
    defaults.setObject(record(1, u"yesterday"_s), badStamp);
    open();
    time.advance(0);
    EXPECT_EQ(defaults.values.size(), 50);
    for (const QString& gone : { notBase64, notADictionary, noStamp, badStamp })
        EXPECT_FALSE(defaults.values.contains(gone)) << gone.toStdString();
    EXPECT_TRUE(defaults.values.contains(keyFor(0))) << "every readable record is newer";
}

TEST_F(StoreTest, ListingNamesTheDocumentsOfDecodableKeys)
{
    // The listing goes by the key alone: a value that is no record is still listed, while a record
    // under an undecodable key is not, nor is a key without the state- prefix.
    defaults.setObject(u"not read"_s, key());
    defaults.setObject(record(1, u""_s), u"state-%%%"_s);
    defaults.setObject(true, u"showZoomer"_s);
    auto& s = open();
    EXPECT_EQ(s.debugListRecords(), (QMap<QString, QUrl> { { key(), url } }));
}

TEST_F(StoreTest, WorkScheduledByAGoneStoreDoesNothing)
{
    open().requestSave(zoomed(2), url, {});
    // ManualTime still holds the queued work after the manager is destroyed, and advance calls it.
    // That work must notice that its manager is gone.
    store.reset();
    time.advance(delayMS);
    EXPECT_FALSE(stored().isValid());
}

} // namespace
} // namespace vellumark::test
