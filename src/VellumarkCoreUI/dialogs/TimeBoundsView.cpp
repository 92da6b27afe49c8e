/*
 * Lets the user choose a timeline's year range and whether dates are years only. The first showing
 * loads the current bounds into states; toggles and year fields write to these, and their
 * observers validate and redraw, with a stored error text disabling Update. The states hold the
 * last year itself while YearRange excludes its upper end, so one is subtracted on loading and
 * added on updating. Update, Cancel and closing the window all end in finish, which lets the
 * completion handler run at most once.
 */
#include "VellumarkCoreUI/dialogs/TimeBoundsView.h"

#include "VellumarkCoreUI/controls/CaptionFont.h"
#include "VellumarkCoreUI/details/DetailsText.h"
#include "VellumarkCoreUI/dialogs/YearNumberTextField.h"

#include <ReZerere/localization/QvLocaleGetter.h>
#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/logging/Log.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

constexpr qint64 firstSupportedYear = TimeBounds::widestYearRange.lower;
// The upper end of the range is exclusive, so the last year that can be chosen lies one below it.
constexpr qint64 lastSupportedYear = TimeBounds::widestYearRange.upper - 1;

// Where a toggle's checkbox ends: its indicator and the space before its label.
QWidget* toggleIndent()
{
    auto* indent = new QWidget;
    const QStyle* style = indent->style();
    // Measured from the style, so indented text lines up with the checkbox labels whatever the
    // style's sizes are.
    indent->setFixedSize(
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
        2);
    return indent;
}

// The row joins the stack before it is returned, so rows stand in the order of the calls and the
// caller only adds content.
QHBoxLayout* indentedRow(QVBoxLayout* stack)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(toggleIndent(), 0, Qt::AlignTop);
    stack->addLayout(row);
    return row;
}

// With markdown, *always* shows as emphasis; plain text shows its characters as they are.
QLabel* explanation(const QString& text, bool markdown)
{
    auto* label = new QLabel;
    label->setTextFormat(markdown ? Qt::MarkdownText : Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(captionFont(label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryLabelColor(palette));
    label->setPalette(palette);
    return label;
}

} // namespace

// Builds the controls and connects them to the states in both directions. The bounds themselves
// are not read here but in load, when the dialog is first shown.
TimeBoundsView::TimeBoundsView(const TimeContext& timeContext, Completion whenFinished, QWidget* parent)
    : QDialog(parent)
    , m_timeContext(timeContext)
    , m_whenFinished(std::move(whenFinished))
    , m_yf(QvLocaleGetter::shared().currentLocale(), 1, true, YearFormatter::EraNotation::localizedBCEOrCE)
{
    setWindowTitle(localizedMainString(QStringLiteral("Historical Timeline Options")));
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(6);
    // The dialog keeps to its layout's size hint, so it makes room when the error message appears
    // and closes up when it goes.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    m_yearsOnlyToggle = new QCheckBox(localizedMainString(QStringLiteral("Years-only mode")));
    stack->addWidget(m_yearsOnlyToggle);
    QLabel* yearsOnlyExplanation = explanation(
        localizedMainString(QStringLiteral("All dates will be in terms of years, without months or days "
                                           "(dates before 4713 BC are *always* year-only)")),
        true);
    yearsOnlyExplanation->setMaximumWidth(420);
    indentedRow(stack)->addWidget(yearsOnlyExplanation);
    indentedRow(stack)->addWidget(explanation(QString(), false));

    m_extendedToggle = new QCheckBox(localizedMainString(QStringLiteral("Extended year range")));
    stack->addWidget(m_extendedToggle);
    QHBoxLayout* range = indentedRow(stack);
    range->setSpacing(6);
    m_minimumField
        = new YearNumberTextField(localizedMainString(QStringLiteral("Minimum")), m_ymin.binding(), m_yf);
    m_maximumField
        = new YearNumberTextField(localizedMainString(QStringLiteral("Maximum")), m_ymax.binding(), m_yf);
    m_minimumField->setFixedWidth(120);
    m_maximumField->setFixedWidth(120);
    m_throughLabel = new QLabel(localizedMainString(QStringLiteral("through")));
    range->addWidget(m_minimumField, 0, Qt::AlignBaseline);
    range->addWidget(m_throughLabel, 0, Qt::AlignBaseline);
    range->addWidget(m_maximumField, 0, Qt::AlignBaseline);
    range->addStretch(1);
    // The reason Update is disabled.
    m_messageLabel = new QLabel;
    m_messageLabel->setObjectName(QStringLiteral("timeBoundsMessage"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFont(captionFont(m_messageLabel->font()));
    m_messageLabel->setVisible(false);
    indentedRow(stack)->addWidget(m_messageLabel);
    indentedRow(stack)->addWidget(explanation(
        localizedMainString(QStringLiteral("Allow scrolling to, and choosing, dates beyond 500,000 BC")),
        false));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(localizedMainString(QStringLiteral("Cancel")));
    m_updateButton = new QPushButton(localizedMainString(QStringLiteral("Update")));
    m_updateButton->setDefault(true);
    // An auto-default button becomes the default one while it has focus; without this, Return on a
    // focused Cancel would press Cancel instead of Update.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_updateButton);
    stack->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &TimeBoundsView::cancel);
    connect(m_updateButton, &QPushButton::clicked, this, &TimeBoundsView::update);
    connect(m_yearsOnlyToggle, &QCheckBox::toggled, this, [this](bool on) { m_yearOnly.set(on); });
    connect(m_extendedToggle, &QCheckBox::toggled, this, [this](bool on) { m_isExtended.set(on); });

    m_subscriptions.push_back(m_isExtended.onChange([this](const bool&, const bool& on) {
        // Switching the extended range off brings back the full supported range, so years typed
        // earlier, valid or not, do not linger in the disabled fields.
        if (!on && (m_ymin.get() != firstSupportedYear || m_ymax.get() != lastSupportedYear)) {
            m_ymin.set(firstSupportedYear);
            m_ymax.set(lastSupportedYear);
        }
        validate();
        // Needed even if validate leaves the error as it was, because the enabled state of the
        // year fields depends on the toggle.
        refresh();
    }));
    // A year change needs no refresh of its own: if it alters the error, the observer of m_error
    // redraws.
    m_subscriptions.push_back(m_ymin.onChange([this](const qint64&, const qint64&) { validate(); }));
    m_subscriptions.push_back(m_ymax.onChange([this](const qint64&, const qint64&) { validate(); }));
    m_subscriptions.push_back(m_yearOnly.onChange([this](const bool&, const bool&) {
        validate();
        refresh();
    }));
    m_subscriptions.push_back(m_error.onChange([this](const auto&, const auto&) { refresh(); }));
    refresh();
}

TimeBoundsView::~TimeBoundsView() = default;

// Loading comes before the base class handles the event, so the controls hold their values when
// the dialog shows.
void TimeBoundsView::showEvent(QShowEvent* event)
{
    load();
    QDialog::showEvent(event);
}

// Runs once, so hiding the dialog and showing it again keeps the user's edits.
void TimeBoundsView::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const YearRange range = m_timeContext.bounds.yearRange;
    m_ymin.set(range.lower);
    // From exclusive end to last year: a range with the ends 1000 and 2001 shows as 1000 through
    // 2000.
    m_ymax.set(range.upper - 1);
    // The bounds do not store the toggle; it is derived from them. Exactly the widest range means
    // off, any other range on.
    if (range == TimeBounds::widestYearRange) {
        m_isExtended.set(false);
    } else {
        // True for a range inside the supported one, which must be narrower since the equal case
        // is handled above. A range reaching outside is not logged.
        if (range.lower >= firstSupportedYear && range.upper <= TimeBounds::widestYearRange.upper)
            logMessage(QStringLiteral("reduced year range in current document"));
        // Shown as it is, so that Update pressed at once keeps it.
        m_isExtended.set(true);
    }
    m_yearOnly.set(m_timeContext.bounds.precisionMode == TimeBounds::PrecisionMode::noDatePreciseZone());
    validate();
    refresh();
}

// Stores the reason against the current years, or clears it, and returns whether there is none.
// Years count only with the extended range on, as update ignores them otherwise. The order is
// tested first, so a reversed range is reported as such even if a year is also out of range; equal
// years pass and give a range of one year.
bool TimeBoundsView::validate()
{
    std::optional<QString> message;
    if (m_isExtended.get()) {
        const qint64 first = m_ymin.get();
        const qint64 last = m_ymax.get();
        if (last < first) {
            message = localizedMainString(
                QStringLiteral("Make sure the minimum year is before the maximum year"));
        } else if (first < firstSupportedYear || last < firstSupportedYear) {
            // Year 0 is 1 BC in this numbering, so the number to show is one minus the year: -4712
            // would read 4713 BC.
            message = localizedMainString(QStringLiteral("Vellumark doesn’t support years before "))
                + m_yf.string(1 - firstSupportedYear, true);
        } else if (first > lastSupportedYear || last > lastSupportedYear) {
            message = localizedMainString(QStringLiteral("Vellumark doesn’t support years after "))
                + m_yf.string(lastSupportedYear, false);
        }
    }
    m_error.set(message);
    return !message.has_value();
}

void TimeBoundsView::refresh()
{
    // setChecked emits toggled, whose handlers set the very states being shown here; the blockers
    // keep a redraw from writing back.
    const QSignalBlocker blockYearsOnly(m_yearsOnlyToggle);
    const QSignalBlocker blockExtended(m_extendedToggle);
    m_yearsOnlyToggle->setChecked(m_yearOnly.get());
    m_extendedToggle->setChecked(m_isExtended.get());
    for (QWidget* control : { static_cast<QWidget*>(m_minimumField), static_cast<QWidget*>(m_maximumField),
             static_cast<QWidget*>(m_throughLabel) })
        control->setEnabled(m_isExtended.get());
    m_updateButton->setEnabled(!m_error.get().has_value());
    m_messageLabel->setText(m_error.get().value_or(QString()));
    m_messageLabel->setVisible(m_error.get().has_value());
}

void TimeBoundsView::update()
{
    // Checked again here because done also leads to this method, without passing the button that
    // an error disables.
    if (!validate())
        return;
    YearRange range = TimeBounds::widestYearRange;
    // The last year becomes an exclusive end again, 2000 giving 2001. With the toggle off, the
    // widest range is used whatever the year states hold.
    if (m_isExtended.get())
        range = { m_ymin.get(), m_ymax.get() + 1 };
    const auto clamp = [](qint64 year) {
        return std::clamp<qint64>(year, TimeBounds::widestYearRange.lower, TimeBounds::widestYearRange.upper);
    };
    range = { clamp(range.lower), clamp(range.upper) };
    const TimeBounds::PrecisionMode mode = m_yearOnly.get()
        ? TimeBounds::PrecisionMode::noDatePreciseZone()
        : TimeBounds::PrecisionMode::maximumDatePreciseZone();
    finish(TimeBounds(range, mode));
}

void TimeBoundsView::cancel()
{
    finish(std::nullopt);
}

// m_finished is set before the handler runs, so a handler that closes the dialog, and so comes
// back through done, does not start a second ending. The visibility test afterwards skips closing
// if that has already happened. The call names QDialog::done to bypass the override below.
void TimeBoundsView::finish(const std::optional<TimeBounds>& bounds)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_whenFinished)
        m_whenFinished(bounds);
    // The window's sheet ends with the dialog.
    if (isVisible())
        QDialog::done(bounds ? Accepted : Rejected);
}

void TimeBoundsView::done(int result)
{
    // Escape and the window's close button end the sheet as Cancel does;
    // Return reaches Update through the default button.
    if (!m_finished) {
        if (result == Accepted) {
            update();
            // update refuses invalid years without finishing, and the dialog then stays open with
            // its message.
            if (!m_finished)
                return;
        } else {
            cancel();
        }
    }
    // After update or cancel above, finish has normally closed the dialog already. This closes it
    // when done is called from within the handler.
    if (isVisible())
        QDialog::done(result);
}

} // namespace vellumark
