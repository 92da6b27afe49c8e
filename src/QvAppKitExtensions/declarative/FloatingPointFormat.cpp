/*
 * Pairs a formatter and a parser that each build a QLocale on every call, so a changed default
 * locale takes effect in formats already handed out.
 */
#include <QvAppKitExtensions/declarative/FloatingPointFormat.h>

#include <QLocale>

namespace vellumark {

FloatingPointFormat FloatingPointFormat::localized()
{
    return FloatingPointFormat {
        [](double value) { return QLocale().toString(value, 'f', QLocale::FloatingPointShortest); },
        [](const QString& text) -> std::optional<double> {
            bool ok = false;
            const double value = QLocale().toDouble(text.trimmed(), &ok);
            if (ok)
                return value;
            return std::nullopt;
        },
    };
}

} // namespace vellumark
