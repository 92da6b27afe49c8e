#pragma once

#include <ReZerere/numberentry/BlockingNumberFormatter.h>

#include <QValidator>

namespace vellumark {

// Refuses keystrokes that leave no partial number, read with the display
// locale's decimal separator, so a shown "12,5" can be edited where the
// comma is the separator. Shared by the inspector's number fields.
class InspectorNumberEntryValidator final : public QValidator {
public:
    InspectorNumberEntryValidator(const BlockingNumberFormatter& formatter, QObject* parent)
        : QValidator(parent)
        , m_formatter(formatter)
    {
    }
    State validate(QString& input, int&) const override
    {
        QString plain = input;
        plain.replace(m_formatter.locale().decimalPoint(), QStringLiteral("."));
        if (!m_formatter.isPartialStringValid(plain))
            return Invalid;
        return m_formatter.numberFromString(input) ? Acceptable : Intermediate;
    }

private:
    const BlockingNumberFormatter& m_formatter;
};

} // namespace vellumark
