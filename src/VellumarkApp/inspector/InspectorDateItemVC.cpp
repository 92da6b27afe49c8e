/*
 * Edits a date or a date formula in a text field with a calendar button beside it. Typed text
 * reaches the value through the commit filter and commitText, a calendar choice through
 * pickerDidChoose; both call userChanged and go back to the earlier value if it throws. The flag
 * m_userEdited is set by typing and cleared by refreshField. It decides whether a commit has
 * anything to do and whether a newly published value may overwrite the field.
 */
#include "VellumarkApp/inspector/InspectorDateItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/pickers/DisclosableDatePicker.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <ReZerere/localization/QvLocaleGetter.h>
#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace vellumark {

namespace {

DateFormulaFormatter formulaFormatter(const TimeContext& context)
{
    return DateFormulaFormatter(context, QvLocaleGetter::shared().currentLocale());
}

} // namespace

InspectorDateItemVC::InspectorDateItemVC(DateValueRole role, TimeContext timeContext, QWidget* parent)
    : SingleEditableValueInspectorItemVC<DateFormula>(parent)
    , m_role(role)
    , m_timeContext(std::move(timeContext))
{
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    m_field = makeInspectorTextField(std::nullopt, 100, this);
    // The first callback commits the text and returns false when it is refused; the second puts
    // the text of the stored value back.
    m_commitFilter = new InspectorFieldCommitFilter(
        m_field, [this](const QString& text) { return commitText(text); }, [this] { refreshField(); });
    // Qt emits textEdited for the user's typing but not for setText, so text written by
    // refreshField does not count as edited.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_userEdited = true; });

    // The calendar starts from the typed day when it reads as one.
    const QPointer<QLineEdit> field(m_field);
    m_picker = new DisclosableDatePicker(m_timeContext, {}, this);
    m_picker->valueGetter = [this, field]() {
        const TimeContext& context = m_picker->timeContext;
        if (field) {
            try {
                // The text is read as a point in time whatever the item's role is. Text that
                // cannot be parsed throws, and the calendar then starts from today.
                return formulaFormatter(context).formula(field->text(), DateValueRole::pointInTime);
            } catch (const std::exception&) {
            }
        }
        return DateFormula::fromDateValue(context.today);
    };
    m_picker->role = role;
    const QPointer<InspectorDateItemVC> self(this);
    m_picker->consumer = DisclosableDatePicker::ValuesOrFormulas { [self](const DateFormula& formula) {
        if (self)
            self->pickerDidChoose(formula);
    } };
    m_pickerButton = m_picker->view(this);
    stack->addWidget(m_field, 1);
    stack->addWidget(m_pickerButton);
    setEditable(true);
    refreshField();
}

InspectorDateItemVC::~InspectorDateItemVC() = default;

void InspectorDateItemVC::setTimeContext(TimeContext timeContext)
{
    m_timeContext = std::move(timeContext);
    // The picker holds its own copy of the context, so both are replaced together. The button
    // follows, because its visibility depends on the context's precision zones.
    m_picker->timeContext = m_timeContext;
    updatePickerVisibility();
}

void InspectorDateItemVC::editableDidChange()
{
    m_field->setEnabled(isEditable());
    updatePickerVisibility();
}

QString InspectorDateItemVC::textFor(const DateFormula& formula) const
{
    const DateValueFormatter printer(DateValueFormatSpec(QvLocaleGetter::shared().currentLocale(),
                                         DateValueFormatSpec::Components::yearMonthDay(), true, false, false, false),
        m_timeContext);
    // Three forms are tried in turn: a fixed day, the end of a span that is one day after a fixed
    // day, and last the formula itself behind its prefix.
    if (const std::optional<DateValue> day = formula.dateValue())
        return printer.string(*day, m_role);
    // An end stored as a day plus one day is that day's inclusive end.
    const DateFormula earlier = DateFormula::adding(-1, TimeUnit::day, formula).simplified();
    // If taking one day off simplifies to 14 March, the day is added back through the context and
    // 15 March goes to the printer together with the end role.
    if (m_role == DateValueRole::endOfSpan && earlier.dateValue())
        return printer.string(m_timeContext.add(1, TimeUnit::day, *earlier.dateValue()), m_role);
    return DateFormula::formulaPrefix() + formulaFormatter(m_timeContext).string(formula, m_role, false);
}

void InspectorDateItemVC::valueDidChange()
{
    // A value published again while the person is typing (a late refresh of
    // the selection) leaves the typed text: it is theirs until committed or
    // cancelled.
    if (m_userEdited && m_field->hasFocus()) {
        updatePickerVisibility();
        return;
    }
    refreshField();
}

void InspectorDateItemVC::refreshField()
{
    // The field is about to show the stored value again, so its text is no longer the user's.
    m_userEdited = false;
    updatePickerVisibility();
    const SelectionAttributeValue<DateFormula>& shown = value();
    // Differing values leave the field empty with a placeholder, so no single date is suggested.
    m_field->setPlaceholderText(shown.isMultipleValues() ? multipleValuesPlaceholder() : QString());
    m_field->setText(shown.isCommonValue() ? textFor(*shown.value()) : QString());
    m_field->setEnabled(!shown.isNoSelection() && isEditable());
}

void InspectorDateItemVC::updatePickerVisibility()
{
    // A fixed day keeps the calendar only if it lies in the zone that is precise to the day. A
    // formula without a fixed day, or a mixed selection, leaves the button visible while the item
    // is editable.
    bool visible = isEditable();
    if (visible && value().isCommonValue()) {
        if (const std::optional<DateValue> day = value().value()->dateValue())
            visible = m_timeContext.precisionZone(*day) == TimeContext::PrecisionZone::dayPrecise;
    }
    m_pickerButton->setVisible(visible);
}

void InspectorDateItemVC::showError(const QString& message)
{
    ErrorPopoverManager::shared().showError(window(), message, m_field);
}

bool InspectorDateItemVC::commitPendingEdits()
{
    return m_commitFilter->commitPendingEdits();
}

bool InspectorDateItemVC::commitText(const QString& text)
{
    // Text the user did not touch counts as committed. Leaving a field that is empty because of
    // mixed values therefore changes nothing.
    if (!m_userEdited)
        return true;
    // Blank text acts as a cancel: the value is kept and its text comes back.
    if (text.trimmed().isEmpty()) {
        refreshField();
        return true;
    }
    const SelectionAttributeValue<DateFormula> previous = value();
    try {
        // Text that cannot be parsed and a change refused by userChanged end in the same catch
        // block.
        const DateFormula formula = formulaFormatter(m_timeContext).formula(text, m_role);
        userChanged(formula);
        refreshField();
    } catch (const std::exception& error) {
        // The document's value is held; the text stays for correction and
        // is still the user's, so a later attempt to leave is refused again.
        setValue(previous);
        // Text and flag are restored after setValue, because a refresh set off by it would
        // overwrite the one and clear the other.
        m_field->setText(text);
        m_userEdited = true;
        showError(localizedDescriptionOf(error));
        return false;
    }
    return true;
}

void InspectorDateItemVC::pickerDidChoose(const DateFormula& formula)
{
    const SelectionAttributeValue<DateFormula> previous = value();
    try {
        userChanged(formula);
        // A calendar choice that is accepted also replaces half-typed text, since the refresh
        // clears the flag and rewrites the field.
        refreshField();
    } catch (const std::exception& error) {
        setValue(previous);
        showError(localizedDescriptionOf(error));
    }
}

} // namespace vellumark
