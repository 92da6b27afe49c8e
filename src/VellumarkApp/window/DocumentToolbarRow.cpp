/*
 * Lays out toolbar items in one row and moves those that do not fit into an overflow menu. The
 * items are turned into entries with a width and flags, and relayout() cuts that list to the
 * available width, splits it at the tracking separator and assigns geometry to the views. It runs
 * when the items are set and on each resize; when the tracked divider moves without a resize, it
 * has to be called again. The items are watched through QPointers, so deleted ones drop out of the
 * next layout.
 */
#include "VellumarkApp/window/DocumentToolbarRow.h"

#include "VellumarkApp/window/DocumentToolbarItems.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace vellumark {

DocumentToolbarRow::DocumentToolbarRow(QWidget* parent)
    : QWidget(parent)
    , m_overflowButton(new QToolButton(this))
    , m_overflowMenu(new QMenu(this))
{
    m_overflowButton->setText(QStringLiteral("»"));
    m_overflowButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->setPopupMode(QToolButton::InstantPopup);
    m_overflowButton->setMenu(m_overflowMenu);
    m_overflowButton->hide();
    // Filling the menu just before it opens picks up the latest overflow list and enabled states.
    connect(m_overflowMenu, &QMenu::aboutToShow, this, [this] { fillOverflowMenu(*m_overflowMenu); });
    // The height is fixed to the size hint, while the width takes whatever the toolbar offers.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DocumentToolbarRow::setItems(const QList<ToolbarItem*>& items, const QSet<QString>& centeredIdentifiers)
{
    m_items.clear();
    for (ToolbarItem* item : items) {
        m_items.append(item);
        if (QWidget* view = item->view()) {
            // setParent() hides a widget, so it has to be shown again. Items that turn out not to
            // fit are hidden by the relayout() below.
            view->setParent(this);
            view->show();
        }
    }
    m_centered = centeredIdentifiers;
    // The new items may change rowHeight(), so the parent layout is told to ask for the size hints
    // again.
    updateGeometry();
    relayout();
}

void DocumentToolbarRow::fillOverflowMenu(QMenu& menu) const
{
    menu.clear();
    for (ToolbarItem* item : m_overflow) {
        // Items without a menu form, such as spaces, leave no line in the menu. addAction() does
        // not take ownership, so the forms stay with their items.
        if (QAction* form = item->menuFormRepresentation()) {
            form->setEnabled(item->isEnabled());
            menu.addAction(form);
        }
    }
}

QList<DocumentToolbarRow::Entry> DocumentToolbarRow::entries() const
{
    QList<Entry> list;
    for (ToolbarItem* item : m_items) {
        if (!item)
            continue;
        Entry entry { item, false, 0, m_centered.contains(item->itemIdentifier()) };
        switch (item->placement()) {
        case ToolbarItem::Placement::fixedSpace:
            entry.width = fixedSpaceWidth;
            break;
        case ToolbarItem::Placement::flexibleSpace:
            // Its width stays 0 here; place() gives it a share of the room left over.
            entry.flexible = true;
            break;
        case ToolbarItem::Placement::view:
        case ToolbarItem::Placement::trackingSeparator:
            entry.width = item->view() ? item->view()->sizeHint().width() : 0;
            break;
        }
        list.append(entry);
    }
    return list;
}

int DocumentToolbarRow::rowHeight() const
{
    // Starting from the overflow button's height keeps the row equally high whether the button is
    // shown or not.
    int height = m_overflowButton->sizeHint().height();
    for (const QPointer<ToolbarItem>& item : m_items) {
        if (item && item->view())
            height = std::max(height, item->view()->sizeHint().height());
    }
    return height + 2 * margin;
}

QSize DocumentToolbarRow::sizeHint() const
{
    // The row takes whatever width the toolbar has (it expands) and never
    // makes the window wider: what does not fit goes to the overflow menu.
    return minimumSizeHint();
}

int DocumentToolbarRow::naturalWidth() const
{
    int width = 2 * margin;
    const QList<Entry> list = entries();
    for (const Entry& entry : list)
        width += entry.width;
    // There is one gap fewer than entries, and max() keeps an empty row from counting -1 gaps. Two
    // views of 40 and 60 give 12 + 100 + 6 = 118.
    return width + spacing * std::max<int>(0, int(list.size()) - 1);
}

QSize DocumentToolbarRow::minimumSizeHint() const
{
    return { 2 * margin + m_overflowButton->sizeHint().width(), rowHeight() };
}

void DocumentToolbarRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DocumentToolbarRow::relayout()
{
    QList<Entry> list = entries();
    const int height = this->height();
    const int left = margin;
    int right = width() - margin;

    // What does not fit goes to the overflow menu, from the end.
    m_overflow.clear();
    int total = 0;
    for (const Entry& entry : list)
        total += entry.width;
    total += spacing * std::max<int>(0, int(list.size()) - 1);
    if (total > right - left) {
        const QSize button = m_overflowButton->sizeHint();
        // Room for the button is set aside before counting what fits, since the button takes part
        // of the row itself.
        right -= button.width() + spacing;
        int used = 0;
        qsizetype fit = 0;
        // Stops at the first entry that does not fit, so later ones leave too, even narrow ones,
        // and the order is kept. With a width of 212 and a 20 wide button, 174 remain: of three
        // views of 80, two fit (80 + 6 + 80 = 166) and the third overflows.
        for (; fit < list.size(); ++fit) {
            const int needed = list[fit].width + (fit > 0 ? spacing : 0);
            if (used + needed > right - left)
                break;
            used += needed;
        }
        for (qsizetype i = fit; i < list.size(); ++i) {
            if (!list[i].item)
                continue;
            if (QWidget* view = list[i].item->view())
                view->hide();
            m_overflow.append(list[i].item);
        }
        // From here on just the entries that fit are laid out; the separator may be among those
        // cut.
        list.resize(fit);
        m_overflowButton->setGeometry(width() - margin - button.width(), (height - button.height()) / 2,
            button.width(), button.height());
        m_overflowButton->show();
    } else {
        m_overflowButton->hide();
    }

    const auto widthOf = [](const QList<Entry>& part) {
        int sum = 0;
        for (const Entry& entry : part)
            sum += entry.width;
        return sum + spacing * std::max<int>(0, int(part.size()) - 1);
    };
    // Lays a part out from left to right between two positions and divides the spare width among
    // its flexible entries. If the part is wider than its room, the spare width is 0 and the
    // entries keep their own widths.
    const auto place = [&](const QList<Entry>& part, int from, int to) {
        const int flexibleCount
            = int(std::count_if(part.begin(), part.end(), [](const Entry& e) { return e.flexible; }));
        int extra = std::max(0, (to - from) - widthOf(part));
        int x = from;
        int flexibleLeft = flexibleCount;
        for (const Entry& entry : part) {
            int width = entry.width;
            if (entry.flexible && flexibleLeft > 0) {
                // Dividing by the spaces still to come leaves no rounding gap: 10 spare pixels
                // over three spaces give 3, 3 and 4.
                const int share = extra / flexibleLeft;
                width += share;
                extra -= share;
                --flexibleLeft;
            }
            if (entry.item) {
                if (QWidget* view = entry.item->view()) {
                    const int viewHeight = std::min(height, view->sizeHint().height());
                    view->setGeometry(x, (height - viewHeight) / 2, width, viewHeight);
                    // Shows views again that an earlier, narrower layout had hidden.
                    view->show();
                }
            }
            x += width + spacing;
        }
    };

    // The first run of centred items sits in the middle of the room, as far
    // as the items before and after it let it; those are placed in the room
    // left on either side (a run split by other items would otherwise take
    // them along and leave every group at an uneven place).
    const auto placeCentring = [&](const QList<Entry>& part, int from, int to) {
        const auto runStart
            = std::find_if(part.begin(), part.end(), [](const Entry& entry) { return entry.centred; });
        if (runStart == part.end()) {
            place(part, from, to);
            return;
        }
        const auto runEnd
            = std::find_if(runStart, part.end(), [](const Entry& entry) { return !entry.centred; });
        const QList<Entry> before(part.begin(), runStart);
        const QList<Entry> run(runStart, runEnd);
        const QList<Entry> after(runEnd, part.end());
        const int runWidth = widthOf(run);
        const int minimumBefore = before.isEmpty() ? 0 : widthOf(before) + spacing;
        const int minimumAfter = after.isEmpty() ? 0 : widthOf(after) + spacing;
        // Centres the run, then pushes it left to leave room for the items after it, and last
        // right for those before it, so the left side wins when both are short. In a room from 0
        // to 400, a run of 100 starts at 150; if the items after it need 206 with their gap, it
        // moves to 94.
        int x = from + ((to - from) - runWidth) / 2;
        x = std::min(x, to - minimumAfter - runWidth);
        x = std::max(x, from + minimumBefore);
        place(before, from, x - spacing);
        place(run, x, x + runWidth);
        place(after, x + runWidth + spacing, to);
    };

    const auto tracker = std::find_if(list.begin(), list.end(), [](const Entry& entry) {
        return entry.item && entry.item->placement() == ToolbarItem::Placement::trackingSeparator;
    });
    // Both an unset callback and one that returns no position mean there is no divider to follow;
    // the whole row is then laid out as one part.
    const std::optional<int> tracked = trackedX ? trackedX() : std::nullopt;
    if (tracker == list.end() || !tracked) {
        placeCentring(list, left, right);
        return;
    }
    const QList<Entry> before(list.begin(), tracker);
    const QList<Entry> after(tracker + 1, list.end());
    const int minimumBefore = before.isEmpty() ? 0 : widthOf(before) + spacing;
    const int minimumAfter = after.isEmpty() ? 0 : widthOf(after) + spacing;
    // The separator follows the divider as far as both sides keep their minimum widths, with the
    // same precedence for the left side as in the centring above.
    int x = std::min(*tracked, right - minimumAfter - tracker->width);
    x = std::max(x, left + minimumBefore);
    placeCentring(before, left, x - spacing);
    place({ *tracker }, x, x + tracker->width);
    // Centring applies to the part before the separator; the items after it are spread by their
    // flexible spaces alone.
    place(after, x + tracker->width + spacing, right);
}

} // namespace vellumark
