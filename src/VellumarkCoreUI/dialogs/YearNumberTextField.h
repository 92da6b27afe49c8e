#pragma once

#include <ReZerere/dateformat/YearFormatter.h>
#include <ReZerere/reactive/Binding.h>

#include <QLineEdit>

namespace vellumark {

// A one-line field for a year, with or without an era word, bound to an
// astronomical year (0 is 1 BC). Typing that reads as a year updates the
// year at once and keeps the typed text; the text is rewritten in the
// formatter's form when the field is shown, on Return, when it loses focus
// and when the year changes from outside.
class YearNumberTextField : public QLineEdit {
public:
    YearNumberTextField(
        const QString& title, Binding<qint64> year, YearFormatter yf, QWidget* parent = nullptr);

    // The formatter's text of an astronomical year.
    static QString formattedYear(const YearFormatter& yf, qint64 year);

protected:
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rewrite();
    void textDidChange(const QString& text);
    void yearDidChange(qint64 year);

    Binding<qint64> m_year;
    YearFormatter m_yf;
    Subscription m_subscription;
};

} // namespace vellumark
