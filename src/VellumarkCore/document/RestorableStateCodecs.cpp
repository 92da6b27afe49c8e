/*
 * Converts single display-state values to text and back, and picks property-list values by their
 * exact kind. The parsers return nothing for input they refuse and do not log, which leaves
 * messages and fallbacks to the caller. The writers produce one fixed form per kind of value,
 * independent of the user's locale.
 */
#include "VellumarkCore/document/RestorableStateCodecs.h"

#include <VellumarkCore/dates/ParseISODate.h>

#include <ReZerere/text/CLocaleNumber.h>

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace vellumark {

std::optional<double> parseDisplayStateNumber(const QString& text)
{
    const std::optional<double> value = storedCLocaleDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString displayStateNumberText(double value)
{
    // Large enough because of the range test below: a plain text needs at most a sign, "0.", four
    // zeros and 17 digits. Fixed notation for a value such as 1e300 would not fit.
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Infinities and not-a-number count as plain only to skip exponent notation; the test further
    // down keeps ".0" off them.
    const bool plain = !std::isfinite(value) || magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    const std::to_chars_result result = plain
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // The shortest text of 2 is "2", which becomes "2.0"; "0.25" already has its point.
    if (plain && std::isfinite(value) && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString displayStateDateText(DateValue day)
{
    // A precision, unlike a field width, does not count the sign: year -5 gives "-0005".
    return QString::asprintf("%.4d-%.2d-%.2d", int(day.year()), day.month(), day.day());
}

std::optional<DateValue> parseDisplayStateDate(QStringView text)
{
    return parseISODate(text, true);
}

QString strictBase64Text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> parseStrictBase64(QStringView text)
{
    // An empty text passes this and the later tests and yields an empty byte array, not nothing.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // Counts the "=" at the end: "QQ==" has two, leaving two characters that decode to the one
    // byte "A".
    while (padding < text.size() && text[text.size() - 1 - padding] == u'=')
        ++padding;
    if (padding > 2)
        return std::nullopt;
    // An "=" before the end is not part of the padding and is refused here. What passes is ASCII,
    // so toLatin1() below loses nothing.
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text[i].unicode();
        const bool inAlphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/';
        if (!inAlphabet)
            return std::nullopt;
    }
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QString iso8601UTCText(const QDateTime& moment)
{
    // Converted before the date and time are taken, as the day itself can change; fractions of a
    // second are dropped.
    const QDateTime utc = moment.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ", date.year(), date.month(), date.day(),
        time.hour(), time.minute(), time.second());
}

std::optional<QDateTime> parseISO8601UTC(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    const QTime time(match.capturedView(4).toInt(), match.capturedView(5).toInt(), match.capturedView(6).toInt());
    // The pattern checks only the number of digits. Month 13 or hour 25 matches it and is refused
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<double> plistNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<bool> plistBool(const QVariant& value)
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> plistString(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> plistStringArray(const QVariant& value)
{
    // A list can arrive as a QStringList, as SelectionRestorableStateKey stores it, or as a
    // QVariantList of single strings.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& member : value.toList()) {
        // One member of another kind refuses the whole list, while an empty list gives an empty
        // result rather than nothing.
        if (member.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(member.toString());
    }
    return strings;
}

} // namespace vellumark
