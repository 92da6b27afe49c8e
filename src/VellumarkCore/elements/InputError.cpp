/*
 * Builds input errors and turns them into the text shown to the user. Factories store the details
 * of one kind of error in shared fields, whose meaning therefore depends on the kind.
 * errorDescription combines three views of that error: a key for the string table, the values for
 * its placeholders, and a complete English message to fall back on. These views branch on the kind
 * separately and must stay in step. what() delivers the same description as a C string.
 */
#include "VellumarkCore/elements/InputError.h"

#include "VellumarkCore/module/CoreModuleBundle.h"

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/localization/LocalizedStringProvider.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHashFunctions>

namespace vellumark {

using namespace Qt::StringLiterals;
using C = InputError::ErrorType::Case;

namespace {

// The texts of the kinds: "InputError." + key in the table "ErrorMessages" of
// the core module's strings, the English message without an entry.
struct InputErrorStrings : LocalizedStringProvider<InputErrorStrings> {
    static std::optional<QString> stringTableName() { return u"ErrorMessages"_s; }
    static QString keyPrefix() { return u"InputError"_s; }
    static StringsBundle bundle() { return coreModuleBundle(); }
};

FormattableArgument formattable(const QVariant& value)
{
    // The stored type is tested, not whether the value converts to a number: a template named "12"
    // must stay text, while column numbers stay numbers for the localized format.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return value.toString();
}

// The full path of a file for messages. A URL that is not a local file gives its path part,
// without scheme and host; an empty URL gives empty text.
QString pathOf(const QUrl& file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.path();
}

// The last component of the path: "/a/b/Plan" gives "Plan". A path that ends in a slash gives
// empty text.
QString displayNameOf(const QUrl& file)
{
    return QFileInfo(pathOf(file)).fileName();
}

// The English message of the kinds without details.
QString fixedMessage(C errorCase)
{
    // Kinds whose English message contains a stored value are worded in englishMessage, which
    // comes here for the rest.
    switch (errorCase) {
    case C::unexpectedFormula:
        return u"Only dates are allowed here, not computed dates"_s;
    case C::dateBelowFoundationLowerBound:
        return u"Only years are allowed this far back, not precise dates or months"_s;
    case C::unterminatedOpenParen:
        return u"Unmatched parenthesis"_s;
    // The wording matches that of unterminatedOpenParen, but the two kinds have separate keys, so
    // a string table can word them differently.
    case C::unmatchedCloseParen:
        return u"Unmatched parenthesis"_s;
    case C::emptyParens:
        return u"Parentheses with nothing inside them"_s;
    case C::negationWithoutOperand:
        return u"“~” should be followed by something to negate"_s;
    case C::inOperatorWithoutSection:
        return u"“in:” is for filtering by section name, and should be followed by a string"_s;
    case C::isTypeWithoutType:
        return u"“is:” is for filtering by event type, and should be followed by either “point” or “span”"_s;
    case C::customPropertyWithoutPattern:
        return u"Custom property name should be followed by a criterion to check, e.g. “= 5”"_s;
    case C::unknownCustomPropertyName:
        return u"Unknown custom property name"_s;
    case C::expectedNumberForThisOperator:
        return u"This is a number property, so expected a number here"_s;
    case C::numericOperatorNotAvailableOnString:
        return u"This is a string property; can’t use number comparisons"_s;
    case C::fnUnexpectedOpenParen:
        return u"Use parentheses only to group inputs to functions"_s;
    case C::fnUnexpectedComma:
        return u"Commas can only be used to separate inputs to functions"_s;
    case C::fnUnexpectedCloseParen:
        return u"Unmatched parenthesis"_s;
    case C::notValidFunctionalTerm:
        return u"Not a valid date or date function"_s;
    case C::unknownPropertyType:
        return u"Not a valid type for a custom property"_s;
    case C::invalidPropertyTypeArgs:
        return u"Incorrect arguments for this custom property type"_s;
    case C::startOfSpanMayNotBeComputed:
        return u"The start of a span event must be a fixed date"_s;
    case C::eventRequiresTitle:
        return u"An event title is required"_s;
    case C::eventRequiresDate:
        return u"An event must have a date (or range of dates, for a span event)"_s;
    case C::emptyTemplateName:
        return u"Templates cannot have empty names"_s;
    case C::cantUseBuiltinTemplateName:
        return u"Can't save a template with this name; it's reserved for a built-in template"_s;
    case C::cantEditBundledTemplate:
        return u"Cannot edit built-in template; instead, use this template to create a document and save that document as a new template"_s;
    case C::cantDeleteBundledTemplate:
        return u"This is a built-in template and can't be deleted"_s;
    case C::cantDeleteDefaultTemplate:
        return u"This is the current default template used for new files. Choose another template to become default before deleting this one."_s;
    case C::importRequiresEventDate:
        return u"Missing Date field"_s;
    case C::importRequiresEventTitle:
        return u"Missing Title field"_s;
    case C::invalidUpdateKey:
        return u"Invalid update key for incremental CSV import"_s;
    case C::eidMustBeUpdateKey:
        return u"If an import includes the internal Vellumark event ID, the import must be an update, and the event ID must be used to match events. You cannot import values into the internal ID."_s;
    case C::importRowHasTooFewColumns:
        return u"Too few columns in input row"_s;
    case C::expectedInt:
        return u"Expected a number"_s;
    case C::unknownColor:
        return u"Unknown color name, or unrecognized color syntax"_s;
    case C::unknownSpanEndShape:
        return u"Unrecognized span end shape name"_s;
    case C::unknownValue:
        return u"Unrecognized value"_s;
    case C::emptyConfigName:
        return u"Timeline view name can't be empty"_s;
    // A kind worded neither here nor in englishMessage ends up with an empty message. Because of
    // this default, a compiler's check for unhandled enumerators stays silent, so a new kind has
    // to be added by hand.
    default:
        return {};
    }
}

// The string table key of a kind, without the "InputError." prefix. Each key repeats the
// enumerator's name, but as separate text: renaming an enumerator leaves the key alone, while
// changing a key here cuts the link to its existing translations.
QString keyOf(C errorCase)
{
    // There is no default, so a compiler that checks enum switches can report a kind without a
    // key.
    switch (errorCase) {
    case C::invalidDate:
        return u"invalidDate"_s;
    case C::outOfBoundsDate:
        return u"outOfBoundsDate"_s;
    case C::outOfOrderDates:
        return u"outOfOrderDates"_s;
    case C::dateOperatorWithoutDate:
        return u"dateOperatorWithoutDate"_s;
    case C::fnUnexpected:
        return u"fnUnexpected"_s;
    case C::unknownTerm:
        return u"unknownTerm"_s;
    case C::argMismatchForFunction:
        return u"argMismatchForFunction"_s;
    case C::endBeforeStart:
        return u"endBeforeStart"_s;
    case C::templateNameContainsDisallowedSubstring:
        return u"templateNameContainsDisallowedSubstring"_s;
    case C::duplicateTemplateName:
        return u"duplicateTemplateName"_s;
    case C::unexpectedlyEncryptedTemplate:
        return u"unexpectedlyEncryptedTemplate"_s;
    case C::importCantReadFile:
        return u"importCantReadFile"_s;
    case C::conflictingColumnSpec:
        return u"conflictingColumnSpec"_s;
    case C::invalidFile:
        return u"invalidFile"_s;
    case C::duplicateConfigName:
        return u"duplicateConfigName"_s;
    case C::unexpectedFormula:
        return u"unexpectedFormula"_s;
    case C::dateBelowFoundationLowerBound:
        return u"dateBelowFoundationLowerBound"_s;
    case C::unterminatedOpenParen:
        return u"unterminatedOpenParen"_s;
    case C::unmatchedCloseParen:
        return u"unmatchedCloseParen"_s;
    case C::emptyParens:
        return u"emptyParens"_s;
    case C::negationWithoutOperand:
        return u"negationWithoutOperand"_s;
    case C::inOperatorWithoutSection:
        return u"inOperatorWithoutSection"_s;
    case C::isTypeWithoutType:
        return u"isTypeWithoutType"_s;
    case C::customPropertyWithoutPattern:
        return u"customPropertyWithoutPattern"_s;
    case C::unknownCustomPropertyName:
        return u"unknownCustomPropertyName"_s;
    case C::expectedNumberForThisOperator:
        return u"expectedNumberForThisOperator"_s;
    case C::numericOperatorNotAvailableOnString:
        return u"numericOperatorNotAvailableOnString"_s;
    case C::fnUnexpectedOpenParen:
        return u"fnUnexpectedOpenParen"_s;
    case C::fnUnexpectedComma:
        return u"fnUnexpectedComma"_s;
    case C::fnUnexpectedCloseParen:
        return u"fnUnexpectedCloseParen"_s;
    case C::notValidFunctionalTerm:
        return u"notValidFunctionalTerm"_s;
    case C::unknownPropertyType:
        return u"unknownPropertyType"_s;
    case C::invalidPropertyTypeArgs:
        return u"invalidPropertyTypeArgs"_s;
    case C::startOfSpanMayNotBeComputed:
        return u"startOfSpanMayNotBeComputed"_s;
    case C::eventRequiresTitle:
        return u"eventRequiresTitle"_s;
    case C::eventRequiresDate:
        return u"eventRequiresDate"_s;
    case C::emptyTemplateName:
        return u"emptyTemplateName"_s;
    case C::cantUseBuiltinTemplateName:
        return u"cantUseBuiltinTemplateName"_s;
    case C::cantEditBundledTemplate:
        return u"cantEditBundledTemplate"_s;
    case C::cantDeleteBundledTemplate:
        return u"cantDeleteBundledTemplate"_s;
    case C::cantDeleteDefaultTemplate:
        return u"cantDeleteDefaultTemplate"_s;
    case C::importRequiresEventDate:
        return u"importRequiresEventDate"_s;
    case C::importRequiresEventTitle:
        return u"importRequiresEventTitle"_s;
    case C::invalidUpdateKey:
        return u"invalidUpdateKey"_s;
    case C::eidMustBeUpdateKey:
        return u"eidMustBeUpdateKey"_s;
    case C::importRowHasTooFewColumns:
        return u"importRowHasTooFewColumns"_s;
    case C::expectedInt:
        return u"expectedInt"_s;
    case C::unknownColor:
        return u"unknownColor"_s;
    case C::unknownSpanEndShape:
        return u"unknownSpanEndShape"_s;
    case C::unknownValue:
        return u"unknownValue"_s;
    case C::emptyConfigName:
        return u"emptyConfigName"_s;
    }
    // Reached only for a value that matches no case above.
    return {};
}

} // namespace

// Makes an error whose single detail is a text. What the text means depends on the kind: a name,
// an operator, a token or a range of dates. The other detail fields keep their initial values.
InputError::ErrorType InputError::ErrorType::withText(Case errorCase, QString text)
{
    ErrorType type(errorCase);
    type.m_text = std::move(text);
    return type;
}

// The counterpart of withText for kinds whose single detail is a file. The URL is kept whole;
// whether the user sees the path or just the name is decided when the message is made.
InputError::ErrorType InputError::ErrorType::withFile(Case errorCase, QUrl file)
{
    ErrorType type(errorCase);
    type.m_file = std::move(file);
    return type;
}

InputError::ErrorType InputError::ErrorType::invalidDate(QString text)
{
    // The text appears neither in the English message nor among the placeholder values, but it
    // does count in the hash.
    return withText(C::invalidDate, std::move(text));
}

InputError::ErrorType InputError::ErrorType::outOfBoundsDate(QString validRange)
{
    // The text is the range that is allowed, not the date that was refused, because the message
    // ends by quoting it.
    return withText(C::outOfBoundsDate, std::move(validRange));
}

InputError::ErrorType InputError::ErrorType::outOfOrderDates(DateValue start, DateValue end)
{
    // The days are kept as details for the caller; the message says only that the order is wrong.
    ErrorType type(C::outOfOrderDates);
    type.m_start = start;
    type.m_end = end;
    return type;
}

InputError::ErrorType InputError::ErrorType::dateOperatorWithoutDate(QString typedOperator)
{
    // The operator is quoted as an example of use: "<" gives "Missing date (use <, followed by a
    // date, ...".
    return withText(C::dateOperatorWithoutDate, std::move(typedOperator));
}

InputError::ErrorType InputError::ErrorType::fnUnexpected(QString token)
{
    return withText(C::fnUnexpected, std::move(token));
}

InputError::ErrorType InputError::ErrorType::unknownTerm(QString name)
{
    return withText(C::unknownTerm, std::move(name));
}

InputError::ErrorType InputError::ErrorType::argMismatchForFunction(QString functionName)
{
    return withText(C::argMismatchForFunction, std::move(functionName));
}

InputError::ErrorType InputError::ErrorType::endBeforeStart(DateValue start, DateValue end)
{
    // Uses the same two date fields as outOfOrderDates, so the kind alone tells the two errors
    // apart. Event::validateDateFormulas makes this one with the start first.
    ErrorType type(C::endBeforeStart);
    type.m_start = start;
    type.m_end = end;
    return type;
}

InputError::ErrorType InputError::ErrorType::templateNameContainsDisallowedSubstring(
    QString name, QString disallowed)
{
    // The order of the two texts matters: the refused name goes first and the forbidden part
    // second. Only the second is quoted to the user, so swapping them would present the whole name
    // as the forbidden part.
    ErrorType type(C::templateNameContainsDisallowedSubstring);
    type.m_text = std::move(name);
    type.m_secondText = std::move(disallowed);
    return type;
}

InputError::ErrorType InputError::ErrorType::duplicateTemplateName(QString name)
{
    return withText(C::duplicateTemplateName, std::move(name));
}

InputError::ErrorType InputError::ErrorType::unexpectedlyEncryptedTemplate(QUrl file)
{
    return withFile(C::unexpectedlyEncryptedTemplate, std::move(file));
}

InputError::ErrorType InputError::ErrorType::importCantReadFile(QUrl file)
{
    return withFile(C::importCantReadFile, std::move(file));
}

InputError::ErrorType InputError::ErrorType::conflictingColumnSpec(
    std::int64_t firstIndex, std::int64_t secondIndex)
{
    // The indexes are stored as given and raised by 1 only for display.
    ErrorType type(C::conflictingColumnSpec);
    type.m_firstIndex = firstIndex;
    type.m_secondIndex = secondIndex;
    return type;
}

InputError::ErrorType InputError::ErrorType::invalidFile(QUrl file, BasicFileMetadata metadata)
{
    // The metadata travels with the file because a declared creator version selects a different
    // message, with more values in it.
    ErrorType type(C::invalidFile);
    type.m_file = std::move(file);
    type.m_metadata = std::move(metadata);
    return type;
}

InputError::ErrorType InputError::ErrorType::duplicateConfigName(QString name)
{
    return withText(C::duplicateConfigName, std::move(name));
}

QString InputError::ErrorType::localizationKey() const
{
    // An invalid file has two entries in the string table, since the wording with a version needs
    // three values and the plain one needs a single value. positionalArguments and englishMessage
    // test the same condition; if one of the three changed alone, placeholders and values would no
    // longer match.
    if (m_case == C::invalidFile && m_metadata.declaredCreatorSoftwareVersion)
        return u"invalidFileWithVersion"_s;
    return keyOf(m_case);
}

// The values for the placeholders of the localized text, in the order in which englishMessage
// inserts them. Changing the order or number here also affects every translation of that kind.
// Kinds without a case give an empty list.
QVariantList InputError::ErrorType::positionalArguments() const
{
    switch (m_case) {
    case C::outOfBoundsDate:
    case C::dateOperatorWithoutDate:
    case C::fnUnexpected:
    case C::unknownTerm:
    case C::argMismatchForFunction:
    case C::duplicateTemplateName:
    case C::duplicateConfigName:
        return { m_text };
    case C::templateNameContainsDisallowedSubstring:
        // The refused template name is left out, as the message quotes just the forbidden part.
        return { m_secondText };
    case C::unexpectedlyEncryptedTemplate:
        return { displayNameOf(m_file) };
    case C::importCantReadFile:
        // The whole path, where the template error above gives only the file name.
        return { pathOf(m_file) };
    case C::conflictingColumnSpec:
        // Users count columns from 1: indexes 0 and 2 are shown as 1 and 3. The cast to qint64
        // gives the variant the type LongLong, which formattable recognizes as a number, also on
        // platforms where std::int64_t is a different integer type.
        return { qint64(m_firstIndex + 1), qint64(m_secondIndex + 1) };
    case C::invalidFile:
        if (m_metadata.declaredCreatorSoftwareVersion) {
            // File name, version that saved the file, version now running: the order of the
            // English sentence.
            return { displayNameOf(m_file), *m_metadata.declaredCreatorSoftwareVersion,
                QvBundleInfo::forMainBundle().version };
        }
        return { displayNameOf(m_file) };
    default:
        return {};
    }
}

// The finished English text, with the values already inserted rather than left as placeholders, so
// it can be shown as it is when the string table has no entry.
QString InputError::ErrorType::englishMessage() const
{
    switch (m_case) {
    case C::invalidDate:
        return u"Unrecognized date format"_s;
    case C::outOfBoundsDate:
        return u"Date out of range; the maximum date range is "_s + m_text;
    case C::outOfOrderDates:
        return u"Start and end dates are out of order"_s;
    case C::dateOperatorWithoutDate:
        return u"Missing date (use "_s + m_text + u", followed by a date, to do date-based filtering)"_s;
    case C::fnUnexpected:
        return u"“"_s + m_text + u"” is not allowed here"_s;
    case C::unknownTerm:
        return u"Unknown name "_s + m_text;
    case C::argMismatchForFunction:
        return u"Incorrect inputs for “"_s + m_text + u"”"_s;
    case C::endBeforeStart:
        return u"End date came before start date"_s;
    case C::templateNameContainsDisallowedSubstring:
        return u"Template names cannot contain “"_s + m_secondText + u"”"_s;
    case C::duplicateTemplateName:
        return u"A template named “"_s + m_text + u"” already exists"_s;
    case C::unexpectedlyEncryptedTemplate:
        return u"Template file at "_s + displayNameOf(m_file)
            + u" is password-protected; Vellumark does not support password-protected template files."_s;
    case C::importCantReadFile:
        return u"Could not read the file at "_s + pathOf(m_file);
    case C::conflictingColumnSpec:
        // The same shift by 1 as in positionalArguments, so English and localized texts name the
        // same columns.
        return u"Duplicate or conflicting columns "_s + QString::number(m_firstIndex + 1) + u" and "_s
            + QString::number(m_secondIndex + 1);
    case C::invalidFile:
        // With a declared version the message sets it beside the running one, so the user can see
        // a mismatch; without one it can only say that the file does not look valid.
        if (m_metadata.declaredCreatorSoftwareVersion) {
            return u"Could not load "_s + displayNameOf(m_file) + u". It was saved by version "_s
                + *m_metadata.declaredCreatorSoftwareVersion + u"; this is version "_s
                + QvBundleInfo::forMainBundle().version + u"."_s;
        }
        return u"Could not load "_s + displayNameOf(m_file)
            + u"; it does not seem to be a valid Vellumark file"_s;
    case C::duplicateConfigName:
        return u"The name “"_s + m_text + u"” is already in use"_s;
    default:
        return fixedMessage(m_case);
    }
}

// Everything but the kind may be absent: Event::validateDateFormulas, for example, passes the kind
// alone. Inside the parentheses of the initializers the names mean the parameters, not the members
// they share a name with, so the moves take from the arguments.
InputError::InputError(ErrorType errorType, std::optional<Range> range, std::optional<std::int64_t> rowNumber,
    std::optional<std::int64_t> columnNumber, std::optional<QString> offendingText)
    : error(std::move(errorType))
    , range(range)
    , rowNumber(rowNumber)
    , columnNumber(columnNumber)
    , offendingText(std::move(offendingText))
{
}

QString InputError::errorDescription() const
{
    // The prototype carries both outcomes: the English text for a missing entry, and the values
    // for a localized one.
    LocalizedStringPrototype prototype(error.englishMessage());
    // Appended in list order, because placeholders are matched to values by position.
    for (const QVariant& value : error.positionalArguments())
        prototype.positionalArgs.append(formattable(value));
    return InputErrorStrings::T(error.localizationKey(), prototype);
}

const char* InputError::what() const noexcept
{
    // Building the text allocates memory and looks up strings, which may throw; an exception
    // leaving this noexcept function would end the program.
    try {
        // The text is stored in the object because the returned pointer must outlive this call.
        // The next call writes it again, so a caller that needs the text for longer should copy
        // it.
        m_what = errorDescription().toStdString();
    } catch (...) {
        // A literal needs no allocation, so this answer works even when memory has run out.
        return "InputError";
    }
    return m_what.c_str();
}

bool InputError::operator==(const InputError& other) const
{
    // m_what is left out: it only holds the last text made by what(), and comparing it would make
    // equal errors differ once one of them had been printed.
    return error == other.error && range == other.range && rowNumber == other.rowNumber
        && columnNumber == other.columnNumber && offendingText == other.offendingText;
}

std::size_t qHash(const InputError::ErrorType& type, std::size_t seed) noexcept
{
    // Covers the kind and its details, not the range, row or column, which belong to InputError
    // itself.
    const BasicFileMetadata& metadata = type.fileMetadata();
    // Absent metadata texts are hashed as empty ones. An absent and an empty version therefore
    // share a hash, which costs at most a collision, since a hash need not tell unequal values
    // apart.
    return qHashMulti(seed, int(type.errorCase()), type.text(), type.secondText(), type.startDate(),
        type.endDate(), type.firstIndex(), type.secondIndex(), type.file(),
        metadata.declaredDocumentFormatVersion.value_or(QString()),
        metadata.declaredCreatorSoftwareName.value_or(QString()),
        metadata.declaredCreatorSoftwareVersion.value_or(QString()));
}

} // namespace vellumark
