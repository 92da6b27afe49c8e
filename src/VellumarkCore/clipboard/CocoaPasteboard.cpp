/*
 * Translates between pasteboard items, each a list of typed byte representations, and the
 * QMimeData that the desktop exchanges. Writing builds items, offers the first one in formats
 * other applications know and packs the whole list under `itemsFormat`; reading takes that packing
 * when it is there and can be unpacked, and otherwise builds items from the foreign formats. The
 * data sits in a store behind a shared pointer, either the system clipboard or private data.
 * Copies of a pasteboard share the store and its change count, which lets a caller tell whether a
 * remembered state still holds.
 */
#include <VellumarkCore/clipboard/CocoaPasteboard.h>

#include <Platform/types/UniformTypeTable.h>

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>

namespace vellumark {

namespace {

// Marks each write with a random token, so that the data on the clipboard can be recognised as its
// own. A non-empty `m_token` means that the last content known here was written here; content
// without the token has replaced it. Changes are noticed in two ways, by the clipboard's signal
// and by a look at the data in `changeCount`.
class GeneralPasteboardStore final : public PasteboardStore {
public:
    GeneralPasteboardStore()
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] {
                // Our own write may be announced late: it still carries its token.
                if (!m_writing && !carriesToken()) {
                    m_token.clear();
                    ++m_changes;
                }
            });
    }
    const QMimeData* mimeData() const override
    {
        // The clipboard owns the data, and the pointer is good only until its content changes:
        // read it at once and do not keep it.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData() : nullptr;
    }
    void setMimeData(std::unique_ptr<QMimeData> data) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        // A `dataChanged` sent during the call must not count, since the write is counted once at
        // the end.
        m_writing = true;
        if (data) {
            m_token = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            data->setData(CocoaPasteboard::tokenFormat, m_token);
            clipboard->setMimeData(data.release());
        } else {
            m_token.clear();
            clipboard->clear();
        }
        m_writing = false;
        ++m_changes;
    }
    int changeCount() const override
    {
        // Another application's content may be found here before a signal has arrived. Clearing
        // the token keeps the next call from counting the same change again.
        if (!m_token.isEmpty() && !carriesToken()) {
            m_token.clear();
            ++m_changes;
        }
        return m_changes;
    }

private:
    bool carriesToken() const
    {
        // A format that is not there reads as empty bytes, which would equal an empty token:
        // foreign data would pass for ours.
        if (m_token.isEmpty())
            return false;
        const QMimeData* data = mimeData();
        return data && data->data(CocoaPasteboard::tokenFormat) == m_token;
    }

    mutable int m_changes = 0;
    mutable QByteArray m_token;
    bool m_writing = false;
};

// Changes reach it only through `setMimeData`, so counting there is enough and no token is needed.
// Data given to the constructor leaves the count at 0.
class PrivatePasteboardStore final : public PasteboardStore {
public:
    explicit PrivatePasteboardStore(std::unique_ptr<QMimeData> data = nullptr)
        : m_data(std::move(data))
    {
    }
    const QMimeData* mimeData() const override { return m_data.get(); }
    void setMimeData(std::unique_ptr<QMimeData> data) override
    {
        m_data = std::move(data);
        ++m_changes;
    }
    int changeCount() const override { return m_changes; }

private:
    std::unique_ptr<QMimeData> m_data;
    int m_changes = 0;
};

void addRepresentation(PasteboardItem& item, const QString& type, const QByteArray& bytes)
{
    item.representations.append({ type, bytes });
}

// The representations keep the order of the input, and lookups by type take the first that
// matches. One input may give several: a local file's URL comes under both the URL and the file
// URL type, rich text as RTF, where it can be made, and under both text types.
PasteboardItem itemFrom(const QList<CocoaPasteboard::Copyable>& representations)
{
    PasteboardItem item;
    for (const CocoaPasteboard::Copyable& copyable : representations) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, CocoaPasteboard::URL>) {
                    const QByteArray bytes = value.url.toEncoded();
                    addRepresentation(item, CocoaPasteboard::urlType, bytes);
                    if (value.url.isLocalFile())
                        addRepresentation(item, CocoaPasteboard::fileURLType, bytes);
                } else if constexpr (std::is_same_v<T, CocoaPasteboard::PlainText>) {
                    addRepresentation(item, CocoaPasteboard::utf8PlainTextType, value.text.toUtf8());
                    addRepresentation(item, CocoaPasteboard::textType, value.text.toUtf8());
                } else if constexpr (std::is_same_v<T, RichText>) {
                    if (const std::optional<QByteArray> rtf = value.toRTFData())
                        addRepresentation(item, CocoaPasteboard::rtfType, *rtf);
                    addRepresentation(item, CocoaPasteboard::utf8PlainTextType, value.string().toUtf8());
                    addRepresentation(item, CocoaPasteboard::textType, value.string().toUtf8());
                } else if constexpr (std::is_same_v<T, CocoaImage>) {
                    if (const std::optional<QByteArray> bitmap = value.bitmapDataForPasteboard())
                        addRepresentation(item, CocoaImage::bitmapTypeForPasteboard(), *bitmap);
                } else if constexpr (std::is_same_v<T, CocoaPasteboard::TypedString>) {
                    addRepresentation(item, value.forType, value.string.toUtf8());
                } else {
                    addRepresentation(item, value.forType, value.data);
                }
            },
            copyable);
    }
    return item;
}

// The layout is version 1, the number of items, then for each item the number of representations
// and each one's type and bytes. One item with two representations thus starts with 1, 1, 2.
// `unpackItems` must read exactly this order.
QByteArray packItems(const QList<PasteboardItem>& items)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Fixed on both sides, so that processes running different Qt 6 releases read each other's
    // data.
    stream.setVersion(QDataStream::Qt_6_0);
    stream << qint32(1) << qint32(items.size());
    for (const PasteboardItem& item : items) {
        stream << qint32(item.representations.size());
        for (const auto& [type, data] : item.representations)
            stream << type << data;
    }
    return bytes;
}

// None when the bytes are not a whole packing of ours.
std::optional<QList<PasteboardItem>> unpackItems(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    qint32 count = 0;
    stream >> version >> count;
    // No item takes less than four bytes, so a count above the byte length, such as 200 in 100
    // bytes, cannot be true and is refused before the loop. Another version number also ends here,
    // and `itemsFrom` then falls back to the plain formats.
    if (stream.status() != QDataStream::Ok || version != 1 || count < 0 || count > bytes.size())
        return std::nullopt;
    QList<PasteboardItem> items;
    for (qint32 i = 0; i < count; ++i) {
        qint32 types = 0;
        stream >> types;
        if (stream.status() != QDataStream::Ok || types < 0 || types > bytes.size())
            return std::nullopt;
        PasteboardItem item;
        for (qint32 j = 0; j < types; ++j) {
            QString type;
            QByteArray data;
            stream >> type >> data;
            if (stream.status() != QDataStream::Ok)
                return std::nullopt;
            item.representations.append({ type, data });
        }
        items.append(std::move(item));
    }
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return items;
}

// Data another application put there: one item per address it holds, else
// one item with every format under the identifier it stands for.
QList<PasteboardItem> foreignItems(const QMimeData& data)
{
    QList<PasteboardItem> result;
    const QList<QUrl> urls = data.urls();
    if (!urls.isEmpty()) {
        for (const QUrl& url : urls) {
            PasteboardItem item;
            addRepresentation(item, CocoaPasteboard::urlType, url.toEncoded());
            if (url.isLocalFile())
                addRepresentation(item, CocoaPasteboard::fileURLType, url.toEncoded());
            result.append(std::move(item));
        }
        return result;
    }
    PasteboardItem item;
    for (const QString& format : data.formats()) {
        if (format == CocoaPasteboard::tokenFormat)
            continue;
        const QString type = CocoaPasteboard::typeForFormat(format);
        // Several formats can stand for one identifier; the first offered is kept.
        if (!item.data(type))
            addRepresentation(item, type, data.data(format));
    }
    // Plain text in whatever encoding the other side offered it.
    if (data.hasText() && !item.data(CocoaPasteboard::utf8PlainTextType))
        addRepresentation(item, CocoaPasteboard::utf8PlainTextType, data.text().toUtf8());
    if (!item.representations.isEmpty())
        result.append(std::move(item));
    return result;
}

} // namespace

QStringList PasteboardItem::types() const
{
    QStringList result;
    for (const auto& [type, bytes] : representations)
        result.append(type);
    return result;
}

// With a type listed twice the first entry wins. An offered type with no bytes gives an empty
// array, not none.
std::optional<QByteArray> PasteboardItem::data(const QString& type) const
{
    for (const auto& [offered, bytes] : representations)
        if (offered == type)
            return bytes;
    return std::nullopt;
}

std::optional<QString> PasteboardItem::string(const QString& type) const
{
    if (const std::optional<QByteArray> bytes = data(type))
        return QString::fromUtf8(*bytes);
    return std::nullopt;
}

std::optional<QString> PasteboardItem::htmlString() const
{
    return string(CocoaPasteboard::htmlType);
}

namespace {

std::optional<QUrl> urlFrom(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Whitespace around the text, such as a line break at its end, is no part of the address and
    // is cut before the strict parse.
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> PasteboardItem::anyURL() const
{
    return urlFrom(string(CocoaPasteboard::urlType));
}

std::optional<QUrl> PasteboardItem::fileURL() const
{
    return urlFrom(string(CocoaPasteboard::fileURLType));
}

std::optional<QByteArray> PasteboardItem::data(const QStringList& forOneOf) const
{
    // The item's order decides, not the caller's: with A before B in the item, asking for B and A
    // gives A.
    for (const auto& [type, bytes] : representations)
        if (forOneOf.contains(type))
            return bytes;
    return std::nullopt;
}

CocoaPasteboard CocoaPasteboard::general()
{
    // One store for the process: two would each take the other's writes for changes by someone
    // else.
    static const std::shared_ptr<PasteboardStore> store = std::make_shared<GeneralPasteboardStore>();
    return { store, false };
}

CocoaPasteboard CocoaPasteboard::newUnique()
{
    return { std::make_shared<PrivatePasteboardStore>(), true };
}

CocoaPasteboard CocoaPasteboard::wrapping(std::unique_ptr<QMimeData> data)
{
    return { std::make_shared<PrivatePasteboardStore>(std::move(data)), false };
}

QString CocoaPasteboard::formatForType(const QString& typeIdentifier)
{
    // Addresses travel as URI lists on this desktop.
    if (typeIdentifier == urlType)
        return QStringLiteral("text/uri-list");
    if (typeIdentifier == textType)
        return QStringLiteral("text/plain");
    if (typeIdentifier.contains(QLatin1Char('/')))
        return typeIdentifier;
    if (const UniformType* type = UniformTypeTable::shared().find(typeIdentifier);
        type && !type->mimeTypes.isEmpty())
        return type->mimeTypes.first();
    // A type the table does not know, say "org.example.note", travels as
    // "application/x-org.example.note", and `typeForFormat` cuts the prefix of 14 characters off
    // again.
    return QStringLiteral("application/x-") + typeIdentifier;
}

QString CocoaPasteboard::typeForFormat(const QString& format)
{
    if (format == QLatin1String("text/plain"))
        return textType;
    // Asked before the prefix is cut, since registered MIME types can begin with "application/x-"
    // too.
    if (const UniformType* type = UniformTypeTable::shared().typeForMimeType(format))
        return type->identifier;
    if (format.startsWith(QLatin1String("application/x-")))
        return format.mid(14);
    return format;
}

void CocoaPasteboard::releaseGlobally() const
{
    // Takes effect only with `needsRelease`, as `newUnique` sets it; the system clipboard from
    // `general` keeps its content.
    if (needsRelease && pasteboard)
        pasteboard->setMimeData(nullptr);
}

int CocoaPasteboard::changeCount() const
{
    return pasteboard ? pasteboard->changeCount() : 0;
}

void CocoaPasteboard::clearContents() const
{
    if (pasteboard)
        pasteboard->setMimeData(nullptr);
}

bool CocoaPasteboard::itemsExist(const QStringList& withTypes) const
{
    for (const Item& item : items())
        for (const QString& type : withTypes)
            if (item.data(type))
                return true;
    return false;
}

QList<PasteboardItem> CocoaPasteboard::items() const
{
    const QMimeData* data = pasteboard ? pasteboard->mimeData() : nullptr;
    return data ? itemsFrom(*data) : QList<PasteboardItem> {};
}

QList<PasteboardItem> CocoaPasteboard::itemsFrom(const QMimeData& data)
{
    // The packing keeps all items and their exact types, which the plain formats lose, so it goes
    // first. Bytes that do not unpack fall through.
    if (data.hasFormat(itemsFormat))
        if (std::optional<QList<PasteboardItem>> packed = unpackItems(data.data(itemsFormat)))
            return *packed;
    return foreignItems(data);
}

std::optional<QByteArray> CocoaPasteboard::firstItemData(const QString& forType) const
{
    const QList<Item> all = items();
    return all.isEmpty() ? std::nullopt : all.first().data(forType);
}

std::optional<QString> CocoaPasteboard::firstItemString(const QString& forType) const
{
    const QList<Item> all = items();
    return all.isEmpty() ? std::nullopt : all.first().string(forType);
}

QList<QUrl> CocoaPasteboard::allFileURLs() const
{
    QList<QUrl> result;
    for (const Item& item : items())
        if (const std::optional<QUrl> url = item.fileURL(); url && url->isLocalFile())
            result.append(*url);
    return result;
}

void CocoaPasteboard::copy(const QList<QList<Copyable>>& items) const
{
    QList<PasteboardItem> built;
    for (const QList<Copyable>& representations : items)
        built.append(itemFrom(representations));
    write(built);
}

bool CocoaPasteboard::write(const QList<Item>& items) const
{
    if (!pasteboard)
        return false;
    // No items means null data, which empties the store. The result tells only whether there is a
    // store.
    pasteboard->setMimeData(items.isEmpty() ? nullptr : mimeDataFor(items));
    return true;
}

std::unique_ptr<QMimeData> CocoaPasteboard::mimeDataFor(const QList<Item>& items)
{
    auto data = std::make_unique<QMimeData>();
    if (items.isEmpty())
        return data;
    // Other applications see the first item alone: of three copied files they get one address,
    // while `items` here reads all three from the packing.
    const PasteboardItem& first = items.first();
    QList<QUrl> urls;
    for (const auto& [type, bytes] : first.representations) {
        if (type == urlType || type == fileURLType) {
            const QUrl url = QUrl::fromEncoded(bytes);
            // A local file's address comes under two types and must not be listed twice.
            if (!urls.contains(url))
                urls.append(url);
            continue;
        }
        if (type == utf8PlainTextType || type == textType) {
            // text/plain and its UTF-8 form, as other applications ask for them.
            data->setText(QString::fromUtf8(bytes));
            continue;
        }
        data->setData(formatForType(type), bytes);
    }
    if (!urls.isEmpty())
        data->setUrls(urls);
    data->setData(itemsFormat, packItems(items));
    return data;
}

} // namespace vellumark
