#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>

#include <VellumarkCore/csv/EventsToExport.h>
#include <VellumarkCore/locale/LocaleChoice.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

class TimelineDocument;
struct RestorableState;

// Every choice that governs one CSV export. Windows remember it in their
// display state through encoded() and fromStoredText().
struct CSVExportSpec {
    enum class Encoding : std::uint8_t { utf8, utf8WithBOM };

    EventsToExport eventsToExport = EventsToExport::currentFilter();
    LocaleChoice locale = LocaleChoice::useSystemSettings();
    Encoding encoding = Encoding::utf8WithBOM;
    // A date that a formula defines is written as "=" and the formula.
    bool encodeFormulae = false;
    QString fieldSeparator = QStringLiteral(",");
    bool firstRowContainsColumnTitles = true;
    // The most event rows written; none for no limit.
    std::optional<std::int64_t> rowLimit;
    QList<CSVExportColumn> columns;

    // Start and inclusive end dates, title, section path, description.
    static const CSVExportSpec& defaultSpec();

    // "8" and "8+"; none for any other text.
    static QString rawValue(Encoding encoding);
    static std::optional<Encoding> encodingFromRawValue(const QString& raw);

    // The compact JSON stored form; the event set is not part of it.
    QString encoded() const;
    // Throws for text that is not JSON or lacks a required key or has a
    // value of the wrong type; columns whose identifiers name none are dropped.
    static CSVExportSpec fromStoredText(const QString& text);

    // Replaces custom-property placeholders by the document's columns and
    // drops custom property columns whose definitions it lacks.
    void resolveCustomPropertyColumns(const TimelineDocument& document);

    // Columns compare by identifier only.
    bool operator==(const CSVExportSpec& other) const;
};

// The window's remembered export specification: the default one removes the
// entry; an unreadable entry reads as none.
void setCSVExportSpec(RestorableState& state, const CSVExportSpec& spec);
std::optional<CSVExportSpec> csvExportSpec(const RestorableState& state);

} // namespace vellumark
