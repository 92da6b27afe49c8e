/*
 * Implements two inspector items that edit a colour through a picker button, one for a colour or
 * the automatic colour, one for a colour that may also be absent. In both, refreshPicker
 * translates the item's value into a picker state, and the picker's action translates a pick back
 * and passes it to userChanged. If that throws, the message is shown at the picker and the value
 * held before is set again. The picker's own "no selection" state stands for automatic in the
 * first item and for none in the second.
 */
#include "VellumarkApp/inspector/InspectorColorItemVC.h"

#include "VellumarkApp/pickers/ColorPicker.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QHBoxLayout>

namespace vellumark {

namespace InspectorColorDetail {

ColorPicker* makePicker(QWidget* owner, std::optional<QString> nameForNoColor, bool allowsAlpha,
    const DocumentTheme& theme)
{
    // The owner becomes the picker's parent and receives a new layout, so it must not have a
    // layout yet.
    auto* picker = new ColorPicker(std::move(nameForNoColor), allowsAlpha, DocumentTheme::themeColorPalette(),
        theme.documentColors(), owner);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    return picker;
}

void showRefusal(ColorPicker* picker, const std::exception& error)
{
    picker->setFocus(Qt::OtherFocusReason);
    ErrorPopoverManager::shared().showError(picker->window(), localizedDescriptionOf(error), picker);
}

} // namespace InspectorColorDetail

namespace {

using Picked = SelectionAttributeValue<QColor>;

const QString& automaticTitle()
{
    static const QString title = QStringLiteral("Automatic");
    return title;
}

} // namespace

// Members are initialised in the order of their declaration: the name is copied into
// m_automaticColorName first and only then moved into the picker. Swapping the two fields would
// copy a name already moved from.
InspectorColorItemVC::InspectorColorItemVC(
    std::optional<QString> automaticColorName, bool allowsAlpha, const DocumentTheme& theme, QWidget* parent)
    : SingleEditableValueInspectorItemVC<ColorChoice>(parent)
    , m_automaticColorName(automaticColorName)
    , m_field(InspectorColorDetail::makePicker(this, std::move(automaticColorName), allowsAlpha, theme))
{
    m_field->setAction([this](PickerControlWithPopover&) { pickerChanged(); });
    setEditable(true);
    refreshPicker();
}

void InspectorColorItemVC::setDocumentColors(QList<QColor> colors)
{
    m_field->documentColors = std::move(colors);
}

void InspectorColorItemVC::editableDidChange()
{
    m_field->setEnabled(isEditable());
}

void InspectorColorItemVC::refreshPicker()
{
    // The two kinds of "no selection" must not be mixed up. An item without a selection shows
    // plain grey, while an automatic colour is what sets the picker to its no-selection state.
    const SelectionAttributeValue<ColorChoice>& shown = value();
    if (shown.isNoSelection())
        m_field->setValue(Picked::commonValue(QColor(Qt::gray)));
    else if (shown.isMultipleValues())
        m_field->setValue(Picked::multipleValues());
    else if (shown.value()->isAuto())
        m_field->setValue(Picked::noSelection());
    else
        m_field->setValue(Picked::commonValue(shown.value()->cgColor().toQColor()));
}

void InspectorColorItemVC::pickerChanged()
{
    const Picked& picked = m_field->value();
    if (picked.isMultipleValues())
        return;
    // Without a name for the automatic colour, the no-colour state is not a choice on offer and is
    // ignored.
    if (picked.isNoSelection() && !m_automaticColorName)
        return;
    // Copied before userChanged, so that the catch block still has the earlier value to put back.
    const SelectionAttributeValue<ColorChoice> previous = value();
    try {
        userChanged(picked.isNoSelection() ? ColorChoice::automatic() : ColorChoice::fromQColor(*picked.value()));
        refreshPicker();
    } catch (const std::exception& error) {
        InspectorColorDetail::showRefusal(m_field, error);
        setValue(previous);
    }
}

InspectorOptionalColorItemVC::InspectorOptionalColorItemVC(const DocumentTheme& theme, bool allowsAlpha, QWidget* parent)
    : SingleEditableValueInspectorItemVC<std::optional<ColorChoice>>(parent)
    , m_field(InspectorColorDetail::makePicker(this, QStringLiteral("None"), allowsAlpha, theme))
{
    m_field->setAction([this](PickerControlWithPopover&) { pickerEdited(); });
    setEditable(true);
}

void InspectorOptionalColorItemVC::setDocumentColors(QList<QColor> colors)
{
    m_field->documentColors = std::move(colors);
}

void InspectorOptionalColorItemVC::setInitialDefaultColor(const ColorChoice& color)
{
    // A default with alpha 0.5 gives new colours an opacity of 0.5. It stays 1.0 when the picker
    // allows no alpha or the default has no concrete colour.
    m_field->opacityForNewColor
        = m_field->allowsAlpha && color.hasColor() ? double(color.cgColor().toQColor().alphaF()) : 1.0;
}

void InspectorOptionalColorItemVC::editableDidChange()
{
    m_field->setEnabled(isEditable());
}

void InspectorOptionalColorItemVC::refreshPicker()
{
    const SelectionAttributeValue<std::optional<ColorChoice>>& shown = value();
    if (shown.isNoSelection()) {
        // With nothing selected the picker is only disabled; its last value is left in place.
        m_field->setEnabled(false);
        return;
    }
    m_field->setEnabled(true);
    if (shown.isMultipleValues()) {
        m_field->setValue(Picked::multipleValues());
        return;
    }
    // The outer value is the one shared by the selection, the inner optional says whether a colour
    // is stored. That leaves three cases: a concrete colour, nothing stored, and a stored choice
    // without a colour, which is shown as automatic.
    const std::optional<ColorChoice>& choice = *shown.value();
    if (choice && choice->hasColor()) {
        m_field->setValue(Picked::commonValue(choice->cgColor().toQColor()));
        return;
    }
    m_field->setValue(Picked::noSelection());
    // The picker names its no-colour state "None"; automatic is not none.
    if (choice)
        m_field->setText(automaticTitle());
}

void InspectorOptionalColorItemVC::pickerEdited()
{
    const Picked& picked = m_field->value();
    // A mixed state describes the selection and is not a pick, so there is nothing to commit.
    if (picked.isMultipleValues())
        return;
    const SelectionAttributeValue<std::optional<ColorChoice>> previous = value();
    try {
        // A pick yields either nothing or a concrete colour. The automatic colour cannot be chosen
        // here, so a pick replaces a stored one.
        userChanged(picked.isNoSelection() ? std::nullopt : std::optional(ColorChoice::fromQColor(*picked.value())));
        refreshPicker();
    } catch (const std::exception& error) {
        InspectorColorDetail::showRefusal(m_field, error);
        setValue(previous);
    }
}

} // namespace vellumark
