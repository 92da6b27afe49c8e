/*
 * Chooses which selected event, section or embedded object to show, and scrolls far enough to
 * bring it into view. The choice goes through pickToReveal, which prefers what is already visible,
 * so that a selection partly in view causes no jump to another item. Revealing compares the item
 * with R, the visible body area less its margins, and passes a new position to scrollTo. That
 * position is the view's top left corner in body coordinates, including the strips taken by the
 * left panel and the time index. Without a layout, or for an ID the layout does not know, nothing
 * happens.
 */
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/TimelineView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <algorithm>

namespace vellumark {

namespace {

constexpr double revealInset = 10.0;
constexpr double navigatorBottomMargin = 40.0;

double bottomRevealMargin()
{
    // The floating navigator covers the bottom of the timeline.
    return Preferences::shared().showFloatingNavigator() ? navigatorBottomMargin : revealInset;
}

// The first of the visible elements that is selected, else the topmost
// selected one (then the leftmost, or for sections the one ending first).
// The selected ones are looked up only when none is in view: looking up one
// outside the rows laid out so far lays out the rest of them, which a paste
// of thousands of events (shown where the view is) need not wait for.
template <class ID, class Element>
std::optional<ID> pickToReveal(const QList<Element>& visible, const std::function<QList<Element>()>& selected,
    const std::function<ID(const Element&)>& idOf,
    const std::function<bool(const Element&, const Element&)>& before,
    const std::function<bool(const ID&)>& isSelected)
{
    for (const Element& element : visible) {
        if (isSelected(idOf(element)))
            return idOf(element);
    }
    const QList<Element> candidates = selected();
    // Items that compare equal leave the earliest in the list as the choice. An empty list gives
    // cend(), hence no ID.
    const auto best = std::min_element(candidates.cbegin(), candidates.cend(), before);
    if (best == candidates.cend())
        return std::nullopt;
    return idOf(*best);
}

} // namespace

// The top margin grows when sections have their header above them, so that the revealed item
// leaves room for it: a header of 30 with 4 between tracks gives 30 + 10 + 4 = 44.
EdgeInsets TimelineView::revealMargins(bool includeHeaders) const
{
    EdgeInsets margins { revealInset, revealInset, bottomRevealMargin(), revealInset };
    const DocumentStyle& style = m_ec->doc().theme().documentStyle;
    if (includeHeaders && m_ec->doc().usesSections()
        && style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove)
        margins.top = style.sectionHeaderHeight + revealInset + style.pointsBetweenTracks;
    return margins;
}

std::optional<Selection::EventID> TimelineView::eventIDsToReveal(const Selection& selection) const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return std::nullopt;
    const std::function<bool(const PositionedEvent&, const PositionedEvent&)> before
        = [](const PositionedEvent& a, const PositionedEvent& b) {
              if (a.timeBounds.minY() != b.timeBounds.minY())
                  return a.timeBounds.minY() < b.timeBounds.minY();
              return a.timeBounds.minX() < b.timeBounds.minX();
          };
    const auto selected = [&] {
        // First among the rows laid out so far, which finishes nothing. When
        // these reach from the top down to the topmost one found, every
        // selected event left out lies below it: the rest of the rows (after
        // a paste of thousands, most of them) need not be laid out now.
        QList<PositionedEvent> found;
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (std::optional<Selection::EventID> id = item.eventID()) {
                const PositionedEvent* event = layout->laidOutPositionedEvent(*id);
                // An event may still be known from an earlier pass although its row is out of
                // date; its place could then be wrong, so it does not count here.
                if (event && layout->rowsAreCurrent(event->trackTopY, event->trackTopY))
                    found.append(*event);
            }
        }
        const auto best = std::min_element(found.cbegin(), found.cend(), before);
        // Say the best one found lies at 120. If the rows from 0 to 120 are current, a selected
        // event missing from the list can't be above it, and the list will do.
        if (best != found.cend() && layout->rowsAreCurrent(0, best->trackTopY))
            return found;
        // Otherwise a missing event might lie higher up. The list is filled anew from full
        // lookups, which may lay out the remaining rows; keeping the first finds would enter them
        // twice.
        found.clear();
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (std::optional<Selection::EventID> id = item.eventID()) {
                if (std::optional<PositionedEvent> event = layout->positionedEvent(*id))
                    found.append(*event);
            }
        }
        return found;
    };
    return pickToReveal<Selection::EventID, PositionedEvent>(
        layout->positionedEventsIntersecting(visibleBodyRect()), selected,
        [](const PositionedEvent& e) { return e.positionableEvent.id; }, before,
        [&](const Selection::EventID& id) { return selection.containsEvent(id); });
}

std::optional<Selection::SectionID> TimelineView::sectionIDsToReveal(const Selection& selection) const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return std::nullopt;
    const auto selected = [&] {
        QList<PositionedSection> found;
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (std::optional<Selection::SectionID> id = item.sectionID()) {
                if (std::optional<PositionedSection> section = layout->positionedSection(*id))
                    found.append(*section);
            }
        }
        return found;
    };
    // Sections are matched by their vertical range alone; the horizontal position plays no part in
    // whether one counts as visible.
    const Rect visible = visibleBodyRect();
    return pickToReveal<Selection::SectionID, PositionedSection>(
        layout->sectionsInYRange({ visible.minY(), visible.maxY() }), selected,
        [](const PositionedSection& s) { return s.section.id; },
        [](const PositionedSection& a, const PositionedSection& b) {
            // Of two sections starting at the same top, one from 0 to 300 and one from 0 to 100,
            // the second is preferred.
            if (a.top != b.top)
                return a.top < b.top;
            return a.bottom < b.bottom;
        },
        [&](const Selection::SectionID& id) { return selection.containsSection(id); });
}

std::optional<Selection::EmbeddedObjectID> TimelineView::embeddedObjectIDsToReveal(
    const Selection& selection) const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return std::nullopt;
    const Rect visibleRect = visibleBodyRect();
    QList<PositionedImage> visible;
    QList<PositionedImage> selected;
    // One pass fills both lists, since the images are held in a plain list and looking up the
    // selected ones lays out nothing. The visible list keeps unselected images too; pickToReveal
    // skips them.
    for (const PositionedImage& image : layout->positionedImages) {
        if (image.rect.intersects(visibleRect))
            visible.append(image);
        if (selection.containsEmbeddedObject(image.embed.id))
            selected.append(image);
    }
    return pickToReveal<Selection::EmbeddedObjectID, PositionedImage>(
        visible, [&selected] { return selected; }, [](const PositionedImage& i) { return i.embed.id; },
        [](const PositionedImage& a, const PositionedImage& b) {
            if (a.rect.minY() != b.rect.minY())
                return a.rect.minY() < b.rect.minY();
            return a.rect.minX() < b.rect.minX();
        },
        [&](const Selection::EmbeddedObjectID& id) { return selection.containsEmbeddedObject(id); });
}

namespace {

// Scrolls so that T comes inside R: its left edge wins when it is wider.
Point revealPosition(
    const Rect& T, const Rect& R, Point current, double panelWidth, double indexHeight, double top)
{
    // An axis on which T already fits keeps its value. Otherwise the panel width and the inset are
    // taken off, because the position lies that far left of R. With T ending at 900, R 600 wide
    // and a panel of 100, x becomes 900 - 600 - 100 - 10 = 190, and R then spans 300 to 900.
    double x = current.x;
    if (T.minX() < R.minX())
        x = T.minX() - panelWidth - revealInset;
    else if (T.maxX() > R.maxX())
        x = T.maxX() - R.width() - panelWidth - revealInset;
    double y = current.y;
    // The same vertically, with the time index in place of the panel: T starting at 200, an index
    // of 30 and a top margin of 44 give y 126.
    if (T.minY() < R.minY())
        y = T.minY() - indexHeight - top;
    else if (T.maxY() > R.maxY())
        y = T.maxY() - R.height() - indexHeight - top;
    return { x, y };
}

} // namespace

void TimelineView::revealEvents(const Selection::EventID& id, bool animated)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const std::optional<PositionedEvent> event = layout->positionedEvent(id);
    if (!event)
        return;
    const EdgeInsets M = revealMargins(true);
    const Rect visible = visibleBodyRect();
    const Rect R(visible.minX() + revealInset, visible.minY() + M.top, visible.width() - 2 * revealInset,
        visible.height() - M.top - M.bottom);
    // The test uses the event's full extent, title included or not as the layout has it, while the
    // scroll below aims at a smaller T built from the time bounds.
    if (R.contains(event->intersectionBounds()))
        return;

    Rect T = event->timeBounds;
    const EventTitlePositioning positioning = event->effectiveTitlePositioning;
    if (event->textFrame) {
        // A title beside the graphic is added on its side, but for at most half of R, so that a
        // long title can't push the graphic out: with R 600 wide, a title of 400 counts as 300.
        const double m = std::min(R.width() / 2, event->textFrame->frame.width());
        if (positioning == EventTitlePositioning::beforeGraphic)
            T = Rect(T.minX() - m, T.minY(), T.width() + m, T.height());
        else if (positioning == EventTitlePositioning::afterGraphic)
            T = Rect(T.minX(), T.minY(), T.width() + m, T.height());
    }
    // An event wider than R can't be shown whole, so T shrinks to the part by its title. For T
    // from 0 to 1000 and R 600 wide, a title after or inside right keeps 400 to 1000, a centred
    // one 200 to 800, and the others 0 to 600.
    if (T.width() > R.width()) {
        switch (positioning) {
        case EventTitlePositioning::afterGraphic:
        case EventTitlePositioning::insideRight:
            T = Rect(T.maxX() - R.width(), T.minY(), R.width(), T.height());
            break;
        case EventTitlePositioning::insideCentered:
            T = Rect(T.midX() - R.width() / 2, T.minY(), R.width(), T.height());
            break;
        default:
            T = Rect(T.minX(), T.minY(), R.width(), T.height());
            break;
        }
    }
    // Tested again because the part that matters may be in view although the whole event is not; a
    // long event would otherwise scroll at each selection.
    if (R.contains(T))
        return;
    const Point to = revealPosition(T, R, m_targetPosition,
        m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth(), effectiveTimeIndexHeight(), M.top);
    scrollTo(to.x, to.y, animated);
}

void TimelineView::revealEmbeddedObjects(const Selection::EmbeddedObjectID& id, bool animated)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const auto it = std::find_if(layout->positionedImages.cbegin(), layout->positionedImages.cend(),
        [&](const PositionedImage& image) { return image.embed.id == id; });
    if (it == layout->positionedImages.cend())
        return;
    const EdgeInsets M = revealMargins(true);
    const Rect visible = visibleBodyRect();
    const Rect R(visible.minX() + revealInset, visible.minY() + M.top, visible.width() - 2 * revealInset,
        visible.height() - M.top - M.bottom);
    if (R.contains(it->rect))
        return;
    // The image's rectangle is used as it is, with no narrowing for one larger than R.
    const Point to = revealPosition(it->rect, R, m_targetPosition,
        m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth(), effectiveTimeIndexHeight(), M.top);
    scrollTo(to.x, to.y, animated);
}

void TimelineView::revealSections(const Selection::SectionID& id, bool animated)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const std::optional<PositionedSection> section = layout->positionedSection(id);
    if (!section)
        return;
    const Rect visible = visibleBodyRect();
    const double b = bottomRevealMargin();
    const Rect R(visible.minX() + revealInset, visible.minY() + revealInset,
        visible.width() - 2 * revealInset, visible.height() - revealInset - b);
    // Sections are revealed vertically only, so the horizontal sides of R are not compared and x
    // is passed on unchanged below.
    if (R.minY() <= section->top && section->bottom <= R.maxY())
        return;
    double t = section->top;
    double u = section->bottom;
    // A section taller than R is cut to R's height: from its top when the header stands there,
    // else around its middle. For 0 to 1000 and a height of 400 that is 0 to 400 or 300 to 700.
    if (u - t > R.height()) {
        if (m_ec->doc().theme().documentStyle.toplevelSectionHeaderStyle
            == ToplevelSectionHeaderStyle::headerAbove) {
            u = t + R.height();
        } else {
            const double c = (t + u) / 2;
            t = c - R.height() / 2;
            u = c + R.height() / 2;
        }
    }
    // If the cut part is already inside R, neither branch applies and y stays as it is.
    double y = m_targetPosition.y;
    if (t < R.minY())
        y = t - effectiveTimeIndexHeight() - revealInset;
    else if (u > R.maxY())
        y = u - R.height() - effectiveTimeIndexHeight() - revealInset;
    scrollTo(m_targetPosition.x, y, animated);
}

} // namespace vellumark
