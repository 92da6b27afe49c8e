/*
 * Edits a property type through two widgets: a menu that chooses text or number, and a form in a
 * popover for the fraction digits and the two bounds. The picker splits the bound type into four
 * states; a change in one of them redraws the control and writes the recomposed type back through
 * the binding. A type arriving from outside is pulled into the states with that writing back
 * switched off by m_pulled. The form works on bindings to three of the same states, so what is
 * typed there leaves by the same path. Bounds may stand in the wrong order during typing and are
 * put right when the edit ends.
 */
#include "VellumarkCoreUI/dialogs/CustomPropertyTypePicker.h"

#include <QvAppKitExtensions/declarative/ToolkitButtons.h>
#include <ReZerere/localization/LocalizedStringPrototype.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

using Kind = CustomPropertyType::UnparameterizedType;

// Bounds are written the same in every locale: the shortest text that reads
// back as the same double, whole values with ".0".
QString boundText(double value)
{
    return plainDescription(FormattableArgument(value));
}

// In the fields, plain digits with the locale's separators: a million reads
// "1,000,000", never "1E+06".
QString localizedBound(const std::optional<double>& value)
{
    // The 'f' format rules out an exponent, and the shortest precision writes 0.1 as 0.1 without a
    // tail of digits. A missing bound becomes the empty text, which readBound turns back into a
    // missing bound.
    return value ? QLocale().toString(*value, 'f', QLocale::FloatingPointShortest) : QString();
}

// What a bound field's text means: no bound for an empty field, nothing when
// the text is no number.
std::optional<std::optional<double>> readBound(const QString& text)
{
    // The outer optional says whether the text is usable, the inner one whether there is a bound:
    // "5" gives 5.0, an empty text gives a filled outer optional with nothing in it, "abc" gives
    // std::nullopt. Test the outer one before looking at the inner.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::optional<double>();
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    // An infinite or NaN result counts as unreadable, so typing cannot store such a bound.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::optional<double>(value);
}

} // namespace

QString displayTitle(CustomPropertyType::UnparameterizedType type)
{
    return type == Kind::number ? QStringLiteral("Number") : QStringLiteral("Text");
}

// The line is put together from separately localized pieces that carry their own spaces and
// commas. Three digits with the bounds -1 and 1 give "Number, 3 fractional digits between -1.0 and
// 1.0".
QString displayDescription(const CustomPropertyType& type)
{
    if (!type.isNumber())
        return localizedMainString(QStringLiteral("Text"));
    QString text = localizedMainString(QStringLiteral("Number"));
    if (type.fracDig() == 0)
        text += localizedMainString(QStringLiteral(" (whole)"));
    else
        text += QStringLiteral(", ") + QString::number(type.fracDig())
            + localizedMainString(QStringLiteral(" fractional digits"));
    const std::optional<double> min = type.min();
    const std::optional<double> max = type.max();
    if (min && max)
        text += localizedMainString(QStringLiteral(" between ")) + boundText(*min)
            + localizedMainString(QStringLiteral(" and ")) + boundText(*max);
    else if (min)
        text += localizedMainString(QStringLiteral(", minimum ")) + boundText(*min);
    else if (max)
        text += localizedMainString(QStringLiteral(", maximum ")) + boundText(*max);
    return text;
}

// ---------------------------------------------------------------------------
// NumericPropertyTypeSettings

NumericPropertyTypeSettings::NumericPropertyTypeSettings(Binding<std::int64_t> fracDig,
    Binding<std::optional<double>> numMin, Binding<std::optional<double>> numMax, QWidget* parent)
    : QWidget(parent)
    , m_fracDig(std::move(fracDig))
    , m_numMin(std::move(numMin))
    , m_numMax(std::move(numMax))
    , m_fracDigField(new QLineEdit)
    , m_minField(new QLineEdit)
    , m_maxField(new QLineEdit)
{
    setObjectName(QStringLiteral("NumericPropertyTypeSettings"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // 50 points, or wider where the font needs it for a bound of seven
    // digits with its separators, so that such a bound shows whole.
    const int fieldWidth = std::max(50,
        m_minField->fontMetrics().horizontalAdvance(localizedBound(-1000000.0))
            + 2 * m_minField->fontMetrics().averageCharWidth() + 6);
    const auto addRow = [&](int row, const QString& title, QLineEdit* field, const QString& prompt) {
        grid->addWidget(new QLabel(localizedMainString(title)), row, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        field->setFixedWidth(fieldWidth);
        field->setAccessibleName(localizedMainString(title));
        if (!prompt.isEmpty())
            field->setPlaceholderText(localizedMainString(prompt));
        // Sends the field's focus events through eventFilter, on which the repair of the bounds
        // and the redisplay after leaving a field depend.
        field->installEventFilter(this);
        grid->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Fractional digits"), m_fracDigField, QString());
    addRow(1, QStringLiteral("Minimum"), m_minField, QStringLiteral("min"));
    addRow(2, QStringLiteral("Maximum"), m_maxField, QStringLiteral("max"));

    // textEdited comes from the user's typing and not from setText, so showValues can rewrite a
    // field without writing to the state again. Text that is no whole number leaves the last value
    // in place.
    connect(m_fracDigField, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const qlonglong digits = QLocale().toLongLong(text.trimmed(), &ok);
        if (ok)
            writeIfChanged(m_fracDig, std::int64_t(digits));
    });
    // Readable text is stored at each keystroke, but the order of the bounds is not repaired yet.
    // With a minimum of 5, typing 12 as the maximum passes through 1; a repair at that moment
    // would pull the minimum down to 1 before the 2 is typed.
    connect(m_minField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto bound = readBound(text))
            writeIfChanged(m_numMin, *bound);
    });
    connect(m_maxField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto bound = readBound(text))
            writeIfChanged(m_numMax, *bound);
    });
    // Return ends the edit while the field keeps its focus: the other bound gives way if the order
    // is wrong, then unreadable text is replaced by the stored value.
    connect(m_minField, &QLineEdit::returnPressed, this, [this] {
        fixBounds(MinOrMax::min);
        showValues();
    });
    connect(m_maxField, &QLineEdit::returnPressed, this, [this] {
        fixBounds(MinOrMax::max);
        showValues();
    });
    connect(m_fracDigField, &QLineEdit::returnPressed, this, [this] { showValues(); });
    // A change of one value redraws all three fields, so a repaired bound shows in its own field
    // at once.
    const auto refresh = [this](const auto&, const auto&) { showValues(); };
    m_subscriptions.push_back(m_fracDig.onChange(refresh));
    m_subscriptions.push_back(m_numMin.onChange(refresh));
    m_subscriptions.push_back(m_numMax.onChange(refresh));
    showValues();
}

NumericPropertyTypeSettings::~NumericPropertyTypeSettings() = default;

// Compares what each text means with the stored value, not the texts themselves. On the way to
// 1.05 the user passes 1.0, which means 1; rewriting the focused field as "1" would lose the
// digits just typed. A field without focus is rewritten in the standard form every time.
void NumericPropertyTypeSettings::showValues()
{
    // A field being typed in keeps its text while it still means the value.
    const auto show = [](QLineEdit* field, const QString& text, bool same) {
        if (!field->hasFocus() || !same)
            field->setText(text);
    };
    bool digitsOk = false;
    const qlonglong typedDigits = QLocale().toLongLong(m_fracDigField->text().trimmed(), &digitsOk);
    show(m_fracDigField, QLocale().toString(qlonglong(m_fracDig.get())),
        digitsOk && typedDigits == m_fracDig.get());
    // Text that is no number, such as a lone minus sign, does not count as the same and is
    // replaced by this call. Typing it stores nothing and so causes no redraw, which lets the user
    // go on to a full number.
    const auto typedMin = readBound(m_minField->text());
    show(m_minField, localizedBound(m_numMin.get()), typedMin && *typedMin == m_numMin.get());
    const auto typedMax = readBound(m_maxField->text());
    show(m_maxField, localizedBound(m_numMax.get()), typedMax && *typedMax == m_numMax.get());
}

// Moves the bound that was not edited onto the edited one: from minimum 10 and maximum 5, an
// edited maximum gives 5 and 5, an edited minimum 10 and 10. Nothing changes while a bound is
// missing or the two are equal or in order, so a repeated call does no harm.
void NumericPropertyTypeSettings::fixBounds(MinOrMax edited)
{
    const std::optional<double> min = m_numMin.get();
    const std::optional<double> max = m_numMax.get();
    if (!min || !max)
        return;
    // A comparison with NaN is not below.
    if (!(*max < *min))
        return;
    if (edited == MinOrMax::max)
        m_numMin.set(max);
    else
        m_numMax.set(min);
}

// Repairs towards the bound being left, and only if it really is left: a second report of the same
// field does nothing, nor does coming from the digits field. The new focus is stored before the
// repair, so observers of the repaired value already find it.
void NumericPropertyTypeSettings::focusMoved(std::optional<MinOrMax> now)
{
    const std::optional<MinOrMax> before = m_focusedBound;
    m_focusedBound = now;
    if (before && before != now)
        fixBounds(*before);
}

// Only observes the fields; the base implementation does not hold the event back, so they still
// handle it themselves.
bool NumericPropertyTypeSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_minField)
            focusMoved(MinOrMax::min);
        else if (watched == m_maxField)
            focusMoved(MinOrMax::max);
        else
            focusMoved(std::nullopt);
    } else if (event->type() == QEvent::FocusOut) {
        // The widget taking focus has it already; a bound field taking it
        // reports itself.
        QWidget* next = QApplication::focusWidget();
        if (next != m_minField && next != m_maxField)
            focusMoved(std::nullopt);
        // The field has lost its focus by now, so its text takes the standard form, 1.50 becoming
        // 1.5, and unreadable text gives way to the stored value.
        showValues();
    }
    return QWidget::eventFilter(watched, event);
}

// Last chance to repair the order when the form goes away. Whatever is still wrong here is settled
// in favour of the minimum, so 10 and 5 become 10 and 10.
void NumericPropertyTypeSettings::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    fixBounds(MinOrMax::min);
}

// ---------------------------------------------------------------------------
// CustomPropertyTypePicker

CustomPropertyTypePicker::CustomPropertyTypePicker(Binding<CustomPropertyType> type, QWidget* parent)
    : QWidget(parent)
    , m_type(std::move(type))
    , m_menu(new QComboBox)
    , m_gear(new QToolButton)
{
    setObjectName(QStringLiteral("CustomPropertyTypePicker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const QIcon gearIcon = symbolIcon(QStringLiteral("gearshape"));
    if (gearIcon.isNull())
        m_gear->setText(QStringLiteral("⚙"));
    else
        m_gear->setIcon(gearIcon);
    m_gear->setAutoRaise(true);
    m_gear->setToolTip(localizedMainString(QStringLiteral("Configuration")));
    m_gear->setAccessibleName(localizedMainString(QStringLiteral("Configuration")));
    // The kind travels as the item's data, so refresh and the menu's handler do not depend on item
    // order or titles.
    for (const Kind kind : CustomPropertyType::allUnparameterizedTypes())
        m_menu->addItem(displayTitle(kind), int(kind));
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_gear, 0, Qt::AlignVCenter);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);

    connect(m_gear, &QToolButton::clicked, this, &CustomPropertyTypePicker::showNumberDetails);
    // activated reports the user's choice and not setCurrentIndex, so refresh can move the menu
    // without setting the state again.
    connect(m_menu, &QComboBox::activated, this,
        [this](int index) { m_mainType.set(Kind(m_menu->itemData(index).toInt())); });

    const auto composedChanged = [this](const auto&, const auto&) {
        refresh();
        push();
    };
    m_subscriptions.push_back(m_mainType.onChange(composedChanged));
    m_subscriptions.push_back(m_fracDig.onChange(composedChanged));
    m_subscriptions.push_back(m_numMin.onChange(composedChanged));
    m_subscriptions.push_back(m_numMax.onChange(composedChanged));
    // If a type written by push is reported back here, pull finds it equal to the composed one and
    // stops, which ends the round trip.
    m_subscriptions.push_back(
        m_type.onChange([this](const CustomPropertyType&, const CustomPropertyType& now) { pull(now); }));
    // Filled from the binding here rather than when first shown, so that a
    // row built hidden shows its type at once; pushing starts after that.
    pull(m_type.get());
    m_pulled = true;
    // pull returns early when the bound type is plain text, which the initial states already
    // compose, so the menu and the gear still need this first refresh.
    refresh();
}

CustomPropertyTypePicker::~CustomPropertyTypePicker() = default;

// For text the number states are left out but not cleared, which is how switching back to number
// finds the digits and bounds again.
CustomPropertyType CustomPropertyTypePicker::composedType() const
{
    if (m_mainType.get() == Kind::number)
        return CustomPropertyType::number(m_fracDig.get(), m_numMin.get(), m_numMax.get());
    return CustomPropertyType::string();
}

// The states are set one by one, and each set runs composedChanged. With m_pulled false those
// calls only redraw; otherwise a half-taken type, new digits with old bounds, would be written
// over the incoming one.
void CustomPropertyTypePicker::pull(const CustomPropertyType& type)
{
    if (type == composedType())
        return;
    const bool pulling = m_pulled;
    m_pulled = false;
    if (type.isNumber()) {
        m_fracDig.set(type.fracDig());
        m_numMin.set(type.min());
        m_numMax.set(type.max());
    }
    m_mainType.set(type.unparameterized());
    // Restores the former value instead of true, because the constructor's first pull runs before
    // pushing is allowed.
    m_pulled = pulling;
    refresh();
}

void CustomPropertyTypePicker::push()
{
    if (!m_pulled)
        return;
    writeIfChanged(m_type, composedType());
}

// Makes the widgets follow the states. Leaving number also lowers the flag the popover is bound
// to, as its gear button is then hidden.
void CustomPropertyTypePicker::refresh()
{
    const bool number = m_mainType.get() == Kind::number;
    m_gear->setVisible(number);
    const int index = m_menu->findData(int(m_mainType.get()));
    if (index != m_menu->currentIndex())
        m_menu->setCurrentIndex(index);
    if (!number && m_numberDetailsShown.get())
        m_numberDetailsShown.set(false);
}

void CustomPropertyTypePicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pull(m_type.get());
}

// The popover is kept after its first use, so its existence alone does not mean that it is open.
NumericPropertyTypeSettings* CustomPropertyTypePicker::numberSettings() const
{
    return m_popover && m_popover->isVisible()
        ? dynamic_cast<NumericPropertyTypeSettings*>(m_popover->content())
        : nullptr;
}

// The timer has the picker as its context, so nothing runs if the picker is destroyed first. The
// popover is built on first use and again if it has been destroyed, since the QPointer then reads
// null.
void CustomPropertyTypePicker::showNumberDetails()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_popover) {
            auto* settings = new NumericPropertyTypeSettings(
                m_fracDig.binding(), m_numMin.binding(), m_numMax.binding());
            m_popover = new Popover(m_gear, m_numberDetailsShown.binding(), settings);
            m_popover->setObjectName(QStringLiteral("numberDetailsPopover"));
        }
        m_numberDetailsShown.set(true);
    });
}

} // namespace vellumark
