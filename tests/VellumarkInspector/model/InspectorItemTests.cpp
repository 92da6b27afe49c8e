/*
 * Checks inspector items by themselves, without a document or an environment. The tests cover the
 * order in which setters run, the identifiers the list builder derives from nested statements, the
 * arithmetic of size entries, and the difference between tag sets. The with-functions return a
 * changed item, so calls can be chained on a temporary and the result kept as a constant.
 * Identifiers are checked from a table whose entries build a list that idsOf then reads.
 */
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include <VellumarkInspector/items/InspectorItemListBuilder.h>
#include <VellumarkInspector/kinds/NumberItems.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::idsOf;

// Has neither a setter nor a value, which is enough for tests about structure and lets the setter
// tests add just the part they examine.
StringItem plain(const char* title)
{
    return StringItem(QString::fromUtf8(title), SelectionAttributeValue<QString>::noSelection());
}

TEST(SingleEditableValueSetter, WithoutSetterCallsNothingAndKindsStartEmpty)
{
    int calls = 0;
    // There is an after-setter but no main setter. In that state set does nothing at all, so the
    // after-setter must not run either and calls stays 0.
    const StringItem item = plain("Title").withAfterSetter([&](const QString&) { ++calls; });
    EXPECT_FALSE(plain("Title").setter.hasSetter());
    EXPECT_FALSE(NumberItem<double>(QStringLiteral("N"), 0, 10, 1, 0, SelectionAttributeValue<double>::noSelection())
                     .setter.hasSetter());
    item.setter.set(QStringLiteral("x"));
    EXPECT_EQ(calls, 0);
}

TEST(SingleEditableValueSetter, FailingSetterSkipsAfterSettersAndPassesItsError)
{
    bool afterCalled = false;
    // The after-setters come after the main setter, so an exception from it leaves them unreached
    // and travels on to the caller of set.
    const StringItem item = plain("Title")
                                .withAfterSetter([&](const QString&) { afterCalled = true; })
                                .withSetter([](const QString&) { throw std::runtime_error("refused"); });
    EXPECT_THROW(item.setter.set(QStringLiteral("x")), std::runtime_error);
    EXPECT_FALSE(afterCalled);
}

TEST(SingleEditableValueSetter, AfterSettersRunInOrderWithTheValueAndWithSetterKeepsThem)
{
    QStringList calls;
    // The main setter is added last but runs first. withSetter must therefore leave the
    // after-setters already attached in place, and those run in the order they were added, each
    // with the new value.
    const StringItem item = plain("Title")
                                .withAfterSetter([&](const QString& v) { calls.append(QStringLiteral("a:") + v); })
                                .withAfterSetter([&](const QString& v) { calls.append(QStringLiteral("b:") + v); })
                                .withSetter([&](const QString& v) { calls.append(QStringLiteral("set:") + v); });
    item.setter.set(QStringLiteral("x"));
    EXPECT_EQ(calls, (QStringList { QStringLiteral("set:x"), QStringLiteral("a:x"), QStringLiteral("b:x") }));
}

// The list is built by a function, so the builder runs inside the test and not while the cases are
// being registered.
struct IdentifierCase {
    const char* name;
    std::function<InspectorItemList()> build;
    QStringList ids;
};
void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

class ItemListIdentifiers : public ::testing::TestWithParam<IdentifierCase> { };

TEST_P(ItemListIdentifiers, FollowTheStructure)
{
    EXPECT_EQ(idsOf(GetParam().build()), GetParam().ids);
}

using namespace ItemList;

// A lone statement adds nothing to the identifier, while several are numbered "0.", "1." and so
// on. A taken optional adds "?.", the branches of either add "l." or "r.", and a loop adds the
// index in brackets. Where a branch holds a block of several items, the position appears twice, as
// in "?.1.1.". Changing this scheme changes the identifiers of existing items.
INSTANTIATE_TEST_SUITE_P(Builder, ItemListIdentifiers,
    ::testing::Values(
        IdentifierCase { "single statement", [] { return block(plain("a")); }, { QString() } },
        IdentifierCase { "empty block", [] { return block(); }, {} },
        IdentifierCase {
            "three statements", [] { return block(plain("a"), plain("b"), plain("c")); },
            { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2.") } },
        IdentifierCase { "if with one item", [] { return block(optional(true, [] { return plain("a"); })); },
            { QStringLiteral("?.") } },
        IdentifierCase { "if not taken", [] { return block(optional(false, [] { return plain("a"); })); }, {} },
        IdentifierCase { "if with two items",
            [] { return block(optional(true, [] { return block(plain("a"), plain("b")); })); },
            { QStringLiteral("?.0.0."), QStringLiteral("?.1.1.") } },
        IdentifierCase { "else branch with two items",
            [] { return either(false, [] { return plain("a"); }, [] { return block(plain("a"), plain("b")); }); },
            { QStringLiteral("r.0.0."), QStringLiteral("r.1.1.") } },
        IdentifierCase { "then branch with one item",
            [] { return either(true, [] { return plain("a"); }, [] { return plain("b"); }); },
            { QStringLiteral("l.") } },
        IdentifierCase { "second of two items in a branch that is the third statement",
            [] {
                // The branch is the third statement, which gives "2."; the first alternative is
                // taken, which gives "l."; and "d" is second in its block, which gives "1.1.".
                // Together that is "2.l.1.1.".
                return block(plain("a"), plain("b"),
                    either(true, [] { return block(plain("c"), plain("d")); }, [] { return plain("e"); }));
            },
            { QStringLiteral("0."), QStringLiteral("1."), QStringLiteral("2.l.0.0."), QStringLiteral("2.l.1.1.") } },
        IdentifierCase { "loop over three values",
            [] { return array(QList<int> { 1, 2, 3 }, [](int) { return plain("a"); }); },
            { QStringLiteral("[0]."), QStringLiteral("[1]."), QStringLiteral("[2].") } }),
    test::PrintedName {});

TEST(AnyInspectorItem, DefaultsAndPrefixing)
{
    const AnyInspectorItem item(QStringLiteral("0."), plain("Title"));
    EXPECT_EQ(item.displayAttributes, InspectorItemDisplayAttributes({ true, std::nullopt, false }));
    EXPECT_EQ(item.title(), QStringLiteral("Title"));
    // prefixingID puts a full stop between the prefix and the old identifier, so "M" and "0." give
    // "M.0.", and an empty identifier gives "M.".
    EXPECT_EQ(item.prefixingID(QStringLiteral("M")).id, QStringLiteral("M.0."));
    EXPECT_EQ(AnyInspectorItem(QString(), plain("T")).prefixingID(QStringLiteral("M")).id, QStringLiteral("M."));
    const InspectorItemList wrapped = block(withTooltip(plain("Tipped"), QStringLiteral("help")));
    EXPECT_EQ(wrapped.first().displayAttributes.tooltip, QStringLiteral("help"));
    // The module of a sub-path is identified on the panel by its own id, a full stop and the item's.
    const InspectorItemList items
        = block(plain("a"), plain("b"), either(true, [] { return block(plain("c"), plain("d")); }, [] { return plain("e"); }));
    EXPECT_EQ(items.at(3).prefixingID(QStringLiteral("DocumentPropertiesModule")).id,
        QStringLiteral("DocumentPropertiesModule.2.l.1.1."));
}

TEST(RectSizeItem, EntriesAreClampedAndKeepTheRatio)
{
    // With the ratio off, a width entry leaves the height of 50 alone. The width is kept between
    // the minimum of 20 given here and 4000, so 5000 becomes 4000 and 10 becomes 20.
    RectSizeItem item(QStringLiteral("Size"), false, QSizeF(20, 20), SelectionAttributeValue<QSizeF>::commonValue({ 100, 50 }));
    EXPECT_EQ(item.sizeForWidthEntry(5000), QSizeF(4000, 50));
    EXPECT_EQ(item.sizeForWidthEntry(10), QSizeF(20, 50));
    // From 100 by 50 the ratio is 2 to 1. A width of 200 brings a height of 100, and a height of
    // 100 brings a width of 200.
    item.preserveAspectRatio = true;
    EXPECT_EQ(item.sizeForWidthEntry(200), QSizeF(200, 100));
    EXPECT_EQ(item.sizeForHeightEntry(100), QSizeF(200, 100));
    // Without one common size there is neither a ratio nor an other side to keep, so an entry
    // yields no size. Callers must check for this before they use the result.
    item.value = SelectionAttributeValue<QSizeF>::multipleValues();
    EXPECT_EQ(item.sizeForWidthEntry(200), std::nullopt);
}

TEST(TagsItem, ChangeIsTheDifferenceAndNothingWhenEqual)
{
    const TagsItem item(QStringLiteral("Tags"), { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(item.changeFor({ QStringLiteral("a"), QStringLiteral("b") }), std::nullopt);
    // The pair holds the added tags first and the removed tags second. Going from a and b to b
    // adds nothing and removes a; an unchanged set gives no pair at all.
    const auto change = item.changeFor({ QStringLiteral("b") });
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->first.isEmpty());
    EXPECT_EQ(change->second, QSet<QString> { QStringLiteral("a") });
}

TEST(ActionBarItem, WithEnabledAsksOnce)
{
    bool enabled = false;
    // The condition is evaluated during withEnabled and its result kept. Turning enabled on
    // afterwards does not reach the action, so a new state needs a newly built action.
    const auto action = ActionBarItem::Action::withText(QStringLiteral("go"), QStringLiteral("Go"), std::nullopt, true, [] {})
                            .withEnabled([&] { return enabled; });
    enabled = true;
    EXPECT_FALSE(action.isEnabled);
}

} // namespace
} // namespace vellumark
