#pragma once

#include <ReZerere/localization/Locale.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace vellumark {

// A folder of string tables, usually inside the Qt resources of a module:
// <folder>/<localization>/<table>.json, each a JSON object from key to text.
// English needs no table: the English texts are compiled into the code.
class StringsBundle {
public:
    explicit StringsBundle(QString folder);

    // The application's own tables, ":/strings".
    static StringsBundle main();

    const QString& folder() const { return m_folder; }

    // The text of key in the table (the default table "Localizable" when none
    // is named) of the best localization for the user's preferred locale. With
    // no such entry: value, or the key itself when value is empty.
    QString localizedString(
        const QString& key, const QString& value, const std::optional<QString>& table) const;

    bool operator==(const StringsBundle&) const = default;

private:
    QString m_folder;
};

// The text of an English key in the application's own default table: the key
// itself when no table translates it.
QString localizedMainString(const QString& english);

// The localizations looked in for a locale, most specific first: en_US_POSIX
// gives "en_US_POSIX", "en_US", "en".
QStringList localizationFallbacks(const Locale& locale);

} // namespace vellumark
