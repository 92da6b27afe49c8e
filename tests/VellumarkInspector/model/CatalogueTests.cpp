/*
 * Pins down the inspector's catalogue: which groups a selection offers, the fixed order,
 * identifiers and titles of groups and modules, and the defaults a module gets from its base
 * class. The selection tests filter the catalogue's groups by isApplicable and compare the titles
 * that remain. A group applies through its modules, which the tests with a plain stand-alone
 * module check without the catalogue.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <VellumarkInspector/catalogue/CatalogueModules.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

QStringList offeredTitles(const EditingContext& ec)
{
    // Titles are collected in catalogue order, not in the order of selection, and each is made
    // from the selection, which is how a count such as "2 Events" gets into it.
    QStringList titles;
    for (const InspectorModuleGroup& group : VellumarkInspector::moduleGroups()) {
        if (group.isApplicable(ec))
            titles.append(group.title(ec.sel()));
    }
    return titles;
}

EmbeddedObject image(const char* id, const char* event)
{
    EmbeddedObject object;
    object.id = DocumentElementID<EmbeddedObject>(QString::fromUtf8(id));
    // The image hangs on an event, yet selecting that event offers only the Event group.
    object.anchor.event = eventID(event);
    return object;
}

struct OfferCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    QStringList titles;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class GroupOffer : public ::testing::TestWithParam<OfferCase> { };

TEST_P(GroupOffer, FollowsTheSelection)
{
    // Every case uses the same document, so only the selection can account for a different offer.
    const auto ec = contextWith({ { section("S1") }, { section("S2") }, { section("S3") }, { pointEvent("P1", 1, 1) },
        { pointEvent("P2", 1, 2) }, { image("I1", "P1") }, { image("I2", "P1") } });
    Selection selection;
    selection.selectContentsOf(GetParam().selection);
    ec->setSel(selection);
    EXPECT_EQ(offeredTitles(*ec), GetParam().titles);
}

// With nothing selected the document's own groups are offered; any selection here hides them. One
// item gives the bare title, several give the number and the plural, and a mixed selection offers
// one group for each kind in it.
INSTANTIATE_TEST_SUITE_P(Catalogue, GroupOffer,
    ::testing::Values(OfferCase { "nothing", {}, { QStringLiteral("Document"), QStringLiteral("Timeline") } },
        OfferCase { "one event", { ev("P1") }, { QStringLiteral("Event") } },
        OfferCase { "two events", { ev("P1"), ev("P2") }, { QStringLiteral("2 Events") } },
        OfferCase { "section and two images", { sec("S1"), img("I1"), img("I2") },
            { QStringLiteral("Section"), QStringLiteral("2 Images") } },
        OfferCase { "three sections", { sec("S1"), sec("S2"), sec("S3") }, { QStringLiteral("3 Sections") } }),
    PrintedName {});

TEST(ModuleCatalogue, GroupsModulesAndTitlesAreFixed)
{
    const QList<InspectorModuleGroup>& groups = VellumarkInspector::moduleGroups();
    QStringList ids;
    for (const auto& group : groups)
        ids.append(group.id);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("event"), QStringLiteral("section"), QStringLiteral("image"), QStringLiteral("doc"),
            QStringLiteral("timeIndex") }));
    QStringList modules;
    for (const auto& group : groups) {
        // Each module becomes "identifier=title", with "^" added if it can pop out, as in
        // "EventDescriptionModule=Description^". A module without a title leaves nothing after the
        // equals sign.
        for (const auto& module : group.modules)
            modules.append(module->id() + QLatin1Char('=') + module->title() + (module->canPopOut() ? QStringLiteral("^") : QString()));
    }
    // The identifiers matter here because titles repeat: two modules are called Graphic Style and
    // two Description.
    EXPECT_EQ(modules.join(QLatin1Char('|')),
        QStringLiteral("EventPropertiesModule=|EventCustomPropertiesModule=Custom Properties|"
                       "EventDescriptionModule=Description^|EventTextStyleModule=Title Text|"
                       "SpanGraphicStyleModule=Graphic Style|PointGraphicStyleModule=Graphic Style|"
                       "EventHighlightingModule=Date Range Highlighting|SectionPropertiesModule=|"
                       "SectionDescriptionModule=Description^|SectionHeadingStyleModule=Header Style|"
                       "SectionBodyStyleModule=Body Style|SectionEventStyleOverrideModule=Event Style|"
                       "ImageMetadataModule=Info|ImageDisplayModule=Display|ImageDecorModule=Border & Connection|"
                       "DocumentPropertiesModule=|DocumentBackgroundColorsModule=Background Colors|"
                       "DocumentTodayHighlighterModule=Today Highlight|DocumentSectionsAndDividersModule=Sections and Rows|"
                       "DocumentEventPlacementModule=Point Events|DocumentVerticalLayoutModule=Sizes & Spacing|"
                       "TimeIndexConfigPickerModule=|TimeIndexConfigEditorModule=Design|"
                       "TimeContextModule=Calendar Options|TimeIndexStyleModule=Timeline Header Style"));
    // Equal addresses show that each call returns the same list, so a reference to it or to one of
    // its groups can be kept.
    EXPECT_EQ(&VellumarkInspector::moduleGroups(), &groups);
    EXPECT_EQ(VellumarkInspector::documentGroup().id, QStringLiteral("doc"));
}

// A module that states nothing but its title and rule.
class PlainModule final : public InspectorModule {
public:
    explicit PlainModule(bool applies)
        : m_applies(applies)
    {
    }
    QString title() const override { return QStringLiteral("Plain"); }
    bool isApplicable(const EditingContext&) const override { return m_applies; }
    InspectorItemList items(InspectorEnvironment&) const override { return {}; }

private:
    bool m_applies;
};

TEST(InspectorModule, DefaultsAndGroupApplicability)
{
    const auto ec = contextWith({});
    RecordingEnvironment env(ec);
    const PlainModule module(false);
    // PlainModule states no identifier; the default is the class name without its namespaces.
    EXPECT_EQ(module.id(), QStringLiteral("PlainModule"));
    EXPECT_EQ(TimeContextModule(QString()).id(), QStringLiteral("TimeContextModule"));
    EXPECT_EQ(module.displayTitle(env), QStringLiteral("Plain"));
    EXPECT_TRUE(module.debugItems(env).isEmpty());
    EXPECT_EQ(module.disclosureLevel(), ModuleDisclosureLevel::basic);
    const auto no = std::make_shared<PlainModule>(false);
    const auto yes = std::make_shared<PlainModule>(true);
    // One applicable module is enough for the group, wherever it stands in the list; with none the
    // group does not apply.
    EXPECT_FALSE((InspectorModuleGroup { QStringLiteral("g"), {}, { no, no } }.isApplicable(*ec)));
    EXPECT_TRUE((InspectorModuleGroup { QStringLiteral("g"), {}, { no, yes, no } }.isApplicable(*ec)));
}

TEST(OrdinalFormatter, RendersOrdinals)
{
    // Only the leading digit of the second ordinal is fixed, so the rest of the text may vary.
    EXPECT_FALSE(OrdinalFormatter().format(1).isEmpty());
    EXPECT_TRUE(OrdinalFormatter().format(2).startsWith(QLatin1Char('2')));
}

} // namespace
} // namespace vellumark
