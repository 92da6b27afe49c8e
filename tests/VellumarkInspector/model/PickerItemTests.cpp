/*
 * Checks how a picker turns its choices into menu entries and its stored value into the current
 * one. The tests start from a small picker of strings, mostly the one from abc, and derive
 * variants through the with-functions. Mapper, labeler, decorators and sublabeler take effect when
 * menuChoices builds the entries, whose labels are then compared.
 */
#include "support/QStringPrinting.h"

#include <VellumarkInspector/PickerItem.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QString letter(const QString& value) { return value.toUpper(); }

QStringList labelsOf(const auto& entries)
{
    QStringList labels;
    for (const auto& entry : entries)
        labels.append(entry.label);
    return labels;
}

PickerItem<QString> abc()
{
    return PickerItem<QString>(QStringLiteral("Pick"), PickerItemStyle::popUpButton,
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, letter);
}

TEST(PickerItem, MapperFoldsChoicesAndStoredValues)
{
    // The mapper turns the choices a, b, c into a, b, a, and the repeated a is dropped, leaving A
    // and B. The stored c is mapped too and reads as a, so the current value matches an entry of
    // the menu. Multiple values pass through unchanged.
    const auto item = abc()
                          .withEffectiveValueMapper([](const QString& v) {
                              return v == QStringLiteral("c") ? QStringLiteral("a") : v;
                          })
                          .withValue(QStringLiteral("c"));
    EXPECT_EQ(labelsOf(item.menuChoices()), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(item.currentValue(), SelectionAttributeValue<QString>::commonValue(QStringLiteral("a")));
    EXPECT_EQ(item.withValue(SelectionAttributeValue<QString>::multipleValues()).currentValue(),
        SelectionAttributeValue<QString>::multipleValues());
}

TEST(PickerItem, OffersOnlyTheFirstOfRepeatedChoicesAndNothingForNone)
{
    // The first a keeps its place and the later one is left out, so each value has a single entry.
    const PickerItem<QString> item(QStringLiteral("Pick"), PickerItemStyle::segmentedControl,
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") }, letter);
    EXPECT_EQ(labelsOf(item.menuChoices()), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_TRUE(PickerItem<QString>(QStringLiteral("Pick"), PickerItemStyle::popUpButton, {}, letter).menuChoices().isEmpty());
}

TEST(PickerItem, BoolPickerOffersOffThenOnWithoutValue)
{
    // A bool picker needs no choices or labeler from the caller: it brings its own two, with false
    // before true.
    const PickerItem<bool> item(QStringLiteral("Switch"), PickerItemStyle::segmentedControl);
    EXPECT_EQ(labelsOf(item.menuChoices()), (QStringList { QStringLiteral("Off"), QStringLiteral("On") }));
    EXPECT_TRUE(item.currentValue().isNoSelection());
    EXPECT_FALSE(item.setter.hasSetter());
}

TEST(PickerItem, OptionalPickerOffersAbsentFirstOnlyWhenAsked)
{
    // The values become optionals, and the extra entry at the front stands for the absent value.
    // With false as the second argument the values are still optionals, but that entry is missing.
    const auto withAbsent = abc().optionalPicker(QStringLiteral("None"), true);
    EXPECT_EQ(labelsOf(withAbsent.menuChoices()),
        (QStringList { QStringLiteral("None"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_EQ(withAbsent.menuChoices().first().value, std::nullopt);
    EXPECT_TRUE(withAbsent.currentValue().isNoSelection());
    EXPECT_EQ(labelsOf(abc().optionalPicker(QStringLiteral("None"), false).menuChoices()),
        (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
}

TEST(PickerItem, LabelDecoratorsCompose)
{
    // Decorators run in the order they were added, each on the label left by the one before: a
    // becomes A, then A1, then A12. The sublabeler receives the value and not the label, hence
    // "aa".
    const auto item = abc()
                          .withLabelDecorator([](const QString&, const QString& label) -> QString { return label + QLatin1Char('1'); })
                          .withLabelDecorator([](const QString&, const QString& label) -> QString { return label + QLatin1Char('2'); })
                          .withSublabeler([](const QString& v) { return std::optional<QString>(v + v); });
    EXPECT_EQ(item.menuChoices().first().label, QStringLiteral("A12"));
    EXPECT_EQ(item.menuChoices().first().sublabel, QStringLiteral("aa"));
}

TEST(PickerItemDeathTest, MissingLabelerStops)
{
    // An empty labeler is accepted here and stops the process only once menuChoices needs it.
    // EXPECT_DEATH runs that call in a child process, so the test can go on and show that
    // withLabeler yields a usable picker.
    const PickerItem<QString> item(QStringLiteral("Pick"), PickerItemStyle::popUpButton, { QStringLiteral("a") }, {});
    EXPECT_DEATH(item.menuChoices(), "labeler not assigned");
    EXPECT_EQ(labelsOf(item.withLabeler(letter).menuChoices()), QStringList { QStringLiteral("A") });
}

} // namespace
} // namespace vellumark
