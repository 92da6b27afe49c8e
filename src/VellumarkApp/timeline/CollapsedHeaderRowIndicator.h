#pragma once

#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace vellumark {

// A small badge at the left edge of the time index where index rows were
// collapsed because the time scale is too narrow for them. Its tool tip
// names the hidden rows; releasing a left click on it sends its action to
// its target, or up the responder chain when it has none.
class CollapsedHeaderRowIndicator final : public CocoaView {
    Q_OBJECT

public:
    explicit CollapsedHeaderRowIndicator(QList<TimeIndexStyle::Row> collapsedRows);

    const QList<TimeIndexStyle::Row>& collapsedRows() const { return m_collapsedRows; }
    QPointer<QObject> target;
    // A selector; none disables clicks.
    std::optional<QString> action;

    static constexpr Size intrinsicContentSize { 20, 8 };

    // "Click to expand timescale until all rows are visible.\n(Currently
    // hidden: …)" with the rows' label formats; none when no row has one.
    static std::optional<QString> toolTipFor(const QList<TimeIndexStyle::Row>& rows);

protected:
    void draw(QPainter& painter, const Rect& dirtyRect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<TimeIndexStyle::Row> m_collapsedRows;
};

} // namespace vellumark
