/*
 * Moves lists of pasteboard items to and from the system clipboard, or keeps them in memory. A
 * write to the system clipboard packs the items into one QMimeData and adds a fresh random token;
 * reading unpacks whatever the clipboard holds at that moment. The token links the two ways of
 * noticing a change: the clipboard's notice and the check made when the count is asked for both
 * look for it to tell our own payload from a foreign one.
 */
#include <VellumarkCore/clipboard/WritablePasteboard.h>

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>
#include <QObject>
#include <QRandomGenerator>
#include <QUrl>

#include <mutex>

namespace vellumark {

namespace {

const QString furtherItemsFormat = QStringLiteral("application/x-com.marrowby.vellumark.pasteboard.items");
const QString tokenFormat = QStringLiteral("application/x-com.marrowby.vellumark.pasteboard.token");
// The most further items and representations one packed blob may hold.
constexpr qint32 maximumPackedCount = 4096;

bool isPrivateType(const QString& type)
{
    return type.startsWith(QStringLiteral("com.marrowby."));
}

QString formatForType(const QString& type)
{
    return isPrivateType(type) ? QStringLiteral("application/x-") + type : type;
}

QString typeForFormat(const QString& format)
{
    static const QString prefix = QStringLiteral("application/x-");
    if (format.startsWith(prefix) && isPrivateType(format.mid(prefix.size())))
        return format.mid(prefix.size());
    return format;
}

// The system clipboard: a counter bumped on every change notice, and moved
// on as well when the token written with the latest payload has gone.
class SystemPasteboard final : public WritablePasteboard {
public:
    SystemPasteboard()
    {
        // Without a clipboard no notice is connected, and changes then show only through the token
        // check in changeCount.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] {
                // Our own write may be announced late: it still carries its token.
                if (!m_writing && !carriesToken())
                    ++m_changeCount;
            });
    }

    QList<PasteboardItem> items() const override
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        return data ? unpackPasteboardItems(*data) : QList<PasteboardItem> {};
    }

    bool writeItems(const QList<PasteboardItem>& items) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        std::unique_ptr<QMimeData> data = packPasteboardItems(items);
        // A new token for each write keeps an earlier payload from passing for the latest one.
        m_token = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        data->setData(tokenFormat, m_token);
        // setMimeData may announce the change before it returns. The flag silences that notice, so
        // the write is counted once, by the increment below.
        m_writing = true;
        // The clipboard takes ownership of the data.
        clipboard->setMimeData(data.release());
        m_writing = false;
        ++m_changeCount;
        return true;
    }

    std::int64_t changeCount() const override
    {
        // Asking for the count can move it. Clearing the token makes a lost payload count here
        // only once, however often this is called. A foreign copy that was also announced can take
        // the count from 5 to 7, so a difference tells that something changed, not how many times.
        if (!m_token.isEmpty() && !carriesToken()) {
            m_token.clear();
            ++m_changeCount;
        }
        return m_changeCount;
    }

private:
    bool carriesToken() const
    {
        // A missing format reads as empty bytes, which would equal an empty token and make foreign
        // data look like ours.
        if (m_token.isEmpty())
            return false;
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        return data && data->data(tokenFormat) == m_token;
    }

    mutable std::int64_t m_changeCount = 0;
    mutable QByteArray m_token;
    bool m_writing = false;
};

} // namespace

// Only the first item is searched: none when there are no items or when that item lacks the type,
// even if a later one has it.
std::optional<QString> WritablePasteboard::firstItemString(const QString& type) const
{
    const QList<PasteboardItem> all = items();
    if (all.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> data = all.first().data(type);
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

// The notice is connected while the instance is made, so the QGuiApplication must exist before the
// first call. The static pointer keeps the instance alive after callers drop theirs.
std::shared_ptr<WritablePasteboard> WritablePasteboard::general()
{
    static std::once_flag once;
    static std::shared_ptr<WritablePasteboard> instance;
    std::call_once(once, [] { instance = std::make_shared<SystemPasteboard>(); });
    return instance;
}

bool MemoryPasteboard::writeItems(const QList<PasteboardItem>& items)
{
    // A refused write leaves both the items and the count as they were.
    if (refusesWrites)
        return false;
    m_items = items;
    ++m_changeCount;
    return true;
}

std::unique_ptr<QMimeData> packPasteboardItems(const QList<PasteboardItem>& items)
{
    auto data = std::make_unique<QMimeData>();
    if (items.isEmpty())
        return data;
    for (const auto& [type, bytes] : items.first().representations) {
        // A file address goes in as a URL list, the form in which other applications expect copied
        // files.
        if (type == CocoaPasteboard::fileURLType)
            data->setUrls({ QUrl::fromEncoded(bytes) });
        else
            data->setData(formatForType(type), bytes);
    }
    // Three items give a blob that starts with the count 2, followed for each further item by its
    // number of representations and then the type and bytes of each. unpackPasteboardItems must
    // read the same order with the same stream version.
    if (items.size() > 1) {
        QByteArray packed;
        QDataStream stream(&packed, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << qint32(items.size() - 1);
        for (qsizetype i = 1; i < items.size(); ++i) {
            stream << qint32(items.at(i).representations.size());
            for (const auto& [type, bytes] : items.at(i).representations)
                stream << type << bytes;
        }
        data->setData(furtherItemsFormat, packed);
    }
    return data;
}

QList<PasteboardItem> unpackPasteboardItems(const QMimeData& data)
{
    QList<PasteboardItem> result;
    // Addresses take precedence over all other formats: two copied files come back as two items
    // with one representation each.
    if (!data.urls().isEmpty()) {
        for (const QUrl& url : data.urls())
            result.append({ { { url.isLocalFile() ? CocoaPasteboard::fileURLType : CocoaPasteboard::urlType,
                url.toEncoded() } } });
        return result;
    }
    PasteboardItem first;
    for (const QString& format : data.formats())
        if (format != furtherItemsFormat && format != tokenFormat)
            first.representations.append({ typeForFormat(format), data.data(format) });
    if (first.representations.isEmpty())
        return result;
    result.append(std::move(first));
    if (!data.hasFormat(furtherItemsFormat))
        return result;
    // Outside bytes: a damaged or hostile blob yields the items read so far.
    QDataStream stream(data.data(furtherItemsFormat));
    stream.setVersion(QDataStream::Qt_6_0);
    qint32 count = 0;
    stream >> count;
    // The count is checked before the loop, so a damaged number cannot drive it beyond the limit.
    if (stream.status() != QDataStream::Ok || count < 0 || count > maximumPackedCount)
        return result;
    for (qint32 i = 0; i < count; ++i) {
        qint32 representations = 0;
        stream >> representations;
        if (stream.status() != QDataStream::Ok || representations < 0 || representations > maximumPackedCount)
            return result;
        // An item joins the result only once all its representations are read. A blob that
        // announces three items and breaks off in the second yields the first item and one further
        // item.
        PasteboardItem item;
        for (qint32 r = 0; r < representations; ++r) {
            QString type;
            QByteArray bytes;
            stream >> type >> bytes;
            if (stream.status() != QDataStream::Ok)
                return result;
            item.representations.append({ type, bytes });
        }
        result.append(std::move(item));
    }
    return result;
}

} // namespace vellumark
