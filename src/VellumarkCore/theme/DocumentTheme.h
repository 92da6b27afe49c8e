#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/theme/StyleTable.h>

#include <ReZerere/values/Stringifiable.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace vellumark {

struct Event;
struct Section;
struct EmbeddedObject;
class IconCollection;
class RichText;

// The event style table counts its styles by point icon, so that the icon
// set's upkeep after an edit reads the icons in use, not every style.
// Declared with the table's only event-style use, before it.
template <> struct StyleTableTally<EventStyle> {
    static const PointIconID& tagOf(const EventStyle& style) { return style.pointShapeKey; }
};

// The complete styling of one document, held and committed with it as a
// value: the document-wide style, one style table per element kind with a
// default for elements without an entry, the saved event styles, the
// time-index designs and the document's private copies of the point icons
// its styles use. The tables are shared between copies, so copying a theme
// and changing one entry of the copy costs no pass over the entries.
//
// A default-made theme is blank (no saved styles, no time-index designs);
// documents start from standard().
struct DocumentTheme {
    using SectionID = DocumentElementID<Section>;
    using ImageID = DocumentElementID<EmbeddedObject>;
    using EventID = DocumentElementID<Event>;

    // A saved event style's key: its duration type and name. The empty name
    // is the document's default style for the type. Text form "point:name".
    struct SavedEventStyleKey {
        EventDurationType type = EventDurationType::point;
        QString name;

        bool operator==(const SavedEventStyleKey&) const = default;

        static SavedEventStyleKey defaultFor(EventDurationType type) { return { type, QString() }; }
        bool isDefault() const { return name.isEmpty(); }

        // The type word, then the name.
        friend size_t qHash(const SavedEventStyleKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, rawValue(key.type), key.name);
        }
    };

    DocumentStyle documentStyle;
    StyleTable<SectionID, SectionStyle> sectionStyles;
    SectionStyle defaultSectionStyle;
    StyleTable<ImageID, EmbeddedImageStyle> imageStyles;
    EmbeddedImageStyle defaultImageStyle;
    StyleTable<EventID, EventStyle> eventStyles;
    QHash<SavedEventStyleKey, EventStyle> savedEventStyles;
    // Built-in designs first, then by title.
    DocumentElementCollection<TimeIndexStyle> timeIndexStyles;
    IconSet documentIconSet;

    // Out of line, as are the table edits below: their bodies would build the
    // style tables' code in every file that includes this header.
    DocumentTheme();
    DocumentTheme(const DocumentTheme&);
    DocumentTheme(DocumentTheme&&) noexcept;
    DocumentTheme& operator=(const DocumentTheme&);
    DocumentTheme& operator=(DocumentTheme&&) noexcept;
    ~DocumentTheme();

    // Field by field, in declaration order.
    bool operator==(const DocumentTheme&) const;

    // The theme of a new document; built once, handed out as a copy.
    static DocumentTheme standard();

    static inline const QString documentIconSetID = QStringLiteral("<document-private>");
    static inline const QString documentIconSetTitle = QStringLiteral("Stored in This Document");

    // Lookups: they never fail and never change the theme.

    // The section's entry, else the default section style.
    SectionStyle sectionStyle(const SectionID& id) const;
    std::optional<SectionStyle> explicitSectionStyle(const SectionID& id) const;
    // The section's entry when it differs from the default section style.
    std::optional<SectionStyle> distinctSectionStyle(const SectionID& id) const;
    // The image's entry, else the default image style.
    EmbeddedImageStyle imageStyle(const ImageID& id) const;
    // The event's entry, else the saved default of the type, else the
    // built-in style of the type. Named saved styles never take part.
    EventStyle eventStyle(const EventID& id, EventDurationType type) const;
    std::optional<EventStyle> explicitEventStyle(const EventID& id) const;
    // The saved default of the type, else the built-in style of the type.
    EventStyle defaultEventStyle(EventDurationType type) const;
    EventStyle defaultEventStyle(bool isPoint) const;
    std::optional<TimeIndexStyle> timeIndexStyle(const TimeIndexStyle::ID& id) const;
    // The "#month" design; without one an error line is logged and the
    // built-in "#year" design stands in.
    TimeIndexStyle fallbackTimeIndexStyle() const;
    // Dates are hidden, or the header draws no bottom border.
    bool lacksTimeIndexBottomBorder() const;
    // A one-line title in the base font of the default point or span style.
    RichText makeEventTitle(const QString& text, bool isPoint) const;

    // Changes.

    // Starts from the section's style (entry or default), stores and answers
    // the modified style; the section has an entry afterwards.
    SectionStyle modifySectionStyle(const SectionID& id, const std::function<void(SectionStyle&)>& modify);
    EmbeddedImageStyle modifyImageStyle(
        const ImageID& id, const std::function<void(EmbeddedImageStyle&)>& modify);
    // As above, starting from eventStyle(id, type). An exception from the
    // function reaches the caller and leaves the theme as it was.
    EventStyle modifyEventStyle(
        const EventID& id, EventDurationType type, const std::function<void(EventStyle&)>& modify);
    // Stores and answers the event's effective style: its own or default
    // style for its duration type, with the base font of the title's first
    // non-emoji font run unless the title's styling is indeterminate.
    EventStyle assignEventStyle(const Event& event);
    void setEventStyle(const EventID& id, const EventStyle& style);
    void setSectionStyle(const SectionID& id, const SectionStyle& style);
    void setImageStyle(const ImageID& id, const EmbeddedImageStyle& style);
    void removeEventStyle(const EventID& id);
    void removeSectionStyle(const SectionID& id);
    // Stores the style unchanged; under the empty name too it keeps its
    // time-range highlight.
    void setSavedEventStyle(EventDurationType type, const QString& name, const EventStyle& style);
    // Stores the default of the type without a time-range highlight.
    void setDefaultEventStyle(EventDurationType type, const EventStyle& style);
    void setDefaultEventStyle(bool isPoint, const EventStyle& style);
    // Starts from defaultEventStyle(type) and stores the result as it is.
    void modifyDefaultEventStyle(EventDurationType type, const std::function<void(EventStyle&)>& modify);
    // Point, then span: modifies the default and drops its time-range highlight.
    void modifyDefaultEventStyles(const std::function<void(EventStyle&)>& modify);
    // Every per-event style through the function; the keys stay.
    void mapEventStyles(const std::function<EventStyle(const EventStyle&)>& transform);
    // Modifies an existing design in place, keeping the collection's order;
    // for an identifier the theme lacks the function is not called. The
    // design keeps its identifier.
    void modifyTimeIndexStyle(
        const TimeIndexStyle::ID& id, const std::function<void(TimeIndexStyle&)>& modify);

    // Upkeep of the document icon set.

    // The icons of the point saved styles and of every per-event style;
    // in-pack references with an empty pack name are left out.
    QSet<PointIconID> usedPointIconIDs() const;
    // Drops icons no longer used, adds used icons that the first icon set
    // holding them supplies, and sorts the set by title. Main thread.
    void updateDocumentIconSet(const IconCollection& iconCollection);
    void updateDocumentIconSet(const QList<IconSet>& iconSets);
    // Empties the section and event tables and drops the icons no longer used.
    void resetElementStyles();
    // By title as file browsers sort; equal titles keep their order.
    void sortIconSetEntries();

    // Applying the theme of another document.

    // Reads the theme of another document file; an encrypted or unreadable
    // file throws the unreadable-document error.
    static DocumentTheme load(const QString& documentPath);
    // The element with its whole title set in the base font of the theme's
    // default style for it.
    static Event applyToEvent(const Event& event, const DocumentTheme& theme);
    static Section applyToSection(const Section& section, const DocumentTheme& theme);
    // "Apply Document Theme", localized once: the name of that edit.
    static const QString& applyDocumentThemeActionName();

    // Palettes for the colour pickers.

    // 66 colours: five rows of eleven hues, then eleven greys. Built once.
    static const QList<QColor>& themeColorPalette();
    // The colours this theme uses, at most 55, in palette order.
    QList<QColor> documentColors() const;

    static constexpr qsizetype maximumDocumentColorCount = 55;

private:
    void dropUnusedIcons(const QSet<PointIconID>& used);
};

// "point:" + name or "span:" + name. Reading splits at the first ":"; the
// part before must be exactly "point" or "span".
template <> struct Stringify<DocumentTheme::SavedEventStyleKey> {
    static QString text(const DocumentTheme::SavedEventStyleKey& key);
    static std::optional<DocumentTheme::SavedEventStyleKey> from(const QString& text);
};

} // namespace vellumark
