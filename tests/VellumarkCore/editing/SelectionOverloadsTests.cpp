/*
 * Checks that the style pasteboard and the entity describer accept a Selection directly and work
 * on its items. Each test builds a small document of two events through contextWith, then passes
 * selections made from ids. The pasteboard is filled by a copy before pasting is queried.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include <VellumarkCore/document/EntityDescriber.h>
#include <VellumarkCore/theme/StylePasteboard.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

TEST(SelectionOverloads, StylePasteboardReadsTheSelectedItemsInOrder)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1) }, Element { pointEvent("E2", 3, 2) } });
    StylePasteboard pasteboard;
    // Two selected events are refused as a style source; one alone is accepted.
    EXPECT_FALSE(pasteboard.canCopyStyle(selectionOf({ ev("E1"), ev("E2") })));
    EXPECT_TRUE(pasteboard.canCopyStyle(selectionOf({ ev("E2") })));
    pasteboard.copyStyleAction(selectionOf({ ev("E2") }), ec->doc());
    EXPECT_EQ(pasteboard.copiedStyle().kind, StylePasteboard::CopiedStyle::Kind::pointEventStyle);
    // Once an event style is held, a mix of event and section may receive it, but an empty
    // selection may not.
    EXPECT_TRUE(pasteboard.canPasteStyle(selectionOf({ ev("E1"), sec("S1") })));
    EXPECT_FALSE(pasteboard.canPasteStyle(Selection {}));
}

TEST(SelectionOverloads, EntityDescriberDescribesTheSelectedItems)
{
    auto ec = contextWith({ Element { pointEvent("E1", 3, 1, RichText::fromString(u"First"_s)) },
        Element { pointEvent("E2", 3, 2, RichText::fromString(u"Second"_s)) } });
    const EntityDescriber describer(ec->doc());
    // E2 is put first, against the order in which the events were added, so a text starting with
    // "Second" shows that selection order decides.
    const Selection selection = selectionOf({ ev("E2"), ev("E1") });
    EXPECT_EQ(describer.describe(selection),
        describer.describe(QList<EntityDescriber::Item> { eventID("E2"), eventID("E1") }));
    EXPECT_TRUE(describer.describe(selection).string().startsWith(u"Second"_s));
}

} // namespace
} // namespace vellumark
