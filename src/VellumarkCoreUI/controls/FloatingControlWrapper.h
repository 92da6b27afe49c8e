#pragma once

#include <QSizeF>
#include <QWidget>

namespace vellumark {

// The outermost container of a set of floating controls. A hidden probe
// behind the content, a circular icon button large enough for the largest
// of the controls' symbols, gives the size of every floating button inside:
// a square as high as the probe. The content is laid out at its own size;
// the probe never changes the wrapper's size.
class FloatingControlWrapper : public QWidget {
    Q_OBJECT

public:
    explicit FloatingControlWrapper(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QWidget* probe() const { return m_probe; }
    // Zero by zero until the probe is first laid out.
    QSizeF computedButtonSize() const { return m_computedButtonSize; }

    // The probe's natural size for a font: five symbols' extent in the
    // body text at semibold, 8 points of padding on every side.
    static QSizeF probeSize(const QFont& font);

Q_SIGNALS:
    void buttonSizeChanged(QSizeF size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void probeResized(QSizeF size);
    void placeProbe();

    QWidget* m_content;
    QWidget* m_probe;
    QSizeF m_computedButtonSize { 0, 0 };
};

} // namespace vellumark
