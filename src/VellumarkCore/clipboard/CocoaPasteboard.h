#pragma once

#include <ReZerere/richtext/RichText.h>
#include <ReZerereImages/CocoaImage.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

class QMimeData;

namespace vellumark {

// One item of a pasteboard: its data in each type it offers, by type
// identifier, in the order offered. Data from other applications keeps MIME
// types that no identifier stands for as they are.
struct PasteboardItem {
    QList<std::pair<QString, QByteArray>> representations;

    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    // The text under the type (UTF-8).
    std::optional<QString> string(const QString& type) const;
    std::optional<QString> htmlString() const;
    // The address under "public.url" or "public.file-url"; none when the text
    // is no valid address.
    std::optional<QUrl> anyURL() const;
    std::optional<QUrl> fileURL() const;
    // The data of the first of the item's own types (in its order) that is
    // one of the wanted ones.
    std::optional<QByteArray> data(const QStringList& forOneOf) const;

    bool operator==(const PasteboardItem&) const = default;
};

// Where a pasteboard's contents live: the system clipboard, a private store
// or data handed in (a drop). Each counts its changes.
class PasteboardStore {
public:
    virtual ~PasteboardStore() = default;
    // Null when empty.
    virtual const QMimeData* mimeData() const = 0;
    // Replaces the contents; null empties the store.
    virtual void setMimeData(std::unique_ptr<QMimeData> data) = 0;
    virtual int changeCount() const = 0;
};

// Typed reads and one structured write over a pasteboard. Items are kept on
// the system clipboard as the first item's formats (MIME types, so that other
// applications read them) beside one private format that holds every item
// with its type identifiers; the latter is read back when present.
//
// The system clipboard has no change count of its own and misses changes
// while unfocused on Wayland: its count moves on with every change notice,
// and also as soon as the clipboard no longer carries the random token
// written beside our latest write, so a stale count is never trusted.
struct CocoaPasteboard {
    using Item = PasteboardItem;

    // One representation of a copied item.
    struct URL {
        QUrl url;
    };
    struct PlainText {
        QString text;
    };
    struct TypedString {
        QString string;
        QString forType;
    };
    struct TypedData {
        QByteArray data;
        QString forType;
    };
    using Copyable = std::variant<URL, PlainText, RichText, CocoaImage, TypedString, TypedData>;

    std::shared_ptr<PasteboardStore> pasteboard;
    // True for a private pasteboard, to be released when no longer needed.
    bool needsRelease = false;

    static inline const QString fileURLType = QStringLiteral("public.file-url");
    static inline const QString urlType = QStringLiteral("public.url");
    static inline const QString utf8PlainTextType = QStringLiteral("public.utf8-plain-text");
    static inline const QString textType = QStringLiteral("public.text");
    static inline const QString rtfType = QStringLiteral("public.rtf");
    static inline const QString htmlType = QStringLiteral("public.html");
    // The private format that holds every item.
    static inline const QString itemsFormat
        = QStringLiteral("application/x-com.marrowby.vellumark.pasteboard-items");
    // The format of the token written beside each write to the system clipboard.
    static inline const QString tokenFormat
        = QStringLiteral("application/x-com.marrowby.vellumark.pasteboard-token");

    // The system clipboard.
    static CocoaPasteboard general();
    // A new private pasteboard.
    static CocoaPasteboard newUnique();
    // Data made elsewhere (a drop), read as a pasteboard.
    static CocoaPasteboard wrapping(std::unique_ptr<QMimeData> data);

    // The MIME type under which a type identifier is kept: the type table's
    // preferred one, else "application/x-" and the identifier.
    static QString formatForType(const QString& typeIdentifier);
    // The type identifier that a MIME type stands for (the MIME type itself
    // when none does).
    static QString typeForFormat(const QString& format);

    // Empties a private pasteboard; nothing for the others.
    void releaseGlobally() const;
    int changeCount() const;
    void clearContents() const;
    bool itemsExist(const QStringList& withTypes) const;
    QList<Item> items() const;
    // Of the first item only (later items are not consulted).
    std::optional<QByteArray> firstItemData(const QString& forType) const;
    std::optional<QString> firstItemString(const QString& forType) const;
    QList<QUrl> allFileURLs() const;

    // Replaces the contents with the items as they are; an empty list
    // empties the pasteboard. False when there is no pasteboard to write to.
    bool write(const QList<Item>& items) const;
    // Replaces the contents with the items, each written in every type its
    // representations yield; an empty list empties the pasteboard.
    void copy(const QList<QList<Copyable>>& items) const;
    void copy(const RichText& richText) const { copy({ { Copyable(richText) } }); }
    void copy(const CocoaImage& image) const { copy({ { Copyable(image) } }); }
    void copy(const QUrl& url) const { copy({ { Copyable(URL { url }) } }); }
    void copy(const QString& plainText) const { copy({ { Copyable(PlainText { plainText }) } }); }

    // The clipboard data that holds the items, and the items that clipboard
    // data holds (ours unpacked; another application's as one item, or one
    // per address). Outside bytes: a damaged packing reads as foreign data.
    static std::unique_ptr<QMimeData> mimeDataFor(const QList<Item>& items);
    static QList<Item> itemsFrom(const QMimeData& data);
};

} // namespace vellumark
