#pragma once

#include <VellumarkCore/time/TimeUnit.h>

#include <ReZerere/localization/Locale.h>

#include <QPainterPath>
#include <QWidget>

#include <functional>

namespace vellumark {

// The scale legend: a ruler bar `width` points wide whose bracket spans the
// on-screen length of the largest power of ten of time units that fits (at
// least one unit), with ticks at its further multiples, and a label below
// ("10 days"). Drawn bolder while `active`. Its whole rectangle is a drag
// area: press, move and release report the horizontal distance from where
// the press began, in its own coordinates.
class ScaleView : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        TimeUnit timeUnit = TimeUnit::day;
        double scalePoints = 1;
        double zoom = 1;
        bool active = false;
        double width = 85;
        bool operator==(const Fields&) const = default;
    };

    explicit ScaleView(QWidget* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    void setFields(const Fields& fields);

    // floor(log10(width / scalePoints / zoom)), 0 when negative or not a number.
    static double exponent(double width, double scalePoints, double zoom);
    // zoom × scalePoints × 10^exponent: the bracket's length in view points.
    static double bracketLength(double width, double scalePoints, double zoom);
    // The bracket in the bar's rectangle: closed when the length fits, else
    // running off the right end with two short dashes.
    static QPainterPath bracketPath(const QRectF& bar, double length);
    // The baseline on from the bracket with a tick at every further multiple
    // of the length inside the bar.
    static QPainterPath repeatsPath(const QRectF& bar, double length);
    // "10 days", "1K years": 10^exponent in the locale's compact notation
    // with the unit word, singular for at most one.
    static QString labelText(TimeUnit unit, const Locale& locale, double exponent);

    // The bar's rectangle in the view: `width` by 3, above the label, the
    // two centred together in the view's height.
    QRectF barRect() const;
    QString currentLabel() const;

    std::function<void(double offset)> onDragChanged;
    std::function<void(double offset)> onDragEnded;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;
    double contentHeight() const;

    Fields m_fields;
    std::optional<double> m_dragStartX;
};

} // namespace vellumark
