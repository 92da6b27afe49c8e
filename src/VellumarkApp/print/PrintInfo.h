#pragma once

#include <VellumarkCore/document/RestorableState.h>

#include <QString>

#include <cstdint>
#include <optional>

class QPrinter;

namespace vellumark {

// A document's print settings: what the print dialog edits and what the
// document file keeps with the display state. Lengths in points.
struct PrintInfo {
    enum class Orientation : std::uint8_t { portrait, landscape };
    enum class Pagination : std::uint8_t { automatic, fit, clip };

    double topMargin = 90;
    double bottomMargin = 90;
    double leftMargin = 72;
    double rightMargin = 72;
    Orientation orientation = Orientation::portrait;
    QString paperName = QStringLiteral("A4");
    double paperWidth = 595;
    double paperHeight = 842;
    Pagination horizontalPagination = Pagination::automatic;
    Pagination verticalPagination = Pagination::automatic;
    bool horizontallyCentered = true;
    bool verticallyCentered = true;
    double scalingFactor = 1;

    bool operator==(const PrintInfo&) const = default;

    // With a top margin above 0, all four margins become 72 points; stored
    // files rely on it.
    void applyMarginRule();

    // The settings as stored: JSON with sorted keys.
    QString encodedSubset() const;
    // Applies stored settings; throws std::exception naming what is wrong.
    void applyEncodedSubset(const QString& json);

    void applyTo(QPrinter& printer) const;
    void takeFrom(const QPrinter& printer);
};

// The display-state entry that holds the print settings: XML attribute
// "print-settings", ignored in templates.
struct PrintSettingsRestorableStateKey {
    static inline const QString xmlattr = QStringLiteral("print-settings");
    static constexpr bool ignoredInTemplates = true;

    static std::optional<QString> read(const RestorableState& state);
    static void write(RestorableState& state, const std::optional<QString>& value);
};

} // namespace vellumark
