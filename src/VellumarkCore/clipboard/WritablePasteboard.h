#pragma once

#include <VellumarkCore/clipboard/CocoaPasteboard.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

// A pasteboard that is read, written whole and counts its changes: what the
// clipboard manager and the style commands need. The system clipboard has
// no change count of its own (and misses changes while unfocused on
// Wayland), so its count also moves on when the clipboard no longer carries
// the token written beside the latest payload.
class WritablePasteboard {
public:
    static inline const QString plainTextType = QStringLiteral("text/plain");
    static inline const QString htmlType = QStringLiteral("text/html");
    static inline const QString rtfType = QStringLiteral("text/rtf");

    virtual ~WritablePasteboard() = default;

    virtual QList<PasteboardItem> items() const = 0;
    // Replaces the whole contents; false when nothing could be written.
    virtual bool writeItems(const QList<PasteboardItem>& items) = 0;
    virtual std::int64_t changeCount() const = 0;

    // The first item's data of the type, as UTF-8 text.
    std::optional<QString> firstItemString(const QString& type) const;

    // The system clipboard, made on first use.
    static std::shared_ptr<WritablePasteboard> general();
};

// A pasteboard in memory: every write counts as a change.
class MemoryPasteboard final : public WritablePasteboard {
public:
    QList<PasteboardItem> items() const override { return m_items; }
    bool writeItems(const QList<PasteboardItem>& items) override;
    std::int64_t changeCount() const override { return m_changeCount; }

    // Makes writes fail, as a clipboard that refuses data would.
    bool refusesWrites = false;

private:
    QList<PasteboardItem> m_items;
    std::int64_t m_changeCount = 0;
};

// Packs items into clipboard data: the first item's representations as
// formats of their own, the further items together under one private
// format. unpackPasteboardItems reverses it; data of other applications
// comes back as one item. Private type identifiers become "application/x-"
// formats.
std::unique_ptr<QMimeData> packPasteboardItems(const QList<PasteboardItem>& items);
QList<PasteboardItem> unpackPasteboardItems(const QMimeData& data);

} // namespace vellumark
