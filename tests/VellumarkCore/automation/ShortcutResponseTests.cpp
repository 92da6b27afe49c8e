/*
 * Checks the values an action hands back: responses with a code and outputs, resolutions of single
 * parameters, events packed as variants, and the JSON table that describes the actions. Packed
 * events are read back and compared with the originals, so both directions have to agree. The JSON
 * is parsed again and sampled at fixed places, which ties the test to the order of its entries.
 */
#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutEnumerations.h>
#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/automation/ShortcutResponse.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(ShortcutResponse, NewAndErrorResponses)
{
    // A new response has code 0 and no outputs until something is set.
    EXPECT_EQ(ShortcutResponse().code, 0);
    EXPECT_TRUE(ShortcutResponse().outputs.isEmpty());

    const ShortcutResponse error = ShortcutResponse::errorWithMessage(QStringLiteral("The file is locked."));
    EXPECT_EQ(error.code, 100);
    EXPECT_EQ(error.outputs, (QVariantMap { { QStringLiteral("errorString"), QStringLiteral("The file is locked.") } }));

    const ShortcutResponse section = ShortcutResponse::unknownSection(QStringLiteral("Wars"));
    EXPECT_EQ(section.code, 101);
    // The section name is given twice, once bare for use as a value and once within the sentence
    // shown as the error.
    EXPECT_EQ(section.outputs,
        (QVariantMap { { QStringLiteral("sectionName"), QStringLiteral("Wars") },
            { QStringLiteral("errorString"), QStringLiteral("\"section\" names no section of the timeline: “Wars”") } }));
}

TEST(ShortcutResolution, CarriesValuesUncheckedAndReasons)
{
    // Enumeration values travel as their raw numbers; week is 4.
    const ShortcutResolution week = ShortcutResolution::success(rawValue(ShortcutTimeUnit::week));
    EXPECT_EQ(shortcutResolutionOutcomeName(week.outcome), QStringLiteral("success"));
    EXPECT_EQ(week.value.toLongLong(), 4);

    // Zero is a value like any other here and must come back as 0, not be taken for a missing one.
    const ShortcutResolution confirm = ShortcutResolution::confirmationRequired(qint64(0));
    EXPECT_EQ(shortcutResolutionOutcomeName(confirm.outcome), QStringLiteral("confirmationRequired"));
    EXPECT_EQ(confirm.value.toLongLong(), 0);

    const ShortcutResolution refused
        = ShortcutResolution::unsupported(rawValue(AddEventEndDateUnsupportedReason::endBeforeStart));
    EXPECT_EQ(shortcutResolutionOutcomeName(refused.outcome), QStringLiteral("unsupported"));
    // The reason is kept in a field of its own, apart from the value.
    EXPECT_EQ(refused.reason, 1);

    EXPECT_EQ(shortcutResolutionOutcomeName(ShortcutResolution::needsValue().outcome), QStringLiteral("needsValue"));
}

} // namespace
} // namespace vellumark

using namespace vellumark;

TEST(ShortcutEventResolutionAnswers, CarryTheReferencesAsBusValues)
{
    const ShortcutEvent withFile { QStringLiteral("file:///t/Plan.vellumark#E1"), QStringLiteral("Trip"),
        QStringLiteral("3 March"), 0, QStringLiteral("/t/Plan.vellumark") };
    // Has no file and no date text, to show what becomes of the parts that are empty.
    const ShortcutEvent withoutFile { QStringLiteral("#E2"), QStringLiteral("Walk"), {}, 0, {} };

    const ShortcutResolution success = shortcutEventResolvedSuccess(withFile);
    EXPECT_EQ(success.outcome, ShortcutResolution::Outcome::success);
    EXPECT_EQ(shortcutEventFromValue(success.value), withFile);
    // The file is packed as a nested map whose name is the last part of the path:
    // "/t/Plan.vellumark" gives "Plan.vellumark".
    EXPECT_EQ(success.value.toMap().value(QStringLiteral("originFile")).toMap().value(QStringLiteral("name")),
        QStringLiteral("Plan.vellumark"));
    // Without a file the key is left out altogether, so a reader can test for its presence.
    EXPECT_FALSE(shortcutEventValue(withoutFile).contains(QStringLiteral("originFile")));

    const ShortcutResolution choice = shortcutEventDisambiguation({ withFile, withoutFile });
    EXPECT_EQ(shortcutResolutionOutcomeName(choice.outcome), QStringLiteral("disambiguation"));
    // Must hold before at(1) is used below, since QList::at() needs a valid index.
    ASSERT_EQ(choice.value.toList().size(), 2);
    // The choices keep the order they were given in, so the second one is the event without a
    // file.
    EXPECT_EQ(shortcutEventFromValue(choice.value.toList().at(1)), withoutFile);
    EXPECT_TRUE(shortcutEventDisambiguation({}).value.toList().isEmpty());

    // No event to confirm gives an invalid QVariant, which differs from an event with empty
    // fields.
    EXPECT_FALSE(shortcutEventConfirmationRequired(std::nullopt).value.isValid());
    EXPECT_EQ(shortcutEventConfirmationRequired(withoutFile).outcome,
        ShortcutResolution::Outcome::confirmationRequired);
}

TEST(ShortcutActionTable, DescribesKindsEnumerationsAndCodes)
{
    const QJsonObject table = QJsonDocument::fromJson(shortcutActionTableJSON()).object();
    const QJsonArray actions = table.value(QStringLiteral("actions")).toArray();
    ASSERT_EQ(actions.size(), 16);
    // Relies on positions: AddEvent is the first action, its type is the second parameter, and
    // unknownSection is the last of its codes. Reordering the action table breaks these checks.
    const QJsonObject addEvent = actions.at(0).toObject();
    EXPECT_EQ(addEvent.value(QStringLiteral("name")).toString(), QStringLiteral("AddEvent"));
    const QJsonObject type = addEvent.value(QStringLiteral("parameters")).toArray().at(1).toObject();
    EXPECT_EQ(type.value(QStringLiteral("kind")).toString(), QStringLiteral("enumeration"));
    EXPECT_EQ(type.value(QStringLiteral("enumeration")).toString(), QStringLiteral("ShortcutEventType"));
    const QJsonArray codes = addEvent.value(QStringLiteral("codes")).toArray();
    EXPECT_EQ(codes.last().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("unknownSection"));
    // Without this flag the test would pass if the enumeration were absent, because the checks
    // inside the loop would never run.
    bool foundLocation = false;
    for (const QJsonValue& enumeration : table.value(QStringLiteral("enumerations")).toArray()) {
        if (enumeration.toObject().value(QStringLiteral("name")) != QStringLiteral("ShortcutNewEventLocation"))
            continue;
        foundLocation = true;
        const QJsonArray cases = enumeration.toObject().value(QStringLiteral("cases")).toArray();
        ASSERT_EQ(cases.size(), 3);
        // The case at position 1 has raw value 3, so the table has to write out the numbers; a
        // reader cannot take them from the order.
        EXPECT_EQ(cases.at(1).toObject().value(QStringLiteral("rawValue")).toInt(), 3);
    }
    EXPECT_TRUE(foundLocation);
}
