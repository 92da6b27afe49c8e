/*
 * Turns sections of a document into the plain copies a script reads and writes, and writes changed
 * copies back as undoable edits. A copy is made by looking its identifier up in the live document;
 * commit looks it up again, changes only what differs and then takes over the stored identifier.
 * The event methods query the document by the copy's identifier each time instead of holding
 * events. The free functions count positions in the layout's list of sections, so an index for
 * removal refers to that list.
 */
#include "VellumarkApp/automation/scripting/ScriptableSection.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <ReZerere/text/TextExtensions.h>

namespace vellumark {

namespace {

using SectionID = DocumentElementID<Section>;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a state is added. The normal state leaves the switch and shares the final return.
std::uint32_t stateCode(Section::State state)
{
    switch (state) {
    case Section::State::normal:
        break;
    case Section::State::collapsed:
        return ScriptableSection::collapsedCode;
    case Section::State::hidden:
        return ScriptableSection::hiddenCode;
    }
    return ScriptableSection::normalCode;
}

// The inverse of stateCode for its three codes. A number that is none of them, such as 0, reads as
// normal, so commit stores a valid state whatever a script sends.
Section::State stateOfCode(std::uint32_t code)
{
    if (code == ScriptableSection::collapsedCode)
        return Section::State::collapsed;
    if (code == ScriptableSection::hiddenCode)
        return Section::State::hidden;
    return Section::State::normal;
}

} // namespace

const std::uint32_t ScriptableSection::normalCode = fourCharCode(u"SeNo");
const std::uint32_t ScriptableSection::collapsedCode = fourCharCode(u"SeCo");
const std::uint32_t ScriptableSection::hiddenCode = fourCharCode(u"SeHi");

ScriptableSection ScriptableSection::make(
    const Section& section, const std::shared_ptr<TimelineNSDocument>& document)
{
    return { section.id.rawValue(), section.title.string(), section.description.string(),
        stateCode(section.state), document };
}

std::optional<ScriptableSection> ScriptableSection::make(
    const QString& sectionID, const std::shared_ptr<TimelineNSDocument>& document)
{
    if (!document || sectionID.isEmpty())
        return std::nullopt;
    const std::optional<Section> section = document->ec().doc().sections().lookup(SectionID(sectionID));
    if (!section)
        return std::nullopt;
    return make(*section, document);
}

void ScriptableSection::commit(TimelineNSDocument& document)
{
    TimelineDocument& doc = document.ec().doc();
    // An empty identifier stands for a section that is not stored yet; it skips the lookup and
    // goes the way of a new section.
    const std::optional<Section> existing
        = sectionID.isEmpty() ? std::nullopt : doc.sections().lookup(SectionID(sectionID));
    Section section;
    if (existing) {
        section = *existing;
    } else {
        section.id = SectionID(sectionID);
    }
    // Replaced text takes the font of the old title's first run, for the description too, and the
    // theme's section font when the section is new or that run has no font.
    const auto font = [&] {
        if (existing) {
            if (std::optional<Font> titleFont = ScriptableEvents::firstRunFont(existing->title))
                return *titleFont;
        }
        return doc.theme().defaultSectionStyle.baseFont;
    };
    // Replacing a text gives it one font throughout, so an equal string leaves the stored title
    // alone. A title "Plan A" with only the A in bold keeps it when a script sets just the state.
    if (!existing || !ScriptableEvents::sameText(existing->title.string(), sectionTitle))
        section = section.withTitle(RichText::fromString(sectionTitle, font()));
    if (!existing || !ScriptableEvents::sameText(existing->description.string(), sectionDescription))
        section = section.withDescription(RichText::fromString(sectionDescription, font()));
    section = section.withState(stateOfCode(sectionState));
    // Leaving here keeps a write that changes nothing from reaching the document as an edit.
    if (existing && section == *existing)
        return;
    // The update hands back what the mutation returns, so a proxy that came without an identifier
    // names the stored section afterwards.
    sectionID = doc.update(scriptCommandUndoName(),
                       [&section](TimelineDocument::Mutation& m) { return m.addOrReplace(section); })
                    .rawValue();
}

QList<QString> ScriptableSection::eventIDs() const
{
    QList<QString> identifiers;
    if (!nsdoc || sectionID.isEmpty())
        return identifiers;
    for (const Event& event : nsdoc->ec().doc().allEventsDirectlyIn(SectionID(sectionID)))
        identifiers.append(event.id.rawValue());
    return identifiers;
}

std::optional<ScriptableEvent> ScriptableSection::eventWithUniqueID(const QString& id) const
{
    // The lookup covers the whole document, so membership is tested afterwards. The test for an
    // empty identifier keeps a proxy that is not stored yet from matching an event whose section
    // text is empty as well.
    std::optional<ScriptableEvent> event = ScriptableEvent::make(id, nsdoc);
    if (!event || event->sectionID != sectionID || sectionID.isEmpty())
        return std::nullopt;
    return event;
}

std::optional<ScriptableEvent> ScriptableSection::eventNamed(const QString& name) const
{
    if (!nsdoc || sectionID.isEmpty())
        return std::nullopt;
    // When several events of the section share a title, the first one met is the answer.
    for (const Event& event : nsdoc->ec().doc().allEventsDirectlyIn(SectionID(sectionID))) {
        if (ScriptableEvents::sameText(event.title.string(), name))
            return ScriptableEvent::make(event.id.rawValue(), nsdoc);
    }
    return std::nullopt;
}

bool ScriptableSection::insertEvent(ScriptableEvent& event) const
{
    if (!nsdoc)
        return false;
    // Another document's event is not committed there, and never overwrites
    // an event of this document that happens to share its identifier.
    if (event.nsdoc && event.nsdoc != nsdoc)
        event.eventID.clear();
    // Set before the commit, so that storing the event and moving it are one edit. The caller's
    // proxy keeps this section even if the commit is refused.
    event.sectionID = sectionID;
    return event.commit(*nsdoc);
}

void ScriptableSection::removeEventAt(qsizetype index) const
{
    // The position is turned into an identifier before the edit starts. The list is empty without
    // a document, so nsdoc is set once the range check has passed.
    const QList<QString> ids = eventIDs();
    if (index < 0 || index >= ids.size())
        return;
    const DocumentElementID<Event> id(ids[index]);
    nsdoc->ec().doc().update(
        scriptCommandUndoName(), [&id](TimelineDocument::Mutation& m) { m.deleteEvent(id); });
}

namespace ScriptableSections {

QList<QString> ids(const TimelineNSDocument& document)
{
    QList<QString> identifiers;
    const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
    if (!layout)
        return identifiers;
    for (qsizetype index = 0; index < layout->positionedSectionCount(); ++index) {
        if (const std::optional<PositionedSection> positioned = layout->positionedSection(index))
            identifiers.append(positioned->section.id.rawValue());
    }
    return identifiers;
}

void insert(TimelineNSDocument& document, ScriptableSection& section)
{
    TimelineDocument& doc = document.ec().doc();
    // Read before the commit, because afterwards the new section itself could make the answer
    // true.
    const bool usedSections = doc.usesSections();
    // Two undo steps, even within one turn of the event loop.
    UndoManager& undoManager = document.undoManager();
    undoManager.beginUndoGrouping();
    section.commit(document);
    undoManager.endUndoGrouping();
    if (usedSections || section.sectionID.isEmpty() || !doc.sections().contains(SectionID(section.sectionID)))
        return;
    const SectionID id(section.sectionID);
    undoManager.beginUndoGrouping();
    doc.update(scriptCommandUndoName(), [&id](TimelineDocument::Mutation& m) {
        m.transformEvents([&id](Event event) {
            event.sectionID = id;
            return event;
        });
    });
    undoManager.endUndoGrouping();
}

void removeAt(TimelineNSDocument& document, qsizetype index)
{
    const QList<QString> positioned = ids(document);
    if (index < 0 || index >= positioned.size())
        return;
    TimelineDocument& doc = document.ec().doc();
    const SectionID id(positioned[index]);
    const std::optional<QList<Section>> tree = doc.sectionAndAllSubsections(id);
    if (!tree)
        return;
    // The section and all below it are gathered first, so an event in subsection B also keeps its
    // parent A from being deleted. The scan goes over the document's events, not the layout's, so
    // an event that is not displayed counts too.
    QSet<SectionID> members;
    for (const Section& section : *tree)
        members.insert(section.id);
    for (const Event& event : doc.events().inOrder()) {
        if (event.sectionID && members.contains(*event.sectionID)) {
            reportScriptError(ScriptErrorNumber::cannotSet,
                QStringLiteral("The given section can't be deleted, as it contains events. Remove all events "
                               "(possibly including hidden events) from the section before deleting it."));
            return;
        }
    }
    doc.update(scriptCommandUndoName(), [&id](TimelineDocument::Mutation& m) { m.deleteSections({ id }); });
}

} // namespace ScriptableSections

} // namespace vellumark
