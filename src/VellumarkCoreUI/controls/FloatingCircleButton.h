#pragma once

#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <QAbstractButton>

namespace vellumark {

// A floating button: its symbol only (the title serves accessibility), in a
// square of the floating button size, with a circle behind it while pressed
// or hovered. Outside any strip it draws a one-button strip of its own,
// 2 points larger on every side.
class FloatingCircleButton : public QAbstractButton {
    Q_OBJECT

public:
    FloatingCircleButton(const QString& title, VkSymbol symbol, QWidget* parent = nullptr);

    const VkSymbol& symbol() const { return m_symbol; }
    bool isHovering() const { return m_hovering; }
    // Whether the button draws a strip of its own (it lies in no strip).
    bool drawsOwnStrip() const { return !isEnclosedInStrip(); }

    // What the circle behind the symbol shows.
    enum class Highlight { none, hover, pressed };
    Highlight highlight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isEnclosedInStrip() const;
    void updateOwnStrip();

    VkSymbol m_symbol;
    AssetImage m_image;
    bool m_hovering = false;
    bool m_hasOwnStrip = false;
};

} // namespace vellumark
