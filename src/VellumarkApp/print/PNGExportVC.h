#pragma once

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/render/PrerenderedOutput.h>
#include <VellumarkCore/time/TimeContext.h>

#include <Platform/geometry/Rect.h>

#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace vellumark {

class DisclosableDatePicker;
class Error;
class Layout;

// The sheet that exports a document window's timeline as a PNG image or a
// one-page PDF: which part (the whole document, the visible region or a
// range of days), the format, a PNG's pixel size and transparency, a live
// preview with the size of the file, then saving to a chosen file or copying
// to the clipboard. All geometry and drawing belong to its PrerenderedOutput;
// previews are rendered on a serial worker from their own copy of the
// layout, and only the newest request's result is shown.
class PNGExportVC : public QDialog {
    Q_OBJECT

public:
    enum class ExportFormat { png, pdf };

    // What the sheet asks of the desktop; tests put in their own.
    struct Presenters {
        // The file to write, or nothing when the user cancels.
        std::function<std::optional<QString>(
            QWidget* window, ExportFormat format, const QString& suggestedName)>
            chooseSavePath;
        std::function<void(QWidget* window, const Error& error)> presentError;
    };

    // Made for the layout of a document window (parent), with the proposed
    // file name and the visible body rect; shown with open() (window-modal).
    PNGExportVC(const Layout& layout, QString documentName, Rect bodyVisibleRect, QWidget* parent);
    ~PNGExportVC() override;

    static inline const QString lastExportFormatKey = QStringLiteral("lastExportFormat");
    // The integers stored under lastExportFormatKey.
    static int storedValue(ExportFormat format) { return format == ExportFormat::png ? 2 : 1; }

    ExportFormat exportFormat = ExportFormat::png;
    std::int64_t previewUpdateSequenceNumber = 0;
    QString fileSizeBeingCalculated;
    QString documentName;
    Rect bodyVisibleRect;
    PrerenderedOutput pngGen;
    TimeContext timeContext;
    DateValueFormatter dateValueFormatter;
    DateValueParser dateValueParser;
    DateValue documentStartDate;
    DateValue documentEndDate;
    Presenters presenters;

    QLabel* preview = nullptr;
    QRadioButton* exportEntireDocumentCheck = nullptr;
    QRadioButton* exportVisibleRegionCheck = nullptr;
    QRadioButton* exportDateRangeCheck = nullptr;
    QLineEdit* startDateField = nullptr;
    QLineEdit* endDateField = nullptr;
    QToolButton* startPickerButton = nullptr;
    QToolButton* endPickerButton = nullptr;
    DisclosableDatePicker* startPicker = nullptr;
    DisclosableDatePicker* endPicker = nullptr;
    QComboBox* exportFormatPicker = nullptr;
    QLabel* pixelSizeLabel = nullptr;
    QLineEdit* pixelWidthField = nullptr;
    QLabel* pixelXLabel = nullptr;
    QLineEdit* pixelHeightField = nullptr;
    QLabel* optionsLabel = nullptr;
    QCheckBox* transparentBackgroundCheck = nullptr;
    QLabel* calculatedFileSizeDisplay = nullptr;
    QLabel* copiedToPasteboardIndicator = nullptr;

    // The format the user chose last (saved or copied), if any.
    static std::optional<ExportFormat> rememberedExportFormat();

    void refreshControls();
    void handleControlChange(QObject* sender);
    void applyAreaChoice();
    void saveToFile();
    void copyToPasteboard();
    // A picked day from the start or end picker (days only, no formulas).
    void pickedStartDate(DateValue day);
    void pickedEndDate(DateValue day);

    // The newest preview shown: its image and the byte count of the export.
    const QImage& previewImage() const { return m_previewImage; }
    std::optional<std::int64_t> shownByteCount() const { return m_shownByteCount; }
    // The sequence number of the result shown last.
    std::int64_t shownPreviewNumber() const { return m_shownPreviewNumber; }
    // Waits for queued preview jobs (their results still arrive as events).
    void waitForPreviewJobs();

    // "12 KB", "1.2 MB": decimal units, as file sizes are shown.
    static QString byteCountText(std::int64_t bytes);

Q_SIGNALS:
    void previewShown();

private:
    void requestPreview();
    void showPreview(std::int64_t number, const QImage& image, std::int64_t bytes, bool noShadow);
    void showDateRangeTexts(DateValue start, DateValue end);

    QImage m_previewImage;
    std::optional<std::int64_t> m_shownByteCount;
    std::int64_t m_shownPreviewNumber = 0;
};

// The proposed file name of an export: the document file's name without its
// extension; "Vellumark" without a file or with an empty name.
QString exportDocumentName(const std::optional<QString>& filePath);

// Makes the sheet over the window and shows it; it deletes itself when done.
PNGExportVC* presentPNGExport(
    const Layout& layout, const QString& documentName, Rect bodyVisibleRect, QWidget* window);

} // namespace vellumark
