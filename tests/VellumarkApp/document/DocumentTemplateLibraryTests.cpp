/*
 * Tests the library that finds, lists, saves, renames, deletes and imports document templates kept
 * in two stores, the user's and the bundled one. Most cases fill in-memory stores, build a library
 * over them, then check both the templates it returns and what the user store holds afterwards.
 * The default template's name lives in the process-wide Preferences, so it has to be reset around
 * the cases that use it. The last cases read the shipped templates and examples from the source
 * tree and expect them to load with nothing to repair.
 */
#include <VellumarkApp/document/DocumentTemplateLibrary.h>
#include <VellumarkApp/document/ExampleDocuments.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/storage/BundleResourceDirectory.h>
#include <ReZerere/storage/InCoreBlobStorage.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <Platform/errors/Error.h>

#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using ExampleDoc = ExampleDocuments::ExampleDoc;

QByteArray emptyTemplateBytes()
{
    const TimelineDocument empty;
    return composeDocument(empty, std::nullopt, DocumentSavingOptions::standard());
}

// The library works on the same two storage objects the test holds, so a file it writes, renames
// or trashes can be checked through user afterwards.
struct Stores {
    std::shared_ptr<InCoreBlobStorage> user = std::make_shared<InCoreBlobStorage>();
    std::shared_ptr<InCoreBlobStorage> bundled = std::make_shared<InCoreBlobStorage>();

    void addBuiltIn(const QString& name) const
    {
        bundled->writeItem(emptyTemplateBytes(), DocumentTemplateLibrary::templateFileName(name));
    }
    void addUser(const QString& name) const
    {
        user->writeItem(emptyTemplateBytes(), DocumentTemplateLibrary::templateFileName(name));
    }
    // Making a library has an effect of its own: an old default name in Preferences is replaced at
    // this point, so a test of that must set the preference first.
    DocumentTemplateLibrary library() const { return DocumentTemplateLibrary(user, bundled); }
};

class DocumentTemplateLibraryTest : public ::testing::Test {
protected:
    // Preferences is a singleton, so a default chosen in one test would otherwise decide lookups
    // and refused deletions in the next. No store in these tests holds a template called
    // "Default".
    void SetUp() override { Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Default")); }
    void TearDown() override { Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Default")); }
};

// MARK: Names

struct NameCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // letters, digits and underscores only.
    const char* label;
    QString name;
    QString fileName;
};

class TemplateFileNames : public ::testing::TestWithParam<NameCase> { };

// A slash cannot stand in a file name and is stored as a colon, so a real colon needs the escape
// __x3a__ to stay distinct. "a/b:c" becomes "a:b__x3a__c.vellumarkt" and reads back unchanged.
TEST_P(TemplateFileNames, EscapeAndReadBack)
{
    EXPECT_EQ(DocumentTemplateLibrary::templateFileName(GetParam().name), GetParam().fileName);
    EXPECT_EQ(DocumentTemplateLibrary::templateName(GetParam().fileName), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, TemplateFileNames,
    ::testing::Values(NameCase { "Plain", QStringLiteral("Trip"), QStringLiteral("Trip.vellumarkt") },
        NameCase { "SlashAndColon", QStringLiteral("a/b:c"), QStringLiteral("a:b__x3a__c.vellumarkt") },
        NameCase { "Spaces", QStringLiteral("Basic Light"), QStringLiteral("Basic Light.vellumarkt") }),
    [](const auto& info) { return std::string(info.param.label); });

// The one kind of name that does not survive the round trip: a typed __x3a__ cannot be told from
// an escaped colon.
TEST(TemplateFileNamesReadBack, AnEscapeTypedInANameReadsBackAsAColon)
{
    const QString item = DocumentTemplateLibrary::templateFileName(QStringLiteral("x__x3a__y"));
    EXPECT_EQ(DocumentTemplateLibrary::templateName(item), QStringLiteral("x:y"));
}

TEST_F(DocumentTemplateLibraryTest, FindingTrimsAndPrefersBuiltIns)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Basic Light"));
    stores.addUser(QStringLiteral("Basic Light"));
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    // The blanks and the line feed around the name are dropped before the search. Both stores hold
    // "Basic Light", and the built-in one wins.
    EXPECT_EQ(library.findTemplate(QStringLiteral("  Basic Light \n")),
        DocumentTemplate::builtIn(QStringLiteral("Basic Light")));
    EXPECT_EQ(library.findTemplate(QStringLiteral("Trip")), DocumentTemplate::user(QStringLiteral("Trip")));
    // Trimming leaves nothing of this name, which finds no template just as an unknown name does.
    EXPECT_EQ(library.findTemplate(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(library.findTemplate(QStringLiteral("Voyage")), std::nullopt);
}

// MARK: Listing

struct OrderCase {
    const char* label;
    QStringList builtIns;
    QStringList users;
    // Contents of the bundled "display-order" item, with the start of a template name on each
    // line. A null array leaves the item out of the store.
    QByteArray displayOrder;
    QList<DocumentTemplate> expected;
};

class TemplateOrder : public DocumentTemplateLibraryTest, public ::testing::WithParamInterface<OrderCase> { };

// Built-ins come before user templates whatever their names, so "Aardvark" is listed last. Among
// the built-ins, those matching a line go first in the order of the lines, and the rest follow by
// name with numbers compared by value: "Plan 2" stands before "Plan 10".
TEST_P(TemplateOrder, ListsInDisplayOrder)
{
    Stores stores;
    for (const QString& name : GetParam().builtIns)
        stores.addBuiltIn(name);
    for (const QString& name : GetParam().users)
        stores.addUser(name);
    // isNull rather than isEmpty, so a case could still ask for an item that exists but is empty.
    if (!GetParam().displayOrder.isNull())
        stores.bundled->writeItem(GetParam().displayOrder, QStringLiteral("display-order"));
    EXPECT_EQ(stores.library().allTemplates(), GetParam().expected);
}

// B and U make only the value to compare with or pass in; no store needs to hold such a template.
DocumentTemplate B(const char* name)
{
    return DocumentTemplate::builtIn(QString::fromUtf8(name));
}
DocumentTemplate U(const char* name)
{
    return DocumentTemplate::user(QString::fromUtf8(name));
}

// Only a lone line feed ends a line. "Basic Light\r\nAgenda\r\n" therefore stays one long line
// that no template name starts with, and both built-ins fall back to the order by name.
// "Basic\r\nAgenda\nPlan\n" gives two lines, of which only "Plan" matches, so Plan leads and the
// others follow by name. One byte that is not UTF-8 voids the whole item: had just the bad line
// been skipped, "Basic Light" would have come first.
INSTANTIATE_TEST_SUITE_P(Order, TemplateOrder,
    ::testing::Values(
        OrderCase { "NumbersByValueBuiltInsFirst", { "Plan 10", "Plan 2" }, { "Trip 10", "Trip 2" }, QByteArray(),
            { B("Plan 2"), B("Plan 10"), U("Trip 2"), U("Trip 10") } },
        OrderCase { "RankedBeforeUnranked", { "Plan 10", "Basic Light", "Plan 2", "Agenda" }, { "Aardvark" },
            "Basic\nAgenda\n", { B("Basic Light"), B("Agenda"), B("Plan 2"), B("Plan 10"), U("Aardvark") } },
        OrderCase { "EmptyLinesIgnored", { "Basic Light", "Agenda" }, {}, "\nAgenda\n\nBasic\n",
            { B("Agenda"), B("Basic Light") } },
        OrderCase { "CarriageReturnsMakeOneLine", { "Basic Light", "Agenda" }, {}, "Basic Light\r\nAgenda\r\n",
            { B("Agenda"), B("Basic Light") } },
        OrderCase { "LoneLineFeedsSplitBesideCarriageReturnPairs", { "Basic Light", "Agenda", "Plan" }, {},
            "Basic\r\nAgenda\nPlan\n", { B("Plan"), B("Agenda"), B("Basic Light") } },
        OrderCase { "BadUtf8IsNoOrder", { "Basic Light", "Agenda" }, {}, "Basic Light\n\xff\n",
            { B("Agenda"), B("Basic Light") } }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TemplateOrderRanks, OneLineRanksTwoTemplatesAlike)
{
    // Equal ranks precede neither way, so the stable sort keeps the store's order.
    const QStringList order { QStringLiteral("Agenda"), QStringLiteral("Basic") };
    // Both names start with "Basic", the line at index 1, so they share a rank and their own
    // spelling does not break the tie.
    EXPECT_FALSE(DocumentTemplateLibrary::precedesInDisplayOrder(B("Basic Light"), B("Basic Dark"), order));
    EXPECT_FALSE(DocumentTemplateLibrary::precedesInDisplayOrder(B("Basic Dark"), B("Basic Light"), order));
    // No line is the start of "Aardvark", and a ranked name precedes an unranked one even against
    // the alphabet.
    EXPECT_TRUE(DocumentTemplateLibrary::precedesInDisplayOrder(B("Basic Light"), B("Aardvark"), order));
}

TEST_F(DocumentTemplateLibraryTest, BuiltInsAreListedWhenTheUserStoreIsUnusable)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Basic Light"));
    stores.addUser(QStringLiteral("Trip"));
    // Switched off only after "Trip" was written, so the template would show up in the list if the
    // library still read this store. The listing must shrink to the built-ins and not fail as a
    // whole.
    stores.user->setUsable(false);
    EXPECT_EQ(stores.library().allTemplates(), QList<DocumentTemplate> { B("Basic Light") });
}

// MARK: Default template

TEST_F(DocumentTemplateLibraryTest, DefaultFallsBackToBasicLightAndOldNameMigrates)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Basic Light"));
    stores.addUser(QStringLiteral("Trip"));
    // Set before the library is made, because making it is what turns this old name into "Basic
    // Light".
    Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Vellumark Default"));
    const DocumentTemplateLibrary library = stores.library();
    EXPECT_EQ(Preferences::instance().defaultDocumentTemplate(), QStringLiteral("Basic Light"));

    library.setDefaultTemplate(U("Trip"));
    EXPECT_EQ(library.defaultTemplate(), U("Trip"));
    // The preference keeps a name without saying which store it belongs to, so a built-in "Trip"
    // counts as the default too, although no such built-in exists here.
    EXPECT_TRUE(library.isDefaultTemplate(B("Trip")));
    // A name found in neither store makes defaultTemplate answer with the built-in "Basic Light".
    Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Deleted Long Ago"));
    EXPECT_EQ(library.defaultTemplate(), B("Basic Light"));

    // Only the old name is migrated. Another unknown name stays in the preference when a further
    // library is made, even though lookups fall back meanwhile.
    Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Something Else"));
    stores.library();
    EXPECT_EQ(Preferences::instance().defaultDocumentTemplate(), QStringLiteral("Something Else"));
}

// MARK: Saving, renaming and deleting

struct UntitledCase {
    const char* label;
    QStringList present;
    // No value means that every name is taken and saving must throw.
    std::optional<QString> expected;
};

class UntitledNames : public DocumentTemplateLibraryTest, public ::testing::WithParamInterface<UntitledCase> { };

// All 99 names that saving may try. The plain name counts as the first, so the numbers start at 2
// and there is no "Untitled Template 1".
QStringList allUntitledNames()
{
    QStringList names { QStringLiteral("Untitled Template") };
    for (int n = 2; n <= 99; ++n)
        names.append(QStringLiteral("Untitled Template ") + QString::number(n));
    return names;
}

TEST_P(UntitledNames, SavingTakesTheFirstFreeName)
{
    Stores stores;
    for (const QString& name : GetParam().present)
        stores.addUser(name);
    const qsizetype before = stores.user->items().size();
    const DocumentTemplateLibrary library = stores.library();
    const std::shared_ptr<EditingContext> ec = EditingContext::singleEventContext(std::nullopt, true);
    if (GetParam().expected) {
        // The temporary UTF-8 bytes live until the end of the full expression, and U copies them
        // into a QString before that.
        EXPECT_EQ(library.saveAsNewTemplate(*ec), U(GetParam().expected->toUtf8().constData()));
        EXPECT_EQ(stores.user->items().size(), before + 1);
        // Loading the template back shows that a readable document was written under that name,
        // not just an item that adds to the count.
        const LoadedDocumentContents loaded = library.loadTemplateDocument(U(GetParam().expected->toUtf8().constData()));
        EXPECT_TRUE(loaded.displayState.isFromTemplate);
    } else {
        // Counted before the attempt and compared as a difference, so the same line logged by an
        // earlier test does no harm.
        const int logged = timesLogged(QStringLiteral("could not find an available name!"));
        try {
            library.saveAsNewTemplate(*ec);
            ADD_FAILURE() << "saved beyond 99 untitled templates";
        } catch (const LibraryDataError& error) {
            EXPECT_EQ(error.error(), LibraryDataError::ErrorType::tooManyUnnamedTemplates);
        }
        // The failed save must not leave a partial or extra item in the user store.
        EXPECT_EQ(stores.user->items().size(), before);
        EXPECT_EQ(timesLogged(QStringLiteral("could not find an available name!")), logged + 1);
    }
}

// The search starts from the plain name each time and fills gaps: with only "Untitled Template 2"
// present, the plain name is still free and is taken. With the first two present the result is
// number 3.
INSTANTIATE_TEST_SUITE_P(Untitled, UntitledNames,
    ::testing::Values(UntitledCase { "NoneYet", {}, QStringLiteral("Untitled Template") },
        UntitledCase { "FirstTwoTaken", { "Untitled Template", "Untitled Template 2" },
            QStringLiteral("Untitled Template 3") },
        UntitledCase { "OnlySecondTaken", { "Untitled Template 2" }, QStringLiteral("Untitled Template") },
        UntitledCase { "AllTaken", allUntitledNames(), std::nullopt }),
    [](const auto& info) { return std::string(info.param.label); });

// Runs the body and returns the case of the InputError it throws. Exceptions of other types pass
// through to the test framework.
InputError::ErrorType::Case caseOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const InputError& error) {
        return error.error.errorCase();
    }
    ADD_FAILURE() << "no input error";
    // Reached only after the failure above is recorded. No caller expects invalidDate, so the
    // comparison there fails as well.
    return InputError::ErrorType::Case::invalidDate;
}

TEST_F(DocumentTemplateLibraryTest, RenameMovesTheFileAndTheDefault)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Basic Light"));
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    library.setDefaultTemplate(U("Trip"));

    // After trimming, the new name equals the old one. That is no clash with the template itself,
    // so the rename succeeds instead of reporting a duplicate name.
    EXPECT_EQ(library.renameTemplate(U("Trip"), QStringLiteral("  Trip  ")), U("Trip"));
    EXPECT_EQ(library.renameTemplate(U("Trip"), QStringLiteral(" a/b:c ")), U("a/b:c"));
    // The name is trimmed first and escaped after that, so the blanks around " a/b:c " do not
    // reach the file name.
    EXPECT_TRUE(stores.user->itemExists(QStringLiteral("a:b__x3a__c.vellumarkt")));
    EXPECT_FALSE(stores.user->itemExists(QStringLiteral("Trip.vellumarkt")));
    // The default is remembered by name, so renaming the default template has to rewrite the
    // preference, or it would point to a template that is gone.
    EXPECT_EQ(Preferences::instance().defaultDocumentTemplate(), QStringLiteral("a/b:c"));
}

TEST_F(DocumentTemplateLibraryTest, EveryChangeOfTheUserTemplatesIsAnnounced)
{
    Stores stores;
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    int changes = 0;
    // The callback counts through a reference, so changes is declared first and outlives the
    // subscription.
    const Subscription counting = library.templatesChanged().subscribe([&](const Unit&) { ++changes; });
    library.createTemplate(QStringLiteral("Plan"), DocumentTheme());
    EXPECT_EQ(changes, 1);
    library.deleteTemplate(U("Plan"));
    EXPECT_EQ(changes, 2);
    library.renameTemplate(U("Trip"), QStringLiteral("Voyage"));
    // Renaming has to announce itself at least once; the number of announcements is left open.
    EXPECT_GT(changes, 2);
}

// One call that the library must refuse, with the error case it has to throw.
struct RefusalCase {
    const char* label;
    std::function<void(const DocumentTemplateLibrary&)> action;
    InputError::ErrorType::Case expected;
};

class Refusals : public DocumentTemplateLibraryTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(Refusals, RefuseAndTouchNothing)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Basic Light"));
    stores.addBuiltIn(QStringLiteral("Trip"));
    stores.addUser(QStringLiteral("Trip"));
    stores.addUser(QStringLiteral("Voyage"));
    const DocumentTemplateLibrary library = stores.library();
    // Gives DeleteDefault its reason to be refused: "Voyage" is the default and has no built-in of
    // the same name to take its place.
    library.setDefaultTemplate(U("Voyage"));
    // Taken after the setup, so the comparison below covers only what the refused action did.
    const auto before = stores.user->items();
    EXPECT_EQ(caseOf([&] { GetParam().action(library); }), GetParam().expected);
    EXPECT_EQ(stores.user->items(), before);
    // Deleting moves a file to the trash, so a refusal that came too late would show here as well.
    EXPECT_TRUE(stores.user->trash().isEmpty());
}

// "Basic Light" exists only among the built-ins, so RenameToBuiltInName shows that a new name is
// checked against the bundled store too. The name " \t" is trimmed to nothing before the check for
// an empty name.
INSTANTIATE_TEST_SUITE_P(Refusal, Refusals,
    ::testing::Values(
        RefusalCase { "RenameBuiltIn", [](const auto& l) { l.renameTemplate(B("Basic Light"), QStringLiteral("X")); },
            InputError::ErrorType::Case::cantEditBundledTemplate },
        RefusalCase { "RenameToBuiltInName",
            [](const auto& l) { l.renameTemplate(U("Voyage"), QStringLiteral("Basic Light")); },
            InputError::ErrorType::Case::duplicateTemplateName },
        RefusalCase { "RenameToEmpty", [](const auto& l) { l.renameTemplate(U("Voyage"), QStringLiteral(" \t")); },
            InputError::ErrorType::Case::emptyTemplateName },
        RefusalCase { "DeleteBuiltIn", [](const auto& l) { l.deleteTemplate(B("Basic Light")); },
            InputError::ErrorType::Case::cantDeleteBundledTemplate },
        RefusalCase { "DeleteDefault", [](const auto& l) { l.deleteTemplate(U("Voyage")); },
            InputError::ErrorType::Case::cantDeleteDefaultTemplate }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DocumentTemplateLibraryTest, DeletingTrashesAUserTemplateShadowedByTheDefaultBuiltIn)
{
    Stores stores;
    stores.addBuiltIn(QStringLiteral("Trip"));
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    library.setDefaultTemplate(U("Trip"));
    // Allowed although "Trip" is the default name: a search prefers built-ins, so the default
    // resolves to the built-in "Trip" and stays available once the user's file is gone. Without
    // that built-in the deletion would be refused, as in the DeleteDefault case.
    library.deleteTemplate(U("Trip"));
    EXPECT_TRUE(stores.user->trash().contains(QStringLiteral("Trip.vellumarkt")));
    EXPECT_FALSE(stores.user->itemExists(QStringLiteral("Trip.vellumarkt")));
}

// MARK: Loading and importing

TEST_F(DocumentTemplateLibraryTest, DamagedTemplateNamesItsVersionInTheError)
{
    Stores stores;
    // Written straight to the store, since addUser would put a valid document there. These bytes
    // hold no version to read, hence "version unknown" in the log line.
    stores.user->writeItem("not a timeline", QStringLiteral("Damaged.vellumarkt"));
    const DocumentTemplateLibrary library = stores.library();
    const QString line = QStringLiteral("failed to load template Damaged, saved by version unknown");
    const int before = timesLogged(line);
    try {
        library.loadTemplateDocument(U("Damaged"));
        ADD_FAILURE() << "a damaged template loaded";
    } catch (const LibraryDataError& error) {
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral("Failed to create a new document from this template; the template may have been damaged"));
    }
    EXPECT_EQ(timesLogged(line), before + 1);
    const QString running = QvBundleProperties::version();
    // The version that saved the template decides the wording. For 9.0 the message names both
    // versions and points to updates, which needs the running version to be a different one.
    EXPECT_EQ(LibraryDataError::failedToInstantiateTemplate({ std::nullopt, std::nullopt, QStringLiteral("9.0") })
                  .localizedDescription(),
        QStringLiteral("Failed to create a new document from this template (it was created by version 9.0 and this is ")
            + running + QStringLiteral("; please check for updates to Vellumark)"));
    // Saved by the running version itself, the template cannot be helped by an update, so the
    // message speaks of damage, as it does when the version is unknown.
    EXPECT_EQ(LibraryDataError::failedToInstantiateTemplate({ std::nullopt, std::nullopt, running })
                  .localizedDescription(),
        QStringLiteral("Failed to create a new document from this template; the template may have been damaged"));
}

TEST_F(DocumentTemplateLibraryTest, ImportRefusesDuplicatesAndOtherFiles)
{
    Stores stores;
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    const QString folder = makeScratchFolder();
    // The QFile closes when the lambda returns, so the bytes are written out before the import
    // opens the URL.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    // The name is checked before the contents: "x" is no valid theme either, but the taken name
    // "Trip" is what gets reported. The suffix .vellumark-theme is taken off just like
    // .vellumarkt.
    EXPECT_EQ(caseOf([&] { library.importTemplate(write(QStringLiteral("Trip.vellumark-theme"), "x")); }),
        InputError::ErrorType::Case::duplicateTemplateName);
    // Refused for its suffix, while the next file has the right suffix and fails on its contents.
    EXPECT_EQ(caseOf([&] { library.importTemplate(write(QStringLiteral("Notes.txt"), "x")); }),
        InputError::ErrorType::Case::invalidFile);
    EXPECT_EQ(caseOf([&] { library.importTemplate(write(QStringLiteral("Bad.vellumarkt"), "x")); }),
        InputError::ErrorType::Case::invalidFile);
    // The imported name is read from the file name by the usual rule, so the colon becomes a
    // slash, and storing "a/b" turns it into a colon again.
    EXPECT_EQ(library.importTemplate(write(QStringLiteral("a:b.vellumarkt"), emptyTemplateBytes())), U("a/b"));
    EXPECT_TRUE(stores.user->itemExists(QStringLiteral("a:b.vellumarkt")));
}

TEST_F(DocumentTemplateLibraryTest, ImportRemovesOneSuffixAndChecksThatName)
{
    Stores stores;
    stores.addUser(QStringLiteral("Trip"));
    const DocumentTemplateLibrary library = stores.library();
    const QString folder = makeScratchFolder();
    QFile file(QDir(folder).filePath(QStringLiteral("Trip.vellumarkt.vellumarkt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(emptyTemplateBytes());
    // Closed by hand because the file object stays in scope during the import, and buffered bytes
    // might otherwise not be on disk yet.
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());

    // "Trip" is taken, "Trip.vellumarkt" is not.
    EXPECT_EQ(library.importTemplate(url), U("Trip.vellumarkt"));
    // The name "Trip.vellumarkt" gets a suffix of its own when stored, so the import lands beside
    // the existing "Trip" and does not overwrite it.
    EXPECT_TRUE(stores.user->itemExists(QStringLiteral("Trip.vellumarkt.vellumarkt")));
    EXPECT_TRUE(stores.user->itemExists(QStringLiteral("Trip.vellumarkt")));
    // The second import of the same file meets the result of the first.
    EXPECT_EQ(caseOf([&] { library.importTemplate(url); }), InputError::ErrorType::Case::duplicateTemplateName);
}

TEST(DocumentTemplateHash, TheUserFlagThenTheName)
{
    const size_t seed = 17;
    // Fixes the order in which the parts enter the hash, flag first. The flag has to take part
    // because equal names in the two stores are different templates.
    EXPECT_EQ(qHash(U("Trip"), seed), qHashMulti(seed, true, QStringLiteral("Trip")));
    EXPECT_EQ(qHash(B("Trip"), seed), qHashMulti(seed, false, QStringLiteral("Trip")));
    // The repeated user template collapses into one, while the built-in of the same name stays
    // apart, which leaves 2.
    const QSet<DocumentTemplate> both { U("Trip"), B("Trip"), U("Trip") };
    EXPECT_EQ(both.size(), 2);
}

// MARK: The earlier folder

TEST(DocumentTemplateLibraryAdoption, EarlierTemplatesMoveWithoutReplacingAny)
{
    const QString legacy = makeScratchFolder();
    // Returns nothing, unlike the similar helper in the import test, because ASSERT_TRUE may only
    // be used in a function returning void.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(legacy).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("Trip.vellumarkt"), "old trip");
    write(QStringLiteral("Plan.vellumarkt"), "plan");
    InCoreBlobStorage user;
    user.writeItem("new trip", QStringLiteral("Trip.vellumarkt"));
    DocumentTemplateLibrary::adoptLegacyTemplates(legacy, user);
    EXPECT_EQ(user.readItem(QStringLiteral("Plan.vellumarkt")), QByteArray("plan"));
    EXPECT_EQ(user.readItem(QStringLiteral("Trip.vellumarkt")), QByteArray("new trip"));
    // "Plan" has left the earlier folder. "Trip" stays behind with its old contents because the
    // user store already had that name, so neither version is lost.
    EXPECT_EQ(QDir(legacy).entryList(QDir::Files), QStringList { QStringLiteral("Trip.vellumarkt") });
}

// MARK: The shipped files

QString shippedFolder()
{
    // Leads from the test data into the source tree, so the tests read the files as they are kept
    // there.
    return testDataPath(QStringLiteral("../../src/VellumarkApp/share/vellumark"));
}

TEST_F(DocumentTemplateLibraryTest, ShippedTemplatesLoadInDisplayOrder)
{
    auto bundled = std::make_shared<BundleResourceDirectory>(shippedFolder(), QStringLiteral("BundledTemplates"));
    // A line feed preceded by a carriage return does not end a line, so an item saved with such
    // line ends would lose its ranking.
    EXPECT_FALSE(bundled->readItem(QStringLiteral("display-order")).contains('\r'));
    // The empty user store leaves only shipped templates in the list.
    const DocumentTemplateLibrary library(std::make_shared<InCoreBlobStorage>(), bundled);
    const QList<DocumentTemplate> templates = library.allTemplates();
    ASSERT_GE(templates.size(), 2);
    // By name alone "Basic Dark" would come first, so this order has to come from the
    // display-order item.
    EXPECT_EQ(templates.mid(0, 2), (QList<DocumentTemplate> { B("Basic Light"), B("Basic Dark") }));
    for (const DocumentTemplate& shipped : templates) {
        const LoadedDocumentContents loaded = library.loadTemplateDocument(shipped);
        ASSERT_TRUE(loaded.document) << shipped.name.toStdString();
        EXPECT_TRUE(loaded.document->metadata().isEmpty()) << shipped.name.toStdString();
    }
}

// Every shipped document reads without a single problem to repair or a
// line in the log: a typing slip in a style value or a formula would
// otherwise be mended silently on every opening.
void expectLoadsCleanly(const QByteArray& bytes, const std::string& name)
{
    QStringList problems;
    // Each problem that is mended is passed to the callback, so an empty list afterwards means
    // that nothing needed mending.
    DocumentCheckProblemHandling handling
        = DocumentCheckProblemHandling::makeRepairing([&](const QString& line) { problems.append(line); });
    const int loggedBefore = totalLogged();
    const auto loaded = loadDocumentWithoutPassword(bytes, handling);
    // Leaves only this helper, not the test that called it, so a caller that needs the document
    // must check its own load.
    ASSERT_TRUE(loaded.value) << name;
    EXPECT_EQ(problems, QStringList {}) << name;
    EXPECT_EQ(totalLogged(), loggedBefore) << name;
}

TEST(ShippedExamples, EveryIndexedExampleLoadsCleanlyWithSectionsAndEvents)
{
    const ExampleDocuments examples
        = ExampleDocuments::fromFolder(shippedFolder() + QStringLiteral("/BundledExamples"));
    // An exact count, so adding or removing an example means changing this number too.
    ASSERT_EQ(examples.examples().size(), 3);
    for (const ExampleDoc& example : examples.examples()) {
        QFile file(example.url);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << example.url.toStdString();
        const QByteArray bytes = file.readAll();
        expectLoadsCleanly(bytes, example.title.toStdString());
        // Loaded a second time because the helper does not hand out the document. Problems were
        // already checked there, so this pass ignores them.
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        const auto loaded = loadDocumentWithoutPassword(bytes, problems);
        ASSERT_TRUE(loaded.value);
        const TimelineDocument& document = *loaded.value->document;
        EXPECT_GE(document.events().size(), 40) << example.title.toStdString();
        bool nested = false;
        // One section with a parent anywhere in the document is enough.
        for (const Section& section : document.sections().inOrder())
            nested = nested || section.parentID.has_value();
        EXPECT_TRUE(nested) << example.title.toStdString();
    }
}

TEST(ShippedTemplates, EveryBuiltInTemplateLoadsCleanly)
{
    const QDir folder(shippedFolder() + QStringLiteral("/BundledTemplates"));
    // Lists the folder itself rather than asking the library, so the check does not depend on how
    // templates are listed or ranked.
    const QStringList files = folder.entryList({ QStringLiteral("*.vellumarkt") });
    // Also keeps the test from passing on a wrong or empty folder, where the loop below would not
    // run at all.
    EXPECT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        expectLoadsCleanly(file.readAll(), name.toStdString());
    }
}

// MARK: The shared library

TEST(DocumentTemplateLibraryShared, BasicLightIsAlwaysThereForEditingCode)
{
    DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    // Asks only that the template is among those listed, which leaves room for others.
    EXPECT_TRUE(library.allTemplates().contains(B("Basic Light")));
    // The free function takes no library as an argument, yet it must reach the same built-in
    // template.
    const LoadedDocumentContents loaded = loadTemplateDocument(B("Basic Light"));
    ASSERT_TRUE(loaded.document);
    EXPECT_TRUE(loaded.document->events().isEmpty());
    EXPECT_TRUE(loaded.displayState.isFromTemplate);
}

} // namespace
