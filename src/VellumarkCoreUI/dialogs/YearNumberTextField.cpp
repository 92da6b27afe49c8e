/*
 * Keeps the text of a line edit and a bound year in step, in both directions. Typing goes through
 * textDidChange, which parses the text and sets the binding; a change of the binding comes back
 * through yearDidChange, which replaces the text when it does not already mean that year. Both
 * compare before they write, which ends the loop between them.
 */
#include "VellumarkCoreUI/dialogs/YearNumberTextField.h"

namespace vellumark {

YearNumberTextField::YearNumberTextField(
    const QString& title, Binding<qint64> year, YearFormatter yf, QWidget* parent)
    : QLineEdit(parent)
    , m_year(std::move(year))
    , m_yf(std::move(yf))
{
    setPlaceholderText(title);
    setAccessibleName(title);
    setMinimumWidth(100);
    connect(this, &QLineEdit::textChanged, this, &YearNumberTextField::textDidChange);
    connect(this, &QLineEdit::returnPressed, this, &YearNumberTextField::rewrite);
    m_subscription = m_year.onChange([this](const qint64&, const qint64& now) { yearDidChange(now); });
}

QString YearNumberTextField::formattedYear(const YearFormatter& yf, qint64 year)
{
    // Year 0 gives 1 - 0 = 1 and year -43 gives 44, both with the flag set for BC.
    return year >= 1 ? yf.string(year, false) : yf.string(1 - year, true);
}

void YearNumberTextField::rewrite()
{
    setText(formattedYear(m_yf, m_year.get()));
}

void YearNumberTextField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    rewrite();
}

void YearNumberTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    rewrite();
}

void YearNumberTextField::textDidChange(const QString& text)
{
    const std::optional<qint64> parsed = m_yf.parse(text, true);
    // Text that does not parse leaves the year alone, so the next rewrite brings back the last
    // year that did.
    if (parsed && *parsed != m_year.get())
        m_year.set(*parsed);
}

void YearNumberTextField::yearDidChange(qint64 year)
{
    // Text that already means the year stays as typed.
    const std::optional<qint64> parsed = m_yf.parse(text(), true);
    if (!parsed || *parsed != year)
        setText(formattedYear(m_yf, year));
}

} // namespace vellumark
