#pragma once

#include <VellumarkCore/document/RestorableState.h>

#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

class QPageLayout;
class QPagedPaintDevice;

namespace vellumark {

// Fitting the printout to a number of pages across and down; an absent
// count leaves that direction free. Counts below 1 are kept as given and
// ignored by the pagination.
struct PageFittingInstructions {
    std::optional<int> pagesWide;
    std::optional<int> pagesTall;

    bool operator==(const PageFittingInstructions&) const = default;

    // Fitting is asked for when either count is there.
    bool asksForFitting() const { return pagesWide || pagesTall; }
    // {"pagesWide": n, "pagesTall": m}, each only when present.
    QString toJSON() const;
    // Throws std::exception for text that is not such an object.
    static PageFittingInstructions fromJSON(const QString& json);
};

// A value in the print settings' dictionary of the application's options.
using PrintInfoValue = std::variant<bool, double, QString, PageFittingInstructions>;

// A document's print settings: paper, margins, orientation and scale, which
// the print dialog edits, and a dictionary of the application's own options,
// which the print options tab edits. Lengths in points; the paper size is
// that of the oriented sheet (wider than tall in landscape).
struct PrintInfo {
    // Raw values are the stored ones.
    enum class Orientation : int { portrait = 0, landscape = 1 };
    enum class PaginationMode : unsigned { automatic = 0, fit = 1, clip = 2 };

    static inline const QString printBackgroundKey = QStringLiteral("QvVkPrintBackground");
    static inline const QString printGridlinesKey = QStringLiteral("QvVkPrintGridlines");
    static inline const QString pageFittingKey = QStringLiteral("QvVkPageFitting");
    static inline const QString autoTimeScalingKey = QStringLiteral("QvVkAutoTimeScaling");
    static inline const QString leftPanelOnEachPageKey = QStringLiteral("VkXLeftPanelOnEachPage");
    static inline const QString timeIndexOnEachPageKey = QStringLiteral("VkXTimeIndexOnEachPage");

    double topMargin = 90;
    double rightMargin = 72;
    double bottomMargin = 90;
    double leftMargin = 72;
    Orientation orientation = Orientation::portrait;
    std::optional<QString> paperName = QStringLiteral("A4");
    Size paperSize { 595, 842 };
    PaginationMode horizontalPagination = PaginationMode::automatic;
    PaginationMode verticalPagination = PaginationMode::automatic;
    bool isHorizontallyCentered = true;
    bool isVerticallyCentered = true;
    double scalingFactor = 1;
    // The part of the paper a printer can print on; the whole paper when absent.
    std::optional<Rect> imageablePageBounds;
    QHash<QString, PrintInfoValue> dictionary;

    bool operator==(const PrintInfo&) const = default;

    Rect imageableBounds() const;

    // The options, each its default when absent or of another type.
    bool printBackground() const { return boolValue(printBackgroundKey, true); }
    bool printGridlines() const { return boolValue(printGridlinesKey, true); }
    PageFittingInstructions pageFitting() const;
    bool autoTimeScaling() const { return boolValue(autoTimeScalingKey, false); }
    bool leftPanelOnEachPage() const { return boolValue(leftPanelOnEachPageKey, false); }
    bool timeIndexOnEachPage() const { return boolValue(timeIndexOnEachPageKey, false); }
    bool boolValue(const QString& key, bool byDefault) const;
    void setValue(const QString& key, PrintInfoValue value) { dictionary.insert(key, std::move(value)); }

    // With a top margin above 0, all four margins become 72 points; stored
    // files rely on it.
    void applyMarginRule();

    // What a document keeps of its print settings. Page fitting is not kept.
    struct EncodedSubset {
        double topMargin = 0;
        double rightMargin = 0;
        double bottomMargin = 0;
        double leftMargin = 0;
        int orientation = 0;
        std::optional<QString> paperName;
        Size paperSize;
        unsigned horizontalPagination = 0;
        unsigned verticalPagination = 0;
        bool isHorizontallyCentered = false;
        bool isVerticallyCentered = false;
        double scalingFactor = 1;
        bool qv_includeBackground = true;
        bool qv_includeGridlines = true;
        std::optional<bool> qv_autoTimeScaling;
        std::optional<bool> leftPanelOnEachPage;
        std::optional<bool> timeIndexOnEachPage;

        bool operator==(const EncodedSubset&) const = default;

        // JSON with sorted keys; paperName and the optional Booleans only when present.
        QString toJSON() const;
        // Throws std::exception naming the key that is missing or wrong.
        static EncodedSubset fromJSON(const QString& json);
    };

    // Built from these settings: the three optional options always present.
    EncodedSubset encodedSubset() const;
    // Everything of the subset, an absent option written as false; page
    // fitting is left alone.
    void applyEncodedSubset(const EncodedSubset& subset);

    // Paper, orientation and margins for a printer or PDF writer.
    QPageLayout pageLayout() const;
    void applyTo(QPagedPaintDevice& device) const;
    void takeFrom(const QPageLayout& layout);
};

} // namespace vellumark
