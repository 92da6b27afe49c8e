/*
 * Finds, orders, loads, saves, imports, renames and deletes document templates, kept as items in
 * two stores: a read-only bundled one and the user's writable one. A template is addressed by its
 * kind, which picks the store through storageOf, and its name, which templateFileName turns into
 * an item name. No list is cached, so queries ask the stores afresh. Import and rename refuse a
 * name that findTemplate finds in either store. The default template is a name in Preferences,
 * which a rename carries along. shared() builds the common instance and installs it as the loader
 * that editing code uses.
 */
#include "VellumarkApp/document/DocumentTemplateLibrary.h"

#include "VellumarkApp/files/DocumentEncryptionCache.h"
#include "VellumarkApp/files/DocumentFileIO.h"

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/storage/ApplicationSupportSubdirectory.h>
#include <ReZerere/storage/BlobStorage.h>
#include <ReZerere/storage/BundleResourceDirectory.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

namespace vellumark {

namespace {

const QString templateSuffix = QStringLiteral(".vellumarkt");
// Spells a colon of the template's name inside an item name, where a plain ':' already stands for
// '/'.
const QString colonEscape = QStringLiteral("__x3a__");
// Carries no template suffix, so allTemplates passes over it although it is read from the same
// bundled store.
const QString displayOrderItem = QStringLiteral("display-order");

// A stand-in for an installation without its template files: the built-in
// store with "Basic Light" made in code when the store lacks it, so a new
// document can always be made.
class TemplateStoreWithBasicLight final : public ReadOnlyBlobStorage {
public:
    explicit TemplateStoreWithBasicLight(std::shared_ptr<ReadOnlyBlobStorage> base)
        : m_base(std::move(base))
    {
    }

    bool usable() const override { return m_base->usable(); }
    bool itemExists(const QString& name) const override { return isMadeInCode(name) || m_base->itemExists(name); }
    // The made-up item is composed anew at each read and never written anywhere. Other names, and
    // a "Basic Light" the store does have, come from the store, whose exceptions pass through.
    QByteArray readItem(const QString& name) const override
    {
        if (!isMadeInCode(name))
            return m_base->readItem(name);
        const TimelineDocument empty;
        return composeDocument(empty, std::nullopt, DocumentSavingOptions::standard());
    }
    // Lists the made-up item too, so that allTemplates shows what itemExists and readItem answer
    // for; the check keeps a store with its own copy from listing it twice.
    QStringList itemNames() const override
    {
        QStringList names = m_base->itemNames();
        if (!names.contains(basicLightItem()))
            names.append(basicLightItem());
        return names;
    }
    // Passed on as it is: the item made in code has no file to point to.
    std::optional<QUrl> itemURL(const QString& name) const override { return m_base->itemURL(name); }
    Publisher<Unit> itemsDidChange() const override { return m_base->itemsDidChange(); }

private:
    static QString basicLightItem()
    {
        return DocumentTemplateLibrary::templateFileName(DocumentTemplateLibrary::basicLightName);
    }
    // Asked again at each call rather than remembered, so a real file takes precedence as soon as
    // the store has one.
    bool isMadeInCode(const QString& name) const { return name == basicLightItem() && !m_base->itemExists(name); }

    std::shared_ptr<ReadOnlyBlobStorage> m_base;
};

QString versionOrUnknown(const std::optional<QString>& version)
{
    return version.value_or(QStringLiteral("unknown"));
}

} // namespace

// MARK: LibraryDataError

const QString LibraryDataError::domain = QStringLiteral("LibraryDataError");

LibraryDataError::LibraryDataError(ErrorType error, BasicFileMetadata metadata, const QString& description)
    : Error(domain, int(error), description)
    , m_error(error)
    , m_metadata(std::move(metadata))
{
}

// Picks the text by the version that saved the template. If the file declares "3.2" while "3.1" is
// running, the message names both and suggests an update; with the same version, or none declared,
// as with empty metadata, it says the template may be damaged.
LibraryDataError LibraryDataError::failedToInstantiateTemplate(const BasicFileMetadata& metadata)
{
    const QString& running = QvBundleProperties::version();
    if (metadata.declaredCreatorSoftwareVersion && *metadata.declaredCreatorSoftwareVersion != running)
        return { ErrorType::failedToInstantiateTemplate, metadata,
            QStringLiteral("Failed to create a new document from this template (it was created by version ")
                + *metadata.declaredCreatorSoftwareVersion + QStringLiteral(" and this is ") + running
                + QStringLiteral("; please check for updates to Vellumark)") };
    return { ErrorType::failedToInstantiateTemplate, metadata,
        QStringLiteral("Failed to create a new document from this template; the template may have been damaged") };
}

LibraryDataError LibraryDataError::tooManyUnnamedTemplates()
{
    return { ErrorType::tooManyUnnamedTemplates, {},
        QStringLiteral("You have too many templates named \u201CUnnamed Template X\u201D. Try renaming them") };
}

LibraryDataError LibraryDataError::failedToLoadExampleDocument()
{
    return { ErrorType::failedToLoadExampleDocument, {},
        QStringLiteral("Failed to load a built-in example document. Your app installation may be damaged; please "
                       "reinstall Vellumark, or contact Vellumark support for help.") };
}

// MARK: Names

QString DocumentTemplateLibrary::templateFileName(const QString& name)
{
    QString escaped = name;
    // Real colons must be out of the way before slashes become colons; the other way round, both
    // would end up as the escape. "A/B: C" becomes "A/B__x3a__ C", then "A:B__x3a__ C", and last
    // gets the suffix.
    escaped.replace(u':', colonEscape);
    escaped.replace(u'/', u':');
    return escaped + templateSuffix;
}

QString DocumentTemplateLibrary::templateName(const QString& itemName)
{
    // Takes off one suffix at most: "x.vellumarkt.vellumarkt" gives "x.vellumarkt".
    return unescapedName(itemName.endsWith(templateSuffix) ? itemName.chopped(templateSuffix.size()) : itemName);
}

QString DocumentTemplateLibrary::unescapedName(const QString& base)
{
    QString name = base;
    // Undoes templateFileName in the opposite order: a colon restored from its escape first would
    // be turned into a slash by the other step. "A:B__x3a__ C" gives "A/B__x3a__ C" and then "A/B:
    // C".
    name.replace(u':', u'/');
    name.replace(colonEscape, QStringLiteral(":"));
    return name;
}

DocumentTemplate DocumentTemplateLibrary::makeTemplate(const QString& name, bool isBundled)
{
    // Surrounding white space never becomes part of a name, so " Plan " and "Plan" are one
    // template; a name of nothing but white space counts as empty and throws.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw InputError(InputError::ErrorType::Case::emptyTemplateName);
    return isBundled ? DocumentTemplate::builtIn(trimmed) : DocumentTemplate::user(trimmed);
}

// MARK: The library

DocumentTemplateLibrary::DocumentTemplateLibrary(
    std::shared_ptr<BlobStorage> userTemplateStorage, std::shared_ptr<ReadOnlyBlobStorage> bundledTemplateStorage)
    : m_user(std::move(userTemplateStorage))
    , m_bundled(std::move(bundledTemplateStorage))
{
    Preferences& preferences = Preferences::instance();
    // Moves a stored preference from this name to the one basicLightName holds, before
    // defaultTemplate looks it up.
    if (preferences.defaultDocumentTemplate() == QStringLiteral("Vellumark Default"))
        preferences.setDefaultDocumentTemplate(basicLightName);
}

DocumentTemplateLibrary& DocumentTemplateLibrary::shared()
{
    static DocumentTemplateLibrary library = [] {
        // The older files are taken over before the library exists, so its first listing already
        // includes them. An unusable store is left alone, and the older files stay where they are.
        auto user = std::make_shared<ApplicationSupportSubdirectory>(
            QStringLiteral("Document Template Library"), QStringLiteral("templates"));
        // Templates saved before the library had its own store lay in a
        // "Templates" folder beside it.
        if (user->usable())
            adoptLegacyTemplates(
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Templates"),
                *user);
        // Found relative to the executable's folder: a program in /usr/bin reads
        // /usr/share/vellumark/BundledTemplates.
        auto bundled = std::make_shared<BundleResourceDirectory>(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vellumark"),
            QStringLiteral("BundledTemplates"));
        // The wrapper ensures that the fallback of defaultTemplate can be read even if the bundled
        // folder is missing.
        return DocumentTemplateLibrary(std::move(user), std::make_shared<TemplateStoreWithBasicLight>(bundled));
    }();
    // Editing code (applying a template's theme) loads templates through it.
    static const bool installed = [] {
        // Runs once, after the library above is complete. The lambda needs no capture because the
        // library is static; what loadTemplateDocument throws goes on to whoever called the
        // loader.
        installDocumentTemplateLoader([](const DocumentTemplate& documentTemplate) {
            return library.loadTemplateDocument(documentTemplate);
        });
        return true;
    }();
    Q_UNUSED(installed);
    return library;
}

void DocumentTemplateLibrary::adoptLegacyTemplates(const QString& legacyFolder, BlobStorage& userTemplateStorage)
{
    QDir folder(legacyFolder);
    if (!folder.exists())
        return;
    for (const QString& file : folder.entryList(QDir::Files)) {
        // A file whose name the store already has is neither copied nor removed, so the stored
        // template is not replaced; the file then also keeps the old folder from being removed.
        if (!file.endsWith(templateSuffix) || userTemplateStorage.itemExists(file))
            continue;
        QFile source(folder.filePath(file));
        try {
            if (!source.open(QIODevice::ReadOnly))
                throw Error(QStringLiteral("QFileDevice"), int(source.error()), source.errorString());
            // The original goes only after the write has returned. If opening or writing throws,
            // the file stays in the old folder for the next start to try again, and the loop goes
            // on with the remaining files.
            userTemplateStorage.writeItem(source.readAll(), file);
            source.close();
            source.remove();
        } catch (const std::exception& error) {
            logError(QStringLiteral("could not move template ") + file + QStringLiteral(": ") + error.what());
        }
    }
    // Only an emptied folder goes: anything left in it stays where the user put it.
    folder.rmdir(folder.absolutePath());
}

Publisher<Unit> DocumentTemplateLibrary::templatesChanged() const
{
    // Reports changes of the user's store alone; a change among the bundled templates is not
    // announced here.
    return m_user->itemsDidChange();
}

const ReadOnlyBlobStorage& DocumentTemplateLibrary::storageOf(const DocumentTemplate& documentTemplate) const
{
    if (documentTemplate.kind == DocumentTemplate::Kind::builtIn)
        return *m_bundled;
    return *m_user;
}

QStringList DocumentTemplateLibrary::displayOrder() const
{
    QByteArray bytes;
    try {
        // The order is optional: when it cannot be read, or is not valid UTF-8, the empty list
        // makes precedesInDisplayOrder sort bundled templates by name.
        bytes = m_bundled->readItem(displayOrderItem);
    } catch (const std::exception&) {
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError below must come after it.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // Only a line feed of its own ends a line: one that follows a carriage
    // return belongs to the pair, which separates nothing.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a\nb\r\nc" therefore yields two entries, "a" and "b\r\nc".
        if (text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r'))
            continue;
        lines.append(text.mid(start, i - start));
        start = i + 1;
    }
    // The last line needs no line feed at its end; if the text does end with one, this adds an
    // empty entry that the next step drops.
    lines.append(text.mid(start));
    // Empty entries must go: every file name contains the empty string, so one blank line would
    // give its own rank to all templates not matched by an earlier line.
    lines.removeAll(QString());
    return lines;
}

bool DocumentTemplateLibrary::precedesInDisplayOrder(
    const DocumentTemplate& a, const DocumentTemplate& b, const QStringList& displayOrder)
{
    const bool aBundled = a.kind == DocumentTemplate::Kind::builtIn;
    const bool bBundled = b.kind == DocumentTemplate::Kind::builtIn;
    // Bundled templates come before the user's, whatever their names.
    if (aBundled != bBundled)
        return aBundled;
    if (aBundled && !displayOrder.isEmpty()) {
        // The rank is the index of the first entry found anywhere in the file name. With the
        // entries "Light" and "Dark", "Basic Light" ranks 0 and "Basic Dark" ranks 1. The entries
        // are compared with the escaped item name, so a slash in a template's name has to be
        // listed as ':'.
        const auto rank = [&](const DocumentTemplate& t) -> std::optional<qsizetype> {
            const QString file = templateFileName(t.name);
            for (qsizetype i = 0; i < displayOrder.size(); ++i)
                if (file.contains(displayOrder[i]))
                    return i;
            return std::nullopt;
        };
        const std::optional<qsizetype> aRank = rank(a);
        const std::optional<qsizetype> bRank = rank(b);
        // Two templates matched by the same entry compare as equal; the stable sort in
        // allTemplates then keeps them in the store's order.
        if (aRank && bRank)
            return *aRank < *bRank;
        // A listed template precedes an unlisted one. When neither is listed, the name decides
        // below, as it does among the user's templates.
        if (aRank || bRank)
            return aRank.has_value();
    }
    return localizedStandardCompare(a.name, b.name) < 0;
}

QList<DocumentTemplate> DocumentTemplateLibrary::allTemplates() const
{
    QList<DocumentTemplate> templates;
    // The suffix check leaves out items that are no templates, such as the display order itself.
    for (const QString& item : m_bundled->itemNames())
        if (item.endsWith(templateSuffix))
            templates.append(DocumentTemplate::builtIn(templateName(item)));
    // An unusable user store hides only the user's templates.
    if (m_user->usable())
        for (const QString& item : m_user->itemNames())
            if (item.endsWith(templateSuffix))
                templates.append(DocumentTemplate::user(templateName(item)));
    // Read once here and handed to the comparison, which would otherwise read and decode the item
    // again for each pair.
    const QStringList order = displayOrder();
    std::stable_sort(templates.begin(), templates.end(),
        [&](const DocumentTemplate& a, const DocumentTemplate& b) { return precedesInDisplayOrder(a, b, order); });
    return templates;
}

std::optional<DocumentTemplate> DocumentTemplateLibrary::findTemplate(const QString& name) const
{
    DocumentTemplate found;
    try {
        // makeTemplate serves here to trim the name and to turn an empty one into "not found". The
        // kind given is provisional: it holds if the bundled store has the item.
        found = makeTemplate(name, true);
    } catch (const InputError&) {
        return std::nullopt;
    }
    // The bundled store is asked first, so its template wins over a user's one of the same name.
    if (m_bundled->itemExists(templateFileName(found.name)))
        return found;
    if (m_user->itemExists(templateFileName(found.name)))
        return DocumentTemplate::user(found.name);
    return std::nullopt;
}

bool DocumentTemplateLibrary::exists(const DocumentTemplate& documentTemplate) const
{
    // Looks in the store of the template's own kind and takes the name as it is, whereas
    // findTemplate trims it and tries both stores.
    return storageOf(documentTemplate).itemExists(templateFileName(documentTemplate.name));
}

DocumentTemplate DocumentTemplateLibrary::defaultTemplate() const
{
    // Falls back to the basic light template when the preferred name is empty or in neither store,
    // for instance after its file was removed from outside. The result is not written back to the
    // preference.
    return findTemplate(Preferences::instance().defaultDocumentTemplate())
        .value_or(DocumentTemplate::builtIn(basicLightName));
}

bool DocumentTemplateLibrary::isDefaultTemplate(const DocumentTemplate& documentTemplate) const
{
    return documentTemplate.name == Preferences::instance().defaultDocumentTemplate();
}

void DocumentTemplateLibrary::setDefaultTemplate(const DocumentTemplate& documentTemplate) const
{
    // Stores the name without its kind; findTemplate settles the kind when the preference is read.
    Preferences::instance().setDefaultDocumentTemplate(documentTemplate.name);
}

std::optional<QUrl> DocumentTemplateLibrary::fileURL(const DocumentTemplate& documentTemplate) const
{
    return storageOf(documentTemplate).itemURL(templateFileName(documentTemplate.name));
}

std::optional<QByteArray> DocumentTemplateLibrary::templateData(const DocumentTemplate& documentTemplate) const
{
    try {
        // A missing or unreadable item gives none, where loadTemplateDocument lets the store's
        // exception through.
        return storageOf(documentTemplate).readItem(templateFileName(documentTemplate.name));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LoadedDocumentContents DocumentTemplateLibrary::loadTemplateDocument(const DocumentTemplate& documentTemplate) const
{
    const QByteArray data = storageOf(documentTemplate).readItem(templateFileName(documentTemplate.name));
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(data, problems);
    switch (loaded.kind) {
    case DocumentLoadResult<LoadedDocumentContents>::Kind::success: {
        auto document = std::make_unique<TimelineDocument>(IconCollection::shared());
        // The loaded contents go into a fresh document that uses the shared icon collection, and
        // that document is what the caller comes to own.
        document->replaceContents(*loaded.value->document, true);
        LoadedDocumentContents contents { std::move(document), std::move(loaded.value->displayState) };
        // Set here whatever the template's file says, so the caller can tell this document from
        // one opened in the usual way.
        contents.displayState.isFromTemplate = true;
        return contents;
    }
    case DocumentLoadResult<LoadedDocumentContents>::Kind::needsPassword:
        logSNO(QStringLiteral("template file is encrypted; should not occur"));
        // Empty metadata holds no version, so the user gets the text about a damaged template.
        throw LibraryDataError::failedToInstantiateTemplate({});
    case DocumentLoadResult<LoadedDocumentContents>::Kind::documentError:
        break;
    }
    logError(QStringLiteral("failed to load template ") + documentTemplate.name + QStringLiteral(", saved by version ")
        + versionOrUnknown(loaded.metadata.declaredCreatorSoftwareVersion));
    // Passes on the metadata of the failed load, so that the message can name the version that
    // saved the template.
    throw LibraryDataError::failedToInstantiateTemplate(loaded.metadata);
}

void DocumentTemplateLibrary::writeTemplate(const TimelineDocument& document, const QString& name) const
{
    // Writes no display state, unlike saveAsNewTemplate. The name is used as given, so callers
    // pass one that makeTemplate has trimmed.
    m_user->writeItem(composeDocument(document, std::nullopt, DocumentSavingOptions::standard()), templateFileName(name));
}

DocumentTemplate DocumentTemplateLibrary::saveAsNewTemplate(const EditingContext& ec) const
{
    RestorableState state;
    // Takes the state the window has now; the other overload lets the caller supply one.
    ec.saveRestorableState(state);
    return saveAsNewTemplate(ec, state);
}

DocumentTemplate DocumentTemplateLibrary::saveAsNewTemplate(
    const EditingContext& ec, const RestorableState& displayState) const
{
    const QString base = QStringLiteral("Untitled Template");
    std::optional<QString> chosen;
    // Tries "Untitled Template", then "Untitled Template 2" up to "Untitled Template 99", and
    // takes the first free one. A gap is filled: if the plain name and number 3 exist, number 2 is
    // chosen.
    for (int number = 1; number <= 99 && !chosen; ++number) {
        const QString name = number == 1 ? base : base + QLatin1Char(' ') + QString::number(number);
        if (!m_user->itemExists(templateFileName(name)))
            chosen = name;
    }
    if (!chosen) {
        logError(QStringLiteral("could not find an available name!"));
        throw LibraryDataError::tooManyUnnamedTemplates();
    }
    RestorableState state;
    // Keeps only the entries that make sense in a template, as each entry's type decides; the
    // caller's state is left unchanged.
    for (const auto& [key, entry] : displayState.storage)
        if (!entry.impl->isIgnoredInTemplates())
            state.storage.insert({ key, entry });
    const TimelineDocument copy(ec.doc(), true);
    m_user->writeItem(composeDocument(copy, state, DocumentSavingOptions::standard()), templateFileName(*chosen));
    return DocumentTemplate::user(*chosen);
}

DocumentTemplate DocumentTemplateLibrary::createTemplate(const QString& name, const DocumentTheme& theme) const
{
    TimelineDocument document(IconCollection::shared());
    TimelineDocument::Mutation(document).updateTheme([&](DocumentTheme& current) { current = theme; });
    // Throws for an empty name before anything is written. Whether the name is taken is not
    // checked here: importTemplate does that before it calls.
    const DocumentTemplate created = makeTemplate(name, false);
    writeTemplate(document, created.name);
    return created;
}

DocumentTemplate DocumentTemplateLibrary::importTemplate(const QUrl& file) const
{
    const QString component = file.fileName();
    const BasicFileMetadata noMetadata;
    bool isTheme = false;
    QString base;
    if (component.endsWith(templateSuffix)) {
        // The file name is read like an item name: "Q1:Q2.vellumarkt" is imported as "Q1/Q2".
        base = component.chopped(templateSuffix.size());
    } else if (QFileInfo(component).suffix() == QStringLiteral("vellumark-theme")) {
        isTheme = true;
        // Cuts at the last dot only, so "Dark.v2.vellumark-theme" gives "Dark.v2".
        base = QFileInfo(component).completeBaseName();
    } else {
        throw InputError(InputError::ErrorType::invalidFile(file, noMetadata));
    }
    // The suffix is gone already: a name that ends with it keeps it.
    const QString name = unescapedName(base);
    // Either store counts, so an import cannot take a bundled template's name. An empty name is
    // not found here and gets past; makeTemplate refuses it later, before anything is written.
    if (findTemplate(name))
        throw InputError(InputError::ErrorType::duplicateTemplateName(name));
    QFile source(file.toLocalFile());
    // Only local files are read; for another URL the path would be empty, so the check comes
    // before the opening.
    if (!file.isLocalFile() || !source.open(QIODevice::ReadOnly))
        throw InputError(InputError::ErrorType::invalidFile(file, noMetadata));
    const QByteArray data = source.readAll();
    // The theme is loaded from the path, not from the bytes read above, and becomes a template
    // around an otherwise new document.
    if (isTheme)
        return createTemplate(name, DocumentTheme::load(file.toLocalFile()));

    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(data, problems);
    // Tested before the general failure below, so that a file with a password gets its own
    // message.
    if (loaded.kind == DocumentLoadResult<LoadedDocumentContents>::Kind::needsPassword)
        throw InputError(InputError::ErrorType::unexpectedlyEncryptedTemplate(file));
    if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
        throw InputError(InputError::ErrorType::invalidFile(file, loaded.metadata));
    const DocumentTemplate imported = makeTemplate(name, false);
    // The file is parsed and composed again rather than copied byte for byte, so what the store
    // receives has loaded successfully; the file's display state is not taken along.
    const TimelineDocument copy(*loaded.value->document, true);
    writeTemplate(copy, imported.name);
    return imported;
}

DocumentTemplate DocumentTemplateLibrary::renameTemplate(
    const DocumentTemplate& documentTemplate, const QString& newName) const
{
    if (documentTemplate.kind == DocumentTemplate::Kind::builtIn)
        throw InputError(InputError::ErrorType::Case::cantEditBundledTemplate);
    const DocumentTemplate renamed = makeTemplate(newName, false);
    // Must come before the duplicate check, which would find the template itself. Renaming "Plan"
    // to " Plan " ends here, as the names are compared after trimming.
    if (renamed.name == documentTemplate.name)
        return documentTemplate;
    if (findTemplate(renamed.name))
        throw InputError(InputError::ErrorType::duplicateTemplateName(newName));
    // The item is renamed before the preference: if this throws, the default still names the
    // existing item. Without the update that follows, defaultTemplate would no longer find the
    // renamed template.
    m_user->renameItem(templateFileName(documentTemplate.name), templateFileName(renamed.name));
    if (Preferences::instance().defaultDocumentTemplate() == documentTemplate.name)
        setDefaultTemplate(renamed);
    return renamed;
}

std::optional<InputError> DocumentTemplateLibrary::deletionRefusal(const DocumentTemplate& documentTemplate) const
{
    if (documentTemplate.kind == DocumentTemplate::Kind::builtIn)
        return InputError(InputError::ErrorType::Case::cantDeleteBundledTemplate);
    // Looks up which template the preference really means instead of comparing names alone: if a
    // bundled template has the preferred name, a user's one of that name may go. If the preferred
    // template is in neither store, nothing is refused on its account.
    const std::optional<DocumentTemplate> preferred = findTemplate(Preferences::instance().defaultDocumentTemplate());
    if (preferred && preferred->kind == DocumentTemplate::Kind::user && preferred->name == documentTemplate.name)
        return InputError(InputError::ErrorType::Case::cantDeleteDefaultTemplate);
    return std::nullopt;
}

void DocumentTemplateLibrary::deleteTemplate(const DocumentTemplate& documentTemplate) const
{
    // Checks again by itself, so a caller need not have asked deletionRefusal first.
    if (std::optional<InputError> refusal = deletionRefusal(documentTemplate))
        throw *refusal;
    m_user->trashItem(templateFileName(documentTemplate.name));
}

} // namespace vellumark
