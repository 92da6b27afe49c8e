/*
 * Draws a small pill with three dots, names the collapsed rows in a tool tip set once at
 * construction, and turns the release of a left click into an action. The press is accepted so
 * that the release arrives here. The action goes to the target if one is set, otherwise along the
 * responder chain.
 */
#include "VellumarkApp/timeline/CollapsedHeaderRowIndicator.h"

#include <VellumarkCore/timeindex/TimeIndexLabelFormat.h>

#include <QvAppKitExtensions/responders/ResponderChain.h>

#include <ReZerere/graphics/SemanticColors.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vellumark {

namespace {

// The locale's list of names: "A", "A and B", "A, B, and C".
QString listOfNames(const QStringList& names)
{
    // Takes the empty list too, so the code below can rely on there being a last name.
    if (names.size() <= 2)
        return names.join(QStringLiteral(" and "));
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ")
        + names.last();
}

} // namespace

CollapsedHeaderRowIndicator::CollapsedHeaderRowIndicator(QList<TimeIndexStyle::Row> collapsedRows)
    : CocoaView(Rect({ 0, 0 }, intrinsicContentSize))
    , m_collapsedRows(std::move(collapsedRows))
{
    if (const std::optional<QString> tip = toolTipFor(m_collapsedRows))
        setToolTip(*tip);
}

std::optional<QString> CollapsedHeaderRowIndicator::toolTipFor(const QList<TimeIndexStyle::Row>& rows)
{
    QStringList names;
    for (const TimeIndexStyle::Row& row : rows) {
        // Rows without a labeling have no name to show and are left out, so the tip may name fewer
        // rows than are hidden.
        if (row.labeling)
            names.append(vellumark::title(*row.labeling));
    }
    if (names.isEmpty())
        return std::nullopt;
    return QStringLiteral("Click to expand timescale until all rows are visible.\n(Currently hidden: ")
        + listOfNames(names) + QStringLiteral(")");
}

void CollapsedHeaderRowIndicator::draw(QPainter& painter, const Rect&)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath pill;
    pill.addRoundedRect(bounds().toQRectF(), 2, 2);
    painter.fillPath(pill, qv_controlAccentColor().resolved(palette()));
    painter.setBrush(Qt::white);
    // Dots 4 wide at 2, 8 and 14 end at 18, which leaves 2 units free at both ends of the 20 unit
    // width.
    for (const double x : { 2.0, 8.0, 14.0 })
        painter.drawEllipse(QRectF(x, 2, 4, 4));
    painter.restore();
}

void CollapsedHeaderRowIndicator::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release comes here; pressing alone does nothing.
    event->accept();
}

void CollapsedHeaderRowIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !action)
        return;
    // A target that has been destroyed reads as null here, and the action then takes the responder
    // chain.
    if (target) {
        Responders::performSelector(target, *action, this);
        return;
    }
    // The chain starts at the focused widget if it is in this window; focus in another window must
    // not draw the action there, so the chain then starts at this view.
    QWidget* first = QApplication::focusWidget();
    ResponderChain(first && first->window() == window() ? static_cast<QObject*>(first) : this)
        .send(*action, this);
}

} // namespace vellumark
