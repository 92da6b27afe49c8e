#pragma once

#include "VellumarkCore/layout/text/TextLine.h"

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/AttributedString.h>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// The lines one label has had set, keyed on everything each depends on (the
// exact attributed text, whether tags were styled, the truncation marker and
// the room), and the paragraphs of its source texts, so that setting the same label again, later in a pass or
// in a later pass, reuses them instead of typesetting anew. A key that no longer matches simply misses; the
// owner drops the memo when the label's title changes, and a memo that fills up starts over, so it stays
// small. A label has a handful of lines, so a short list searched in order serves best.
class TextLineMemo {
public:
    static constexpr std::size_t limit = 32;

    // Shared, so that a hit costs no copy and outlives the memo starting over.
    using ParagraphList = std::shared_ptr<const std::vector<RichText>>;

    ParagraphList paragraphs(const RichText& source) const;
    void insertParagraphs(const RichText& source, ParagraphList paragraphs);

    std::optional<TextLine> prepared(const AttributedString& text, bool styleTags) const;
    void insertPrepared(const AttributedString& text, bool styleTags, const TextLine& line);

    std::optional<TextLine> truncated(
        const AttributedString& text, const AttributedString& marker, double room) const;
    void insertTruncated(
        const AttributedString& text, const AttributedString& marker, double room, const TextLine& line);

    std::size_t count() const { return m_paragraphs.size() + m_prepared.size() + m_truncated.size(); }

private:
    struct Paragraphs {
        RichText source;
        ParagraphList paragraphs;
    };
    struct Prepared {
        AttributedString text;
        bool styleTags = false;
        TextLine line;
    };
    struct Truncated {
        AttributedString text;
        AttributedString marker;
        double room = 0;
        TextLine line;
    };

    void makeRoom();

    std::vector<Paragraphs> m_paragraphs;
    std::vector<Prepared> m_prepared;
    std::vector<Truncated> m_truncated;
};

} // namespace vellumark
