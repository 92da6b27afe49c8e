/*
 * Loads a theme from a path, from container bytes or from bare XML, each entry point passing its
 * result to the next. The container is opened first, then its primary document is parsed by a
 * ThemeReader that starts from the standard theme. Parsing reports failure in its result, while
 * the two outer functions turn every failure they detect into the unreadable-document exception.
 */
#include <VellumarkCore/fileformat/ThemeFile.h>

#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>

#include <ReZerere/logging/Log.h>

#include <Platform/errors/Error.h>

#include <QFile>

namespace vellumark {
namespace {

// Keeps the loader's single report in the log; theme files have no
// document check to hand it to.
struct ThemeProblemLog {
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { logError(QStringLiteral("theme file: ") + text); }
};

} // namespace

DocumentLoadResult<DocumentTheme> readThemeFileXML(const QByteArray& xml,
    const ThemeReader::LibraryIconLookup& libraryContainsIcon, const BasicFileMetadata& metadata)
{
    ThemeProblemLog problems;
    DocumentLoader<DocumentTheme, ThemeReader> loader(
        xml, problems,
        [&libraryContainsIcon](const QString& namespaceURI, const QString& name) {
            // For a root element that is not a theme this gives null, so the standard theme is
            // only a starting point and not a fallback for foreign XML.
            return ThemeReader::make(DocumentTheme::standard(), libraryContainsIcon, namespaceURI, name);
        },
        [](ThemeReader& reader) { return reader.takeTheme(); });
    loader.setMetadataFromLoadAttempt(metadata);
    return loader.parse();
}

DocumentTheme loadThemeFileData(const QByteArray& fileData)
{
    // The callback has no password to offer, so an encrypted container is refused below instead of
    // prompting anyone.
    const DocumentContainer::ContainerOpenResult opened
        = DocumentContainer::openContainer(fileData, [](const auto&) { return std::nullopt; });
    // Only the opened case leaves this switch normally; the other two throw. The code after it
    // relies on that when it dereferences the container.
    switch (opened.kind) {
    case DocumentContainer::ContainerOpenResult::Kind::opened:
        break;
    case DocumentContainer::ContainerOpenResult::Kind::needsPassword:
        throw VellumarkNSErrors::makeUnreadableDocumentError(
            unloadableBecause(DocumentUnloadableReason::Case::unspecified), std::nullopt);
    case DocumentContainer::ContainerOpenResult::Kind::damaged:
        throw VellumarkNSErrors::makeUnreadableDocumentError(
            DocumentUnloadableReason::damagedContainer(
                opened.problem ? opened.problem->failureReason() : QString()),
            std::nullopt);
    }
    const std::shared_ptr<IconCollection>& icons = IconCollection::shared();
    DocumentLoadResult<DocumentTheme> result = readThemeFileXML(
        opened.container->primaryDocument(),
        [icons](const PointIconID& id) { return icons && icons->containsIcon(id); },
        opened.container->basicMetadata());
    // A success without a value counts as a failure too, which is what permits the dereference
    // below.
    if (result.kind != DocumentLoadResult<DocumentTheme>::Kind::success || !result.value)
        throw VellumarkNSErrors::makeUnreadableDocumentError(result.reason, result.metadata);
    return std::move(*result.value);
}

DocumentTheme loadThemeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VellumarkNSErrors::makeUnreadableDocumentError(
            unloadableBecause(DocumentUnloadableReason::Case::unspecified), std::nullopt);
    return loadThemeFileData(file.readAll());
}

} // namespace vellumark
