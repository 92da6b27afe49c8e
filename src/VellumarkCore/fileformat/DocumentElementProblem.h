/*
 * Describes what is wrong with one element as a case plus the details that case needs. The factory
 * functions fill the fields by position and leave the ones their case does not use empty, so
 * readers of a problem should look at the case first.
 */
#pragma once

#include <VellumarkCore/fileformat/DocumentUnloadableReason.h>

#include <QString>

#include <cstdint>

namespace vellumark {

// An attribute or version problem of one element, found by its reader.
struct DocumentElementProblem {
    enum class Case : std::uint8_t {
        missingRequiredAttribute,
        unwantedAttribute,
        illegalAttributeValue,
        semanticAttributeProblem,
        documentUnloadable,
    };

    // The factories list their values in the order of these fields: moving or inserting one means
    // changing each factory, since swapped strings would still compile.
    Case problemCase = Case::missingRequiredAttribute;
    QString attribute;
    QString value;
    QString problem;
    DocumentUnloadableReason reason;

    static DocumentElementProblem missingRequiredAttribute(QString attribute)
    {
        return { Case::missingRequiredAttribute, std::move(attribute), {}, {}, {} };
    }
    static DocumentElementProblem unwantedAttribute(QString attribute)
    {
        return { Case::unwantedAttribute, std::move(attribute), {}, {}, {} };
    }
    static DocumentElementProblem illegalAttributeValue(QString attribute, QString value)
    {
        return { Case::illegalAttributeValue, std::move(attribute), std::move(value), {}, {} };
    }
    static DocumentElementProblem semanticAttributeProblem(QString attribute, QString value, QString problem)
    {
        return { Case::semanticAttributeProblem, std::move(attribute), std::move(value), std::move(problem),
            {} };
    }
    static DocumentElementProblem documentUnloadable(DocumentUnloadableReason reason)
    {
        return { Case::documentUnloadable, {}, {}, {}, std::move(reason) };
    }

    // Compares the unused fields too, which match between factory-made problems of one case
    // because they are left empty.
    bool operator==(const DocumentElementProblem&) const = default;
};

} // namespace vellumark
