#pragma once

// The "theme" element: a document's whole theme, the reduced theme of copied
// events, and (as "timeline-theme") the root of a theme file.

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

template <StyleContainer T> struct StylePropertyMemo;

// What the theme writer needs of a document besides its theme: the
// identifiers of its elements, in the order of their collections. Styles of
// identifiers not listed here are not written.
struct ThemeElementIDs {
    QList<DocumentTheme::EventID> events;
    QList<DocumentTheme::SectionID> sections;
    QList<DocumentTheme::ImageID> embeddedObjects;

    bool operator==(const ThemeElementIDs&) const = default;
};

// Writes the document's theme: document style, changed time-index designs,
// default section style, saved event styles, default image style, the
// document's own point shapes, then the styles of the listed events, and of
// the listed sections and images whose styles differ from the defaults.
// Throws the saver's DocumentWritingError.
void writeThemeElement(const DocumentTheme& theme, const ThemeElementIDs& elements, DocumentSaver& saver);

// The theme of copied events: their styles and the icons they use, nothing
// else. Throws the saver's DocumentWritingError.
void writeClippingThemeElement(const QHash<DocumentTheme::EventID, EventStyle>& eventStyles,
    const QList<PointIcon>& icons, DocumentSaver& saver);

// Stores a design read from a file: a built-in one ("#…") lends its row
// settings to the theme's design of that identifier (logged and dropped
// when there is none); any other replaces or joins the theme's designs.
void addTimeIndexStyleFromFile(DocumentTheme& theme, const TimeIndexStyle& style);

// Reads "theme" or "timeline-theme" into a theme that starts as given (a
// new document's standard theme) and is never cleared: the file's elements
// set or add entries on top of it, later ones replacing earlier ones.
class ThemeReader final : public DocumentElementReader {
public:
    // Whether the icon library holds an icon, so that a document need not
    // carry its own copy.
    using LibraryIconLookup = std::function<bool(const PointIconID&)>;

    // Only for "theme" or "timeline-theme" of the document namespace.
    static std::unique_ptr<ThemeReader> make(DocumentTheme theme, LibraryIconLookup libraryContainsIcon,
        const QString& namespaceURI, const QString& name);
    ~ThemeReader() override;

    // The version, when given, must be one this application reads.
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    // Style elements, designs and point shapes; unknown names and style
    // elements without their target are skipped silently.
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    // Stores each child's result as soon as it has ended.
    void childReaderFinished(DocumentElementReader& child) override;
    QString readerTypeName() const override { return QStringLiteral("ThemeReader"); }

    const DocumentTheme& theme() const { return m_theme; }
    DocumentTheme takeTheme() { return std::move(m_theme); }

    // Legacy "default-event-style" becomes both saved defaults.
    static inline const QString legacyDefaultStyleMessage
        = QStringLiteral("loading/converting legacy default style");

private:
    ThemeReader(DocumentTheme theme, LibraryIconLookup libraryContainsIcon);

    // The target of the style element being read; none for document-wide
    // styles, defaults, designs and point shapes.
    using StyleObjectID = std::variant<std::monostate, DocumentTheme::EventID, DocumentTheme::SectionID,
        DocumentTheme::ImageID, DocumentTheme::SavedEventStyleKey>;

    DocumentTheme m_theme;
    LibraryIconLookup m_libraryContainsIcon;
    StyleObjectID m_styleObjectID;
    // Shared by the readers of per-event styles, which all start as the
    // standard span style.
    std::unique_ptr<StylePropertyMemo<EventStyle>> m_eventStyleMemo;
};

} // namespace vellumark
