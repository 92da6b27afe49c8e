/*
 * Runs the export sheet, which turns a timeline layout into a PNG or PDF, as a file or on the
 * clipboard. The region, canvas and background live in pngGen and the format in exportFormat; the
 * widgets only mirror them. A control's handler changes that state and calls refreshControls,
 * which writes it back to the widgets and requests a preview. Previews are numbered and drawn from
 * the event queue, so that only the latest request is shown. Saving and copying render afresh from
 * pngGen and do not use the preview.
 */
#include "VellumarkApp/print/PNGExportVC.h"

#include "VellumarkApp/pickers/DisclosableDatePicker.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/errors/Error.h>
#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>
#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// The code that saveToFile reports when the chosen path can't become a regular file.
constexpr int fileWriteUnknownErrorCode = 512;

using ExportFormat = PNGExportVC::ExportFormat;
using Region = PrerenderedOutput::RegionToRender;

DateValueFormatter exportDateFormatter(const Layout& layout)
{
    // Days are written in the locale of the document's theme, not that of the system.
    const TimelineDocument& document = layout.document();
    return DateValueFormatter(document.timeContext(), document.theme().documentStyle.locale.locale(),
        DateValueFormatSpec::Components::yearMonthDay(), false, false, false, false);
}

DateValueParser exportDateParser(const Layout& layout)
{
    // Shares the formatter's locale, since applyAreaChoice reads back texts that the formatter
    // wrote into the fields.
    return DateValueParser(layout.document().theme().documentStyle.locale.locale(),
        DateValueParser::SupportedSyntaxes { DateValueParser::SupportedSyntaxes::standard });
}

// The first start and the last end over all events, whatever the filter;
// today without events; a day apart at least.
std::pair<DateValue, DateValue> documentDays(const TimelineDocument& document)
{
    const TimeContext& context = document.timeContext();
    std::optional<DateValue> first;
    std::optional<DateValue> last;
    // The earliest start and the latest end may come from different events: one from 3 to 5 March
    // and one from 4 to 9 March give 3 and 9 March.
    for (const Event& event : document.events()) {
        if (!first || event.date < *first)
            first = event.date;
        if (!last || *last < event.end)
            last = event.end;
    }
    DateValue start = first.value_or(context.today);
    DateValue end = last.value_or(context.today);
    // Without this, a single event that starts and ends on 3 March would give an empty range; it
    // becomes 3 to 4 March.
    if (start == end)
        end = context.add(1, TimeUnit::day, end);
    return { start, end };
}

std::optional<QString> chooseExportPath(QWidget* window, ExportFormat format, const QString& suggestedName)
{
    const bool png = format == ExportFormat::png;
    const QString extension = png ? QStringLiteral(".png") : QStringLiteral(".pdf");
    QString path = QFileDialog::getSaveFileName(window, QObject::tr("Export"), suggestedName + extension,
        png ? QObject::tr("PNG image (*.png)") : QObject::tr("PDF document (*.pdf)"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    // Case is ignored: "plan.PNG" stays as it is, "plan" becomes "plan.png" and "plan.v2" becomes
    // "plan.v2.png".
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    return path;
}

void presentExportError(QWidget* window, const Error& error)
{
    QMessageBox::warning(window, QObject::tr("Export"), error.localizedDescription());
}

} // namespace

// Builds the widgets, connects them and then calls refreshControls once, which brings them in line
// with pngGen and requests the first preview. The two presenters are stored as functions, and the
// save and copy steps reach the file dialog and the error box through them alone.
PNGExportVC::PNGExportVC(const Layout& layout, QString documentName_, Rect bodyVisibleRect_, QWidget* parent)
    : QDialog(parent)
    , documentName(std::move(documentName_))
    , bodyVisibleRect(bodyVisibleRect_)
    , pngGen(layout, Size { 0, 0 }, Size { 0, 0 }, 2.0, Region::all(),
          Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1, 1)))
    , timeContext(layout.document().timeContext())
    , dateValueFormatter(exportDateFormatter(layout))
    , dateValueParser(exportDateParser(layout))
    , presenters { &chooseExportPath, &presentExportError }
{
    // Needed before the date fields are filled and before refreshControls, which shows these days
    // for the entire document.
    std::tie(documentStartDate, documentEndDate) = documentDays(layout.document());

    setWindowTitle(tr("Export Image or PDF"));
    setWindowModality(Qt::WindowModal);

    preview = new QLabel(this);
    preview->setMinimumSize(320, 200);
    preview->setAlignment(Qt::AlignCenter);
    exportEntireDocumentCheck = new QRadioButton(tr("Entire document"), this);
    exportVisibleRegionCheck = new QRadioButton(tr("Visible region"), this);
    exportDateRangeCheck = new QRadioButton(tr("Dates:"), this);
    auto* areas = new QButtonGroup(this);
    for (QRadioButton* button : { exportEntireDocumentCheck, exportVisibleRegionCheck, exportDateRangeCheck })
        areas->addButton(button);
    startDateField = new QLineEdit(this);
    endDateField = new QLineEdit(this);
    exportFormatPicker = new QComboBox(this);
    exportFormatPicker->addItem(QStringLiteral("PNG"), QStringLiteral("png-png"));
    exportFormatPicker->addItem(QStringLiteral("PDF"), QStringLiteral("png-pdf"));
    pixelSizeLabel = new QLabel(tr("Pixel size:"), this);
    pixelWidthField = new QLineEdit(this);
    pixelXLabel = new QLabel(QStringLiteral("×"), this);
    pixelHeightField = new QLineEdit(this);
    optionsLabel = new QLabel(tr("Options:"), this);
    transparentBackgroundCheck = new QCheckBox(tr("Transparent background"), this);
    calculatedFileSizeDisplay = new QLabel(tr("Calculating…"), this);
    copiedToPasteboardIndicator = new QLabel(tr("Copied to the clipboard"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* copy = new QPushButton(tr("Copy"), this);
    auto* save = new QPushButton(tr("Save…"), this);
    save->setDefault(true);

    exportFormatPicker->setObjectName(QStringLiteral("png-format"));
    pixelWidthField->setObjectName(QStringLiteral("png-width"));
    pixelHeightField->setObjectName(QStringLiteral("png-height"));
    transparentBackgroundCheck->setObjectName(QStringLiteral("png-transparent-background"));

    // Both pickers hand over plain days; the end picker shows and picks the
    // span's last day, the stored end being the day after it.
    startPicker = new DisclosableDatePicker(
        timeContext,
        [this] {
            // Read at each call, so the picker starts from the range in force at that moment.
            // Today stands in while the region is not a date range.
            const auto* range = std::get_if<Region::DateRange>(&pngGen.regionToRender().value);
            return DateFormula::fromDateValue(range ? range->start : timeContext.today);
        },
        this);
    startPicker->consumer
        = DisclosableDatePicker::ValuesOnly { [this](DateValue day) { pickedStartDate(day); } };
    endPicker = new DisclosableDatePicker(
        timeContext,
        [this] {
            const auto* range = std::get_if<Region::DateRange>(&pngGen.regionToRender().value);
            return DateFormula::fromDateValue(range ? range->end : timeContext.today);
        },
        this);
    // With this role a stored end of 10 March appears in the picker as 9 March.
    endPicker->role = DateValueRole::endOfSpan;
    endPicker->consumer = DisclosableDatePicker::ValuesOnly { [this](DateValue day) { pickedEndDate(day); } };
    startPickerButton = startPicker->view(this);
    endPickerButton = endPicker->view(this);

    auto* form = new QFormLayout;
    form->addRow(tr("Format:"), exportFormatPicker);
    auto* area = new QVBoxLayout;
    area->addWidget(exportEntireDocumentCheck);
    area->addWidget(exportVisibleRegionCheck);
    auto* dates = new QHBoxLayout;
    dates->addWidget(exportDateRangeCheck);
    dates->addWidget(startDateField);
    dates->addWidget(startPickerButton);
    dates->addWidget(new QLabel(QStringLiteral("–"), this));
    dates->addWidget(endDateField);
    dates->addWidget(endPickerButton);
    area->addLayout(dates);
    form->addRow(tr("Export:"), area);
    auto* size = new QHBoxLayout;
    size->addWidget(pixelWidthField);
    size->addWidget(pixelXLabel);
    size->addWidget(pixelHeightField);
    form->addRow(pixelSizeLabel, size);
    form->addRow(optionsLabel, transparentBackgroundCheck);
    form->addRow(tr("File size:"), calculatedFileSizeDisplay);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copiedToPasteboardIndicator);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    auto* column = new QVBoxLayout(this);
    column->addWidget(preview, 1);
    column->addLayout(form);
    column->addLayout(buttons);

    connect(
        exportFormatPicker, &QComboBox::activated, this, [this] { handleControlChange(exportFormatPicker); });
    // editingFinished comes with Return or the loss of focus, so a half-typed number or date is
    // not applied.
    for (QLineEdit* field : { pixelWidthField, pixelHeightField, startDateField, endDateField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { handleControlChange(field); });
    connect(transparentBackgroundCheck, &QCheckBox::clicked, this,
        [this] { handleControlChange(transparentBackgroundCheck); });
    // buttonClicked, like activated and clicked above, follows a user's action and not a change
    // made by code. refreshControls can therefore set these widgets without starting the handlers
    // again.
    connect(areas, &QButtonGroup::buttonClicked, this, [this] { applyAreaChoice(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, &PNGExportVC::copyToPasteboard);
    connect(save, &QPushButton::clicked, this, &PNGExportVC::saveToFile);

    // What the sheet does once its controls exist.
    copiedToPasteboardIndicator->hide();
    // Kept because a finished preview overwrites the label; requestPreview puts this text back.
    fileSizeBeingCalculated = calculatedFileSizeDisplay->text();
    auto* shadow = new QGraphicsDropShadowEffect(preview);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 3);
    preview->setGraphicsEffect(shadow);
    startDateField->setText(dateValueFormatter.string(documentStartDate, DateValueRole::startOfSpan));
    endDateField->setText(dateValueFormatter.string(documentEndDate, DateValueRole::endOfSpan));
    // Must come before refreshControls, which shows the format and picks the canvas for it.
    if (const std::optional<ExportFormat> remembered = rememberedExportFormat())
        exportFormat = *remembered;
    refreshControls();
}

PNGExportVC::~PNGExportVC() = default;

std::optional<ExportFormat> PNGExportVC::rememberedExportFormat()
{
    // 1 stands for PDF and 2 for PNG. A missing entry, text that is no number or any other number
    // gives none, and the sheet then keeps its initial format. The numbers must agree with what
    // storedValue writes when saving or copying.
    bool ok = false;
    const int stored = UserDefaults::standard().objectForKey(lastExportFormatKey).toInt(&ok);
    if (ok && stored == 1)
        return ExportFormat::pdf;
    if (ok && stored == 2)
        return ExportFormat::png;
    return std::nullopt;
}

void PNGExportVC::showDateRangeTexts(DateValue start, DateValue end)
{
    startDateField->setText(dateValueFormatter.string(start, DateValueRole::startOfSpan));
    endDateField->setText(dateValueFormatter.string(end, DateValueRole::endOfSpan));
}

// Writes the state of pngGen and exportFormat to the widgets, then requests a preview. The date
// handlers call it even after refusing a typed text, so that the field returns to the day in
// force.
void PNGExportVC::refreshControls()
{
    copiedToPasteboardIndicator->hide();

    const auto& region = pngGen.regionToRender().value;
    bool datesEnabled = false;
    if (std::holds_alternative<Region::All>(region)) {
        exportEntireDocumentCheck->setChecked(true);
        showDateRangeTexts(documentStartDate, documentEndDate);
    } else if (const auto* body = std::get_if<Region::BodyRect>(&region)) {
        exportVisibleRegionCheck->setChecked(true);
        const TimeLayout& time = pngGen.layout()->time();
        // The visible rectangle is given as days for display only: its left edge as a start, its
        // right edge as an end. The region itself stays a rectangle.
        showDateRangeTexts(time.dateForX(body->rect.minX(), TimeUnit::day, DateValueRole::startOfSpan),
            time.dateForX(body->rect.maxX(), TimeUnit::day, DateValueRole::endOfSpan));
    } else if (const auto* range = std::get_if<Region::DateRange>(&region)) {
        exportDateRangeCheck->setChecked(true);
        showDateRangeTexts(range->start, range->end);
        datesEnabled = true;
    } else {
        // A size-capped region is never chosen here: no button stands for it.
        for (QRadioButton* button :
            { exportEntireDocumentCheck, exportVisibleRegionCheck, exportDateRangeCheck }) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
    // The dates can be edited only while they are the region; for the other choices they just tell
    // which days are covered.
    for (QWidget* widget :
        std::initializer_list<QWidget*> { startDateField, endDateField, startPickerButton, endPickerButton })
        widget->setEnabled(datesEnabled);

    const bool png = exportFormat == ExportFormat::png;
    if (!png) {
        // A PDF has no pixel size here, so a size typed for PNG is given up. Going back to PNG
        // starts again from the default size in the preferences.
        pngGen.setCanvasToAuto();
        exportFormatPicker->setCurrentIndex(1);
    } else {
        if (pngGen.isCanvasAuto()) {
            Preferences& preferences = Preferences::shared();
            // The default is capped by the maximum: a default width of 4000 with a maximum of 3000
            // gives 3000.
            pngGen.setCanvasToPixelCanvas(
                int(std::min(preferences.defaultPNGCanvasWidth(), preferences.maximumPNGWidth())),
                int(std::min(preferences.defaultPNGCanvasHeight(), preferences.maximumPNGHeight())));
        }
        exportFormatPicker->setCurrentIndex(0);
        pixelWidthField->setText(QString::number(pngGen.pixelWidth()));
        pixelHeightField->setText(QString::number(pngGen.pixelHeight()));
        transparentBackgroundCheck->setChecked(pngGen.transparentBackground);
    }
    for (QWidget* widget : std::initializer_list<QWidget*> { pixelSizeLabel, pixelWidthField, pixelXLabel,
             pixelHeightField, optionsLabel, transparentBackgroundCheck })
        widget->setVisible(png);

    requestPreview();
}

void PNGExportVC::requestPreview()
{
    // Raised before the job is queued, which makes every job still waiting out of date.
    ++previewUpdateSequenceNumber;
    calculatedFileSizeDisplay->setText(fileSizeBeingCalculated);
    // The preview is drawn on the main thread, after the current event: the
    // layout's typeset text holds font engines that only the thread which
    // made them may draw with. A newer request supersedes one not yet drawn.
    auto job = std::make_shared<PrerenderedOutput>(pngGen.withOwnLayoutCopy());
    // Format and number are copied, because the members may change before the queued call runs.
    const ExportFormat format = exportFormat;
    const std::int64_t number = previewUpdateSequenceNumber;
    // Queued with the sheet as its context, so Qt drops the call if the sheet is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, job, format, number] {
            // After three quick changes numbered 5, 6 and 7, the jobs 5 and 6 return here and only
            // 7 is drawn.
            if (number != previewUpdateSequenceNumber)
                return;
            QImage image;
            std::int64_t bytes = 0;
            try {
                if (format == ExportFormat::pdf) {
                    // A PDF is rendered in full to learn its size, and a second time as an image
                    // for the preview. For PNG one image serves both, its file size being an
                    // estimate.
                    bytes = job->renderToPDF().size();
                    image = job->renderToImage();
                } else {
                    image = job->renderToImage();
                    bytes = PrerenderedOutput::estimatePNGSize(image);
                }
            } catch (const std::exception& error) {
                logError(localizedDescriptionOf(error));
                return;
            }
            showPreview(number, image, bytes, format == ExportFormat::png && job->transparentBackground);
        },
        Qt::QueuedConnection);
}

void PNGExportVC::showPreview(std::int64_t number, const QImage& image, std::int64_t bytes, bool noShadow)
{
    // Tested here too, so that a direct call with an old number changes nothing.
    if (number != previewUpdateSequenceNumber)
        return;
    // The image is kept at full size; only the pixmap in the label is scaled.
    m_previewImage = image;
    m_shownByteCount = bytes;
    m_shownPreviewNumber = number;
    // A label not yet laid out may have an empty size; its minimum size stands in. An image of
    // 1600 by 400 then shows as 320 by 80, since the proportions are kept.
    const QSize room = preview->size().isEmpty() ? QSize(320, 200) : preview->size();
    preview->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    calculatedFileSizeDisplay->setText(byteCountText(bytes));
    // The effect draws its shadow from the opaque parts of the pixmap, so with a transparent
    // background it would appear around the drawing itself and not around the page. A PDF keeps
    // the shadow whatever the checkbox says.
    preview->graphicsEffect()->setEnabled(!noShadow);
    Q_EMIT previewShown();
}

void PNGExportVC::waitForPreviewJobs()
{
    // Delivers the calls queued for this sheet at once, without returning to the event loop.
    // MetaCall is the event type by which invokeMethod queues them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PNGExportVC::handleControlChange(QObject* sender)
{
    const auto& region = pngGen.regionToRender().value;
    // Points into the region held by pngGen, so it must not be read once setRegionToRender has
    // replaced that region. Null while the region is no date range, and the date fields are then
    // ignored.
    const auto* range = std::get_if<Region::DateRange>(&region);
    Preferences& preferences = Preferences::shared();
    if (sender == exportFormatPicker) {
        const ExportFormat format
            = exportFormatPicker->currentIndex() == 0 ? ExportFormat::png : ExportFormat::pdf;
        // The signal also comes when the user chooses the entry already shown; returning here
        // saves a new rendering.
        if (format == exportFormat)
            return;
        exportFormat = format;
        refreshControls();
    } else if (sender == pixelWidthField || sender == pixelHeightField) {
        const bool width = sender == pixelWidthField;
        const QLineEdit* field = width ? pixelWidthField : pixelHeightField;
        const qint64 limit = width ? preferences.maximumPNGWidth() : preferences.maximumPNGHeight();
        // Text that is no number counts as 0. With a limit of 10000, "25000" gives 10000, while
        // "-5" and "abc" give 0. The clamp also keeps the value within an int for the setters.
        const qint64 typed = std::min(field->text().trimmed().toLongLong(), limit);
        const int pixels = int(std::clamp<qint64>(typed, 0, std::numeric_limits<int>::max()));
        if (width ? pngGen.setPixelWidth(pixels) : pngGen.setPixelHeight(pixels))
            refreshControls();
    } else if (sender == startDateField && range) {
        const std::optional<DateValue> day = dateValueParser.parseDateIfPossible(
            startDateField->text(), DateValueRole::startOfSpan, timeContext);
        // The range must hold at least one day. With a stored end of 10 March, a start of 9 March
        // is taken and 10 March is refused.
        if (day && *day < range->end)
            pngGen.setRegionToRender(Region::dateRange(*day, range->end));
        refreshControls();
    } else if (sender == endDateField && range) {
        const std::optional<DateValue> day = dateValueParser.parseDateIfPossible(
            endDateField->text(), DateValueRole::endOfSpan, timeContext);
        // The same rule from the other side: an end equal to the start is refused and the old
        // range stays.
        if (day && range->start < *day)
            pngGen.setRegionToRender(Region::dateRange(range->start, *day));
        refreshControls();
    } else if (sender == transparentBackgroundCheck) {
        pngGen.transparentBackground = transparentBackgroundCheck->isChecked();
        refreshControls();
    }
}

void PNGExportVC::applyAreaChoice()
{
    if (exportEntireDocumentCheck->isChecked()) {
        pngGen.setRegionToRender(Region::all());
    } else if (exportVisibleRegionCheck->isChecked()) {
        // The rectangle was handed over when the sheet was made, so later scrolling of the
        // document does not change it.
        pngGen.setRegionToRender(Region::bodyRect(bodyVisibleRect));
    } else if (exportDateRangeCheck->isChecked()) {
        // The texts left by the previous choice become the range: after "Visible region" these are
        // the visible days, after "Entire document" the document's own. A text that can't be read
        // falls back to the document's first or last day.
        const DateValue start
            = dateValueParser
                  .parseDateIfPossible(startDateField->text(), DateValueRole::startOfSpan, timeContext)
                  .value_or(documentStartDate);
        const DateValue end
            = dateValueParser.parseDateIfPossible(endDateField->text(), DateValueRole::endOfSpan, timeContext)
                  .value_or(documentEndDate);
        pngGen.setRegionToRender(Region::dateRange(start, end));
    }
    refreshControls();
}

void PNGExportVC::pickedStartDate(DateValue day)
{
    const auto* range = std::get_if<Region::DateRange>(&pngGen.regionToRender().value);
    // The other end of the new range comes from the current one, so a pick counts only while a
    // date range is the region.
    if (!range)
        return;
    pngGen.setRegionToRender(Region::dateRange(day, range->end));
    refreshControls();
}

void PNGExportVC::pickedEndDate(DateValue day)
{
    const auto* range = std::get_if<Region::DateRange>(&pngGen.regionToRender().value);
    if (!range)
        return;
    pngGen.setRegionToRender(Region::dateRange(range->start, day));
    refreshControls();
}

// Hides the sheet, asks for a path and renders to it. A failure opens the same sheet again;
// success and cancelling both run on to the end, where the sheet is deleted if it was set to
// delete itself on closing.
void PNGExportVC::saveToFile()
{
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) {
        close();
        return;
    }
    // Stored before the path is asked for, so the format is remembered even when the file dialog
    // is cancelled.
    UserDefaults::standard().setObject(storedValue(exportFormat), lastExportFormatKey);
    // Hidden and not closed: closing would delete a sheet that has WA_DeleteOnClose, and it must
    // survive to be opened again after an error.
    hide();

    // A copy of the settings as they were when saving began, taken before the file dialog runs.
    PrerenderedOutput output = pngGen;
    const ExportFormat format = exportFormat;
    const std::optional<QString> path = presenters.chooseSavePath(window, format, documentName);
    // Said before the rendering: a pipe, a device or a folder never becomes a file.
    if (const QString kind = path ? kindOfNonRegularFile(*path) : QString(); !kind.isEmpty()) {
        presenters.presentError(window,
            Error(Error::fileDomain(), fileWriteUnknownErrorCode,
                QStringLiteral(
                    "The file \u201C%1\u201D couldn\u2019t be saved: it is %2, not a regular file.")
                    .arg(QFileInfo(*path).fileName(), kind)));
        open();
        return;
    }
    if (path) {
        try {
            if (format == ExportFormat::png)
                output.renderAndWrite(*path);
            else
                output.renderAndWritePDF(*path);
        } catch (const Error& error) {
            presenters.presentError(window, error);
            // The same sheet again, with all its settings.
            open();
            return;
        }
    }
    // Hiding does not set off WA_DeleteOnClose, so the deletion is asked for here. A sheet without
    // the attribute stays alive for its owner.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void PNGExportVC::copyToPasteboard()
{
    UserDefaults::standard().setObject(storedValue(exportFormat), lastExportFormatKey);
    // Held by a unique_ptr so that it is freed when the rendering throws. The clipboard takes
    // ownership only at release(), and its earlier content survives a failure.
    auto data = std::make_unique<QMimeData>();
    try {
        if (exportFormat == ExportFormat::png) {
            const QImage image = pngGen.renderToImage();
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            // The resolution is set on a copy, which goes into the encoded PNG. The image data
            // offered beside it keeps the resolution it was rendered with.
            QImage stamped = image;
            stamped.setDotsPerMeterX(PrerenderedOutput::pngDotsPerMeter);
            stamped.setDotsPerMeterY(PrerenderedOutput::pngDotsPerMeter);
            stamped.save(&buffer, "PNG");
            data->setData(QStringLiteral("image/png"), encoded);
            data->setImageData(image);
        } else {
            data->setData(QStringLiteral("application/pdf"), pngGen.renderToPDF());
        }
    } catch (const Error& error) {
        // Shown over the sheet itself, which stays open while copying; saveToFile uses the parent
        // window because the sheet is hidden by then.
        presenters.presentError(this, error);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
    // Stays visible until the next refreshControls, when a changed setting may make the copied
    // picture out of date.
    copiedToPasteboardIndicator->show();
}

// Units are decimal, with a step of 1000. 999 gives "999 bytes", 1499 gives "1 KB" and 1500 gives
// "2 KB". 2345678 gives 2.3 MB and 1234567890 gives 1.23 GB, with the decimal sign of the default
// locale.
QString PNGExportVC::byteCountText(std::int64_t bytes)
{
    const QLocale locale;
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1000 * 1000)
        return QStringLiteral("%1 KB").arg(locale.toString(std::round(double(bytes) / 1e3), 'f', 0));
    if (bytes < 1000LL * 1000 * 1000)
        return QStringLiteral("%1 MB").arg(locale.toString(double(bytes) / 1e6, 'f', 1));
    return QStringLiteral("%1 GB").arg(locale.toString(double(bytes) / 1e9, 'f', 2));
}

QString exportDocumentName(const std::optional<QString>& filePath)
{
    // Only the last suffix is cut: "plan.v2.txt" gives "plan.v2". A document without a path, or a
    // name such as ".txt" with nothing before its only dot, falls back to the application's name.
    const QString name = filePath ? QFileInfo(*filePath).completeBaseName() : QString();
    return name.isEmpty() ? QStringLiteral("Vellumark") : name;
}

PNGExportVC* presentPNGExport(
    const Layout& layout, const QString& documentName, Rect bodyVisibleRect, QWidget* window)
{
    auto* sheet = new PNGExportVC(layout, documentName, bodyVisibleRect, window);
    // The sheet deletes itself when it closes, so the returned pointer is good only until then.
    // open() does not wait for the user, and the caller gets the pointer while the sheet is
    // showing.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

} // namespace vellumark
