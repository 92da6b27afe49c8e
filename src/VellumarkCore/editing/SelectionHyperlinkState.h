#pragma once

#include "VellumarkCore/editing/ActionAvailability.h"

#include <Platform/attributed/AttributedString.h>

#include <QString>
#include <QUrl>

#include <optional>

namespace vellumark {

// What a text selection holds in the way of links, for the link commands.
struct SelectionHyperlinkState {
    enum class Kind {
        // On exactly one link: range is the whole link, url its destination.
        hyperlinkedSelection,
        // Nothing that could take a link.
        noHyperlinkableSelection,
        // A non-empty selection without any link.
        hyperlinkableSelection,
        // Links to two or more different destinations.
        multiplyHyperlinkedSelection,
    };

    Kind kind = Kind::noHyperlinkableSelection;
    TextRange range;
    QUrl url;

    static SelectionHyperlinkState hyperlinked(TextRange range, const QUrl& url)
    {
        return { Kind::hyperlinkedSelection, range, url };
    }
    static SelectionHyperlinkState none() { return { Kind::noHyperlinkableSelection, {}, {} }; }
    static SelectionHyperlinkState hyperlinkable() { return { Kind::hyperlinkableSelection, {}, {} }; }
    static SelectionHyperlinkState multiplyHyperlinked()
    {
        return { Kind::multiplyHyperlinkedSelection, {}, {} };
    }

    bool operator==(const SelectionHyperlinkState&) const = default;

    // The state of a selected range (empty: a caret) of the text. A caret on a
    // link or right after its last character is on that link; unlinked parts
    // of a selection do not count.
    static SelectionHyperlinkState compute(TextRange range, const AttributedString& text);

    // The availability of "qv_addHyperlink:", "qv_editHyperlink:",
    // "qv_addOrEditHyperlink:" and "qv_removeHyperlink:"; every other action is ready.
    static ActionAvailability availability(const QString& action, const SelectionHyperlinkState& state);

    // The command "qv_addOrEditHyperlink:" stands for in the state: add on a
    // linkable selection, edit on one link, nothing otherwise.
    static std::optional<QString> addOrEditAction(const SelectionHyperlinkState& state);
};

// With a URL, links the range to it; without one, removes links over the
// range. Nothing for an empty range or one past the end of the text.
void setHyperlink(AttributedString& text, const std::optional<QUrl>& url, TextRange range);

} // namespace vellumark
