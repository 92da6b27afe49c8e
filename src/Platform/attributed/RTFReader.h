#pragma once

#include <QByteArray>
#include <QString>

namespace vellumark {

class AttributedString;

// The error domain of RTF that cannot be read, with its codes.
inline constexpr char16_t rtfErrorDomain[] = u"vellumark.rtf";
enum class RTFReadError {
    notRTF = 1,
    nestingTooDeep = 2,
};

// Reads RTF as written by writeRTF and as other editors commonly write it:
// the header with its generator words, font and colour tables, \pard, \plain,
// \f, \fs, \b, \i, underline, \cf, alignment, \'hh in the document's or the
// font's code page, \uN with its fallback, HYPERLINK fields and the usual
// special characters. Destinations it does not show (pictures, style sheets,
// document information, "\*" groups) are skipped, and control words it does
// not know are ignored. Missing closing braces at the end are forgiven.
// Throws vellumark::Error (rtfErrorDomain) when the text does not begin with
// "{\rtf" or nests groups deeper than any document needs.

// From text: characters outside ASCII (which RTF itself never holds) are
// taken as themselves.
AttributedString readRTF(QStringView rtf);
// The same without the shortcut readRTF takes for the texts of one run that
// writeRTF writes; both give the same.
AttributedString readRTFInFull(QStringView rtf);
// From data: bytes outside ASCII are characters in the document's code page.
AttributedString readRTF(const QByteArray& rtf);

} // namespace vellumark
