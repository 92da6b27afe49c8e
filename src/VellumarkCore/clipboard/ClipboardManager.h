#pragma once

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/EventClipping.h>
#include <VellumarkCore/clipboard/ImageClipping.h>
#include <VellumarkCore/editing/Selection.h>

#include <ReZerere/richtext/RichText.h>

#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

class Layout;

// Copied events or copied images.
using Clipping = std::variant<EventClipping, ImageClipping>;

// What a copy puts on the pasteboard and what a paste takes from it. The
// clipping last copied or read is remembered with the pasteboard's change
// count, so that pastes inside the application use it directly until
// something else writes to the pasteboard. A manager without a pasteboard
// (duplication) only remembers. Main thread only.
class ClipboardManager {
public:
    enum class PotentiallyAvailableClipping { events, images };

    // No pasteboard.
    ClipboardManager() = default;
    explicit ClipboardManager(CocoaPasteboard pasteboard);

    // The manager of the system clipboard, made on first use.
    static ClipboardManager& shared();

    const std::optional<CocoaPasteboard>& pasteboard() const { return m_pasteboard; }
    const std::optional<Clipping>& lastClipped() const { return m_lastClipped; }

    // A promise, not a guarantee: what a paste may find.
    std::optional<PotentiallyAvailableClipping> availableClipping() const;
    // The clipping to paste, renewed for the target (fresh identifiers, and
    // for events dates in its time context); none when there is nothing.
    std::optional<Clipping> currentClipping(TimelineDocument& target);
    // Writes (with a pasteboard) and remembers; false when writing failed,
    // in which case what was remembered stays.
    bool copyClipping(const Clipping& clipping);
    // All events, or all images; none for anything else.
    static std::optional<Clipping> clippingFromSelection(
        const QList<Selection::SelectedItem>& items, const TimelineDocument& document, Layout& layout);
    // What copying a selection did: whether the selection is of a kind that
    // copies, whether it was written, and what it had to leave out.
    struct SelectionCopy {
        bool copyable = false;
        bool copied = false;
        ClippingLeftOut leftOut;
    };
    SelectionCopy copySelection(
        const QList<Selection::SelectedItem>& items, const TimelineDocument& document, Layout& layout);
    // Forgets the remembered clipping; the text becomes the pasteboard's
    // only item (HTML, RTF and plain text).
    void copyRichText(const RichText& text);
    // Forgets the remembered clipping; the change count stays.
    void forget() { m_lastClipped.reset(); }

private:
    bool rememberedStands() const;

    std::optional<Clipping> m_lastClipped;
    std::int64_t m_lastPasteboardChangeCount = -1;
    std::optional<CocoaPasteboard> m_pasteboard;
};

} // namespace vellumark
