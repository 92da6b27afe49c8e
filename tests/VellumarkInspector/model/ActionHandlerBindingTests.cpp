/*
 * Binds an inspector item's setter to a document action handler in two ways, by member function
 * with a fixed argument and by lambda, and checks the title that reaches the document. Each set
 * call runs the handler's rename, which edits the first selected event of the context shared with
 * the test.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/kinds/ValueItems.h>

#include <VellumarkCore/editing/DocumentActionHandler.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// A handler that renames the first selected event, or refuses.
class RenamingHandler final : public DocumentActionHandlerOf<RenamingHandler> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;
    static QString className() { return QStringLiteral("RenamingHandler"); }

    void rename(const QString& prefix, const QString& title)
    {
        // The refusal comes before the count and the edit, so a rejected title changes neither.
        if (title.isEmpty())
            throw std::runtime_error("empty title");
        ++made;
        ec()->doc().update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& copy) {
            // The selected event's identifier is dereferenced unchecked, so an event must be
            // selected before a setter runs.
            copy.updateEvent(*ec()->sel().firstSelectedEventID(),
                [&](Event& event) { event.title = RichText::fromString(prefix + title); });
        });
    }
    // Static because the binding makes the handlers and the test never holds one; the test resets
    // it before counting.
    static inline int made = 0;
};

TEST(ActionHandlerBinding, EachChangeMakesAFreshHandlerWithTheFixedArguments)
{
    const auto ec = contextWith({ { pointEvent("E1", 1, 1) } });
    RecordingEnvironment env(ec);
    ec->setSel(selectionOf({ ev("E1") }));
    const StringItem item = StringItem(QStringLiteral("Title"), SelectionAttributeValue<QString>::noSelection())
                                .withHandlerSetter<RenamingHandler>(&RenamingHandler::rename, env, QStringLiteral("New "));
    RenamingHandler::made = 0;
    item.setter.set(QStringLiteral("one"));
    item.setter.set(QStringLiteral("two"));
    EXPECT_EQ(RenamingHandler::made, 2);
    EXPECT_EQ(ec->doc().events().lookup(eventID("E1"))->title.string(), QStringLiteral("New two"));
    // The handler's exception passes through the setter to the caller.
    EXPECT_THROW(item.setter.set(QString()), std::runtime_error);

    // This form takes any callable on handler and value, so the prefix is fixed inside the lambda.
    const StringItem bound = bindActionHandler<RenamingHandler>(
        StringItem(QStringLiteral("Title"), SelectionAttributeValue<QString>::noSelection()),
        [](RenamingHandler& handler, const QString& title) { handler.rename(QStringLiteral("B "), title); }, env);
    bound.setter.set(QStringLiteral("three"));
    EXPECT_EQ(ec->doc().events().lookup(eventID("E1"))->title.string(), QStringLiteral("B three"));
}

} // namespace
} // namespace vellumark
