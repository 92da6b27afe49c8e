/*
 * Implements how each display-state key reads and writes its value as attributes and as
 * property-list entries. Reading fetches the raw value by name, parses it with the shared codecs
 * and then applies the key's own range rule, which either limits or refuses. A value refused from
 * an attribute is logged, while one refused from a property list is silently absent. Writing an
 * absent value removes the key's names from the target, so that nothing stale stays behind. The
 * small helpers at the top pass absence along as an empty optional, which lets most encoders be a
 * single expression.
 */
#include "VellumarkCore/document/RestorableStateKeyImpls.h"

#include "VellumarkCore/document/RestorableStateCodecs.h"

#include <ReZerere/logging/Log.h>

#include <QJsonDocument>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

namespace vellumark {

namespace {

void logIllegalValue(const QString& attribute, const QString& text)
{
    logError(QStringLiteral("display-state: illegal value for ") + attribute + QStringLiteral(": ") + text);
}

// Names the attribute without quoting its text, unlike logIllegalValue().
void logIllegalData(const QString& attribute)
{
    logError(QStringLiteral("display-state: illegal data for ") + attribute);
}

// Tells a missing attribute from an empty one: the latter gives an empty string, which a key may
// accept as a value.
std::optional<QString> stateAttributeText(const DisplayStateAttributes& attributes, const QString& name)
{
    const auto found = attributes.constFind(name);
    if (found == attributes.cend())
        return std::nullopt;
    return found.value();
}

// Absent text removes the attribute, so encoding into a map that already holds an older value does
// not leave it there.
void putStateAttribute(
    DisplayStateAttributes& attributes, const QString& name, const std::optional<QString>& text)
{
    if (text)
        attributes.insert(name, *text);
    else
        attributes.remove(name);
}

void putStateEntry(QVariantMap& plist, const QString& key, const std::optional<QVariant>& value)
{
    if (value)
        plist.insert(key, *value);
    else
        plist.remove(key);
}

// A number of an attribute: logged and absent when it is not one.
std::optional<double> stateNumberAttribute(const DisplayStateAttributes& attributes, const QString& name)
{
    // A missing attribute is normal in a sparse record and is not logged; one whose text is no
    // number is.
    const std::optional<QString> text = stateAttributeText(attributes, name);
    if (!text)
        return std::nullopt;
    const std::optional<double> value = parseDisplayStateNumber(*text);
    if (!value)
        logIllegalValue(name, *text);
    return value;
}

// A finite number of a property list.
std::optional<double> stateNumberEntry(const QVariantMap& plist, const QString& key)
{
    // A missing key gives an invalid QVariant, which plistNumber() refuses like a value of the
    // wrong kind, so the two cases look the same to the caller.
    const std::optional<double> value = plistNumber(plist.value(key));
    // A property list can hold a real that is infinite or not a number. For attributes
    // parseDisplayStateNumber() has already refused these.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Absence is passed through, so that putStateAttribute() sees it and removes the attribute.
std::optional<QString> optionalNumberText(const std::optional<double>& value)
{
    return value ? std::optional(displayStateNumberText(*value)) : std::nullopt;
}

std::optional<QVariant> optionalNumberEntry(const std::optional<double>& value)
{
    return value ? std::optional(QVariant(*value)) : std::nullopt;
}

std::optional<QVariant> optionalBoolEntry(const std::optional<bool>& value)
{
    return value ? std::optional(QVariant(*value)) : std::nullopt;
}

std::optional<QVariant> optionalStringEntry(const std::optional<QString>& value)
{
    return value ? std::optional(QVariant(*value)) : std::nullopt;
}

std::optional<QString> optionalDateText(const std::optional<DateValue>& day)
{
    return day ? std::optional(displayStateDateText(*day)) : std::nullopt;
}

std::optional<DateValue> stateDateEntry(const QVariantMap& plist, const QString& key)
{
    // Dates are held in property lists as the same year-month-day text as in attributes, not as
    // date objects.
    const std::optional<QString> text = plistString(plist.value(key));
    return text ? parseDisplayStateDate(*text) : std::nullopt;
}

// Limits a scale to the range from 0 to the key's maximum: -3 gives 0, and a value above the
// maximum gives the maximum.
double clampedStateTimeScale(double value)
{
    // Written as a negation so that not-a-number, for which every comparison is false, also ends
    // up as 0.
    if (!(value > 0))
        return 0;
    return std::min(value, TimeScalePointsRestorableStateKey::maximum);
}

// Both bounds are allowed values. Callers refuse a magnification outside them instead of limiting
// it.
bool isStateMagnification(double value)
{
    return value >= MagnificationRestorableStateKey::minimum
        && value <= MagnificationRestorableStateKey::maximum;
}

} // namespace

// Time-index configuration

std::optional<QString> TimeIndexConfigRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    // The current attribute wins whenever it is present, even when empty; the legacy unit is
    // looked at only without it.
    if (const std::optional<QString> id = stateAttributeText(attributes, xmlattr))
        return id;
    const std::optional<QString> unit = stateAttributeText(attributes, legacyUnitAttr);
    if (!unit)
        return std::nullopt;
    // The legacy units that are understood. The comparison is case-sensitive, so "Week" is logged
    // and refused.
    static const QStringList unitNames { QStringLiteral("day"), QStringLiteral("week"),
        QStringLiteral("month"), QStringLiteral("quarter"), QStringLiteral("year") };
    if (!unitNames.contains(*unit)) {
        logIllegalValue(legacyUnitAttr, *unit);
        return std::nullopt;
    }
    // A legacy unit becomes an identifier with a leading "#": "week" reads as "#week".
    return QStringLiteral("#") + *unit;
}

void TimeIndexConfigRestorableStateKey::encodeXML(
    const std::optional<QString>& value, DisplayStateAttributes& attributes) const
{
    // Writes the current attribute only. A legacy unit already in the map is left there, but
    // decodeXML() prefers this one.
    putStateAttribute(attributes, xmlattr, value);
}

std::optional<QString> TimeIndexConfigRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    // There is no legacy fallback here: the unit names are understood in attributes only.
    return plistString(plist.value(plistkey));
}

void TimeIndexConfigRestorableStateKey::encodePlist(
    const std::optional<QString>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalStringEntry(value));
}

// Time scale

std::optional<double> TimeScalePointsRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<double> value = stateNumberAttribute(attributes, xmlattr);
    // A number out of range is accepted and limited without a message; only text that is no number
    // is logged, by stateNumberAttribute().
    return value ? std::optional(clampedStateTimeScale(*value)) : std::nullopt;
}

void TimeScalePointsRestorableStateKey::encodeXML(
    const std::optional<double>& value, DisplayStateAttributes& attributes) const
{
    // Written as stored, without limiting; the range is applied when the value is read.
    putStateAttribute(attributes, xmlattr, optionalNumberText(value));
}

std::optional<double> TimeScalePointsRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<double> value = stateNumberEntry(plist, plistkey);
    // The same limits as for the attribute, so both forms restore the same scale.
    return value ? std::optional(clampedStateTimeScale(*value)) : std::nullopt;
}

void TimeScalePointsRestorableStateKey::encodePlist(
    const std::optional<double>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalNumberEntry(value));
}

// Centre date

std::optional<DateValue> CenterDateRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<QString> text = stateAttributeText(attributes, xmlattr);
    if (!text)
        return std::nullopt;
    // The text is kept apart from the parsed day so that the message can quote what was refused.
    const std::optional<DateValue> day = parseDisplayStateDate(*text);
    if (!day)
        logIllegalValue(xmlattr, *text);
    return day;
}

void CenterDateRestorableStateKey::encodeXML(
    const std::optional<DateValue>& value, DisplayStateAttributes& attributes) const
{
    putStateAttribute(attributes, xmlattr, optionalDateText(value));
}

std::optional<DateValue> CenterDateRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    // An unreadable date leaves the record's earlier entry in place, and no message is logged.
    return stateDateEntry(plist, plistkey);
}

void CenterDateRestorableStateKey::encodePlist(
    const std::optional<DateValue>& value, QVariantMap& plist) const
{
    // The day becomes text and the text a QVariant; an absent day passes through both steps and
    // ends as a removal of the entry.
    putStateEntry(plist, plistkey, optionalStringEntry(optionalDateText(value)));
}

// Vertical scroll

std::optional<double> VerticalScrollRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<double> value = stateNumberAttribute(attributes, xmlattr);
    // A negative offset is limited to the top: "-12.5" reads as 0.
    return value ? std::optional(std::max(*value, 0.0)) : std::nullopt;
}

void VerticalScrollRestorableStateKey::encodeXML(
    const std::optional<double>& value, DisplayStateAttributes& attributes) const
{
    putStateAttribute(attributes, xmlattr, optionalNumberText(value));
}

std::optional<double> VerticalScrollRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<double> value = stateNumberEntry(plist, plistkey);
    // Stricter than the attribute form: a negative offset is absent here, not 0, so a value
    // already in the record stays.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

void VerticalScrollRestorableStateKey::encodePlist(
    const std::optional<double>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalNumberEntry(value));
}

// Magnification

std::optional<double> MagnificationRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    // Reads the text itself instead of using stateNumberAttribute(), since a number that parses
    // but is out of range must be logged with its text too.
    const std::optional<QString> text = stateAttributeText(attributes, xmlattr);
    if (!text)
        return std::nullopt;
    const std::optional<double> value = parseDisplayStateNumber(*text);
    // The missing value is tested first, as the range test dereferences it.
    if (!value || !isStateMagnification(*value)) {
        logIllegalValue(xmlattr, *text);
        return std::nullopt;
    }
    return value;
}

void MagnificationRestorableStateKey::encodeXML(
    const std::optional<double>& value, DisplayStateAttributes& attributes) const
{
    putStateAttribute(attributes, xmlattr, optionalNumberText(value));
}

std::optional<double> MagnificationRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<double> value = stateNumberEntry(plist, plistkey);
    // The same range as for the attribute, but refused without a message.
    if (!value || !isStateMagnification(*value))
        return std::nullopt;
    return value;
}

void MagnificationRestorableStateKey::encodePlist(
    const std::optional<double>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalNumberEntry(value));
}

// Today's highlight

std::optional<bool> ShowTodayRestorableStateKey::decodeXML(const DisplayStateAttributes& attributes) const
{
    const std::optional<QString> text = stateAttributeText(attributes, xmlattr);
    if (!text)
        return std::nullopt;
    // Exactly "true" or "false" is accepted; "TRUE", "1" and an empty text are logged and read as
    // absent.
    if (*text == u"true")
        return true;
    if (*text == u"false")
        return false;
    logIllegalData(xmlattr);
    return std::nullopt;
}

void ShowTodayRestorableStateKey::encodeXML(
    const std::optional<bool>& value, DisplayStateAttributes& attributes) const
{
    // False is written out, so a highlight switched off stays distinct from one never set.
    putStateAttribute(attributes, xmlattr,
        value ? std::optional(*value ? QStringLiteral("true") : QStringLiteral("false")) : std::nullopt);
}

std::optional<bool> ShowTodayRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    // Needs a real Boolean: the number 1 or the text "true" reads as absent.
    return plistBool(plist.value(plistkey));
}

void ShowTodayRestorableStateKey::encodePlist(const std::optional<bool>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalBoolEntry(value));
}

// Ad-hoc highlight

std::optional<DateRange> AdHocHighlightRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<QString> fromText = stateAttributeText(attributes, xmlfrom);
    const std::optional<QString> toText = stateAttributeText(attributes, xmlto);
    // A range needs both ends. With one attribute missing it counts as absent, and this is not
    // logged.
    if (!fromText || !toText)
        return std::nullopt;
    const std::optional<DateValue> from = parseDisplayStateDate(*fromText);
    const std::optional<DateValue> to = parseDisplayStateDate(*toText);
    // Equal dates are accepted. An end before its start, such as 2024-05-03 to 2024-05-01, is
    // refused rather than swapped.
    if (!from || !to || *to < *from) {
        // All four arguments go into one arg() call, so a "%1" inside a refused text is not itself
        // replaced.
        logError(QStringLiteral("display-state: illegal date range for %1/%2: \"%3\" and \"%4\"")
                     .arg(xmlfrom, xmlto, *fromText, *toText));
        return std::nullopt;
    }
    return DateRange::range(*from, *to);
}

void AdHocHighlightRestorableStateKey::encodeXML(
    const std::optional<DateRange>& value, DisplayStateAttributes& attributes) const
{
    // A none range is treated like an absent value and therefore reads back as absent. Both
    // attributes follow this one flag, so they are written or removed together.
    const bool present = value && !value->isNone();
    putStateAttribute(attributes, xmlfrom, present ? optionalDateText(value->start()) : std::nullopt);
    putStateAttribute(attributes, xmlto, present ? optionalDateText(value->end()) : std::nullopt);
}

std::optional<DateRange> AdHocHighlightRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<DateValue> from = stateDateEntry(plist, plistfrom);
    const std::optional<DateValue> to = stateDateEntry(plist, plistto);
    // The same conditions as for the attributes, without the message.
    if (!from || !to || *to < *from)
        return std::nullopt;
    return DateRange::range(*from, *to);
}

void AdHocHighlightRestorableStateKey::encodePlist(
    const std::optional<DateRange>& value, QVariantMap& plist) const
{
    // One flag for both entries again, as decodePlist() drops a range with a missing end.
    const bool present = value && !value->isNone();
    putStateEntry(
        plist, plistfrom, present ? optionalStringEntry(optionalDateText(value->start())) : std::nullopt);
    putStateEntry(
        plist, plistto, present ? optionalStringEntry(optionalDateText(value->end())) : std::nullopt);
}

// Event filter

std::optional<QString> EventFilterStringRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    // The filter text is not checked here, and an empty attribute reads as a present, empty
    // filter.
    return stateAttributeText(attributes, xmlattr);
}

void EventFilterStringRestorableStateKey::encodeXML(
    const std::optional<QString>& value, DisplayStateAttributes& attributes) const
{
    putStateAttribute(attributes, xmlattr, value);
}

std::optional<QString> EventFilterStringRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    return plistString(plist.value(plistkey));
}

void EventFilterStringRestorableStateKey::encodePlist(
    const std::optional<QString>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalStringEntry(value));
}

std::optional<bool> EventFilterHideEmptySectionsRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<QString> text = stateAttributeText(attributes, xmlattr);
    if (!text)
        return std::nullopt;
    // More lenient than the highlight flag: text other than "false" counts as true unless it is
    // empty, so "0" and "no" also read as true. Nothing is refused or logged.
    return !text->isEmpty() && *text != u"false";
}

void EventFilterHideEmptySectionsRestorableStateKey::encodeXML(
    const std::optional<bool>& value, DisplayStateAttributes& attributes) const
{
    // Only true is written. False removes the attribute and so reads back as absent, not as false.
    putStateAttribute(
        attributes, xmlattr, value.value_or(false) ? std::optional(QStringLiteral("true")) : std::nullopt);
}

std::optional<bool> EventFilterHideEmptySectionsRestorableStateKey::decodePlist(
    const QVariantMap& plist) const
{
    return plistBool(plist.value(plistkey));
}

void EventFilterHideEmptySectionsRestorableStateKey::encodePlist(
    const std::optional<bool>& value, QVariantMap& plist) const
{
    // Unlike the attribute form, this keeps false as an entry of its own.
    putStateEntry(plist, plistkey, optionalBoolEntry(value));
}

// Selection

std::optional<SelectionRestorableStateKey::Value> SelectionRestorableStateKey::decodePlist(
    const QVariantMap& plist) const
{
    // Nothing when the entry is missing, is no list or has a member that is not a string.
    const std::optional<QStringList> texts = plistStringArray(plist.value(plistkey));
    if (!texts)
        return std::nullopt;
    Value items;
    for (const QString& text : *texts) {
        // Drops the two-character kind prefix: "e:abc" is the event "abc". A text with another
        // prefix matches no branch and is skipped, while the rest of the list is kept.
        const QString id = text.mid(2);
        if (text.startsWith(u"e:"))
            items.append(Selection::SelectedItem::event(Selection::EventID(id)));
        else if (text.startsWith(u"s:"))
            items.append(Selection::SelectedItem::section(Selection::SectionID(id)));
        else if (text.startsWith(u"i:"))
            items.append(Selection::SelectedItem::embeddedObject(Selection::EmbeddedObjectID(id)));
    }
    // Can be empty, for an empty list or one with unknown prefixes only. That is still a present
    // value and replaces the record's entry.
    return items;
}

void SelectionRestorableStateKey::encodePlist(const std::optional<Value>& value, QVariantMap& plist) const
{
    // A selection above the cutoff is left out whole, not shortened; one of exactly the cutoff's
    // size is written. Removing the entry also clears an older selection from the map.
    if (!value || value->isEmpty() || value->size() > plistCutoff) {
        plist.remove(plistkey);
        return;
    }
    QStringList texts;
    texts.reserve(value->size());
    // This text is the stored form: decodePlist() relies on its "e:", "s:" and "i:" prefixes, so a
    // change to debugDescription() would also change what can be restored.
    for (const Selection::SelectedItem& item : *value)
        texts.append(item.debugDescription());
    plist.insert(plistkey, texts);
}

// Editing flag

std::optional<bool> IsEditingRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    // A missing entry stays absent and is not taken as false.
    return plistBool(plist.value(plistkey));
}

void IsEditingRestorableStateKey::encodePlist(const std::optional<bool>& value, QVariantMap& plist) const
{
    putStateEntry(plist, plistkey, optionalBoolEntry(value));
}

// Print settings

std::optional<QByteArray> PrintSettingsRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    const std::optional<QString> text = stateAttributeText(attributes, xmlattr);
    if (!text)
        return std::nullopt;
    // Base64 is tried first. The JSON form cannot be mistaken for it, as "{" is not in the
    // alphabet. An empty attribute is well-formed and gives empty bytes.
    const std::optional<QByteArray> bytes = parseStrictBase64(*text);
    if (bytes)
        return bytes;
    // Files written by earlier builds hold the settings' JSON text itself.
    if (text->startsWith(QLatin1Char('{'))) {
        // Parsed only to make sure that the text is a complete JSON object; the bytes returned are
        // the text's own, not a rewritten form.
        const QByteArray json = text->toUtf8();
        if (QJsonDocument::fromJson(json).isObject())
            return json;
    }
    logIllegalData(xmlattr);
    return std::nullopt;
}

void PrintSettingsRestorableStateKey::encodeXML(
    const std::optional<QByteArray>& value, DisplayStateAttributes& attributes) const
{
    // Writes Base64 whatever form was read, so settings read as JSON text change over the next
    // time they are encoded.
    putStateAttribute(attributes, xmlattr, value ? std::optional(strictBase64Text(*value)) : std::nullopt);
}

std::optional<QByteArray> PrintSettingsRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    const std::optional<QString> text = plistString(plist.value(plistkey));
    // The property list holds the settings as plain text, not as Base64. The bytes are not checked
    // to be JSON here.
    return text ? std::optional(text->toUtf8()) : std::nullopt;
}

void PrintSettingsRestorableStateKey::encodePlist(
    const std::optional<QByteArray>& value, QVariantMap& plist) const
{
    if (!value) {
        plist.remove(plistkey);
        return;
    }
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of keeping it
    // for a next piece that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to a QString, so the target type matters:
    // hasError() has its answer only after that.
    const QString text = decoder.decode(*value);
    // Bytes that are not UTF-8 have no text form: nothing is written.
    if (decoder.hasError())
        return;
    plist.insert(plistkey, text);
}

// CSV export specification

std::optional<QString> CSVExportSpecRestorableStateKey::decodeXML(
    const DisplayStateAttributes& attributes) const
{
    // Passed on as opaque text: a malformed specification is not noticed here, and an empty
    // attribute reads as present.
    return stateAttributeText(attributes, xmlattr);
}

void CSVExportSpecRestorableStateKey::encodeXML(
    const std::optional<QString>& value, DisplayStateAttributes& attributes) const
{
    // Written unchanged, so what was read comes back character for character.
    putStateAttribute(attributes, xmlattr, value);
}

std::optional<QString> CSVExportSpecRestorableStateKey::decodePlist(const QVariantMap& plist) const
{
    // Text only; an entry of another kind reads as absent.
    return plistString(plist.value(plistkey));
}

void CSVExportSpecRestorableStateKey::encodePlist(
    const std::optional<QString>& value, QVariantMap& plist) const
{
    // An absent specification removes the entry, while an empty one is written as an empty string.
    putStateEntry(plist, plistkey, optionalStringEntry(value));
}

} // namespace vellumark
