/*
 * Stacks the day's text in bold over either one line saying that there are no events or a scroll
 * area holding the tree that EventSummaryTreeView builds. The returned widget has no parent, so
 * the caller takes it over.
 */
#include "VellumarkCoreUI/details/DateSummaryView.h"

#include "VellumarkCoreUI/details/EventDetailsView.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vellumark {

QWidget* dateSummaryView(const DateSummary& summary)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("DateSummaryView"));
    auto* stack = new QVBoxLayout(view);
    auto* date = new QLabel(summary.dateStr);
    date->setObjectName(QStringLiteral("dateSummaryDate"));
    date->setTextFormat(Qt::PlainText);
    QFont headline = date->font();
    headline.setBold(true);
    date->setFont(headline);
    stack->addWidget(date);
    if (summary.onThisDate.children.isEmpty()) {
        stack->addWidget(new QLabel(localizedMainString(QStringLiteral("No events on this date"))));
        // Takes up the spare height, so that both lines stay together at the top.
        stack->addStretch(1);
        return view;
    }
    auto* area = new QScrollArea;
    // Lets the tree follow the area's width instead of keeping its own size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(EventSummaryTreeView { summary.onThisDate }.makeWidget());
    area->setMinimumSize(detailsNarrowWidth, 200);
    stack->addWidget(area, 1);
    return view;
}

} // namespace vellumark
