/*
 * Checks that a RestorableState keeps its typed entries when they pass through XML attributes,
 * property lists and user activities. The state from everyKey is encoded, decoded into fresh
 * states and compared, or read back under the template mark. Decoding lays entries over those a
 * state already holds, so one state can be filled from two forms in turn. The activity tests start
 * from editingActivity and send a state through userInfo, where it sits beside the entries that
 * name the document.
 */
#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/UserActivity.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// A record with one value for every key.
RestorableState everyKey()
{
    // The number of entries is compared with RestorableStateKeys::all(), so a new key needs a line
    // here or EveryKeyTravelsThroughTheFormsItHas fails.
    RestorableState state;
    state.setValue(std::optional(u"#week"_s), RestorableStateKeys::timeIndexConfig);
    state.setValue(std::optional(15.0), RestorableStateKeys::timeScalePoints);
    state.setValue(std::optional(DateValue(2024, 2, 3)), RestorableStateKeys::centerDate);
    state.setValue(std::optional(12.5), RestorableStateKeys::verticalScroll);
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    state.setValue(std::optional(true), RestorableStateKeys::showToday);
    state.setValue(std::optional(DateRange::range(DateValue(2024, 5, 2), DateValue(2024, 5, 3))),
        RestorableStateKeys::adHocHighlight);
    state.setValue(std::optional(u"tag:a"_s), RestorableStateKeys::eventFilterString);
    state.setValue(std::optional(true), RestorableStateKeys::eventFilterHideEmptySections);
    state.setValue(std::optional(Color::sRGB(1, 0, 0)), RestorableStateKeys::lastAutoBackgroundColor);
    state.setValue(std::optional(QList { Selection::SelectedItem::event(Selection::EventID(u"E1"_s)) }),
        RestorableStateKeys::selection);
    state.setValue(std::optional(true), RestorableStateKeys::isInspectorVisible);
    state.setValue(std::optional(640.0), RestorableStateKeys::inspectorSplitPosition);
    state.setValue(std::optional(2), RestorableStateKeys::inspectorActiveGroup);
    // A false is a value like any other and makes an entry; it takes an empty optional to leave a
    // key out.
    state.setValue(std::optional(false), RestorableStateKeys::isEditing);
    state.setValue(std::optional(true), RestorableStateKeys::isLeftPanelMinimized);
    state.setValue(std::optional(QByteArray("{}")), RestorableStateKeys::printSettings);
    state.setValue(std::optional(u"v1;title"_s), RestorableStateKeys::csvExportSpec);
    return state;
}

TEST(RestorableStateRecord, EmptyRecordWritesNothing)
{
    DisplayStateAttributes attributes;
    QVariantMap plist;
    RestorableState().encodeForXML(attributes);
    RestorableState().encodeForPlist(plist);
    EXPECT_TRUE(attributes.isEmpty());
    EXPECT_TRUE(plist.isEmpty());
}

TEST(RestorableStateRecord, EveryKeyTravelsThroughTheFormsItHas)
{
    const RestorableState state = everyKey();
    EXPECT_EQ(state.storage.size(), RestorableStateKeys::all().size());

    QVariantMap plist;
    state.encodeForPlist(plist);
    RestorableState fromPlist;
    fromPlist.decodeFromPlist(plist);
    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    RestorableState fromXML;
    fromXML.decodeFromXML(attributes);

    // Together the two forms carry every entry; the colour has only the
    // attribute form, the inspector, selection and flags only the plist one.
    RestorableState joined = fromPlist;
    // The attributes are applied last and win where both forms carry a key. Equality therefore
    // needs exact attributes for those keys and an exact plist for the rest.
    joined.decodeFromXML(attributes);
    EXPECT_EQ(joined, state);
    EXPECT_EQ(fromXML.value(RestorableStateKeys::lastAutoBackgroundColor), Color::sRGB(1, 0, 0));
    EXPECT_FALSE(fromPlist.value(RestorableStateKeys::lastAutoBackgroundColor));
    EXPECT_FALSE(fromXML.value(RestorableStateKeys::inspectorSplitPosition));
}

TEST(RestorableStateRecord, TemplateRecordsAnswerOnlyTheViewKeys)
{
    RestorableState state = everyKey();
    // The mark filters reading only. With it set, value answers the first seven keys that everyKey
    // fills and hides the other eleven, though their entries stay in the record.
    state.isFromTemplate = true;
    EXPECT_EQ(state.value(RestorableStateKeys::timeIndexConfig), u"#week"_s);
    EXPECT_EQ(state.value(RestorableStateKeys::timeScalePoints), 15.0);
    EXPECT_TRUE(state.value(RestorableStateKeys::centerDate));
    EXPECT_TRUE(state.value(RestorableStateKeys::verticalScroll));
    EXPECT_TRUE(state.value(RestorableStateKeys::magnification));
    EXPECT_TRUE(state.value(RestorableStateKeys::showToday));
    EXPECT_TRUE(state.value(RestorableStateKeys::adHocHighlight));

    EXPECT_FALSE(state.value(RestorableStateKeys::eventFilterString));
    EXPECT_FALSE(state.value(RestorableStateKeys::eventFilterHideEmptySections));
    EXPECT_FALSE(state.value(RestorableStateKeys::lastAutoBackgroundColor));
    EXPECT_FALSE(state.value(RestorableStateKeys::selection));
    EXPECT_FALSE(state.value(RestorableStateKeys::isInspectorVisible));
    EXPECT_FALSE(state.value(RestorableStateKeys::inspectorSplitPosition));
    EXPECT_FALSE(state.value(RestorableStateKeys::inspectorActiveGroup));
    EXPECT_FALSE(state.value(RestorableStateKeys::isEditing));
    EXPECT_FALSE(state.value(RestorableStateKeys::isLeftPanelMinimized));
    EXPECT_FALSE(state.value(RestorableStateKeys::printSettings));
    EXPECT_FALSE(state.value(RestorableStateKeys::csvExportSpec));

    // Writing is not filtered: the ignored entries still go out.
    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    EXPECT_EQ(attributes.value(u"filter"_s), u"tag:a"_s);
    // The stored bytes {} are written as base64, which gives e30=.
    EXPECT_EQ(attributes.value(u"print-settings"_s), u"e30="_s);
}

TEST(RestorableStateRecord, PlistIsLaidOverTheRecord)
{
    RestorableState state;
    state.setValue(std::optional(15.0), RestorableStateKeys::timeScalePoints);
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    state.setValue(std::optional(u"tag:a"_s), RestorableStateKeys::eventFilterString);
    // Three outcomes in one pass: 30.0 replaces 15.0; 9.0 is a number but is refused, so 2.0
    // stays; the empty text is a value in its own right and replaces tag:a instead of clearing the
    // entry.
    state.decodeFromPlist(
        { { u"timeScalePoints"_s, 30.0 }, { u"zoom"_s, 9.0 }, { u"eventFilter"_s, u""_s } });
    EXPECT_EQ(state.value(RestorableStateKeys::timeScalePoints), 30.0);
    EXPECT_EQ(state.value(RestorableStateKeys::magnification), 2.0) << "an unreadable entry keeps the value";
    EXPECT_EQ(state.value(RestorableStateKeys::eventFilterString), u""_s);
}

TEST(RestorableStateRecord, EntryIsWrittenUnderTheNamesOfTheKeyThatSetIt)
{
    RestorableState state;
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    // A local key of the same type with another attribute name. Storage goes by the key's type, so
    // setting it overwrites the entry of 2.0, and the entry then takes its written name from this
    // key.
    MagnificationRestorableStateKey renamed;
    renamed.xmlattr = u"zoom-factor"_s;
    state.setValue(std::optional(3.0), renamed);
    EXPECT_EQ(state.storage.size(), 1u);
    EXPECT_EQ(state.value(RestorableStateKeys::magnification), 3.0) << "one entry per key type";

    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    EXPECT_EQ(attributes, (DisplayStateAttributes { { u"zoom-factor"_s, u"3.0"_s } }));

    // An empty optional removes the entry, here through the ordinary key although the renamed one
    // set it last.
    state.setValue(std::nullopt, RestorableStateKeys::magnification);
    EXPECT_TRUE(state.isEmpty());
}

// Gives an activity with its type and nothing else. OtherDocumentsAreNotOffered depends on
// userInfo and requiredUserInfoKeys being unset at this point.
UserActivity editingActivity()
{
    UserActivity activity;
    activity.activityType = editingUserActivityType;
    return activity;
}

TEST(UserActivityEntries, RequiredKeysAccumulateAndValuesAreReplaced)
{
    UserActivity activity = editingActivity();
    RestorableState state;
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    fillEditingUserActivity(activity, u"Solar System"_s, state);
    EXPECT_TRUE(activity.isEligibleForHandoff);
    EXPECT_EQ(activity.requiredUserInfoKeys, (QSet<QString> { u"QvExampleName"_s, u"zoom"_s }));
    EXPECT_EQ(exampleNameFromUserActivity(activity), u"Solar System"_s);

    setUserActivityDocumentURL(activity, QUrl(u"file:///a/b.timeline"_s));
    // The second round raises zoom from 2.0 to 3.0 after the URL was added. The set of required
    // keys grows to three, with the name from the first round kept and zoom still listed once.
    state.setValue(std::optional(3.0), RestorableStateKeys::magnification);
    state.addToUserActivity(activity);
    EXPECT_EQ(activity.requiredUserInfoKeys,
        (QSet<QString> { u"QvExampleName"_s, u"zoom"_s, documentURLUserInfoKey }));
    EXPECT_EQ(activity.userInfo->value(u"zoom"_s), QVariant(3.0));
    EXPECT_EQ(documentURLFromUserActivity(activity), QUrl(u"file:///a/b.timeline"_s));

    // Reading picks out the state entries and passes over the name and URL that share userInfo;
    // otherwise received would differ from state.
    RestorableState received;
    received.fromUserActivity(activity);
    EXPECT_EQ(received, state);
}

TEST(UserActivityEntries, LocatorsOfTheWrongKindReadAsNone)
{
    UserActivity activity = editingActivity();
    EXPECT_EQ(exampleNameFromUserActivity(activity), std::nullopt);
    RestorableState untouched;
    untouched.fromUserActivity(activity);
    EXPECT_TRUE(untouched.isEmpty());

    // The name is a number and the URL is text, not a QUrl. Neither is converted, even though the
    // text spells a proper file URL.
    addRequiredUserInfoEntries(
        activity, { { exampleNameUserInfoKey, 7.0 }, { documentURLUserInfoKey, u"file:///a/b.timeline"_s } });
    EXPECT_EQ(exampleNameFromUserActivity(activity), std::nullopt);
    EXPECT_EQ(documentURLFromUserActivity(activity), std::nullopt);
}

TEST(UserActivityEntries, OtherDocumentsAreNotOffered)
{
    UserActivity activity = editingActivity();
    RestorableState state;
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    // Without an example name the activity is left as it was: even the zoom entry that the state
    // holds is not added.
    fillEditingUserActivity(activity, std::nullopt, state);
    EXPECT_FALSE(activity.isEligibleForHandoff);
    EXPECT_FALSE(activity.userInfo);
    EXPECT_FALSE(activity.requiredUserInfoKeys);
}

} // namespace
} // namespace vellumark::test
