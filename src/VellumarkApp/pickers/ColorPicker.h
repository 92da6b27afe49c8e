#pragma once

#include "VellumarkApp/pickers/PickerControlWithPopover.h"

#include <VellumarkCore/editing/SelectionAttributeValue.h>

#include <QColor>
#include <QList>
#include <QPointer>

#include <optional>

class QColorDialog;
class QLineEdit;
class QSlider;

namespace vellumark {

// The colour shown inside a colour picker; dragged out as a colour.
class Swatch final : public DraggableCustomPickerItemView {
public:
    explicit Swatch(QColor color = Qt::black, QWidget* parent = nullptr);
    QColor color;
    void beginDrag(const QPoint& pressPosition) override;
    // A square of the colour over a checkerboard that shows translucency.
    static QPixmap colorSwatch(const QColor& color, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The inspector's colour well: a swatch (or a word for no colour or several),
// a popover of theme colours, an optional opacity row and the colours used
// in the document, and a way to the shared colour panel. Colours can be
// dropped on it and its swatch dragged out.
class ColorPicker final : public PickerControlWithPopover {
    Q_OBJECT
public:
    ColorPicker(std::optional<QString> nameForNoColor, bool allowsAlpha, QList<QColor> themeColors,
        QList<QColor> documentColors, QWidget* parent = nullptr);

    const SelectionAttributeValue<QColor>& value() const { return m_value; }
    void setValue(const SelectionAttributeValue<QColor>& value);

    const std::optional<QString> nameForNoColor;
    const bool allowsAlpha;
    const QList<QColor> themeColors;
    // Renewed by an owner whose document's colours changed; the next
    // opening of the popover offers them.
    QList<QColor> documentColors;
    // The opacity the popover offers while no single colour is shown: a theme
    // colour picked then takes it, so a translucent default stays translucent.
    double opacityForNewColor = 1.0;

    void updateTitle();
    void syncColorPanel();
    // From the popover: none means the no-colour choice.
    void colorChosen(const std::optional<QColor>& color);
    // A change of the shared colour panel, routed to the picker with focus;
    // always taken.
    Q_INVOKABLE bool changeColor(QColorDialog* sender);
    void takeColor(QColorDialog* from);
    void setAlpha(double alpha);
    void openColorPanel();

    QString accessibilityValue() const override;

    // The one non-modal colour dialog that stands for the colour panel. Its
    // changes go to the widget that last held the focus outside it, then up
    // that widget's parents, to the first whose invokable
    // changeColor(QColorDialog*) answers true.
    static QColorDialog* sharedColorPanel();
    // Offers the panel's colour to the widget and its parents in turn; true
    // when one took it.
    static bool sendChangeColor(QWidget* from, QColorDialog* panel);

protected:
    QWidget* makePopoverContentViewController() override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SelectionAttributeValue<QColor> m_value = SelectionAttributeValue<QColor>::multipleValues();
    // Set only while the picker itself writes its colour into the panel.
    bool m_yesIKnowIChangedIt = false;
};

// The popover of a colour picker, made afresh at each opening.
class ColorPickerPopoverViewController final : public QWidget {
    Q_OBJECT
public:
    ColorPickerPopoverViewController(bool allowsAlpha, ColorPicker* target);

    static constexpr int colorGridWidth = 11;
    static constexpr QSize colorGridSwatchSize { 18, 18 };

    const bool allowsAlpha;
    QList<QColor> documentColors;
    QSlider* alphaSlider = nullptr;
    QLineEdit* alphaTextField = nullptr;

    void pickThemeColor(int tag);
    void pickDocumentColor(int tag);
    void opacitySliderMoved(int value);
    void opacityTextChanged(const QString& text);
    void syncOpacityControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addNoColorButton();
    void addColorGrid(const QString& title, const QList<QColor>& colors, bool theme);
    void addOpacityRow();
    void addMoreColorsButton();
    void addSeparator();

    QPointer<ColorPicker> m_target;
};

} // namespace vellumark
