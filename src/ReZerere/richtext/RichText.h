#pragma once

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/Font.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vellumark {

struct HyperlinkedText;

// The formatted text of every title and description: an attributed string
// and two flags. A value: copies share the attributed string until one of
// them changes it. Equality and hashing look at the attributed string only.
//
// Positions and ranges are UTF-16 offsets into string() that lie on
// character (grapheme cluster) boundaries.
class RichText {
public:
    // One inline formatting of a run read from the document format.
    struct InlineAttribute {
        enum class Kind { link, bold, italic };

        Kind kind = Kind::bold;
        QUrl url; // the target of a link

        static InlineAttribute link(const QUrl& to) { return { Kind::link, to }; }
        static InlineAttribute bold() { return { Kind::bold, {} }; }
        static InlineAttribute italic() { return { Kind::italic, {} }; }

        bool operator==(const InlineAttribute&) const = default;
    };

    using AttributeTransform = std::function<std::optional<AttributeValue>(const AttributeValue* value)>;

    // The empty text: indeterminateStyling true, containsAnyHyperlinks false.
    RichText() = default;
    // Line breaks (CR LF, LF, CR) become spaces; the default attributes.
    static RichText fromString(const QString& string);
    static RichText fromString(const QString& string, const Font& font);
    // Line breaks kept; only the colour-from-context flag, no font.
    static RichText fromMultilineString(const QString& string);
    static RichText fromMultilineString(const QString& string, const Font& font);
    // Text from an editor: its foreground colours are dropped; standardizing
    // rebases every font on the note storage font, keeping bold and italic.
    static RichText fromAttributedString(const AttributedString& text, bool standardizingFonts);
    // Throws vellumark::Error when the RTF cannot be read.
    static RichText fromRTF(const QString& rtf);

    static const RichText& empty();
    static const RichText& loremIpsumTwoWords();
    static const RichText& loremIpsumFull();
    // {font: the system font at its default size, colour from context: true}
    static AttributeDictionary defaultAttributes();
    // Helvetica 12, which the notes editor stores descriptions in.
    static Font noteStorageFont();

    bool indeterminateStyling() const { return m_indeterminateStyling; }
    bool containsAnyHyperlinks() const { return m_containsAnyHyperlinks; }

    const QString& string() const { return m_realContents.string(); }
    bool isEmpty() const { return m_realContents.isEmpty(); }
    qsizetype startIndex() const { return 0; }
    qsizetype endIndex() const { return m_realContents.length(); }
    // The first character canonically equivalent to character.
    std::optional<qsizetype> firstIndex(QStringView character) const;
    // The position characterNumber characters after the start (0 ... character count).
    qsizetype index(qsizetype characterNumber) const;
    bool endsWithParagraphBreak() const;
    std::optional<Font> initialNonEmojiFont() const;
    QList<Font> fontsInUse() const;
    // Link values that are URLs; other link values are ignored.
    QSet<QUrl> allHyperlinkTargets() const;
    QStringList contentByBlock() const;
    RichText asSingleLine() const;
    RichText withFont(const Font& font) const;
    RichText withFontSize(double pointSize) const;

    void append(const RichText& other);
    void append(const QString& string, const Font& font);
    void appendInParagraph(const QString& characters);
    // One run whose formatting carries on from the text before it (its link
    // excepted), made bold, italic or linked only as the attributes say.
    void appendInParagraph(const QString& characters, const QList<InlineAttribute>& attributes);
    void appendParagraphBreak();
    void insertPrefix(const QString& prefix);
    void trim();
    void setString(const QString& string);
    void setFont(const Font& font, std::optional<TextRange> range = std::nullopt);
    void convertFonts(const std::function<Font(const Font&)>& convert);
    void transformAttribute(
        AttributeKey key, std::optional<TextRange> range, const AttributeTransform& transform);
    void setLink(const std::optional<QUrl>& url);
    void replaceRange(TextRange range, const QString& string, const QUrl& link);
    void toggleUnderline();
    // The text becomes the given one: the leading part both share keeps its
    // formatting, the rest is replaced with the new rest.
    void replaceText(const QString& text);
    void stripParagraphStyles();

    // The range of each paragraph, separators excluded. An exception thrown by
    // a visitor ends the walk and reaches the caller.
    void enumerateParagraphRanges(const std::function<void(TextRange range)>& visitor) const;
    void enumerateParagraphRanges(const std::function<void(TextRange range, bool& stop)>& visitor) const;
    void enumerateParagraphs(const std::function<void(const RichText& paragraph, bool& stop)>& visitor) const;
    void enumerateAttributeRanges(std::optional<TextRange> range,
        const std::function<void(TextRange range, const AttributeDictionary& attributes)>& visitor) const;

    // The contents themselves: drawn in the painter's colour.
    const AttributedString& attributedStringUsingCGFillColor() const { return m_realContents; }
    AttributedString attributedString(
        const QColor& usingColor, const std::optional<Font>& baseFont, bool highlightingLinks) const;
    std::optional<QByteArray> toRTFData() const;
    std::optional<QString> toRTFString() const;
    // "{PostScriptName:size/text}" per run, "{text}" for a run without a font.
    QString formattingDescription() const;

    HyperlinkedText hyperlinkedText() const;

    bool operator==(const RichText& other) const { return m_realContents == other.m_realContents; }

private:
    AttributeDictionary trailingAttributes() const;
    template <class Visitor> void walkParagraphs(Visitor visitor) const;

    bool m_indeterminateStyling = true;
    bool m_containsAnyHyperlinks = false;
    AttributedString m_realContents;
};

size_t qHash(const RichText& text, size_t seed = 0);

} // namespace vellumark

template <> struct std::hash<vellumark::RichText> {
    size_t operator()(const vellumark::RichText& text) const { return vellumark::qHash(text); }
};
