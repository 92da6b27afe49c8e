#include <ReZerere/bundle/QvBundleInfo.h>
#include <VellumarkCore/elements/InputError.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Type = InputError::ErrorType;
using C = Type::Case;

TEST(InputError, MessagesWithDetails)
{
    // The running version stands where the cases say 4.2.1.
    const QString version = QvBundleInfo::forMainBundle().version;
    const auto withVersion = [&](QString text) { return text.replace(QStringLiteral("4.2.1"), version); };
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/ann/Templates/Plan.vellumarkt"));
    struct Case {
        Type type;
        const char* key;
        const char* message;
        QVariantList arguments;
    };
    const Case cases[] = {
        { Type::invalidDate("next tuesday"), "invalidDate", "Unrecognized date format", {} },
        { Type::outOfBoundsDate("4713 BC – 100000"), "outOfBoundsDate",
            "Date out of range; the maximum date range is 4713 BC – 100000", { "4713 BC – 100000" } },
        { Type::outOfOrderDates(DateValue(2020, 2, 1), DateValue(2020, 1, 1)), "outOfOrderDates",
            "Start and end dates are out of order", {} },
        { Type::dateOperatorWithoutDate("<"), "dateOperatorWithoutDate",
            "Missing date (use <, followed by a date, to do date-based filtering)", { "<" } },
        { Type::fnUnexpected("("), "fnUnexpected", "“(” is not allowed here", { "(" } },
        { Type::unknownTerm("tomorow"), "unknownTerm", "Unknown name tomorow", { "tomorow" } },
        { Type::argMismatchForFunction("add"), "argMismatchForFunction", "Incorrect inputs for “add”",
            { "add" } },
        { Type::endBeforeStart(DateValue(2020, 2, 1), DateValue(2020, 1, 1)), "endBeforeStart",
            "End date came before start date", {} },
        { Type::templateNameContainsDisallowedSubstring("a/b", "/"),
            "templateNameContainsDisallowedSubstring", "Template names cannot contain “/”", { "/" } },
        { Type::duplicateTemplateName("Plan"), "duplicateTemplateName",
            "A template named “Plan” already exists", { "Plan" } },
        { Type::unexpectedlyEncryptedTemplate(file), "unexpectedlyEncryptedTemplate",
            "Template file at Plan.vellumarkt is password-protected; Vellumark does not support "
            "password-protected template files.",
            { "Plan.vellumarkt" } },
        { Type::importCantReadFile(file), "importCantReadFile",
            "Could not read the file at /home/ann/Templates/Plan.vellumarkt",
            { "/home/ann/Templates/Plan.vellumarkt" } },
        { Type::conflictingColumnSpec(0, 4), "conflictingColumnSpec",
            "Duplicate or conflicting columns 1 and 5", { qint64(1), qint64(5) } },
        { Type::invalidFile(file, BasicFileMetadata { .declaredDocumentFormatVersion = "9.9" }),
            "invalidFile", "Could not load Plan.vellumarkt; it does not seem to be a valid Vellumark file",
            { "Plan.vellumarkt" } },
        { Type::invalidFile(file, BasicFileMetadata { .declaredCreatorSoftwareVersion = "5.0" }),
            "invalidFileWithVersion",
            "Could not load Plan.vellumarkt. It was saved by version 5.0; this is version 4.2.1.",
            { "Plan.vellumarkt", "5.0", "4.2.1" } },
        { Type::duplicateConfigName("Q3"), "duplicateConfigName", "The name “Q3” is already in use",
            { "Q3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const InputError error(c.type);
        EXPECT_EQ(c.type.englishMessage(), withVersion(QString::fromUtf8(c.message)));
        EXPECT_EQ(c.type.localizationKey(), QString::fromUtf8(c.key));
        auto arguments = c.arguments;
        for (QVariant& argument : arguments)
            if (argument.typeId() == QMetaType::QString)
                argument = withVersion(argument.toString());
        EXPECT_EQ(c.type.positionalArguments(), arguments);
        // The test strings table translates only some kinds.
        EXPECT_EQ(error.what(), error.errorDescription().toStdString());
    }
}

TEST(InputError, MessagesWithoutDetails)
{
    // Every kind without details, with its key and English message.
    struct Case {
        C errorCase;
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        { C::unexpectedFormula, "unexpectedFormula", "Only dates are allowed here, not computed dates" },
        { C::dateBelowFoundationLowerBound, "dateBelowFoundationLowerBound",
            "Only years are allowed this far back, not precise dates or months" },
        { C::unterminatedOpenParen, "unterminatedOpenParen", "Unmatched parenthesis" },
        { C::unmatchedCloseParen, "unmatchedCloseParen", "Unmatched parenthesis" },
        { C::emptyParens, "emptyParens", "Parentheses with nothing inside them" },
        { C::negationWithoutOperand, "negationWithoutOperand",
            "“~” should be followed by something to negate" },
        { C::inOperatorWithoutSection, "inOperatorWithoutSection",
            "“in:” is for filtering by section name, and should be followed by a string" },
        { C::isTypeWithoutType, "isTypeWithoutType",
            "“is:” is for filtering by event type, and should be followed by either “point” or “span”" },
        { C::customPropertyWithoutPattern, "customPropertyWithoutPattern",
            "Custom property name should be followed by a criterion to check, e.g. “= 5”" },
        { C::unknownCustomPropertyName, "unknownCustomPropertyName", "Unknown custom property name" },
        { C::expectedNumberForThisOperator, "expectedNumberForThisOperator",
            "This is a number property, so expected a number here" },
        { C::numericOperatorNotAvailableOnString, "numericOperatorNotAvailableOnString",
            "This is a string property; can’t use number comparisons" },
        { C::fnUnexpectedOpenParen, "fnUnexpectedOpenParen",
            "Use parentheses only to group inputs to functions" },
        { C::fnUnexpectedComma, "fnUnexpectedComma",
            "Commas can only be used to separate inputs to functions" },
        { C::fnUnexpectedCloseParen, "fnUnexpectedCloseParen", "Unmatched parenthesis" },
        { C::notValidFunctionalTerm, "notValidFunctionalTerm", "Not a valid date or date function" },
        { C::unknownPropertyType, "unknownPropertyType", "Not a valid type for a custom property" },
        { C::invalidPropertyTypeArgs, "invalidPropertyTypeArgs",
            "Incorrect arguments for this custom property type" },
        { C::startOfSpanMayNotBeComputed, "startOfSpanMayNotBeComputed",
            "The start of a span event must be a fixed date" },
        { C::eventRequiresTitle, "eventRequiresTitle", "An event title is required" },
        { C::eventRequiresDate, "eventRequiresDate",
            "An event must have a date (or range of dates, for a span event)" },
        { C::emptyTemplateName, "emptyTemplateName", "Templates cannot have empty names" },
        { C::cantUseBuiltinTemplateName, "cantUseBuiltinTemplateName",
            "Can't save a template with this name; it's reserved for a built-in template" },
        { C::cantEditBundledTemplate, "cantEditBundledTemplate",
            "Cannot edit built-in template; instead, use this template to create a document and save that "
            "document as a new template" },
        { C::cantDeleteBundledTemplate, "cantDeleteBundledTemplate",
            "This is a built-in template and can't be deleted" },
        { C::cantDeleteDefaultTemplate, "cantDeleteDefaultTemplate",
            "This is the current default template used for new files. Choose another template to become "
            "default before deleting this one." },
        { C::importRequiresEventDate, "importRequiresEventDate", "Missing Date field" },
        { C::importRequiresEventTitle, "importRequiresEventTitle", "Missing Title field" },
        { C::invalidUpdateKey, "invalidUpdateKey", "Invalid update key for incremental CSV import" },
        { C::eidMustBeUpdateKey, "eidMustBeUpdateKey",
            "If an import includes the internal Vellumark event ID, the import must be an update, and the "
            "event ID must be used to match events. You cannot import values into the internal ID." },
        { C::importRowHasTooFewColumns, "importRowHasTooFewColumns", "Too few columns in input row" },
        { C::expectedInt, "expectedInt", "Expected a number" },
        { C::unknownColor, "unknownColor", "Unknown color name, or unrecognized color syntax" },
        { C::unknownSpanEndShape, "unknownSpanEndShape", "Unrecognized span end shape name" },
        { C::unknownValue, "unknownValue", "Unrecognized value" },
        { C::emptyConfigName, "emptyConfigName", "Timeline view name can't be empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Type type(c.errorCase);
        EXPECT_EQ(type.englishMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(type.localizationKey(), QString::fromUtf8(c.key));
        EXPECT_TRUE(type.positionalArguments().isEmpty());
    }
    // Every kind has a message and its own key.
    QSet<QString> keys;
    for (int i = 0; i <= int(C::emptyConfigName); ++i) {
        const Type type { C(i) };
        EXPECT_FALSE(InputError(type).errorDescription().isEmpty()) << i;
        keys.insert(type.localizationKey());
    }
    EXPECT_EQ(keys.size(), 51);
}

TEST(InputError, SharedTextsKeepTheirOwnKeys)
{
    for (const C errorCase : { C::unterminatedOpenParen, C::unmatchedCloseParen, C::fnUnexpectedCloseParen })
        EXPECT_EQ(InputError(errorCase).errorDescription(), QStringLiteral("Unmatched parenthesis"));
    EXPECT_EQ(Type(C::unterminatedOpenParen).localizationKey(), QStringLiteral("unterminatedOpenParen"));
    EXPECT_EQ(Type(C::unmatchedCloseParen).localizationKey(), QStringLiteral("unmatchedCloseParen"));
    EXPECT_EQ(Type(C::fnUnexpectedCloseParen).localizationKey(), QStringLiteral("fnUnexpectedCloseParen"));
}

TEST(InputError, EqualityCoversEveryFieldWhileIdentityIsTheKind)
{
    const InputError a(Type::invalidDate("x"), InputError::Range { 0, 1 });
    const InputError b(Type::invalidDate("y"), InputError::Range { 0, 1 });
    EXPECT_EQ(a.errorDescription(), b.errorDescription());
    EXPECT_NE(a, b);
    EXPECT_NE(a.id(), b.id());

    const InputError withText(
        Type::fnUnexpected(","), InputError::Range { 3, 4 }, std::nullopt, std::nullopt, "1,2");
    InputError otherText = withText;
    otherText.offendingText = "3,4";
    EXPECT_NE(withText, otherText);
    EXPECT_EQ(withText.id(), otherText.id());
    EXPECT_EQ(qHash(withText.id()), qHash(otherText.id()));

    InputError moved = withText;
    moved.range = InputError::Range { 4, 5 };
    EXPECT_NE(withText, moved);
    InputError inRow = withText;
    inRow.rowNumber = 7;
    EXPECT_NE(withText, inRow);
    EXPECT_EQ(withText,
        InputError(Type::fnUnexpected(","), InputError::Range { 3, 4 }, std::nullopt, std::nullopt, "1,2"));

    EXPECT_NE(Type::endBeforeStart(DateValue(2020, 1, 2), DateValue(2020, 1, 1)),
        Type::endBeforeStart(DateValue(2020, 1, 3), DateValue(2020, 1, 1)));
    EXPECT_NE(Type(C::unterminatedOpenParen), Type(C::unmatchedCloseParen));
}

TEST(InputError, IsThrownAndCaughtAsAnException)
{
    try {
        throw InputError(Type::unknownTerm("tomorow"), InputError::Range { 0, 7 });
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Unknown name tomorow");
    }
}

} // namespace
} // namespace vellumark
