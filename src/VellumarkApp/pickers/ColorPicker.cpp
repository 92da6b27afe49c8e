/*
 * Implements a colour control with a swatch, a popover of colour grids and opacity controls, and
 * one colour panel shared by all pickers. Popover choices, drops and panel changes end in
 * setValue, which redraws the title, followed by sendAction, which reports the change; setValue
 * alone reports nothing. The panel sends its changes to the widget that last held the focus
 * outside it, or else to the last focused picker, and walks up the parents until one takes the
 * colour. While a picker pushes its own colour into the panel, m_yesIKnowIChangedIt stops the echo
 * from coming back as a user's choice.
 */
#include "VellumarkApp/pickers/ColorPicker.h"

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vellumark {

namespace {

// The picker whose window last gave it focus: the colour panel's changes go
// to it while it still holds its window's focus.
QPointer<ColorPicker>& pickerWithFocus()
{
    // The QPointer clears itself when the picker is destroyed, so readers get null rather than a
    // dangling pointer.
    static QPointer<ColorPicker> picker;
    return picker;
}

// The widget that last held the focus outside the colour panel.
QPointer<QWidget>& colorPanelClient()
{
    static QPointer<QWidget> client;
    return client;
}

// Lets colours be compared without regard to opacity.
QColor opaque(QColor color)
{
    color.setAlphaF(1.0);
    return color;
}

} // namespace

Swatch::Swatch(QColor color, QWidget* parent)
    : DraggableCustomPickerItemView(parent)
    , color(std::move(color))
{
    setMinimumWidth(50);
}

// Paints a translucent colour over a white and grey checkerboard so that its opacity can be seen.
// Cells are a third of the height but at least 2 pixels: a height of 16 gives 5-pixel cells. The
// lower bound also keeps the loops' step from being zero.
QPixmap Swatch::colorSwatch(const QColor& color, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    if (color.alpha() < 255) {
        const int cell = std::max(2, size.height() / 3);
        for (int y = 0; y < size.height(); y += cell)
            for (int x = 0; x < size.width(); x += cell)
                if (((x / cell) + (y / cell)) % 2)
                    painter.fillRect(x, y, cell, cell, QColor(0xcc, 0xcc, 0xcc));
    }
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), colorSwatch(color, size()));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The QDrag takes ownership of the mime data. exec runs until the drag ends, and the colour is
// only ever offered as a copy.
void Swatch::beginDrag(const QPoint& pressPosition)
{
    auto* data = new QMimeData;
    data->setColorData(color);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(colorSwatch(color, QSize(16, 16)));
    // Half of the 16-pixel swatch, so it is centred on the cursor.
    drag->setHotSpot(QPoint(8, 8));
    Q_UNUSED(pressPosition);
    drag->exec(Qt::CopyAction);
}

ColorPicker::ColorPicker(std::optional<QString> nameForNoColor, bool allowsAlpha, QList<QColor> themeColors,
    QList<QColor> documentColors, QWidget* parent)
    : PickerControlWithPopover(parent)
    , nameForNoColor(std::move(nameForNoColor))
    , allowsAlpha(allowsAlpha)
    , themeColors(std::move(themeColors))
    , documentColors(std::move(documentColors))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    updateTitle();
}

// Does not call sendAction, so code can set a value without it being reported as a user's change.
// Paths that act for the user call sendAction themselves afterwards.
void ColorPicker::setValue(const SelectionAttributeValue<QColor>& value)
{
    m_value = value;
    updateTitle();
}

void ColorPicker::updateTitle()
{
    switch (m_value.which()) {
    case SelectionAttributeValue<QColor>::Case::commonValue: {
        // An existing swatch is recoloured in place; the cast gives null when there is no swatch
        // yet, and then a new one is installed.
        auto* swatch = dynamic_cast<Swatch*>(customContent());
        if (swatch) {
            swatch->color = *m_value.value();
            swatch->update();
            setAccessibilityValue(QStringLiteral("Color"));
        } else {
            setCustomContent(new Swatch(*m_value.value()), QStringLiteral("Color"));
        }
        break;
    }
    case SelectionAttributeValue<QColor>::Case::multipleValues:
        removeCustomContent();
        setText(QStringLiteral("Multiple"));
        setAccessibilityValue(QStringLiteral("Multiple"));
        break;
    case SelectionAttributeValue<QColor>::Case::noSelection:
        removeCustomContent();
        setText(nameForNoColor.value_or(QStringLiteral("None")));
        setAccessibilityValue(text());
        break;
    }
    update();
}

// Common colours read as #RRGGBB, or as #AARRGGBB when translucent: opaque red is "#ff0000", and
// the same red with alpha 128 is "#80ff0000".
QString ColorPicker::accessibilityValue() const
{
    if (m_value.isNoSelection())
        return QStringLiteral("None");
    if (m_value.isMultipleValues())
        return QStringLiteral("Multiple values");
    return m_value.value()->name(m_value.value()->alpha() < 255 ? QColor::HexArgb : QColor::HexRgb);
}

QWidget* ColorPicker::makePopoverContentViewController()
{
    return new ColorPickerPopoverViewController(allowsAlpha, this);
}

// Receives the popover's choice, where nullopt means "no colour". That choice is dropped if the
// picker has no name for it, though the popover has closed by then.
void ColorPicker::colorChosen(const std::optional<QColor>& color)
{
    closePopover();
    if (!color) {
        if (!nameForNoColor)
            return;
        setValue(SelectionAttributeValue<QColor>::noSelection());
        sendAction();
        return;
    }
    setValue(SelectionAttributeValue<QColor>::commonValue(*color));
    syncColorPanel();
    sendAction();
}

// Shows this picker's colour in the shared panel, but only while the picker is its window's focus
// widget; otherwise it would overwrite the colour shown for another client.
void ColorPicker::syncColorPanel()
{
    if (!m_value.isCommonValue() || !window() || window()->focusWidget() != this)
        return;
    // setCurrentColor emits currentColorChanged synchronously, which leads back to takeColor. The
    // flag must be set around the call, or the picker would send an action for its own colour.
    m_yesIKnowIChangedIt = true;
    sharedColorPanel()->setCurrentColor(*m_value.value());
    m_yesIKnowIChangedIt = false;
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    PickerControlWithPopover::mousePressEvent(event);
    syncColorPanel();
}

void ColorPicker::focusInEvent(QFocusEvent* event)
{
    PickerControlWithPopover::focusInEvent(event);
    pickerWithFocus() = this;
}

// The entry point sendChangeColor finds by name. It returns true even when takeColor ignores the
// change, so the search stops here and no parent picks up the echo.
bool ColorPicker::changeColor(QColorDialog* sender)
{
    takeColor(sender);
    return true;
}

// Replaces whatever value was there, including a multiple or empty selection, with the panel's
// colour.
void ColorPicker::takeColor(QColorDialog* from)
{
    if (m_yesIKnowIChangedIt || !from)
        return;
    setValue(SelectionAttributeValue<QColor>::commonValue(from->currentColor()));
    sendAction();
}

// Keeps the colour and changes only its opacity, clamped to 0 through 1. Without a single common
// colour there is nothing to apply it to, so no value is set and no action is sent.
void ColorPicker::setAlpha(double alpha)
{
    if (!m_value.isCommonValue())
        return;
    QColor color = *m_value.value();
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    setValue(SelectionAttributeValue<QColor>::commonValue(color));
    sendAction();
}

void ColorPicker::openColorPanel()
{
    QColorDialog* panel = sharedColorPanel();
    if (m_value.isCommonValue()) {
        m_yesIKnowIChangedIt = true;
        panel->setCurrentColor(*m_value.value());
        m_yesIKnowIChangedIt = false;
    }
    panel->setOption(QColorDialog::ShowAlphaChannel, allowsAlpha);
    // The picker becomes the panel's client before the panel is shown and activated. It is
    // recorded by hand on the next line because setFocus delivers no focusInEvent while the
    // picker's window is inactive.
    setFocus(Qt::OtherFocusReason);
    pickerWithFocus() = this;
    panel->show();
    panel->raise();
    panel->activateWindow();
    closePopover();
}

// Creates the panel on first use and again if it has been destroyed, since the static QPointer is
// then null. The panel has no parent, so it does not go away with one picker's window.
QColorDialog* ColorPicker::sharedColorPanel()
{
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        panel->setObjectName(QStringLiteral("sharedColorPanel"));
        panel->setWindowTitle(QStringLiteral("Colors"));
        panel->setOptions(QColorDialog::NoButtons);
        panel->setModal(false);
        // Colouring a title being edited must not end its edit (the text
        // views' keepsTextEditingProperty).
        panel->setProperty("vellumarkKeepsTextEditing", true);
        const auto outsidePanel = [](QWidget* widget) { return widget && widget->window() != panel; };
        // focusChanged reports only later moves, so the widget focused at creation has to be
        // recorded here.
        if (outsidePanel(QApplication::focusWidget()))
            colorPanelClient() = QApplication::focusWidget();
        // A null widget, as when the application loses the focus, and widgets inside the panel
        // leave the recorded client unchanged. The panel is the context object, so the connection
        // ends with it and a new panel makes its own.
        QObject::connect(qApp, &QApplication::focusChanged, panel, [outsidePanel](QWidget*, QWidget* now) {
            if (outsidePanel(now))
                colorPanelClient() = now;
        });
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [] {
            // Asks the widget's own window for its focus widget instead of using hasFocus(), which
            // is false while the panel is the active window.
            const auto holdsFocus = [](QWidget* widget) {
                return widget && widget->window() && widget->window()->focusWidget() == widget;
            };
            // A picker given the focus while its window was not active is
            // never seen by focusChanged; it still counts while it holds it.
            QWidget* client = colorPanelClient();
            // The recorded client comes first; the last focused picker is tried only when that
            // client is gone or no longer its window's focus widget. If neither holds the focus,
            // the colour goes nowhere.
            if (!holdsFocus(client))
                client = pickerWithFocus();
            if (holdsFocus(client))
                sendChangeColor(client, panel);
        });
    }
    return panel;
}

// Offers the panel's change to the widget and then to its parents, stopping at the first that
// returns true. A widget that has the method but returns false is passed over like one without it.
bool ColorPicker::sendChangeColor(QWidget* from, QColorDialog* panel)
{
    for (QWidget* widget = from; widget; widget = widget->parentWidget()) {
        const QMetaObject* meta = widget->metaObject();
        // The lookup uses the normalized signature and finds only methods known to the meta-object
        // system, so changeColor must stay invokable under exactly this name and parameter type.
        const int index = meta->indexOfMethod("changeColor(QColorDialog*)");
        if (index < 0)
            continue;
        bool taken = false;
        // A return value can be had only from a direct call; a queued one could not fill in taken.
        if (meta->method(index).invoke(
                widget, Qt::DirectConnection, Q_RETURN_ARG(bool, taken), Q_ARG(QColorDialog*, panel))
            && taken)
            return true;
    }
    return false;
}

void ColorPicker::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasColor())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The data can announce a colour and still not yield a valid one, so validity is checked after the
// cast and a bad drop leaves the value untouched.
void ColorPicker::dropEvent(QDropEvent* event)
{
    const QColor color = event->mimeData() && event->mimeData()->hasColor()
        ? qvariant_cast<QColor>(event->mimeData()->colorData())
        : QColor();
    if (!color.isValid()) {
        event->ignore();
        return;
    }
    setValue(SelectionAttributeValue<QColor>::commonValue(color));
    sendAction();
    event->acceptProposedAction();
}

// target must not be null, as it is read directly while the content is built. Later handlers check
// m_target before use.
ColorPickerPopoverViewController::ColorPickerPopoverViewController(bool allowsAlpha, ColorPicker* target)
    : allowsAlpha(allowsAlpha)
    , m_target(target)
{
    // Leaves out translucent document colours when the picker does not allow alpha. The grid's
    // indices refer to this filtered list, not to the target's own.
    for (const QColor& color : target->documentColors) {
        if (color.alphaF() == 1.0f || target->allowsAlpha)
            documentColors.append(color);
    }
    // Becomes the widget's layout(), to which the add functions append, so it must be created
    // before they run and their order is the order on screen.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(6);
    stack->setAlignment(Qt::AlignLeading);
    if (target->nameForNoColor)
        addNoColorButton();
    addSeparator();
    addColorGrid(QString(), target->themeColors, true);
    if (allowsAlpha)
        addOpacityRow();
    addSeparator();
    addColorGrid(QStringLiteral("In This Document"), documentColors, false);
    addSeparator();
    addMoreColorsButton();
    // Runs last because it needs the slider and field; without an opacity row it does nothing.
    syncOpacityControls();
}

void ColorPickerPopoverViewController::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout()->addWidget(line);
}

// Dereferences nameForNoColor, so it may be called only when the target has one.
void ColorPickerPopoverViewController::addNoColorButton()
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("noColorButton"));
    button->setText(*m_target->nameForNoColor);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (m_target->value().isNoSelection()) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_target)
            m_target->colorChosen(std::nullopt);
    });
    layout()->addWidget(button);
}

// Adds nothing, not even the title, for an empty list. The theme flag sets the object names and
// decides which list a click's index is looked up in.
void ColorPickerPopoverViewController::addColorGrid(
    const QString& title, const QList<QColor>& colors, bool theme)
{
    if (colors.isEmpty())
        return;
    if (!title.isEmpty()) {
        auto* label = new QLabel(title.toUpper(), this);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.8);
        label->setFont(font);
        label->setForegroundRole(QPalette::PlaceholderText);
        layout()->addWidget(label);
    }
    // Opacity is removed from the current colour so that an opaque theme colour stays checked
    // whatever opacity was applied to it.
    const std::optional<QColor> current = m_target->value().isCommonValue()
        ? std::optional(opaque(*m_target->value().value()))
        : std::nullopt;
    auto* gridWidget = new QWidget(this);
    auto* grid = new QGridLayout(gridWidget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QString prefix = theme ? QStringLiteral("themeColor") : QStringLiteral("documentColor");
    for (int index = 0; index < colors.size(); ++index) {
        auto* button = new QToolButton(gridWidget);
        button->setObjectName(prefix + QString::number(index));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(colorGridSwatchSize);
        button->setIcon(Swatch::colorSwatch(colors[index], colorGridSwatchSize));
        button->setProperty("tag", index);
        button->setChecked(current && *current == colors[index]);
        connect(button, &QToolButton::clicked, this, [this, index, theme] {
            if (theme)
                pickThemeColor(index);
            else
                pickDocumentColor(index);
        });
        // Fills rows from the left. If the width were 10, 13 colours would end at row 1, column 2,
        // and the loop below would add 7 fillers.
        grid->addWidget(button, index / colorGridWidth, index % colorGridWidth);
    }
    // The last row padded to a full row of cells.
    for (qsizetype index = colors.size(); index % colorGridWidth != 0; ++index) {
        auto* filler = new QWidget(gridWidget);
        filler->setFixedSize(colorGridSwatchSize + QSize(6, 6));
        grid->addWidget(filler, int(index / colorGridWidth), int(index % colorGridWidth));
    }
    layout()->addWidget(gridWidget);
}

void ColorPickerPopoverViewController::addOpacityRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Opacity:"), this));
    alphaSlider = new QSlider(Qt::Horizontal, this);
    alphaSlider->setObjectName(QStringLiteral("alphaSlider"));
    alphaSlider->setRange(0, 100);
    alphaSlider->setValue(1);
    alphaSlider->setTickPosition(QSlider::TicksBelow);
    alphaSlider->setTickInterval(50);
    connect(alphaSlider, &QSlider::valueChanged, this, &ColorPickerPopoverViewController::opacitySliderMoved);
    row->addWidget(alphaSlider, 1);
    alphaTextField = new QLineEdit(this);
    alphaTextField->setObjectName(QStringLiteral("alphaTextField"));
    alphaTextField->setAlignment(Qt::AlignCenter);
    alphaTextField->setFixedWidth(
        alphaTextField->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 20);
    // No focused field when the popover opens.
    alphaTextField->setFocusPolicy(Qt::NoFocus);
    connect(
        alphaTextField, &QLineEdit::textEdited, this, &ColorPickerPopoverViewController::opacityTextChanged);
    row->addWidget(alphaTextField);
    static_cast<QVBoxLayout*>(layout())->addSpacing(4);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    static_cast<QVBoxLayout*>(layout())->addSpacing(4);
}

void ColorPickerPopoverViewController::addMoreColorsButton()
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("moreColorsButton"));
    button->setText(QStringLiteral("More Colors..."));
    button->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-color")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFixedHeight(22);
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_target)
            m_target->openColorPanel();
    });
    layout()->addWidget(button);
}

void ColorPickerPopoverViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (alphaTextField) {
        // The zero timer fires once control returns to the event loop, after this show event, and
        // then lets the field be clicked or tabbed into. The field is the timer's context, so its
        // deletion cancels the call.
        QTimer::singleShot(0, alphaTextField, [field = QPointer(alphaTextField)] {
            if (field)
                field->setFocusPolicy(Qt::StrongFocus);
        });
    }
}

// Loads the slider from the common colour, so an alpha of 0.4 gives 40. Without one it shows the
// opacity meant for a new colour, and without a target 100.
void ColorPickerPopoverViewController::syncOpacityControls()
{
    if (!alphaSlider || !alphaTextField)
        return;
    // Unblocked, setValue would run opacitySliderMoved and send an action merely for opening the
    // popover. The field is therefore filled in separately below.
    const QSignalBlocker quiet(alphaSlider);
    if (m_target && m_target->value().isCommonValue())
        alphaSlider->setValue(int(std::lround(m_target->value().value()->alphaF() * 100)));
    else if (m_target)
        alphaSlider->setValue(int(std::lround(std::clamp(m_target->opacityForNewColor, 0.0, 1.0) * 100)));
    else
        alphaSlider->setValue(100);
    alphaTextField->setText(QString::number(alphaSlider->value()));
}

// Combines the theme colour with the slider's opacity: at 40 it is chosen with alpha 0.4. Without
// a slider the theme colour keeps its own alpha.
void ColorPickerPopoverViewController::pickThemeColor(int tag)
{
    if (!m_target || tag < 0 || tag >= m_target->themeColors.size())
        return;
    QColor color = m_target->themeColors[tag];
    if (alphaSlider)
        color.setAlphaF(float(std::clamp(alphaSlider->value() / 100.0, 0.0, 1.0)));
    m_target->colorChosen(color);
}

// Uses the filtered list the buttons were built from and keeps the colour's own opacity, ignoring
// the slider.
void ColorPickerPopoverViewController::pickDocumentColor(int tag)
{
    if (!m_target || tag < 0 || tag >= documentColors.size())
        return;
    m_target->colorChosen(documentColors[tag]);
}

// Moving to 37 writes "37" and applies 0.37. setText does not emit textEdited, so the field does
// not call back. With no common colour the target ignores the value, but the slider keeps it for
// the next theme colour picked.
void ColorPickerPopoverViewController::opacitySliderMoved(int value)
{
    const int v = std::clamp(value, 0, 100);
    if (alphaTextField)
        alphaTextField->setText(QString::number(v));
    if (m_target)
        m_target->setAlpha(v / 100.0);
}

// Parses in the widget's locale and ignores text that is not a number, so an emptied field changes
// nothing. The value is clamped and rounded down: 12.9 gives 12 and 150 gives 100. The typed text
// itself is not rewritten.
void ColorPickerPopoverViewController::opacityTextChanged(const QString& text)
{
    bool ok = false;
    const double typed = locale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return;
    const int v = int(std::floor(std::clamp(typed, 0.0, 100.0)));
    if (alphaSlider) {
        // Without the blocker the slider would call opacitySliderMoved, which would rewrite the
        // field during typing and apply the alpha a second time.
        const QSignalBlocker quiet(alphaSlider);
        alphaSlider->setValue(v);
    }
    if (m_target)
        m_target->setAlpha(v / 100.0);
}

} // namespace vellumark
