#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>

#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/locale/LocaleChoice.h>

#include <ReZerere/values/UserPickableEnum.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Which track new events get.
enum class ImportedEventInsertionMode : std::uint8_t { inOneRow, inSeparateRows };
// What a row that cannot be imported does to the import.
enum class CSVImportBadRowPolicy : std::uint8_t { skipAndContinue, abortAndRollback };

template <> struct UserPickable<ImportedEventInsertionMode> {
    static const QList<ImportedEventInsertionMode>& allChoices();
    static QString title(ImportedEventInsertionMode mode);
};
template <> struct UserPickable<CSVImportBadRowPolicy> {
    static const QList<CSVImportBadRowPolicy>& allChoices();
    static QString title(CSVImportBadRowPolicy policy);
};

// A separator offered in the pickers, in order: "," then "Tab".
struct CSVFieldSeparator {
    QString title;
    QString character;

    static const QList<CSVFieldSeparator>& all();
    bool operator==(const CSVFieldSeparator&) const = default;
};

// Every choice that governs one CSV import.
struct CSVImportSpec {
    LocaleChoice locale = LocaleChoice::useSystemSettings();
    ImportedEventInsertionMode eventInsertionMode = ImportedEventInsertionMode::inSeparateRows;
    // Index into columns of the column whose cell names the event to update.
    std::optional<std::int64_t> incrementalUpdateKey;
    CSVImportBadRowPolicy badRowPolicy = CSVImportBadRowPolicy::skipAndContinue;
    QString fieldSeparator = QStringLiteral(",");
    bool firstRowContainsColumnTitles = false;
    std::optional<DocumentElementID<Section>> defaultSection;
    // Entry i feeds field i of every row; absent entries and fields beyond
    // the end are not imported.
    QList<std::optional<CSVImportColumn>> columns;

    CSVImportSpec() = default;
    explicit CSVImportSpec(QList<std::optional<CSVImportColumn>> columns);

    // Grows the list with absent entries as needed, drops trailing absent
    // entries, then normalizes the update key.
    void setColumn(const std::optional<CSVImportColumn>& column, qsizetype index);
    // Keeps the key only where it names a usable key column; the first
    // identifier column always becomes the key.
    void normalizeUpdateKey();
    // Throws the first problem as an InputError.
    void validate() const;
    // Whether rows parse differently under the other specification.
    bool differsForPreview(const CSVImportSpec& other, bool includingBadRowPolicy) const;
    // Guesses separator, title row and the date and title columns from the text.
    void detectColumns(const QString& text, const LocaleChoice& locale, const TimelineDocument* document);

    // The column at the index, when present.
    const CSVImportColumn* column(qsizetype index) const;
};

} // namespace vellumark
