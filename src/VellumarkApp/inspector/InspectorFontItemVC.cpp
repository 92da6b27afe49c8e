/*
 * Shows the published font selection in two lists, a size field and a stepper, and sends the
 * user's changes back as font commands. Selections arrive through the subscription and pass
 * through showFontSelection(), which refills the controls and keeps a copy in m_shown. User
 * changes take the other way: a handler reads the context's current selection and applies the
 * change to fontChangeTarget(). The size field and the stepper meet in sizeChanged(), with
 * m_stepperValue as the number the next step starts from.
 */
#include "VellumarkApp/inspector/InspectorFontItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"
#include "VellumarkApp/textviews/QvNSTextView.h"

#include <ReZerere/numberentry/BlockingNumberFormatter.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

// These bounds hold for the arrows; a typed size does not pass through them.
constexpr double stepperMinimum = 3;
constexpr double stepperMaximum = 100;

QStringList itemTitles(const QComboBox& box)
{
    QStringList titles;
    for (int i = 0; i < box.count(); ++i)
        titles.append(box.itemText(i));
    return titles;
}

// Replaces the items only when the titles differ, so an open list stays put.
void showTitles(QComboBox& box, const QStringList& titles)
{
    if (itemTitles(box) == titles)
        return;
    box.clear();
    box.addItems(titles);
}

} // namespace

InspectorFontItemVC::InspectorFontItemVC(std::shared_ptr<EditingContext> ec, QWidget* parent)
    : EditableInspectorItemVC(parent)
    , m_ec(std::move(ec))
    , m_familyPicker(new WheelPassingComboBox(this))
    , m_facePicker(new WheelPassingComboBox(this))
    , m_sizeField(new QLineEdit(this))
    , m_stepUp(new QToolButton(this))
    , m_stepDown(new QToolButton(this))
    , m_sizeNumberFormatter(new BlockingNumberFormatter(this))
{
    m_sizeNumberFormatter->setMaximumFractionDigits(1);
    m_sizeField->setValidator(m_sizeNumberFormatter);
    m_sizeField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sizeField->setAccessibleDescription(QStringLiteral("Font Size"));
    // The width follows a minimum of 8 characters instead of the longest family name, so a long
    // name cannot widen the column.
    m_familyPicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_familyPicker->setMinimumContentsLength(8);
    m_facePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_familyPicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_facePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The face list is at least as wide as a long face name, the size field as "100.5".
    {
        // A throwaway list with one item gives a size hint that includes the style's frame and
        // arrow.
        QComboBox probe;
        probe.addItem(QStringLiteral("Medium Italic"));
        m_facePicker->setMinimumWidth(probe.sizeHint().width());
        m_sizeField->setFixedWidth(
            m_sizeField->fontMetrics().horizontalAdvance(QStringLiteral("100.5")) + 16);
    }

    m_stepUp->setArrowType(Qt::UpArrow);
    m_stepDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : { m_stepUp, m_stepDown }) {
        button->setAutoRaise(true);
        button->setFixedSize(14, 10);
    }
    auto* stepper = new QVBoxLayout;
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(0);
    stepper->addWidget(m_stepUp);
    stepper->addWidget(m_stepDown);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    lower->addWidget(m_facePicker, 1);
    lower->addSpacing(12);
    lower->addWidget(m_sizeField);
    lower->addSpacing(4);
    lower->addLayout(stepper);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_familyPicker);
    layout->addLayout(lower);

    // activated is sent for a user's choice and not for setCurrentIndex(), so refilling the lists
    // from a published selection does not send a font change back.
    connect(m_familyPicker, &QComboBox::activated, this, [this](int index) { familyChanged(index); });
    connect(m_facePicker, &QComboBox::activated, this, [this](int index) { faceChanged(index); });
    connect(m_stepUp, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_stepDown, &QToolButton::clicked, this, [this] { step(-1); });
    // Must exist before the subscription below, because the first selection delivered already
    // resets its edited flag. Escape shows m_shown again, which discards the typed text.
    m_commitFilter = new InspectorFieldCommitFilter(
        m_sizeField, [this](const QString& text) { return commitSizeText(text); },
        [this] { showFontSelection(m_shown); });

    setEditable(true);
    // The current selection at once, then every new one.
    m_sub = m_ec->fontSelPublisher().subscribe([self = QPointer(this)](const FontSelection& selection) {
        // The guarded pointer turns a delivery after this view's destruction into nothing.
        if (self)
            self->showFontSelection(selection);
    });
}

std::optional<int> InspectorFontItemVC::labelCenterY() const
{
    // The label lines up with the family list, the upper of the two rows.
    return m_familyPicker->geometry().center().y();
}

bool InspectorFontItemVC::commitPendingEdits()
{
    return m_commitFilter->commitPendingEdits();
}

FontChanging& InspectorFontItemVC::fontChangeTarget() const
{
    // The column's editing context is its window's; a pop-out window has no
    // text view of the document's, so it ends there too.
    QvNSTextView* view = QvNSTextView::focusedTextView(window());
    // Focus alone is not enough: a text view without a font selection owner is passed over for the
    // editing context. The answer depends on the focus at the moment of the call, so it is looked
    // up for each change and not stored.
    if (view && view->qv_fontSelectionOwner())
        return *view;
    return *m_ec;
}

void InspectorFontItemVC::showFontSelection(const FontSelection& selection)
{
    // Kept for Escape and for updateEnabledState(), which reads it when editability changes
    // between two selections.
    m_shown = selection;
    const SelectionFontAccumulator& font = selection.selectedFont;

    showTitles(*m_familyPicker, FontSelection::availableFontFamilies());
    // findText() gives -1 for a family not in the list, and at index -1 the box shows its
    // placeholder.
    m_familyPicker->setCurrentIndex(
        font.family.isCommonValue() ? m_familyPicker->findText(*font.family.value()) : -1);
    // A family this system lacks is still named.
    m_familyPicker->setPlaceholderText(font.family.isCommonValue() ? *font.family.value()
            : font.family.isMultipleValues()                       ? multipleValuesPlaceholder()
                                                                   : QString());

    QStringList faces;
    for (const FontSelection::FaceForFamily& face : selection.facesForFamily)
        faces.append(face.faceDisplayName);
    showTitles(*m_facePicker, faces);
    // The list shows display names, but the match is on faceName. The position found is also the
    // row, since the titles were added in the order of facesForFamily: a match on the third face
    // gives 2.
    int faceIndex = -1;
    if (font.face.isCommonValue()) {
        const auto found = std::find_if(selection.facesForFamily.cbegin(), selection.facesForFamily.cend(),
            [&](const FontSelection::FaceForFamily& face) { return face.faceName == *font.face.value(); });
        if (found != selection.facesForFamily.cend())
            faceIndex = int(found - selection.facesForFamily.cbegin());
    }
    m_facePicker->setCurrentIndex(faceIndex);
    m_facePicker->setPlaceholderText(font.face.isMultipleValues() ? multipleValuesPlaceholder() : QString());

    if (font.size.isCommonValue()) {
        m_sizeField->setText(m_sizeNumberFormatter->stringFromNumber(*font.size.value()));
        // Read back from the shown text, so that stepping goes on from the number the user sees:
        // if 12.34 is shown as 12.3, one step up gives 13.3. The exact size is the fallback when
        // the text cannot be read as a number.
        m_stepperValue
            = m_sizeNumberFormatter->numberFromString(m_sizeField->text()).value_or(*font.size.value());
    } else {
        m_sizeField->clear();
        // Mixed sizes have no common start, so the arrows count from 12 and the first step up
        // gives 13. With no selection the old value stays, and the arrows are disabled.
        if (font.size.isMultipleValues())
            m_stepperValue = 12;
    }
    // The field now shows the document's size, so typing that was not yet committed is gone and
    // must not be committed on focus loss.
    m_commitFilter->setEditing(false);
    updateEnabledState();
}

void InspectorFontItemVC::updateEnabledState()
{
    const SelectionFontAccumulator& font = m_shown.selectedFont;
    // Each control follows its own attribute. Mixed values leave it enabled, so one choice can set
    // them all.
    m_familyPicker->setEnabled(isEditable() && !font.family.isNoSelection());
    m_facePicker->setEnabled(isEditable() && !font.face.isNoSelection());
    const bool size = isEditable() && !font.size.isNoSelection();
    m_sizeField->setEnabled(size);
    m_stepUp->setEnabled(size);
    m_stepDown->setEnabled(size);
}

void InspectorFontItemVC::familyChanged(int index)
{
    if (index < 0)
        return;
    // A copy, so a selection published while the change runs does not alter the one in use.
    const FontSelection current = m_ec->fontSel();
    current.changeFamily(m_familyPicker->itemText(index), fontChangeTarget());
}

void InspectorFontItemVC::faceChanged(int index)
{
    if (index < 0)
        return;
    const FontSelection current = m_ec->fontSel();
    // The row is passed on as a position in the selection's face list, so the rows must keep the
    // order of facesForFamily.
    current.changeFace(index, fontChangeTarget());
}

bool InspectorFontItemVC::commitSizeText(const QString& text)
{
    // Blank or unreadable text changes no size and still lets editing end, so this field never
    // takes the focus back.
    if (text.trimmed().isEmpty())
        return true;
    if (const std::optional<double> number = m_sizeNumberFormatter->numberFromString(text))
        sizeChanged(*number);
    return true;
}

void InspectorFontItemVC::step(int direction)
{
    // The clamp comes after the addition: 99.5 goes up to 100 rather than 100.5, and a typed 150
    // goes to 100 with either arrow.
    sizeChanged(std::clamp(m_stepperValue + direction, stepperMinimum, stepperMaximum));
}

void InspectorFontItemVC::sizeChanged(double number)
{
    const QString text = m_sizeNumberFormatter->stringFromNumber(number);
    // Setting an equal text would still move the cursor and empty the field's undo history.
    if (m_sizeField->text() != text)
        m_sizeField->setText(text);
    // Stored before the check, so a typed 0 is shown and kept but not sent; the next step up makes
    // 1, which the clamp raises to 3.
    m_stepperValue = number;
    // Written as a negation so that NaN, which compares false, is stopped too.
    if (!(number > 0))
        return;
    const FontSelection current = m_ec->fontSel();
    current.changeSize(number, fontChangeTarget());
}

} // namespace vellumark
