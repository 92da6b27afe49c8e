/*
 * Builds the details of an event at one of two widths, and the nested boxes of an event summary
 * tree. For the details, makeWidget passes makeLayout to firstFittingDetailsLayout, which builds
 * the wide layout, measures it and builds a narrow one instead if the room is too small.
 * EventMiniSummaryView makes the event box for both uses, at a given width in the details and at
 * its natural width in the tree.
 */
#include "VellumarkCoreUI/details/EventDetailsView.h"

#include "VellumarkCoreUI/controls/ColorBorderedView.h"
#include "VellumarkCoreUI/details/DetailsPanelRows.h"
#include "VellumarkCoreUI/details/DetailsText.h"
#include "VellumarkCoreUI/details/LineLimitedLabel.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace vellumark {

namespace {

// The box's leading bar and its padding.
constexpr int boxLeadingInset = 6 + 8;

QFont headlineFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Skips the null that a row maker returns for nothing to show, so no spacing is spent on it.
void addRow(QVBoxLayout* stack, QWidget* row)
{
    if (row)
        stack->addWidget(row, 0, Qt::AlignLeading);
}

} // namespace

// An exact fit is still wide: with a room of 500, an ideal width of 500 gives the wide layout and
// 501 the narrow one. The narrow width is the last resort and is not checked against the room.
int chooseDetailsLayoutWidth(int wideIdealWidth, int room)
{
    return wideIdealWidth <= room ? detailsWideWidth : detailsNarrowWidth;
}

// The build function may run twice, so it has to return a new widget each time and must not keep
// pointers to the first, which is deleted when it is too wide.
QWidget* firstFittingDetailsLayout(
    const QString& name, const std::function<QWidget*(int width)>& build, int room)
{
    QWidget* content = build(detailsWideWidth);
    if (chooseDetailsLayoutWidth(content->sizeHint().width(), room) != detailsWideWidth) {
        delete content;
        content = build(detailsNarrowWidth);
    }
    auto* inset = new QWidget;
    inset->setObjectName(name);
    content->setObjectName(QStringLiteral("detailsLayout"));
    // Copies the chosen width to the outer widget, where the caller can read it.
    inset->setProperty("layoutWidth", content->property("layoutWidth"));
    auto* layout = new QVBoxLayout(inset);
    layout->setContentsMargins(detailsInset, detailsInset, detailsInset, detailsInset);
    layout->addWidget(content, 0, Qt::AlignLeading | Qt::AlignTop);
    // Keeps the widget at its layout's size hint, so it resizes itself when a row changes height
    // later, as the description does once its font is known.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return inset;
}

QWidget* EventMiniSummaryView::makeWidget(std::optional<int> width) const
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* title = new LineLimitedLabel(summary.hyperlinkedTitle.attributedString(), 5);
    title->setObjectName(QStringLiteral("eventTitle"));
    title->setFont(headlineFont(title->font()));
    auto* dates = new QLabel(summary.dateRangeStr);
    dates->setObjectName(QStringLiteral("eventDates"));
    dates->setTextFormat(Qt::PlainText);
    dates->setWordWrap(true);
    stack->addWidget(title);
    stack->addWidget(dates);
    ColorBorderedView* box = detailsBox(false, summary.graphicColor.toQColor(), 4, content);
    box->setObjectName(QStringLiteral("EventMiniSummaryView"));
    if (width) {
        box->setFixedWidth(*width);
        // The content gets what the bar and padding leave: a box of 320 has content of 306.
        content->setFixedWidth(*width - boxLeadingInset);
    } else {
        // Keeps the wrapping labels from being squeezed below their natural width, up to a cap. A
        // hint of 120 becomes the minimum, while a very long title stops at the narrow width less
        // 14 and wraps.
        content->setMinimumWidth(std::min(content->sizeHint().width(), detailsNarrowWidth - boxLeadingInset));
    }
    return box;
}

// The event box is fixed at the width, but the tags do not wrap, so many of them can make the size
// hint larger than the width. That hint is what firstFittingDetailsLayout compares with the room.
QWidget* EventDetailsView::makeLayout(int width) const
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("EventDetailsView"));
    view->setProperty("layoutWidth", width);
    view->setMaximumWidth(width);
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(detailsRowSpacing);
    addRow(stack, EventMiniSummaryView { summary.miniSummary }.makeWidget(width));
    addRow(stack, detailsPanelDescriptionView(summary.description, width));
    addRow(stack, detailsPanelCustomPropertiesView(summary.customProperties, width));
    addRow(stack, detailsPanelTagsView(summary.tags));
    addRow(stack, detailsPanelContainingSectionView(summary.miniSummary.sectionPath));
    return view;
}

QWidget* EventDetailsView::makeWidget(int room) const
{
    return firstFittingDetailsLayout(
        QStringLiteral("EventDetailsView"), [this](int width) { return makeLayout(width); }, room);
}

// Calls itself for each section that has children, so boxes nest as deep as the tree. Events and
// sections keep the order of the tree's children.
QWidget* EventSummaryTreeView::makeWidget() const
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("EventSummaryTreeView"));
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    for (const EventSummaryTree::Node& node : tree.children) {
        if (const EventMiniSummary* event = node.eventSummary()) {
            stack->addWidget(EventMiniSummaryView { *event }.makeWidget());
            continue;
        }
        const SectionPath::Entry* entry = node.sectionEntry();
        const EventSummaryTree* subtree = node.subtree();
        // A section needs both its entry and its subtree; a node without them is passed over.
        if (!entry || !subtree)
            continue;
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        // The title is put in by a plain replacement, which does not scan the inserted text again,
        // so a "%@" within a title stays as typed.
        auto* title = new QLabel(
            localizedMainString(QStringLiteral("Section: %@")).replace(QStringLiteral("%@"), entry->title));
        title->setObjectName(QStringLiteral("sectionTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(headlineFont(title->font()));
        inner->addWidget(title);
        // A section without children shows its title alone.
        if (!subtree->children.isEmpty())
            inner->addWidget(EventSummaryTreeView { *subtree }.makeWidget());
        ColorBorderedView* box
            = detailsBox(true, entryColor(entry->headerColor, QApplication::palette()), 4, content);
        box->setObjectName(QStringLiteral("sectionBox"));
        stack->addWidget(box);
    }
    return view;
}

} // namespace vellumark
