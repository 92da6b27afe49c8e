/*
 * Copies the style of a selected event or section to the shared style pasteboard and pastes it, or
 * a hex colour from the general clipboard, onto the selection. Menu actions arrive as selectors:
 * availabilityForAction decides whether one is ready, and performAction routes it to its method
 * without checking readiness again. Copying only reads the document, while each paste is one
 * document update under its own undo name. Copied styles live in the pasteboard object and not in
 * this handler, so what a paste does depends on the last copy made there.
 */
#include "VellumarkCore/editing/actions/CopyPasteStyleActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/theme/StylePasteboard.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

namespace {

const QString copyStyleSelector = QStringLiteral("qv_copyStyle:");
const QString pasteStyleSelector = QStringLiteral("qv_pasteStyle:");
const QString copySectionStyleSelector = QStringLiteral("qv_copySectionStyle:");
const QString pasteSectionStyleSelector = QStringLiteral("qv_pasteSectionStyle:");
const QString pasteHexColorSelector = QStringLiteral("qv_pasteHexColor:");

// The text is looked up on the first call and kept in a local static, so localization isn't needed
// while the program's globals are still being set up.
const QString& pasteStyleIntent()
{
    static const QString intent = localizedMainString(QStringLiteral("Paste Style"));
    return intent;
}

// An event's style counts as fitting a section, not just a section's own; any other kind keeps the
// section paste command unready.
bool copiedFitsSections(const StylePasteboard::CopiedStyle& copied)
{
    using Kind = StylePasteboard::CopiedStyle::Kind;
    return copied.kind == Kind::sectionStyle || copied.kind == Kind::pointEventStyle
        || copied.kind == Kind::spanEventStyle;
}

// Wraps the section IDs in the pasteboard's element type, which copyStyle and pasteStyle take for
// events and sections alike.
QList<StylePasteboard::Element> sectionElements(const Selection& selection)
{
    QList<StylePasteboard::Element> elements;
    for (const Selection::SectionID& id : selection.selectedSectionIDs())
        elements.append(id);
    return elements;
}

} // namespace

CopyPasteStyleActions::NoHexColor::NoHexColor()
    : Error(QStringLiteral("CopyPasteStyleActions.NoHexColor"), 0,
        QStringLiteral("The clipboard didn't contain an RGB hex color string"))
{
}

CopyPasteStyleActions::CopyPasteStyleActions(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
    : DocumentActionHandlerOf(std::move(ec), std::move(host))
    , m_stylePasteboard(StylePasteboard::shared())
{
}

QList<ActionSelector> CopyPasteStyleActions::handledActions()
{
    return { copyStyleSelector, pasteStyleSelector, copySectionStyleSelector, pasteSectionStyleSelector,
        pasteHexColorSelector };
}

bool CopyPasteStyleActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying { pasteStyleSelector, pasteSectionStyleSelector,
        pasteHexColorSelector };
    return modifying.contains(action);
}

ActionAvailability CopyPasteStyleActions::availabilityForAction(const ActionSelector& action) const
{
    const auto readyIf
        = [](bool ready) { return ready ? ActionAvailability::ready : ActionAvailability::unready; };
    // Pasting a colour is offered whatever the selection and clipboard hold; unusable text is
    // reported only when the command runs. Selectors this class doesn't handle also get ready, so
    // they aren't blocked here.
    if (action == pasteHexColorSelector || !handlesAction(action))
        return ActionAvailability::ready;
    if (!ec()->isEditing())
        return ActionAvailability::unready;
    const Selection selection = ec()->sel();
    if (action == copyStyleSelector)
        return readyIf(selection.hasSingleItem());
    if (action == copySectionStyleSelector)
        return readyIf(selection.isSingleSection());
    if (action == pasteStyleSelector)
        return readyIf(m_stylePasteboard.canPasteStyle(selection));
    // Only the section paste is left at this point. It needs both a section in the selection and a
    // copied style of a fitting kind.
    return readyIf(selection.containsAnySection() && copiedFitsSections(m_stylePasteboard.copiedStyle()));
}

void CopyPasteStyleActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == copyStyleSelector)
        copyStyle();
    else if (action == pasteStyleSelector)
        pasteStyle();
    else if (action == copySectionStyleSelector)
        copySectionStyle();
    else if (action == pasteSectionStyleSelector)
        pasteSectionStyle();
    else if (action == pasteHexColorSelector)
        pasteHexColor();
}

void CopyPasteStyleActions::copyStyle()
{
    const QList<StylePasteboard::Element> items = ec()->sel().selectedItemIDs();
    // Only the first selected item is the source. With nothing selected, the style copied earlier
    // stays on the pasteboard.
    if (!items.isEmpty())
        m_stylePasteboard.copyStyle(items.first(), ec()->doc());
}

void CopyPasteStyleActions::pasteStyle()
{
    const QList<StylePasteboard::Element> items = ec()->sel().selectedItemIDs();
    ec()->doc().update(pasteStyleIntent(),
        [&](const TimelineDocument::Mutation& m) { m_stylePasteboard.pasteStyle(items, m); });
}

void CopyPasteStyleActions::pasteStyle(const Selection::SelectedItem& item)
{
    const QList<StylePasteboard::Element> items { item.id };
    ec()->doc().update(pasteStyleIntent(),
        [&](const TimelineDocument::Mutation& m) { m_stylePasteboard.pasteStyle(items, m); });
}

void CopyPasteStyleActions::copySectionStyle()
{
    const QList<Selection::SectionID> sections = ec()->sel().selectedSectionIDs();
    // A style has one source, so with no section or several selected nothing is copied and the
    // earlier style is kept.
    if (sections.size() != 1)
        return;
    m_stylePasteboard.copyStyle(sections.first(), ec()->doc());
}

void CopyPasteStyleActions::pasteSectionStyle()
{
    const QList<StylePasteboard::Element> sections = sectionElements(ec()->sel());
    // Returning before the update means that no commit named for a paste is made when there is no
    // section to receive it.
    if (sections.isEmpty())
        return;
    ec()->doc().update(pasteStyleIntent(),
        [&](const TimelineDocument::Mutation& m) { m_stylePasteboard.pasteStyle(sections, m); });
}

void CopyPasteStyleActions::pasteHexColor()
{
    const std::optional<QString> text
        = CocoaPasteboard::general().firstItemString(CocoaPasteboard::utf8PlainTextType);
    // Whitespace around the text is dropped first, so a trailing newline copied along with the
    // colour does no harm. A clipboard without text and text that doesn't parse both end up as no
    // colour and give the same error, before the document is touched.
    const std::optional<Color> color = text ? fromHexString(text->trimmed()) : std::nullopt;
    if (!color) {
        host()->presentError(NoHexColor());
        return;
    }
    ec()->doc().update(QStringLiteral("Paste Color"),
        [&](const TimelineDocument::Mutation& m) { applyHexColor(*color, m); });
}

// Rewrites the theme style of each selected event and section with the new colour. Selected items
// that are neither, such as images, are passed over. All changes go through the caller's mutation,
// so they belong to its single commit.
void CopyPasteStyleActions::applyHexColor(const Color& color, const TimelineDocument::Mutation& m) const
{
    const Selection selection = ec()->sel();
    const TimelineDocument& doc = m.doc();
    for (const Selection::SelectedItem& item : selection.selectedItems) {
        if (const auto id = item.eventID()) {
            const std::optional<Event> event = doc.events().lookup(*id);
            // A selected ID may have no element in the document; it is skipped and the remaining
            // items still get the colour.
            if (!event)
                continue;
            // Starts from the style the event has now, looked up with its duration type, and
            // replaces one field, so that writing the whole style back leaves the other settings
            // as they were.
            EventStyle style = doc.theme().eventStyle(*id, event->durationType());
            style.timeboxColor = ColorChoice::color(color);
            m.updateTheme([&](DocumentTheme& theme) { theme.setEventStyle(*id, style); });
            // The title carries its own font, apart from the theme. When its styling is
            // indeterminate it is set to the style's base font; otherwise the title is left alone.
            if (event->title.indeterminateStyling())
                m.updateEvent(*id, [&](Event& e) { e.title.setFont(style.baseFont); });
        } else if (const auto sectionID = item.sectionID()) {
            const std::optional<Section> section = doc.sections().lookup(*sectionID);
            if (!section)
                continue;
            SectionStyle style = doc.theme().sectionStyle(*sectionID);
            style.sectionHeaderBackgroundColor = ColorChoice::color(color);
            m.updateTheme([&](DocumentTheme& theme) { theme.setSectionStyle(*sectionID, style); });
            if (section->title.indeterminateStyling())
                m.updateSection(*sectionID, [&](Section& s) { s.title.setFont(style.baseFont); });
        }
    }
}

} // namespace vellumark
