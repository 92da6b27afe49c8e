/*
 * Binds a page of print options to a PrintInfo that is borrowed through setRepresentedObject.
 * Loading copies the settings into the controls; from then on, clicks go straight to
 * checkboxChanged, while typing reaches controlTextChanged through a timer for the field. Both
 * handlers write the settings first and emit localizedSummaryItemsChanged last, so a listener that
 * calls localizedSummaryItems reads finished values. Scaling and page fitting exclude each other,
 * and the saved members hold the values of the mode that is off. updateTimeScaleOption ties the
 * time scale checkbox to having both page counts, so it runs after each change to them.
 */
#include "VellumarkApp/print/PrintAccessoryVC.h"

#include <VellumarkCore/render/PrintInfo.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// The reverse of fieldPageCount for display: a count of 3 becomes "3", and an absent count becomes
// an empty field.
QString fieldCountText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QString();
}

QString summaryYesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// What a page field says: absent when empty, else its integer value (0 for
// text that is no number).
std::optional<int> fieldPageCount(const QLineEdit& field)
{
    const QString text = field.text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // toInt accepts whole numbers within int range only, so "2.5" or a number too large for int
    // also ends up as 0, which stays distinct from the absent count of an empty field.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Builds the controls without loading values: there are no settings yet, and both handlers return
// early until setRepresentedObject supplies some.
PrintAccessoryVC::PrintAccessoryVC(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Timeline"));
    enableBackgroundCheckbox = new QCheckBox(tr("Print backgrounds"), this);
    enableGridlinesCheckbox = new QCheckBox(tr("Print gridlines"), this);
    pageMarginsCheckbox = new QCheckBox(tr("Include page margins"), this);
    enableLeftPanelOnEachPageCheckbox = new QCheckBox(tr("Repeat section headers on every page"), this);
    enableTimeIndexOnEachPageCheckbox = new QCheckBox(tr("Repeat the date header on every page"), this);
    scalingCheckbox = new QRadioButton(tr("Scale:"), this);
    scalingField = new QLineEdit(this);
    fittingCheckbox = new QRadioButton(tr("Fit to:"), this);
    fitWidthField = new QLineEdit(this);
    fitHeightField = new QLineEdit(this);
    fittingCanAdjustTimeScaleCheckbox = new QCheckBox(tr("Fit the width by adjusting the time scale"), this);

    // The pair is exclusive: one of the two is on.
    auto* mode = new QButtonGroup(this);
    mode->addButton(scalingCheckbox);
    mode->addButton(fittingCheckbox);

    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scalingCheckbox);
    scaleRow->addWidget(scalingField);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* fitRow = new QHBoxLayout;
    fitRow->addWidget(fittingCheckbox);
    fitRow->addWidget(fitWidthField);
    fitRow->addWidget(new QLabel(tr("pages wide by"), this));
    fitRow->addWidget(fitHeightField);
    fitRow->addWidget(new QLabel(tr("pages tall"), this));
    auto* column = new QVBoxLayout(this);
    // The order of this list is also the order of the checkboxes from top to bottom.
    const QList<QAbstractButton*> options { enableBackgroundCheckbox, enableGridlinesCheckbox,
        pageMarginsCheckbox, enableLeftPanelOnEachPageCheckbox, enableTimeIndexOnEachPageCheckbox };
    for (QAbstractButton* box : options)
        column->addWidget(box);
    column->addLayout(scaleRow);
    column->addLayout(fitRow);
    column->addWidget(fittingCanAdjustTimeScaleCheckbox);
    column->addStretch();

    QList<QAbstractButton*> buttons = options;
    buttons << fittingCanAdjustTimeScaleCheckbox << scalingCheckbox << fittingCheckbox;
    // clicked fires for user clicks but not for setChecked, so loadControls can set the buttons
    // without the handler writing back to the settings.
    for (QAbstractButton* button : std::as_const(buttons))
        connect(button, &QAbstractButton::clicked, this, [this, button] { checkboxChanged(button); });

    const auto debounce = [this](QLineEdit* field) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(textChangeDebounceMilliseconds);
        connect(timer, &QTimer::timeout, this, [this, field] { controlTextChanged(field); });
        // textEdited, unlike textChanged, stays silent on setText, so loading or clearing a field
        // starts no timer. Starting a running timer restarts it: keystrokes at 0, 200 and 400 ms
        // lead to one call at about 900 ms.
        connect(field, &QLineEdit::textEdited, timer, qOverload<>(&QTimer::start));
        return timer;
    };
    m_widthDebounce = debounce(fitWidthField);
    m_heightDebounce = debounce(fitHeightField);
    m_scalingDebounce = debounce(scalingField);
}

PrintAccessoryVC::~PrintAccessoryVC() = default;

// Keeps the pointer without taking ownership, so the settings must stay alive until another object
// or null is set. With null the controls keep what they last showed.
void PrintAccessoryVC::setRepresentedObject(PrintInfo* printInfo)
{
    m_printInfo = printInfo;
    loadControls();
}

// Reloads at each showing, so changes made to the settings while the page was hidden appear.
void PrintAccessoryVC::showEvent(QShowEvent* event)
{
    loadControls();
    QWidget::showEvent(event);
}

void PrintAccessoryVC::loadControls()
{
    if (!m_printInfo)
        return;
    const PrintInfo& info = *m_printInfo;
    const PageFittingInstructions fitting = info.pageFitting();
    enableBackgroundCheckbox->setChecked(info.printBackground());
    enableGridlinesCheckbox->setChecked(info.printGridlines());
    // The top margin alone decides the tick, although a click on the box sets all four margins.
    pageMarginsCheckbox->setChecked(info.topMargin > 0);
    fittingCanAdjustTimeScaleCheckbox->setChecked(info.autoTimeScaling());
    enableLeftPanelOnEachPageCheckbox->setChecked(info.leftPanelOnEachPage());
    enableTimeIndexOnEachPageCheckbox->setChecked(info.timeIndexOnEachPage());
    const bool fits = fitting.asksForFitting();
    // An exclusive group ignores unchecking its checked button, so of these two calls it is the
    // one passing true that moves the selection.
    fittingCheckbox->setChecked(fits);
    scalingCheckbox->setChecked(!fits);
    fitWidthField->setEnabled(fits);
    fitHeightField->setEnabled(fits);
    fitWidthField->setText(fits ? fieldCountText(fitting.pagesWide) : QString());
    fitHeightField->setText(fits ? fieldCountText(fitting.pagesTall) : QString());
    scalingField->setEnabled(!fits);
    // The setting is a factor and the field a percentage: 0.75 shows as "75".
    scalingField->setText(fits ? QString() : QString::number(info.scalingFactor * 100));
    // Must follow the setChecked and the page fitting read above, since it may remember the tick
    // just loaded. It can also write: with a width of 2 and no height, an enabled option is turned
    // off in the settings too.
    updateTimeScaleOption();
}

void PrintAccessoryVC::checkboxChanged(QAbstractButton* button)
{
    if (!m_printInfo)
        return;
    PrintInfo& info = *m_printInfo;
    const bool on = button->isChecked();
    if (button == enableBackgroundCheckbox) {
        info.setValue(PrintInfo::printBackgroundKey, on);
    } else if (button == enableGridlinesCheckbox) {
        info.setValue(PrintInfo::printGridlinesKey, on);
    } else if (button == pageMarginsCheckbox) {
        const double margin = on ? 72 : 0;
        info.topMargin = info.bottomMargin = info.leftMargin = info.rightMargin = margin;
    } else if (button == enableLeftPanelOnEachPageCheckbox) {
        info.setValue(PrintInfo::leftPanelOnEachPageKey, on);
    } else if (button == enableTimeIndexOnEachPageCheckbox) {
        info.setValue(PrintInfo::timeIndexOnEachPageKey, on);
    } else if (button == fittingCanAdjustTimeScaleCheckbox) {
        info.setValue(PrintInfo::autoTimeScalingKey, on);
    } else if (button == fittingCheckbox || button == scalingCheckbox) {
        // The state of the fitting button decides, whichever of the two was clicked, because the
        // group has already switched both by the time clicked arrives.
        if (!fittingCheckbox->isChecked()) {
            info.scalingFactor = savedScale;
            const PageFittingInstructions fitting = info.pageFitting();
            // The counts must be saved before the empty instructions replace them, so that
            // returning to fitting can bring them back.
            savedFitWidth = fitting.pagesWide;
            savedFitHeight = fitting.pagesTall;
            info.setValue(PrintInfo::pageFittingKey, PageFittingInstructions {});
            fitWidthField->clear();
            fitHeightField->clear();
            fitWidthField->setEnabled(false);
            fitHeightField->setEnabled(false);
            scalingField->setEnabled(true);
            scalingField->setText(QString::number(info.scalingFactor * 100));
        } else {
            // Saved before the reset to 1.0. From a scale of 0.8 with untouched saved counts, this
            // stores 0.8, sets the factor to 1.0 and asks for 1 by 1 pages; switching back
            // restores 0.8 and shows "80".
            savedScale = info.scalingFactor;
            info.scalingFactor = 1.0;
            info.setValue(
                PrintInfo::pageFittingKey, PageFittingInstructions { savedFitWidth, savedFitHeight });
            fitWidthField->setText(fieldCountText(savedFitWidth));
            fitHeightField->setText(fieldCountText(savedFitHeight));
            fitWidthField->setEnabled(true);
            fitHeightField->setEnabled(true);
            scalingField->clear();
            scalingField->setEnabled(false);
        }
        updateTimeScaleOption();
    }
    Q_EMIT localizedSummaryItemsChanged();
}

// Runs when a field's timer ends, which can be after the mode was switched. The checks on the mode
// keep such a late call from writing a page count while scaling, or a scale while fitting.
void PrintAccessoryVC::controlTextChanged(QLineEdit* field)
{
    if (!m_printInfo || !field)
        return;
    PrintInfo& info = *m_printInfo;
    const bool fitting = fittingCheckbox->isChecked();
    if (field == fitWidthField && fitting) {
        // The other count comes from the settings and not from its field, whose own timer delivers
        // any text still pending there.
        info.setValue(PrintInfo::pageFittingKey,
            PageFittingInstructions { fieldPageCount(*field), info.pageFitting().pagesTall });
        updateTimeScaleOption();
    } else if (field == fitHeightField && fitting) {
        info.setValue(PrintInfo::pageFittingKey,
            PageFittingInstructions { info.pageFitting().pagesWide, fieldPageCount(*field) });
        updateTimeScaleOption();
    } else if (field == scalingField && !fitting) {
        const double value = field->text().trimmed().toDouble();
        // "150" gives 1.5. Empty text, text that is no number, zero and negative values give 1.0,
        // while the field keeps what was typed.
        info.scalingFactor = value > 0 ? value / 100 : 1.0;
    }
    Q_EMIT localizedSummaryItemsChanged();
}

// Lets the time scale be adjusted only while both page counts are present. Needs settings to be
// set, as it does not test the pointer; its callers do so first. The checkbox's enabled state
// serves as the memory of the last outcome, so the tick is saved or restored only when
// availability changes.
void PrintAccessoryVC::updateTimeScaleOption()
{
    PrintInfo& info = *m_printInfo;
    const PageFittingInstructions fitting = info.pageFitting();
    if (fitting.pagesWide && fitting.pagesTall) {
        // Already available, for example when the width goes from 2 to 3 with a height set: the
        // user's current tick must stay.
        if (fittingCanAdjustTimeScaleCheckbox->isEnabled())
            return;
        fittingCanAdjustTimeScaleCheckbox->setEnabled(true);
        info.setValue(PrintInfo::autoTimeScalingKey, savedAutoTimeScale);
        fittingCanAdjustTimeScaleCheckbox->setChecked(savedAutoTimeScale);
    } else if (fittingCanAdjustTimeScaleCheckbox->isEnabled()) {
        // Has to be read before the box is cleared below, or the remembered tick would always be
        // off.
        savedAutoTimeScale = fittingCanAdjustTimeScaleCheckbox->isChecked();
        fittingCanAdjustTimeScaleCheckbox->setEnabled(false);
        fittingCanAdjustTimeScaleCheckbox->setChecked(false);
        info.setValue(PrintInfo::autoTimeScalingKey, false);
    }
}

// Built from the settings and not the controls, so text still waiting for its timer does not
// appear yet. Without settings the list is empty.
QList<std::pair<QString, QString>> PrintAccessoryVC::localizedSummaryItems() const
{
    if (!m_printInfo)
        return {};
    const PrintInfo& info = *m_printInfo;
    const PageFittingInstructions fitting = info.pageFitting();
    const auto count = [](const std::optional<int>& pages) {
        // An absent count means that direction has no page limit set, shown as "Any"; a count of 0
        // still shows as "0".
        return pages ? QString::number(*pages) : QStringLiteral("Any");
    };
    return {
        { QStringLiteral("Print Background"), summaryYesNo(info.printBackground()) },
        { QStringLiteral("Print Gridlines"), summaryYesNo(info.printGridlines()) },
        { QStringLiteral("Fit to Width in Pages"), count(fitting.pagesWide) },
        { QStringLiteral("Fit to Height in Pages"), count(fitting.pagesTall) },
        { QStringLiteral("Independent Height and Time Scale Fitting"), summaryYesNo(info.autoTimeScaling()) },
        { QStringLiteral("Include Page Margins"), summaryYesNo(info.topMargin > 0) },
        { QStringLiteral("Repeat Section Headers"), summaryYesNo(info.leftPanelOnEachPage()) },
        { QStringLiteral("Repeat Timeline Date Header"), summaryYesNo(info.timeIndexOnEachPage()) },
    };
}

} // namespace vellumark
