/*
 * Edits a size through two number fields that share one formatter. Each field has a commit filter
 * that hands its text to edited, which parses it, lets RectSizeItem work out the whole new size
 * and passes that to userChanged. The value remains the source of what is shown: refreshFields
 * rewrites both fields from it after a commit, after an entry that changes nothing and when the
 * value changes. A refused size restores the earlier value and returns false to the filter.
 */
#include "VellumarkApp/inspector/InspectorRectSizeItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/inspector/InspectorNumberEntryValidator.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <ReZerere/numberentry/BlockingNumberFormatter.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vellumark {

InspectorRectSizeItemVC::InspectorRectSizeItemVC(bool preserveAspectRatio, QSizeF minimumSize, QWidget* parent)
    : SingleEditableValueInspectorItemVC<QSizeF>(parent)
    , m_preserveAspectRatio(preserveAspectRatio)
    , m_minimumSize(minimumSize)
{
    m_formatter = new BlockingNumberFormatter(this);
    m_formatter->setLocale(QLocale());
    // Sizes are shown with at most one decimal, so a field can display less than the value holds.
    m_formatter->setMaximumFractionDigits(1);
    // Wide enough for " 888 " in the standard font; both fields share the width.
    const int minimumWidth = std::max(20,
        QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).horizontalAdvance(QStringLiteral(" 888 ")));
    const auto makeField = [&](const QString& tooltip) {
        QLineEdit* field = makeInspectorTextField(std::nullopt, minimumWidth, this);
        field->setValidator(new InspectorNumberEntryValidator(*m_formatter, field));
        field->setToolTip(tooltip);
        return field;
    };
    m_wfield = makeField(QStringLiteral("Width"));
    m_times = new QLabel(QStringLiteral("\u2715"), this);
    m_times->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_hfield = makeField(QStringLiteral("Height"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_wfield, 1);
    layout->addWidget(m_times, 0, Qt::AlignVCenter);
    layout->addWidget(m_hfield, 1);
    // The first callback commits the text and tells whether editing may end; the second puts the
    // current value back into the fields.
    m_wcommit = new InspectorFieldCommitFilter(
        m_wfield, [this](const QString& text) { return edited(m_wfield, text); }, [this] { refreshFields(); });
    m_hcommit = new InspectorFieldCommitFilter(
        m_hfield, [this](const QString& text) { return edited(m_hfield, text); }, [this] { refreshFields(); });
    setEditable(true);
    // The base constructor cannot call this class's valueDidChange, so the fields are filled here.
    refreshFields();
}

// Both fields are always written together, since one entry can change both sides. They are enabled
// only for a common value; no selection shows 0 in each, disabled.
void InspectorRectSizeItemVC::refreshFields()
{
    const SelectionAttributeValue<QSizeF>& shown = value();
    QString width;
    QString height;
    if (shown.isCommonValue()) {
        width = m_formatter->stringFromNumber(shown.value()->width());
        height = m_formatter->stringFromNumber(shown.value()->height());
    } else if (shown.isNoSelection()) {
        width = height = m_formatter->stringFromNumber(0);
    } else {
        // The text itself, not a placeholder.
        width = height = multipleValuesPlaceholder();
    }
    m_wfield->setText(width);
    m_hfield->setText(height);
    m_wfield->setEnabled(shown.isCommonValue());
    m_hfield->setEnabled(shown.isCommonValue());
}

void InspectorRectSizeItemVC::editableDidChange()
{
    // A read-only size reads as plain text; the enabled state stays.
    for (QLineEdit* field : { m_wfield, m_hfield }) {
        field->setReadOnly(!isEditable());
        field->setFrame(isEditable());
        field->setAutoFillBackground(isEditable());
        QPalette palette = field->palette();
        // An editable field gets its background back from the default palette, because its own
        // palette may still hold the transparent colour set here earlier.
        palette.setColor(QPalette::Base, isEditable() ? QPalette().color(QPalette::Base) : QColor(Qt::transparent));
        field->setPalette(palette);
    }
}

// The width goes first; if it is refused, the height is not tried and its text stays pending.
bool InspectorRectSizeItemVC::commitPendingEdits()
{
    return m_wcommit->commitPendingEdits() && m_hcommit->commitPendingEdits();
}

// Returns false only when the change is refused. An entry that cannot be read, or that gives no
// new size, ends editing normally and the old numbers return.
bool InspectorRectSizeItemVC::edited(QLineEdit* sender, const QString& text)
{
    // A copy, because userChanged may replace the value and the error path needs the old one.
    const SelectionAttributeValue<QSizeF> before = value();
    // The fields may hold the text for multiple values here, which must not be parsed as a number.
    if (!before.isCommonValue() || !isEditable())
        return true;
    const std::optional<double> entered = m_formatter->numberFromString(text.trimmed());
    if (!entered) {
        refreshFields();
        return true;
    }
    // The item's own rule: clamped side, the other scaled when the ratio is kept.
    const RectSizeItem shape(QString(), m_preserveAspectRatio, m_minimumSize, before);
    // The sender decides which side was entered; the result is a complete size in either case.
    const std::optional<QSizeF> size
        = sender == m_wfield ? shape.sizeForWidthEntry(*entered) : shape.sizeForHeightEntry(*entered);
    // An entry can lead back to the current size, for example through the limits; no change is
    // sent, but the typed text is replaced by the real number.
    if (!size || *size == *before.value()) {
        refreshFields();
        return true;
    }
    try {
        userChanged(*size);
        // Shows the size as it now stands, including a clamped entry or a side that followed the
        // other.
        refreshFields();
    } catch (const std::exception& error) {
        sender->setFocus(Qt::OtherFocusReason);
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), sender);
        setValue(before);
        return false;
    }
    return true;
}

} // namespace vellumark
