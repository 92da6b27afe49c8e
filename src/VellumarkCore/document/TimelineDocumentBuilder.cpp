/*
 * Turns element lists written in code into document contents. Both test entry points run the
 * builder, apply its list to a working copy and commit that copy through atomicallyBecome, so the
 * live document takes the whole list as one change. One starts from a new document and ends with a
 * repair pass; the other edits an existing document and makes no such pass.
 */
#include <VellumarkCore/document/TimelineDocumentBuilder.h>

#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>

namespace vellumark {

namespace {

// The using declaration puts the call operators of all bases in one overload set; without it a
// call would be ambiguous between them.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: clang 16 lacks aggregate deduction for this form.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void TimelineDocumentBuilder::apply(const Elements& elements, TimelineDocument& doc)
{
    const TimelineDocument::Mutation mutation(doc);
    for (const Element& element : elements) {
        // A new alternative in the variant needs its own lambda here, or the visit does not
        // compile.
        std::visit(Overloaded {
                       [&](const Event& event) { mutation.addOrReplace(event); },
                       [&](const Section& section) { mutation.addOrReplace(section); },
                       [&](const EmbeddedObject& object) { mutation.addOrReplace(object); },
                       [&](const CustomPropertyDef& definition) { mutation.addOrReplace(definition); },
                       [&](const Element::ThemePatch& patch) { mutation.updateTheme(patch); },
                       [&](const TimeContext& context) { mutation.setTimeContext(context); },
                   },
            element.value);
    }
}

std::unique_ptr<TimelineDocument> TimelineDocument::buildForTesting(
    std::shared_ptr<IconCollection> iconCollection, std::shared_ptr<ChangeRouter> changeRouter,
    const BuilderFunction& builder)
{
    auto doc
        = std::make_unique<TimelineDocument>(std::move(iconCollection), nullptr, std::move(changeRouter));
    const BuilderElements elements = builder();
    TimelineDocument copy(*doc, false);
    TimelineDocumentBuilder::apply(elements, copy);
    doc->atomicallyBecome(copy, QStringLiteral("initial load"));
    DocumentCheckProblemHandling handling = DocumentCheckProblemHandling::repairAndIgnore();
    doc->checkAndFixup(handling);
    return doc;
}

void TimelineDocument::addOrReplaceForTesting(const BuilderFunction& builder)
{
    // Runs before the copy is taken: atomicallyBecome refuses a copy of an earlier state, which a
    // builder that edits this document would otherwise leave behind.
    const BuilderElements elements = builder();
    TimelineDocument copy(*this, false);
    TimelineDocumentBuilder::apply(elements, copy);
    atomicallyBecome(copy, QStringLiteral("test"));
}

} // namespace vellumark
