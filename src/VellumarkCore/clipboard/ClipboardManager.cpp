/*
 * Carries events and images from a selection to the pasteboard and from there to a paste. Copying
 * builds a clipping, checks that something is left in it, writes it and then remembers it; pasting
 * takes the remembered clipping or reads the pasteboard, and renews the result for the target
 * document. With a pasteboard, `m_lastClipped` is good only while the change count equals
 * `m_lastPasteboardChangeCount`, so the count must be taken again after an own write or read that
 * sets the clipping.
 */
#include <VellumarkCore/clipboard/ClipboardManager.h>

#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/clipboard/RichTextHTML.h>

#include <Platform/errors/Error.h>
#include <ReZerere/logging/Log.h>
#include <ReZerereImages/ImageCache.h>

#include <QTextDocument>

#include <type_traits>

namespace vellumark {

ClipboardManager::ClipboardManager(CocoaPasteboard pasteboard)
    : m_pasteboard(std::move(pasteboard))
{
}

ClipboardManager& ClipboardManager::shared()
{
    static ClipboardManager manager(CocoaPasteboard::general());
    return manager;
}

bool ClipboardManager::rememberedStands() const
{
    // Without a pasteboard no count can go stale: the clipping stands until it is replaced or
    // forgotten.
    return m_lastClipped && (!m_pasteboard || m_pasteboard->changeCount() == m_lastPasteboardChangeCount);
}

std::optional<ClipboardManager::PotentiallyAvailableClipping> ClipboardManager::availableClipping() const
{
    if (rememberedStands())
        return std::holds_alternative<EventClipping>(*m_lastClipped) ? PotentiallyAvailableClipping::events
                                                                     : PotentiallyAvailableClipping::images;
    if (!m_pasteboard)
        return std::nullopt;
    // Events are looked for before images, in the order `currentClipping` reads them. For events
    // only the presence of the type is tested, so the later read may still fail.
    const QList<PasteboardItem> items = m_pasteboard->items();
    for (const PasteboardItem& item : items)
        if (item.data(eventsPasteboardTypeIdentifier))
            return PotentiallyAvailableClipping::events;
    if (ImageClipping::canRead(*m_pasteboard))
        return PotentiallyAvailableClipping::images;
    return std::nullopt;
}

std::optional<Clipping> ClipboardManager::currentClipping(TimelineDocument& target)
{
    // The remembered clipping predates whatever was written since, and pasting it would bring back
    // old content.
    if (m_pasteboard && m_pasteboard->changeCount() != m_lastPasteboardChangeCount)
        m_lastClipped.reset();
    std::optional<EventClipping> events;
    if (m_lastClipped) {
        if (const auto* images = std::get_if<ImageClipping>(&*m_lastClipped))
            return images->renewingIDs(target);
        // Each paste renews its own copy, so two pastes in a row do not share identifiers.
        events = std::get<EventClipping>(*m_lastClipped).renewingIDs(target);
    } else {
        if (!m_pasteboard)
            return std::nullopt;
        if (std::optional<EventClipping> read = EventClipping::fromPasteboard(*m_pasteboard)) {
            events = read->renewingIDs(target);
            // As read, not as renewed: renewed for its own document, a
            // clipping no longer says where its property values come from.
            m_lastClipped = std::move(*read);
        } else if (std::optional<ImageClipping> images
            = ImageClipping::fromPasteboard(*m_pasteboard, *ImageCache::shared())) {
            m_lastClipped = images->renewingIDs(target);
            m_lastPasteboardChangeCount = m_pasteboard->changeCount();
            return m_lastClipped;
        } else {
            return std::nullopt;
        }
        // Taken after the read, so that the next paste finds the counts equal and need not read
        // again.
        m_lastPasteboardChangeCount = m_pasteboard->changeCount();
    }
    try {
        return std::move(*events).recomputingDates(target);
    } catch (const std::exception& error) {
        // The clipping stays remembered here; only this paste comes to nothing.
        logError(localizedDescriptionOf(error));
        return std::nullopt;
    }
}

bool ClipboardManager::copyClipping(const Clipping& clipping)
{
    if (m_pasteboard) {
        bool written = false;
        if (const auto* events = std::get_if<EventClipping>(&clipping))
            written = PasteboardIO::writeEventsToPasteboard(*m_pasteboard, eventsPasteboardTypeIdentifier,
                events->events, events->eventStyles, events->pointShapes, events->attachments,
                events->properties);
        else if (const auto* images = std::get_if<ImageClipping>(&clipping))
            written = PasteboardIO::writeImagesToPasteboard(
                *m_pasteboard, attachmentsPasteboardTypeIdentifier, images->images, images->attachedImages);
        // Leaving before either member changes keeps the earlier clipping and its count together.
        if (!written)
            return false;
        // Our own write changed the count; without this line the next paste would take it for
        // someone else's and drop the clipping.
        m_lastPasteboardChangeCount = m_pasteboard->changeCount();
    }
    m_lastClipped = clipping;
    return true;
}

std::optional<Clipping> ClipboardManager::clippingFromSelection(
    const QList<Selection::SelectedItem>& items, const TimelineDocument& document, Layout& layout)
{
    // `all_of` holds for an empty range, so an empty selection would otherwise count as all
    // events.
    if (items.isEmpty())
        return std::nullopt;
    using Kind = Selection::SelectedItem::Kind;
    const auto all = [&](Kind kind) {
        return std::all_of(items.cbegin(), items.cend(),
            [kind](const Selection::SelectedItem& item) { return item.kind() == kind; });
    };
    // The kind is tested first because the identifiers are dereferenced unchecked below. A
    // selection that mixes kinds passes neither test and gives none.
    if (all(Kind::event)) {
        QList<Selection::EventID> ids;
        ids.reserve(items.size());
        for (const Selection::SelectedItem& item : items)
            ids.append(*item.eventID());
        if (std::optional<EventClipping> clipping = EventClipping::fromSelection(ids, document, layout))
            return Clipping(std::move(*clipping));
        return std::nullopt;
    }
    if (all(Kind::embeddedObject)) {
        QList<Selection::EmbeddedObjectID> ids;
        for (const Selection::SelectedItem& item : items)
            ids.append(*item.embeddedObjectID());
        return Clipping(ImageClipping::fromSelection(ids, document));
    }
    return std::nullopt;
}

ClipboardManager::SelectionCopy ClipboardManager::copySelection(
    const QList<Selection::SelectedItem>& items, const TimelineDocument& document, Layout& layout)
{
    const std::optional<Clipping> clipping = clippingFromSelection(items, document, layout);
    if (!clipping)
        return {};
    const ClippingLeftOut leftOut
        = std::visit([](const auto& each) { return each.leftOut; }, *clipping);
    // Everything left out: the clipboard keeps what it holds.
    const bool empty = std::visit(
        [](const auto& each) {
            if constexpr (std::is_same_v<std::decay_t<decltype(each)>, EventClipping>)
                return each.events.isEmpty();
            else
                return each.images.isEmpty() && each.attachedImages.isEmpty();
        },
        *clipping);
    // The selection was of a kind that copies, but nothing in it could be taken; the caller learns
    // what was missing from `leftOut`.
    if (empty)
        return { true, false, leftOut };
    return { true, copyClipping(*clipping), leftOut };
}

void ClipboardManager::copyRichText(const RichText& text)
{
    // Dropped even without a pasteboard, or a later paste would still bring the old clipping after
    // the text was copied.
    m_lastClipped.reset();
    if (!m_pasteboard)
        return;
    // HTML first, then the rich text's own RTF and plain text.
    m_pasteboard->copy({ { CocoaPasteboard::Copyable(CocoaPasteboard::TypedString {
                               richTextHTML(text), CocoaPasteboard::htmlType }),
        CocoaPasteboard::Copyable(text) } });
}

} // namespace vellumark
