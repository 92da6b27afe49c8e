#pragma once

#include <VellumarkCore/document/EventMiniSummary.h>
#include <VellumarkCore/document/EventSummary.h>
#include <VellumarkCore/document/EventSummaryTree.h>

#include <QString>

#include <functional>

class QWidget;

namespace vellumark {

// The two widths the event and section details are laid out for, widest first.
inline constexpr int detailsWideWidth = 576;
inline constexpr int detailsNarrowWidth = 320;

// The layout width to keep: the wide one when its content's ideal width fits
// the room offered, else the narrow one (also when that does not fit either).
int chooseDetailsLayoutWidth(int wideIdealWidth, int room);
// Builds the content for the wide width and keeps it when it fits the room,
// else builds it for the narrow width; the kept content ("detailsLayout") is
// inset by 16 points in a view of the given name.
QWidget* firstFittingDetailsLayout(
    const QString& name, const std::function<QWidget*(int width)>& build, int room);

// The compact box of one event: its title and dates beside a bar in its colour.
struct EventMiniSummaryView {
    EventMiniSummary summary;

    // Exactly width points wide when given, else as wide as offered.
    QWidget* makeWidget(std::optional<int> width = std::nullopt) const;
};

// The content of the details popover of an event.
struct EventDetailsView {
    EventSummary summary;

    QWidget* makeWidget(int room) const;
    // The stack laid out for one width (not inset).
    QWidget* makeLayout(int width) const;
};

// Event boxes grouped under nested section boxes.
struct EventSummaryTreeView {
    EventSummaryTree tree;

    QWidget* makeWidget() const;
};

} // namespace vellumark
