/*
 * Works out what a text selection means for the link commands, and sets or removes links.
 * compute() reduces a range to one of four kinds, with the range and URL when it is on a link.
 * availability() and addOrEditAction() then look only at that kind, so menus and commands agree as
 * long as both get the same state. setHyperlink() changes the text, and a state computed before it
 * has to be computed again.
 */
#include "VellumarkCore/editing/SelectionHyperlinkState.h"

namespace vellumark {

namespace {

const QUrl* urlAt(const AttributedString& text, qsizetype index, TextRange* effectiveRange)
{
    const AttributeDictionary& attributes = text.attributes(index, effectiveRange);
    return attributes.get<QUrl>(AttributeKey::link);
}

// The run of the link attribute holding the character: neighbouring runs
// that differ only in other attributes belong to it too.
TextRange linkRunAt(const AttributedString& text, qsizetype index)
{
    const QUrl* url = urlAt(text, index, nullptr);
    // The fallback is the single character, kept when no linked run holding the index is found.
    TextRange found { index, index + 1 };
    text.enumerateAttribute(
        AttributeKey::link, text.wholeRange(), [&](const AttributeValue* value, TextRange range, bool& stop) {
            // Runs before the index are passed over; the one holding it ends the search, linked or
            // not.
            if (range.contains(index)) {
                const QUrl* here = value ? std::get_if<QUrl>(value) : nullptr;
                if (here && url && *here == *url)
                    found = range;
                stop = true;
            }
        });
    return found;
}

} // namespace

SelectionHyperlinkState SelectionHyperlinkState::compute(TextRange range, const AttributedString& text)
{
    if (range.length() > 0) {
        SelectionHyperlinkState state = hyperlinkable();
        // Checked before the enumeration, so the text is never asked for characters outside it.
        if (range.start < 0 || range.end > text.length())
            return none();
        text.enumerateAttribute(
            AttributeKey::link, range, [&](const AttributeValue* value, TextRange run, bool& stop) {
                const QUrl* url = value ? std::get_if<QUrl>(value) : nullptr;
                if (!url)
                    return;
                // The first link found sets the state. A later one with the same URL leaves it
                // alone, and one with another URL makes it multiple, after which no further run
                // can change the answer.
                switch (state.kind) {
                case Kind::noHyperlinkableSelection:
                case Kind::hyperlinkableSelection:
                    state = hyperlinked(run, *url);
                    break;
                case Kind::hyperlinkedSelection:
                    if (state.url != *url) {
                        state = multiplyHyperlinked();
                        stop = true;
                    }
                    break;
                case Kind::multiplyHyperlinkedSelection:
                    stop = true;
                    break;
                }
            });
        // The selection may cover just part of a link: with a link over 2 to 8 and a selection of
        // 4 to 6, the range becomes 2 to 8.
        if (state.kind == Kind::hyperlinkedSelection)
            state.range = linkRunAt(text, state.range.start);
        return state;
    }
    const qsizetype at = range.start;
    // The character after the caret is asked first, so between two adjoining links the later one
    // wins.
    if (at >= 0 && at < text.length()) {
        if (const QUrl* url = urlAt(text, at, nullptr))
            return hyperlinked(linkRunAt(text, at), *url);
    }
    // With a link over 2 to 5 and the caret at 5, character 4 answers. This also serves a caret at
    // the very end of the text, where no character follows.
    if (at >= 1 && at - 1 < text.length()) {
        if (const QUrl* url = urlAt(text, at - 1, nullptr))
            return hyperlinked(linkRunAt(text, at - 1), *url);
    }
    return none();
}

ActionAvailability SelectionHyperlinkState::availability(
    const QString& action, const SelectionHyperlinkState& state)
{
    using A = ActionAvailability;
    struct Row {
        A add, edit, addOrEdit, remove;
    };
    // Add and edit take each other's place: on one link add is hidden, on plain text edit is.
    Row row {};
    switch (state.kind) {
    case Kind::hyperlinkedSelection:
        row = { A::hidden, A::ready, A::ready, A::ready };
        break;
    case Kind::noHyperlinkableSelection:
        row = { A::unready, A::hidden, A::unready, A::unready };
        break;
    case Kind::hyperlinkableSelection:
        row = { A::ready, A::hidden, A::ready, A::unready };
        break;
    case Kind::multiplyHyperlinkedSelection:
        row = { A::hidden, A::unready, A::unready, A::unready };
        break;
    }
    if (action == u"qv_addHyperlink:")
        return row.add;
    if (action == u"qv_editHyperlink:")
        return row.edit;
    if (action == u"qv_addOrEditHyperlink:")
        return row.addOrEdit;
    if (action == u"qv_removeHyperlink:")
        return row.remove;
    return A::ready;
}

std::optional<QString> SelectionHyperlinkState::addOrEditAction(const SelectionHyperlinkState& state)
{
    switch (state.kind) {
    case Kind::hyperlinkableSelection:
        return QStringLiteral("qv_addHyperlink:");
    case Kind::hyperlinkedSelection:
        return QStringLiteral("qv_editHyperlink:");
    case Kind::noHyperlinkableSelection:
    case Kind::multiplyHyperlinkedSelection:
        break;
    }
    return std::nullopt;
}

void setHyperlink(AttributedString& text, const std::optional<QUrl>& url, TextRange range)
{
    if (range.isEmpty() || range.start < 0 || range.end > text.length())
        return;
    if (url)
        text.addAttribute(AttributeKey::link, *url, range);
    else
        text.removeAttribute(AttributeKey::link, range);
}

} // namespace vellumark
