#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/clipboard/ClipboardManager.h>
#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/editing/actions/CopyPasteDupeActions.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <ReZerere/compression/Gzip.h>

#include <support/CaseNames.h>
#include <support/QStringPrinting.h>
#include <support/TestEnvironment.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using PropertyID = DocumentElementID<CustomPropertyDef>;

struct Window {
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    CopyPasteDupeActions actions() const { return CopyPasteDupeActions(ec, host); }
};

CustomPropertyDef definition(const char* id, std::int64_t sequence, const char* name, CustomPropertyType type)
{
    return { PropertyID(QString::fromUtf8(id)), sequence, QString::fromUtf8(name), type };
}

// The space race's schema: P1 the spacecraft, P2 the crew; E1 is Gagarin's flight.
Window spaceRace()
{
    Event gagarin = pointEvent("E1", 4, 12, RichText::fromString(u"Gagarin"_s));
    gagarin.customProperties.props.insert(PropertyID(u"P1"_s), CustomPropertyValue::string(u"Vostok 1"_s));
    gagarin.customProperties.props.insert(PropertyID(u"P2"_s), CustomPropertyValue::number(1));
    return { contextWith({ Element { definition("P1", 0, "Spacecraft", CustomPropertyType::string()) },
        Element { definition("P2", 1, "Crew", CustomPropertyType::number(0)) }, Element { gagarin } }) };
}

Window withDefinitions(const QList<CustomPropertyDef>& definitions)
{
    QList<Element> elements { Element { pointEvent("E9", 7, 1, RichText::fromString(u"Own"_s)) } };
    for (const CustomPropertyDef& each : definitions)
        elements.append(Element { each });
    return { contextWith(elements) };
}

Event pastedGagarin(const TimelineDocument& doc)
{
    for (const Event& event : doc.events())
        if (event.title.string() == u"Gagarin"_s && event.id != eventID("E1"))
            return event;
    ADD_FAILURE() << "nothing pasted";
    return {};
}

// "Name (type) = value" for each value of the event, in the document's
// schema order: what the inspector and the saved file make of it.
QStringList shownValues(const Event& event, const TimelineDocument& doc)
{
    QStringList shown;
    for (const CustomPropertyDef& each : doc.customProperties()) {
        const auto value = event.customProperties.props.constFind(each.id);
        if (value != event.customProperties.props.cend())
            shown.append(each.name + u" ("_s + each.type.textForm() + u") = "_s
                + each.type.displayString(*value, Locale::withIdentifier(u"en_US_POSIX"_s)));
    }
    return shown;
}

// "P2 = 1 (number)" for each value as the event holds it, by identifier:
// a number pasted as its text shows as "1 (text)".
QStringList heldValues(const Event& event)
{
    QStringList held;
    for (auto value = event.customProperties.props.cbegin(); value != event.customProperties.props.cend();
         ++value)
        held.append(value.key().rawValue() + u" = "_s
            + (value->stringValue() ? *value->stringValue() + u" (text)"_s
                                    : QString::number(*value->numberValue()) + u" (number)"_s));
    return held;
}

QStringList schemaOf(const TimelineDocument& doc)
{
    QStringList schema;
    for (const CustomPropertyDef& each : doc.customProperties())
        schema.append(each.name + u" ("_s + each.type.textForm() + u")"_s);
    return schema;
}

class PastedProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    }

    // Copies Gagarin; another process knows only what the pasteboard holds.
    static void copyGagarin(const Window& source, bool throughPasteboardOnly, const char* id = "E1")
    {
        source.ec->setSel(selectionOf({ ev(id) }));
        source.actions().copy();
        if (throughPasteboardOnly)
            ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::general());
    }
};

struct AcrossCase {
    std::string name;
    QList<CustomPropertyDef> target;
    // The target's schema after the paste.
    QStringList schema;
    QStringList shown;
};

// A failure names its case.
void PrintTo(const AcrossCase& c, std::ostream* out)
{
    *out << c.name;
}

class PastedPropertiesAcross : public PastedProperties,
                               public ::testing::WithParamInterface<std::tuple<AcrossCase, bool>> { };

TEST_P(PastedPropertiesAcross, GoToThePropertyOfTheSameNameAndATypeThatHoldsThem)
{
    const auto& [c, throughPasteboardOnly] = GetParam();
    const Window source = spaceRace();
    copyGagarin(source, throughPasteboardOnly);
    const Window target = withDefinitions(c.target);
    const QStringList schemaBefore = schemaOf(target.ec->doc());
    UndoLog undo(target.ec->doc());

    ASSERT_TRUE(target.actions().paste(std::nullopt));
    EXPECT_EQ(schemaOf(target.ec->doc()), c.schema);
    EXPECT_EQ(shownValues(pastedGagarin(target.ec->doc()), target.ec->doc()), c.shown);
    // Every value has its definition: nothing hidden in the file.
    const Event pasted = pastedGagarin(target.ec->doc());
    for (auto value = pasted.customProperties.props.cbegin(); value != pasted.customProperties.props.cend();
         ++value)
        EXPECT_TRUE(target.ec->doc().customProperties().contains(value.key()))
            << value.key().rawValue().toStdString();

    // The added definitions go with the one undo step of the paste.
    EXPECT_EQ(undo.intents, QStringList { u"Paste Event"_s });
    undo.undoLast();
    EXPECT_EQ(schemaOf(target.ec->doc()), schemaBefore);
    EXPECT_EQ(target.ec->doc().events().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PastedPropertiesAcross,
    ::testing::Combine(
        ::testing::Values(
            AcrossCase { "a_new_document", {}, { u"Spacecraft (string)"_s, u"Crew (number(0,*,*))"_s },
                { u"Spacecraft (string) = Vostok 1"_s, u"Crew (number(0,*,*)) = 1"_s } },
            // The same identifiers name other properties there.
            AcrossCase { "a_project_plan",
                { definition("P1", 0, "Owner", CustomPropertyType::string()),
                    definition("P2", 1, "Done (%)", CustomPropertyType::number(0, 0, 100)) },
                { u"Owner (string)"_s, u"Done (%) (number(0,0,100))"_s, u"Spacecraft (string)"_s,
                    u"Crew (number(0,*,*))"_s },
                { u"Spacecraft (string) = Vostok 1"_s, u"Crew (number(0,*,*)) = 1"_s } },
            // Found by name wherever they are, whatever digits a number shows.
            AcrossCase { "the_same_properties_under_other_identifiers",
                { definition("P7", 0, "Crew", CustomPropertyType::number(2, 0, 10)),
                    definition("P8", 1, "Spacecraft", CustomPropertyType::string()) },
                { u"Crew (number(2,0,10))"_s, u"Spacecraft (string)"_s },
                { u"Crew (number(2,0,10)) = 1.00"_s, u"Spacecraft (string) = Vostok 1"_s } },
            // A type that would change the value is no match.
            AcrossCase { "same_names_with_other_types",
                { definition("P1", 0, "Spacecraft", CustomPropertyType::number(0)),
                    definition("P2", 1, "Crew", CustomPropertyType::number(0, 2, 5)) },
                { u"Spacecraft (number(0,*,*))"_s, u"Crew (number(0,2,5))"_s, u"Spacecraft (string)"_s,
                    u"Crew (number(0,*,*))"_s },
                { u"Spacecraft (string) = Vostok 1"_s, u"Crew (number(0,*,*)) = 1"_s } },
            AcrossCase { "a_name_that_differs_in_case",
                { definition("P1", 0, "spacecraft", CustomPropertyType::string()) },
                { u"spacecraft (string)"_s, u"Spacecraft (string)"_s, u"Crew (number(0,*,*))"_s },
                { u"Spacecraft (string) = Vostok 1"_s, u"Crew (number(0,*,*)) = 1"_s } }),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<AcrossCase, bool>>& info) {
        return std::get<0>(info.param).name
            + (std::get<1>(info.param) ? "_from_the_pasteboard" : "_remembered");
    });

class PastedPropertiesWithin : public PastedProperties, public ::testing::WithParamInterface<bool> { };

// Pasted back into their own document (remembered, or read again from the
// pasteboard as another process of it would), values keep their properties
// and the schema stays as it is, also when a property was renamed since.
TEST_P(PastedPropertiesWithin, KeepTheirPropertiesInTheirOwnDocument)
{
    const Window source = spaceRace();
    copyGagarin(source, GetParam());
    source.ec->doc().update(u"Rename"_s, [](const TimelineDocument::Mutation& mutation) {
        mutation.addOrReplace(definition("P2", 1, "Crew size", CustomPropertyType::number(0)));
    });

    ASSERT_TRUE(source.actions().paste(std::nullopt));
    EXPECT_EQ(schemaOf(source.ec->doc()),
        (QStringList { u"Spacecraft (string)"_s, u"Crew size (number(0,*,*))"_s }));
    EXPECT_EQ(heldValues(pastedGagarin(source.ec->doc())),
        (QStringList { u"P1 = Vostok 1 (text)"_s, u"P2 = 1 (number)"_s }));

    source.ec->setSel(selectionOf({ ev("E1") }));
    source.actions().performAction(u"qv_duplicateEvent:"_s, nullptr);
    EXPECT_EQ(source.ec->doc().customProperties().count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PastedPropertiesWithin, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "from_the_pasteboard" : "remembered");
    });

// The case a person found: Gagarin copied from the shipped Space Race
// example into a document from the shipped Project Plan template, whose
// "Owner" and "Done (%)" have the identifiers that "Spacecraft" and "Crew"
// have in the example. His values keep their own properties, which are added
// with the paste and taken away with its undo.
class PastedPropertiesFromTheExample : public PastedProperties, public ::testing::WithParamInterface<bool> {
protected:
    // Opened in a window of its own, as a document (or a new one from a
    // template) is.
    static Window opened(const char* shipped, bool asTemplate)
    {
        QFile file(testDataPath(u"../../src/VellumarkApp/share/vellumark/"_s + QString::fromUtf8(shipped)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        DocumentLoadResult<LoadedDocumentContents> loaded
            = loadDocumentWithoutPassword(file.readAll(), problems);
        if (!loaded.value || !loaded.value->document)
            return {};
        return { EditingContext::forDocument(std::make_shared<TimelineDocument>(
            *loaded.value->document, asTemplate, std::make_shared<ChangeRouter>())) };
    }
};

TEST_P(PastedPropertiesFromTheExample, IntoAProjectPlanKeepTheirOwnProperties)
{
    const Window source = opened("BundledExamples/Space Race.vellumark", false);
    const Window target = opened("BundledTemplates/Project Plan.vellumarkt", true);
    ASSERT_TRUE(source.ec && target.ec);
    ASSERT_EQ(
        source.ec->doc().events().lookup(eventID("E11"))->title.string(), u"Gagarin orbits the Earth"_s);
    copyGagarin(source, GetParam(), "E11");
    const QStringList planSchema { u"Owner (string)"_s, u"Done (%) (number(0,0,100))"_s };
    ASSERT_EQ(schemaOf(target.ec->doc()), planSchema);
    UndoLog undo(target.ec->doc());

    ASSERT_TRUE(target.actions().paste(std::nullopt));
    std::optional<Event> pasted;
    for (const Event& event : target.ec->doc().events())
        if (event.title.string() == u"Gagarin orbits the Earth"_s)
            pasted = event;
    ASSERT_TRUE(pasted);
    EXPECT_EQ(shownValues(*pasted, target.ec->doc()),
        (QStringList { u"Spacecraft (string) = Vostok 1"_s, u"Crew (number(0,0,*)) = 1"_s }));
    EXPECT_EQ(schemaOf(target.ec->doc()),
        (planSchema + QStringList { u"Spacecraft (string)"_s, u"Crew (number(0,0,*))"_s }));

    EXPECT_EQ(undo.intents, QStringList { u"Paste Event"_s });
    undo.undoLast();
    EXPECT_EQ(schemaOf(target.ec->doc()), planSchema);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PastedPropertiesFromTheExample, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "from_the_pasteboard" : "remembered");
    });

struct WithoutDefinitionsCase {
    std::string name;
    // The value the payload holds under P1, as text.
    QString value;
    QList<CustomPropertyDef> target;
    QStringList held;
    // What the paste says; empty when it says nothing.
    QString told;
};

void PrintTo(const WithoutDefinitionsCase& c, std::ostream* out)
{
    *out << c.name;
}

class PastedPropertiesWithoutDefinitions : public PastedProperties,
                                           public ::testing::WithParamInterface<WithoutDefinitionsCase> { };

// A payload from a program that writes no definitions names the target's
// properties as they are. A value takes its property's type where it reads
// as one; one that would be dropped the next time the document is opened is
// left out now, and the paste says so.
TEST_P(PastedPropertiesWithoutDefinitions, TakeTheTypesOfTheTargetsProperties)
{
    const WithoutDefinitionsCase& c = GetParam();
    Event event = pointEvent("E1", 4, 12, RichText::fromString(u"Gagarin"_s));
    event.track = 0;
    event.customProperties.props.insert(PropertyID(u"P1"_s), CustomPropertyValue::string(c.value));
    const auto items = PasteboardIO::eventPayloadItems(eventsPasteboardTypeIdentifier, { event }, {}, {}, {});
    ASSERT_TRUE(items);
    ASSERT_FALSE(Gzip::gunzip(*items->first().data(eventsPasteboardTypeIdentifier)).data.contains("schema"));
    ASSERT_TRUE(CocoaPasteboard::general().write(*items));

    const Window target = withDefinitions(c.target);
    ASSERT_TRUE(target.actions().paste(std::nullopt));
    EXPECT_EQ(heldValues(pastedGagarin(target.ec->doc())), c.held);
    EXPECT_EQ(target.ec->doc().customProperties().count(), c.target.size()) << "no property is added";
    if (c.told.isEmpty()) {
        EXPECT_EQ(target.host->alertCount, 0);
    } else {
        EXPECT_EQ(target.host->alertCount, 1);
        EXPECT_EQ(target.host->lastAlertMessage, u"Part of the clipboard couldn\u2019t be pasted."_s);
        EXPECT_EQ(target.host->lastAlertInformativeText, c.told);
    }
}

const QString oneLeftOut
    = u"One custom property value has no property of its type in this document and was left out."_s;

INSTANTIATE_TEST_SUITE_P(Cases, PastedPropertiesWithoutDefinitions,
    ::testing::Values(WithoutDefinitionsCase { "text_under_a_text_property", u"Vostok 1"_s,
                          { definition("P1", 0, "Spacecraft", CustomPropertyType::string()) },
                          { u"P1 = Vostok 1 (text)"_s }, {} },
        WithoutDefinitionsCase { "a_number_under_a_number_property", u"12"_s,
            { definition("P1", 0, "Crew", CustomPropertyType::number(0)) }, { u"P1 = 12 (number)"_s }, {} },
        WithoutDefinitionsCase { "text_under_a_number_property", u"Vostok 1"_s,
            { definition("P1", 0, "Crew", CustomPropertyType::number(0)) }, {}, oneLeftOut },
        // Held within the bounds, as opening the document would.
        WithoutDefinitionsCase { "a_number_beyond_the_propertys_bounds", u"12"_s,
            { definition("P1", 0, "Done (%)", CustomPropertyType::number(0, 0, 10)) },
            { u"P1 = 10 (number)"_s }, {} },
        WithoutDefinitionsCase { "no_property_of_that_identifier", u"Vostok 1"_s, {}, {}, oneLeftOut }),
    PrintedName {});

// A copy of events without custom property values carries no definitions, so
// a program that reads payloads without them takes it; one with values does.
TEST_F(PastedProperties, OnlyACopyWithValuesCarriesDefinitions)
{
    const Window source = spaceRace();
    source.ec->doc().update(u"Add"_s, [](const TimelineDocument::Mutation& mutation) {
        Event plain = pointEvent("E2", 5, 5, RichText::fromString(u"Shepard"_s));
        mutation.addOrReplace(plain);
    });
    const auto copiedXML = [&](const char* id) {
        copyGagarin(source, false, id);
        const QList<PasteboardItem> items = CocoaPasteboard::general().items();
        return items.isEmpty()
            ? QByteArray()
            : Gzip::gunzip(items.first().data(eventsPasteboardTypeIdentifier).value_or("")).data;
    };
    const QByteArray withoutValues = copiedXML("E2");
    ASSERT_TRUE(withoutValues.contains("Shepard"));
    EXPECT_FALSE(withoutValues.contains("schema")) << withoutValues.constData();
    EXPECT_TRUE(copiedXML("E1").contains("<schema "));

    // Pasted elsewhere, the copy without values is the event as it was.
    copyGagarin(source, true, "E2");
    const Window target = withDefinitions({ definition("P1", 0, "Owner", CustomPropertyType::string()) });
    ASSERT_TRUE(target.actions().paste(std::nullopt));
    EXPECT_EQ(target.ec->doc().events().count(), 2);
    EXPECT_EQ(schemaOf(target.ec->doc()), QStringList { u"Owner (string)"_s });
    EXPECT_EQ(target.host->alertCount, 0);
}

// The payload names the definitions as a document stores them, with the
// document they come from, and its values read back with their types.
TEST_F(PastedProperties, ThePayloadCarriesTheDefinitionsItsValuesName)
{
    const Window source = spaceRace();
    copyGagarin(source, false);
    const QList<PasteboardItem> items = CocoaPasteboard::general().items();
    ASSERT_FALSE(items.isEmpty());
    const std::optional<QByteArray> payload = items.first().data(eventsPasteboardTypeIdentifier);
    ASSERT_TRUE(payload);
    const QByteArray xml = Gzip::gunzip(*payload).data;
    const QByteArray schema = "<schema source=\"" + source.ec->doc().changeRouter()->name().toUtf8() + "\">";
    EXPECT_TRUE(xml.contains(schema)) << xml.constData();

    const PasteboardIO::Transfer read
        = PasteboardIO::readPasteboardTransfer(eventsPasteboardTypeIdentifier, items);
    ASSERT_TRUE(read.document);
    ASSERT_TRUE(read.properties);
    EXPECT_EQ(read.properties->sourceDocument, source.ec->doc().changeRouter()->name());
    QStringList definitions;
    for (const CustomPropertyDef& each : read.properties->definitions)
        definitions.append(each.id.rawValue() + u" "_s + each.name + u" ("_s + each.type.textForm() + u")"_s);
    EXPECT_EQ(definitions, (QStringList { u"P1 Spacecraft (string)"_s, u"P2 Crew (number(0,*,*))"_s }));
    ASSERT_EQ(read.document->events().count(), 1);
    EXPECT_EQ(heldValues(read.document->events().inOrder().first()),
        (QStringList { u"P1 = Vostok 1 (text)"_s, u"P2 = 1 (number)"_s }));
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
