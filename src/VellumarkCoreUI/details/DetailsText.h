#pragma once

// Texts and colours shared by the detail views and dialogs: the main string
// table's counted phrases, locale-formatted counts and lists, rich text for
// labels, and the secondary colours the views draw with.

#include <Platform/attributed/AttributedString.h>
#include <ReZerere/localization/LocalizedStringPrototype.h>
#include <ReZerere/richtext/HyperlinkedText.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPalette;

namespace vellumark {

// A phrase holding a count: the main string table's entry for key + "|" + the
// count's plural category in the user's locale ("%lld events|one"), its
// "%lld" filled with the count in the locale's whole-number format. Without
// such an entry the English forms are used by English plural rules.
QString localizedCountPhrase(
    const QString& key, std::int64_t count, const QString& englishOne, const QString& englishOther);

// The main string table's text of an English format key ("Source: %@"),
// filled with the arguments; the key itself filled when a translation does
// not fit them.
QString localizedMainFormat(const QString& key, const QList<FormattableArgument>& arguments);

// A whole number in the user's locale, with its grouping.
QString localizedWholeNumber(std::int64_t number);

// The parts joined as a conjunction ("a, b and c") in the user's locale,
// standard width.
QString localizedConjunctionList(const QStringList& parts);

// Label rich text: linked runs as anchors with a single underline; bold,
// italic and underline of the runs kept; line breaks kept.
QString htmlOfAttributedString(const AttributedString& text);
QString htmlOfHyperlinkedText(const HyperlinkedText& text);
QString htmlEscapedLines(const QString& plain);

// The platform's secondary label colour: the text colour at half strength.
QColor secondaryLabelColor(const QPalette& palette);
// The faint fill behind tag chips.
QColor quaternaryFillColor(const QPalette& palette);
// An explicit colour as it is; automatic as the secondary label colour.
QColor entryColor(const ColorChoice& choice, const QPalette& palette);

} // namespace vellumark
