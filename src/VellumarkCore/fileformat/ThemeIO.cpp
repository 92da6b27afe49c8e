/*
 * Writes a theme as a tree of style, design and point-shape elements, and reads such a tree back
 * over a given starting theme. Writing fixes the order of everything that comes out of a hash
 * table, and repeats the bytes of event styles already written. Reading works in two steps for
 * each child: handleChildElement picks a reader with a seed style and notes the target in
 * m_styleObjectID, then childReaderFinished stores the finished result under that target. The two
 * steps must therefore agree on what an absent target means.
 */
#include <VellumarkCore/fileformat/ThemeIO.h>

#include "VellumarkCore/fileformat/DocumentNames.h"
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/PointIconIO.h>
#include <VellumarkCore/fileformat/StyleContainerReader.h>
#include <VellumarkCore/fileformat/StyleProperties.h>
#include <VellumarkCore/fileformat/TimeIndexStyleIO.h>
#include <VellumarkCore/module/Identifiers.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellumark {
namespace {

using DocumentNames::indexStyleElement;
using DocumentNames::nameAttribute;
using DocumentNames::pointShapeElement;
using DocumentNames::versionAttribute;

using EventID = DocumentTheme::EventID;
using SectionID = DocumentTheme::SectionID;
using ObjectID = DocumentTheme::ImageID;
using SavedKey = DocumentTheme::SavedEventStyleKey;

const QString themeElement = QStringLiteral("theme");
const QString themeFileElement = QStringLiteral("timeline-theme");
const QString documentStyleElement = QStringLiteral("document-style");
const QString defaultEventStyleElement = QStringLiteral("default-event-style");
const QString defaultSectionStyleElement = QStringLiteral("default-section-style");
const QString defaultImageStyleElement = QStringLiteral("default-image-style");
const QString eventStyleElement = QStringLiteral("event-style");
const QString sectionStyleElement = QStringLiteral("section-style");
const QString imageStyleElement = QStringLiteral("image-style");
const QString typeAttribute = QStringLiteral("type");
const QString eventIDAttribute = QStringLiteral("event-id");
const QString sectionIDAttribute = QStringLiteral("section-id");
const QString imageIDAttribute = QStringLiteral("image-id");

// Image styles start with no lines in the automatic colour.
EmbeddedImageStyle imageSeed()
{
    return EmbeddedImageStyle { GridlineStyle::none(), GridlineStyle::none(), ColorChoice::automatic() };
}

template <StyleContainer T>
void writeStyleElement(
    DocumentSaver& saver, const QString& name, const T& style, const QMap<QString, QString>& attributes = {})
{
    saver.startElement(DocumentNamespaces::document, name, attributes);
    writeStyleProperties(style, saver);
    saver.endElement();
}

// Sorted, so that saving an unchanged theme gives the same file.
template <class Key, class Value> QList<Key> sortedKeys(const QHash<Key, Value>& table)
{
    QList<Key> keys = table.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Orders by type first and by name within a type, so the unnamed key of a type comes before its
// named ones. SavedKey needs its own comparison here because two members decide the order.
QList<SavedKey> sortedSavedKeys(const QHash<SavedKey, EventStyle>& table)
{
    QList<SavedKey> keys = table.keys();
    std::sort(keys.begin(), keys.end(), [](const SavedKey& a, const SavedKey& b) {
        if (a.type != b.type)
            return a.type < b.type;
        return a.name < b.name;
    });
    return keys;
}

// Writes only the styles that say something beyond the default: an identifier without a style, or
// with one equal to the default, produces no element. The list is taken by value because it is
// sorted here, leaving the caller's order alone.
template <class ID, class Table, class Style>
void writeDistinctStyles(DocumentSaver& saver, const QString& element, const QString& attribute,
    QList<ID> ids, const Table& styles, const Style& defaultStyle)
{
    std::sort(ids.begin(), ids.end());
    for (const ID& id : ids) {
        const Style* style = styles.find(id);
        if (style && !(*style == defaultStyle))
            writeStyleElement(saver, element, *style, { { attribute, id.rawValue() } });
    }
}

// Equal styles whose numbers differ only in the sign of a zero are written
// differently ("-0"), so they do not share written properties.
bool writtenAlike(const EventStyle& a, const EventStyle& b)
{
    if (!(a == b))
        return false;
    // Needed because 0.0 == -0.0 is true while their sign bits differ: two styles with point shape
    // heights 0.0 and -0.0 pass the equality test above but must not share bytes.
    const auto sameSign = [](double x, double y) { return std::signbit(x) == std::signbit(y); };
    const auto sameColor = [&](const ColorChoice& x, const ColorChoice& y) {
        const std::optional<Color>& p = x.specificColor();
        const std::optional<Color>& q = y.specificColor();
        // Testing p alone is enough, because the styles have already compared equal: either both
        // choices hold a specific colour or neither does. The same reasoning covers the optional
        // highlight colour below.
        return !p
            || (sameSign(p->red, q->red) && sameSign(p->green, q->green) && sameSign(p->blue, q->blue)
                && sameSign(p->alpha, q->alpha));
    };
    // These comparisons go field by field, so a floating-point member added to EventStyle and
    // written as a property needs its own line here. Otherwise a style with -0 could be given the
    // bytes of one with 0.
    return sameSign(a.baseFont.pointSize, b.baseFont.pointSize)
        && sameSign(a.pointShapeHeight, b.pointShapeHeight)
        && sameSign(a.spanEventEndpointInset, b.spanEventEndpointInset)
        && sameSign(a.eventBoxMinimumSize.width, b.eventBoxMinimumSize.width)
        && sameSign(a.eventBoxMinimumSize.height, b.eventBoxMinimumSize.height)
        && sameSign(a.maximumOutsideEventLabelWidth, b.maximumOutsideEventLabelWidth)
        && sameColor(a.baseTextColor, b.baseTextColor) && sameColor(a.timeboxColor, b.timeboxColor)
        && (!a.timeRangeHighlightColor || sameColor(*a.timeRangeHighlightColor, *b.timeRangeHighlightColor));
}

// Events mostly share a few styles: the properties of each of the first
// distinct ones are written once, and their bytes repeated for every event
// of an equal style. A later distinct style is written in full, so that a
// theme of many styles compares each with few.
class EventStyleWriter {
public:
    // The element and its event identifier are written anew each time; only the properties inside
    // can be repeated. The style must outlive this writer, since its address may be remembered for
    // later comparisons.
    void write(const EventID& id, const EventStyle& style, DocumentSaver& saver)
    {
        saver.startElement(
            DocumentNamespaces::document, eventStyleElement, { { eventIDAttribute, id.rawValue() } });
        const auto same = std::find_if(m_written.cbegin(), m_written.cend(),
            [&](const WrittenProperties& each) { return writtenAlike(*each.style, style); });
        if (same != m_written.cend()) {
            saver.repeatWritten(same->bytes);
        } else {
            // Taken after the start tag has been begun with its event identifier, so the
            // remembered slice holds nothing that belongs to this one event.
            const qsizetype start = saver.xmlData().size();
            writeStyleProperties(style, saver);
            // Once eight styles are remembered the list no longer changes: a ninth distinct style
            // is written in full at every use, and no event costs more than eight comparisons.
            if (m_written.size() < rememberedStyles)
                m_written.push_back({ &style, saver.xmlData().sliced(start) });
        }
        saver.endElement();
    }

private:
    struct WrittenProperties {
        // Borrowed, not owned. It points into the table of styles being written, which must stay
        // unchanged until the writer is gone.
        const EventStyle* style;
        QByteArray bytes;
    };
    static constexpr std::size_t rememberedStyles = 8;
    std::vector<WrittenProperties> m_written;
};

// The seed supplies whatever the element does not mention, so each caller chooses the style that
// its missing properties fall back to.
template <StyleContainer T> DocumentElementHandling push(T seed)
{
    return DocumentElementHandling::pushReader(std::make_unique<StyleContainerReader<T>>(std::move(seed)));
}

// Gives the unwanted element a reader of its own, so that its whole content is passed over and the
// theme continues with the next sibling.
DocumentElementHandling skip()
{
    return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
}

} // namespace

void writeThemeElement(const DocumentTheme& theme, const ThemeElementIDs& elements, DocumentSaver& saver)
{
    saver.startElement(DocumentNamespaces::document, themeElement);
    writeStyleElement(saver, documentStyleElement, theme.documentStyle);
    writeIndexStyleElements(theme.timeIndexStyles.inOrder().toList(), saver);
    writeStyleElement(saver, defaultSectionStyleElement, theme.defaultSectionStyle);
    // The saved styles include the defaults for points and spans, so no "default-event-style"
    // element is written; that name is only understood when reading.
    for (const SavedKey& key : sortedSavedKeys(theme.savedEventStyles)) {
        QMap<QString, QString> attributes { { typeAttribute, rawValue(key.type) } };
        // An unnamed style leaves the attribute out. Reading looks the name up with value(), which
        // gives an empty string for a missing attribute, so the same key comes back.
        if (!key.name.isEmpty())
            attributes.insert(nameAttribute, key.name);
        writeStyleElement(saver, eventStyleElement, theme.savedEventStyles.value(key), attributes);
    }
    writeStyleElement(saver, defaultImageStyleElement, theme.defaultImageStyle);
    writeDocumentPointShapeElements(theme.documentIconSet.entries, saver);
    EventStyleWriter eventStyles;
    // Events follow the order of the given list, unlike the sections and images below, which are
    // sorted. A style equal to a default is written all the same; only an event with no style of
    // its own is left out.
    for (const EventID& id : elements.events) {
        if (const EventStyle* style = theme.eventStyles.find(id)) {
            eventStyles.write(id, *style, saver);
            saver.pieceBoundary();
        }
    }
    writeDistinctStyles(saver, sectionStyleElement, sectionIDAttribute, elements.sections,
        theme.sectionStyles, theme.defaultSectionStyle);
    writeDistinctStyles(saver, imageStyleElement, imageIDAttribute, elements.embeddedObjects,
        theme.imageStyles, theme.defaultImageStyle);
    saver.endElement();
}

void writeClippingThemeElement(
    const QHash<EventID, EventStyle>& eventStyles, const QList<PointIcon>& icons, DocumentSaver& saver)
{
    saver.startElement(DocumentNamespaces::document, themeElement);
    EventStyleWriter writer;
    const QList<EventID> ids = sortedKeys(eventStyles);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qsizetype elementStart = saver.xmlData().size();
        // The style is passed through constFind and not value(), because the writer keeps its
        // address: value() would return a temporary that is gone after this statement.
        writer.write(ids.at(i), *eventStyles.constFind(ids.at(i)), saver);
        // The rest are about as long as the first.
        if (i == 0)
            saver.reserveMore((saver.xmlData().size() - elementStart) * (ids.size() - 1));
    }
    for (const PointIcon& icon : icons)
        writePointShapeElement(icon, saver);
    saver.endElement();
}

void addTimeIndexStyleFromFile(DocumentTheme& theme, const TimeIndexStyle& style)
{
    // A design that is not built in is stored whole, whether or not the theme already has one with
    // its identifier.
    if (!style.id.isBuiltIn()) {
        theme.timeIndexStyles.insertOrReplace(style);
        return;
    }
    std::optional<TimeIndexStyle> existing = theme.timeIndexStyles.lookup(style.id);
    if (!existing) {
        logError(QStringLiteral("document referenced a presumably built-in time index style ")
            + style.id.rawValue() + QStringLiteral(", but that ID doesn't exist in this version; skipping"));
        return;
    }
    // The lookup gave a copy, so the changed design has to be put back. Apart from the adopted row
    // settings it stays the theme's own; other differences in the file's version are not taken
    // over.
    existing->adoptRowSettings(style.rows);
    theme.timeIndexStyles.insertOrReplace(*existing);
}

ThemeReader::ThemeReader(DocumentTheme theme, LibraryIconLookup libraryContainsIcon)
    : m_theme(std::move(theme))
    , m_libraryContainsIcon(std::move(libraryContainsIcon))
    , m_eventStyleMemo(std::make_unique<StylePropertyMemo<EventStyle>>())
{
}

// Defined here and not in the header, where StylePropertyMemo is only declared: destroying the
// unique_ptr member needs the complete type.
ThemeReader::~ThemeReader() = default;

std::unique_ptr<ThemeReader> ThemeReader::make(DocumentTheme theme, LibraryIconLookup libraryContainsIcon,
    const QString& namespaceURI, const QString& name)
{
    // Only the name and namespace are judged here. The version is checked later by readAttributes,
    // so a reader can exist for a theme that is then refused.
    if (namespaceURI != DocumentNamespaces::document || (name != themeElement && name != themeFileElement))
        return nullptr;
    return std::unique_ptr<ThemeReader>(new ThemeReader(std::move(theme), std::move(libraryContainsIcon)));
}

std::optional<DocumentElementProblem> ThemeReader::readAttributes(const Attributes& attributes)
{
    const auto version = attributes.constFind(versionAttribute);
    // A theme without a version is accepted. One that does not parse refuses the element, and one
    // above the current format version makes the document unloadable; an equal version still
    // passes.
    if (version == attributes.cend())
        return std::nullopt;
    const std::optional<VersionNumber> parsed = VersionNumber::parse(*version);
    if (!parsed)
        return DocumentElementProblem::illegalAttributeValue(versionAttribute, *version);
    if (*parsed > Identifiers::documentFormatVersion)
        return DocumentElementProblem::documentUnloadable(DocumentUnloadableReason::futureVersion(*parsed));
    return std::nullopt;
}

DocumentElementHandling ThemeReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    // A child from another namespace is an error, whereas an unknown name in the document
    // namespace reaches the skip at the end.
    if (namespaceURI != DocumentNamespaces::document)
        return DocumentElementHandling::illegalStartElement();
    // Cleared before any branch, so that the elements without a target below cannot inherit that
    // of an earlier sibling.
    m_styleObjectID = std::monostate();
    if (name == documentStyleElement)
        return push(DocumentStyle::standard());
    if (name == defaultEventStyleElement)
        return push(EventStyle::standardSpan());
    if (name == defaultSectionStyleElement)
        return push(SectionStyle::standard());
    if (name == defaultImageStyleElement)
        return push(imageSeed());
    if (name == eventStyleElement) {
        // An "event-id" takes precedence: when it is present, "type" and "name" are not consulted
        // and the style belongs to that event.
        if (const auto id = attributes.constFind(eventIDAttribute); id != attributes.cend()) {
            m_styleObjectID = EventID(*id);
            // The memo may be shared only among readers with the same seed. The saved styles below
            // can start from the standard point style, so they go through push without it.
            return DocumentElementHandling::pushReader(std::make_unique<StyleContainerReader<EventStyle>>(
                EventStyle::standardSpan(), m_eventStyleMemo.get()));
        }
        const auto type = attributes.constFind(typeAttribute);
        if (type == attributes.cend())
            return skip();
        // An unknown duration type is skipped like a missing one. Letting it through without a
        // target would make childReaderFinished treat it as the legacy default and overwrite both
        // saved defaults.
        const std::optional<EventDurationType> durationType = fromRawValue<EventDurationType>(*type);
        if (!durationType)
            return skip();
        m_styleObjectID = SavedKey { *durationType, attributes.value(nameAttribute) };
        return push(*durationType == EventDurationType::point ? EventStyle::standardPoint()
                                                              : EventStyle::standardSpan());
    }
    if (name == sectionStyleElement) {
        const auto id = attributes.constFind(sectionIDAttribute);
        // Skipping is essential here: a section style that arrives without a target is stored as
        // the default section style. The image branch below follows the same rule.
        if (id == attributes.cend())
            return skip();
        m_styleObjectID = SectionID(*id);
        return push(SectionStyle::standard());
    }
    if (name == imageStyleElement) {
        const auto id = attributes.constFind(imageIDAttribute);
        if (id == attributes.cend())
            return skip();
        m_styleObjectID = ObjectID(*id);
        return push(imageSeed());
    }
    // These two recognise their own element names and give null for others, so they are tried in
    // turn before the element is given up as unknown.
    if (auto reader = TimeIndexStyleReader::make(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = PointShapeReader::make(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    return skip();
}

void ThemeReader::childReaderFinished(DocumentElementReader& child)
{
    // Takes the target and clears it in one step, so it serves exactly one child. The branches
    // then tell the children apart by reader type; a skipped element matches none and changes
    // nothing.
    const StyleObjectID target = std::exchange(m_styleObjectID, std::monostate());
    if (const auto* reader = dynamic_cast<const StyleContainerReader<DocumentStyle>*>(&child)) {
        m_theme.documentStyle = reader->style();
    } else if (const auto* reader = dynamic_cast<const StyleContainerReader<EventStyle>*>(&child)) {
        if (const auto* id = std::get_if<EventID>(&target)) {
            m_theme.eventStyles.insert(*id, reader->style());
        } else if (const auto* key = std::get_if<SavedKey>(&target)) {
            m_theme.savedEventStyles.insert(*key, reader->style());
        } else {
            // Only "default-event-style" gets here, since an "event-style" without a usable target
            // was skipped. An "event-style" later in the file can still replace either of the two
            // entries.
            logMessage(legacyDefaultStyleMessage);
            m_theme.savedEventStyles.insert(SavedKey::defaultFor(EventDurationType::point), reader->style());
            m_theme.savedEventStyles.insert(SavedKey::defaultFor(EventDurationType::span), reader->style());
        }
    } else if (const auto* reader = dynamic_cast<const StyleContainerReader<SectionStyle>*>(&child)) {
        if (const auto* id = std::get_if<SectionID>(&target))
            m_theme.sectionStyles.insert(*id, reader->style());
        else
            m_theme.defaultSectionStyle = reader->style();
    } else if (const auto* reader = dynamic_cast<const StyleContainerReader<EmbeddedImageStyle>*>(&child)) {
        if (const auto* id = std::get_if<ObjectID>(&target))
            m_theme.imageStyles.insert(*id, reader->style());
        else
            m_theme.defaultImageStyle = reader->style();
    } else if (const auto* reader = dynamic_cast<const TimeIndexStyleReader*>(&child)) {
        if (const std::optional<TimeIndexStyle> style = reader->timeIndexStyle())
            addTimeIndexStyleFromFile(m_theme, *style);
    } else if (const auto* reader = dynamic_cast<const PointShapeReader*>(&child)) {
        const std::optional<PointIcon> icon = reader->pointIcon();
        // The lookup is tested before it is called, as calling an empty std::function throws.
        // Without one, every icon that was read is kept.
        if (icon && !(m_libraryContainsIcon && m_libraryContainsIcon(icon->id)))
            m_theme.documentIconSet.entries.append(*icon);
    }
}

} // namespace vellumark
