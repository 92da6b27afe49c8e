#pragma once

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/syntax/FunctionalTerm.h>

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace vellumark {

// What differs between the readers of formula terms.
struct FormulaTermRules {
    // Only the atom "today": "start", date() and add() are unknown names.
    bool todayOnly = false;
    // The formula of the atom inside date(…); throws InputError.
    std::function<DateFormula(const QString& atomText)> dateArgument;
};

// The formula of a functional term: the atoms "today" and "start", date(day)
// and add(count,unit,formula); names of functions and atoms in any letter
// case, unit names and counts exactly. Every error reports the given range.
// Throws InputError: unknownTerm, argMismatchForFunction, the date
// argument's errors, and notValidFunctionalTerm for a formula nested deeper
// than DateFormula::maximumNestingDepth.
DateFormula formulaFromFunctionalTerm(
    const FunctionalTerm& term, const InputError::Range& range, const FormulaTermRules& rules);

// The formula of a term text exactly as formula terms are written out:
// add(count,unit,…) around today, start or date(ISO day), lower case, no
// spaces. Nothing for any other text, which is then the general reader's
// (FunctionalTerm::parse and formulaFromFunctionalTerm) to read or refuse;
// what it reads agrees with that reader.
std::optional<DateFormula> formulaFromWrittenTerm(QStringView text);

// Refuses (notValidFunctionalTerm, the given range) a formula nested deeper
// than DateFormula::maximumNestingDepth.
void checkFormulaNesting(const DateFormula& formula, const InputError::Range& range);

} // namespace vellumark
