/*
 * Turns the icon collection, an optional document's own icons, a search text and a focused set
 * into the lists a view shows, and turns gestures on those lists into edits of the user's set.
 * Changes of the search text and of the collection pass through debouncers into
 * updatePresentedIconSets(), which filters the sets and carries the selection over by identifier.
 * Index paths count within the presented sets, which filter and focus can shrink, so insertions
 * and moves translate them into positions in the whole user set before submitting. Edits go to the
 * collection, and their effect comes back through its published sets.
 */
#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <ReZerere/concurrency/Debounced.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/text/IcuText.h>

#include <QFileInfo>

#include <unicode/brkiter.h>

#include <algorithm>

namespace vellumark {

namespace {

// Keeps the icons whose titles contain every token. One token at a time
// over all icons: the search prepared for a token is then reused.
void keepMatching(QList<PointIcon>& icons, const QStringList& tokens, TextSearchKeyCache& titleKeys)
{
    // Each token searches only what the tokens before it left, so their order does not change the
    // result. Without tokens the icons stay as they are.
    for (const QString& token : tokens)
        icons.removeIf([&](const PointIcon& icon) { return !titleKeys.containsStandard(icon.title, token); });
}

// Names a selected icon independently of its place, because index paths no longer fit once the
// presented sets are rebuilt. The set ID is part of the key so that an icon held by two sets stays
// selected only where it was.
struct SelectionKey {
    QString setID;
    PointIconID iconID;
};

// The name of the file an address ends in, without its extension.
QString lastPathComponentWithoutExtension(const QUrl& url)
{
    // Only the last extension goes, and the query is not part of the path: "/img/cat.big.png?x=1"
    // gives "cat.big". A path ending in a slash gives an empty string.
    return QFileInfo(url.path()).completeBaseName();
}

} // namespace

// Only sets starting values: the presented sets stay empty and nothing is subscribed until make()
// does both. The icon collection has to be initialised before the list of all sets, which reads it
// through the member because the parameter has been moved from.
IconCollectionViewModel::IconCollectionViewModel(std::shared_ptr<IconCollection> iconCollection,
    std::shared_ptr<const TimelineDocument> subjectDocument, bool omitEmptyIconSets)
    : m_iconCollection(std::move(iconCollection))
    , m_subjectDocument(std::move(subjectDocument))
    , m_allIconSets(m_iconCollection->iconSets(), this)
    , m_presentedIconSets({}, this)
    , m_filterString(QString(), this)
    , m_omitEmptyIconSets(omitEmptyIconSets)
    , m_selection({}, this)
    , m_anyAsyncEditJobs(false, this)
{
}

// The wiring is done here and not in the constructor because the callbacks need a weak pointer,
// which exists only once a shared pointer owns the model.
std::shared_ptr<IconCollectionViewModel> IconCollectionViewModel::make(
    std::shared_ptr<IconCollection> iconCollection, std::shared_ptr<const TimelineDocument> subjectDocument,
    bool omitEmptyIconSets, const QList<PointIconID>& iconIDsToSelect)
{
    auto model = std::make_shared<IconCollectionViewModel>(
        std::move(iconCollection), std::move(subjectDocument), omitEmptyIconSets);
    // Runs before any subscription, so a caller never gets a model with unfilled lists. The IDs
    // count for this one pass; later refreshes carry the resulting selection on.
    model->updatePresentedIconSets(iconIDsToSelect);

    // The subscriptions and debouncers hold the model weakly: they end with it.
    const std::weak_ptr<IconCollectionViewModel> weakModel = model;
    // Serves both debouncers and ignores the value sent, since the refresh reads the current
    // search text and sets itself.
    const auto refresh = [weakModel](const auto&) {
        if (const auto strong = weakModel.lock())
            strong->updatePresentedIconSets();
    };
    model->m_filterDebounce = std::make_unique<Debounced<QString>>(0.2, refresh);
    // The raw pointer holds only while this debouncer lives: replacing it without first ending the
    // subscription would leave the pointer dangling.
    model->m_subs.push_back(model->m_filterString.publisher().subscribe(
        [debounced = model->m_filterDebounce.get()](const QString& text) { debounced->send(text); }));
    // No delay: the refresh moves to a later turn of the main loop.
    model->m_iconSetsDebounce = std::make_unique<Debounced<Unit>>(0.0, refresh);
    model->m_subs.push_back(model->m_iconCollection->iconSetsPublisher().subscribe(
        [debounced = model->m_iconSetsDebounce.get()](const QList<IconSet>&) { debounced->send(Unit {}); }));
    // A strong pointer here would form a cycle, the model owning the subscription and the
    // subscription the model, and neither would be freed.
    model->m_subs.push_back(
        model->m_iconCollection->asyncJobCountPublisher().subscribe([weakModel](const int& count) {
            if (const auto strong = weakModel.lock())
                strong->m_anyAsyncEditJobs.set(count > 0);
        }));
    return model;
}

// An empty text, or one of nothing but spaces and punctuation, gives no tokens, and so hides no
// icon.
QStringList IconCollectionViewModel::searchTokens(const QString& text)
{
    QStringList tokens;
    if (text.isEmpty())
        return tokens;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
    // Without a word iterator the text is split at spaces only, so punctuation stays attached:
    // "red, cats" gives "red," and "cats".
    if (U_FAILURE(status) || !words)
        return text.split(u' ', Qt::SkipEmptyParts);
    // The iterator keeps referring to this string, so it must stay alive and unchanged during the
    // loop; a temporary passed to setText() would not do.
    const icu::UnicodeString unicodeText = toUnicodeString(text);
    words->setText(unicodeText);
    int32_t start = words->first();
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
        // The rule status describes the stretch that ends at this boundary; values below the limit
        // mark spaces and punctuation. "red, 2 cats" gives "red", "2" and "cats". Both string
        // types count UTF-16 units, so the offsets fit the original text.
        if (words->getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            tokens.append(text.mid(start, end - start));
    }
    return tokens;
}

std::optional<IconSet> IconCollectionViewModel::subjectDocumentIconSet() const
{
    if (!m_subjectDocument)
        return std::nullopt;
    // Compares with the collection's sets and not with allIconSets(), which still holds the
    // document's set from the last refresh and would cancel out its icons.
    IconSet set = m_subjectDocument->theme().documentIconSet.removingIcons(m_iconCollection->iconSets());
    if (set.isEmpty())
        return std::nullopt;
    return set;
}

// The focus is a plain member, so the change has to be announced by hand, and before the
// assignment. The refresh comes last because it reads the new focus.
void IconCollectionViewModel::setFocusedIconSet(const std::optional<QString>& setID)
{
    objectWillChange().send();
    m_focusedIconSet = setID;
    updatePresentedIconSets();
}

// Rebuilds in a fixed order: collect the sets, drop a focus whose set is gone, note the selection
// as keys, filter, publish, then look the keys up again. An empty list of IDs clears the
// selection, whereas no list keeps it.
void IconCollectionViewModel::updatePresentedIconSets(
    const std::optional<QList<PointIconID>>& iconIDsToSelect)
{
    const QStringList tokens = searchTokens(m_filterString.get());

    QList<IconSet> all;
    if (std::optional<IconSet> documentSet = subjectDocumentIconSet())
        all.append(std::move(*documentSet));
    all.append(m_iconCollection->iconSets());
    m_allIconSets.set(all);

    // The focused set may have vanished, for instance with a deleted pack. Clearing the focus runs
    // a complete nested refresh, which ends there because no focus is left; this pass then goes on
    // with the focus cleared. Checking before the keys are taken lets them be read from the lists
    // the nested pass published.
    if (m_focusedIconSet && std::none_of(all.cbegin(), all.cend(), [&](const IconSet& set) {
            return set.id == *m_focusedIconSet;
        }))
        setFocusedIconSet(std::nullopt);

    QList<SelectionKey> keys;
    if (!iconIDsToSelect) {
        // Has to be read before the new sets are published below, since the selected paths refer
        // to the old ones.
        const QList<IconSet> presented = m_presentedIconSets.get();
        for (const IndexPath& path : m_selection.get()) {
            // setSelection() accepts arbitrary paths, so those outside the presented sets are
            // dropped here.
            if (path.section < 0 || path.section >= presented.size())
                continue;
            const IconSet& set = presented.at(path.section);
            if (path.item < 0 || path.item >= set.entries.size())
                continue;
            keys.append({ set.id, set.entries.at(path.item).id });
        }
    } else {
        // An icon that several sets hold gets a key for each of them, and so is selected in each
        // one shown.
        for (const IconSet& set : all)
            for (const PointIcon& entry : set.entries)
                if (iconIDsToSelect->contains(entry.id))
                    keys.append({ set.id, entry.id });
    }

    QList<IconSet> presented;
    for (const IconSet& set : all) {
        if (m_focusedIconSet && *m_focusedIconSet != set.id)
            continue;
        // Filters a copy, so that the list of all sets keeps its icons.
        IconSet shown = set;
        keepMatching(shown.entries, tokens, m_titleKeys);
        // Tested after filtering, so a set without a match for the search is left out too, and the
        // sections after it move up.
        if (m_omitEmptyIconSets && shown.isEmpty())
            continue;
        presented.append(std::move(shown));
    }
    m_presentedIconSets.set(presented);

    // Keys become paths again: an icon selected at item 3 that the search leaves as the first of
    // its set is now at item 0. A key whose set or icon is not shown is dropped, so clearing the
    // search later does not select it again.
    Selection selection;
    for (const SelectionKey& key : keys) {
        const auto set = std::find_if(presented.cbegin(), presented.cend(),
            [&](const IconSet& candidate) { return candidate.id == key.setID; });
        if (set == presented.cend())
            continue;
        const auto entry = std::find_if(set->entries.cbegin(), set->entries.cend(),
            [&](const PointIcon& candidate) { return candidate.id == key.iconID; });
        if (entry == set->entries.cend())
            continue;
        selection.insert({ set - presented.cbegin(), entry - set->entries.cbegin() });
    }
    m_selection.set(selection);
}

// Flattens the sets section by section, so the position in the result differs from the item number
// in the path. The image can be null for an icon without a shape.
QList<IconCollectionViewModel::PresentedIcon> IconCollectionViewModel::presentedIcons() const
{
    QList<PresentedIcon> icons;
    const QList<IconSet> presented = m_presentedIconSets.get();
    for (qsizetype section = 0; section < presented.size(); ++section) {
        const QList<PointIcon>& entries = presented.at(section).entries;
        for (qsizetype item = 0; item < entries.size(); ++item)
            icons.append({ entries.at(item), entries.at(item).shape, { section, item } });
    }
    return icons;
}

// Answers none for a path outside the presented sets, so callers may pass one that is out of date
// or one past the last item.
std::optional<PointIcon> IconCollectionViewModel::icon(const IndexPath& at) const
{
    const QList<IconSet> presented = m_presentedIconSets.get();
    if (at.section < 0 || at.section >= presented.size())
        return std::nullopt;
    const QList<PointIcon>& entries = presented.at(at.section).entries;
    if (at.item < 0 || at.item >= entries.size())
        return std::nullopt;
    return entries.at(at.item);
}

std::optional<PointIcon> IconCollectionViewModel::icon(const PointIconID& withID) const
{
    const std::optional<IndexPath> path = indexPath(withID);
    return path ? icon(*path) : std::nullopt;
}

// Searches only what is presented, so an icon hidden by search or focus is not found. If several
// sets hold it, the lowest section wins.
std::optional<IndexPath> IconCollectionViewModel::indexPath(const PointIconID& forIconID) const
{
    const QList<IconSet> presented = m_presentedIconSets.get();
    for (qsizetype section = 0; section < presented.size(); ++section) {
        const QList<PointIcon>& entries = presented.at(section).entries;
        for (qsizetype item = 0; item < entries.size(); ++item)
            if (entries.at(item).id == forIconID)
                return IndexPath { section, item };
    }
    return std::nullopt;
}

bool IconCollectionViewModel::canEditIconSet(qsizetype section) const
{
    const QList<IconSet> presented = m_presentedIconSets.get();
    return section >= 0 && section < presented.size() && presented.at(section).userCanEditIcons;
}

bool IconCollectionViewModel::isInstallableIconPackAt(qsizetype section) const
{
    const QList<IconSet> presented = m_presentedIconSets.get();
    return section >= 0 && section < presented.size() && presented.at(section).isInstallableIconPack;
}

// Looks through all sets, unlike the variant taking a section, so the answer does not depend on
// search or focus. An unknown ID gives false.
bool IconCollectionViewModel::isInstallableIconPackWithID(const QString& setID) const
{
    for (const IconSet& set : m_allIconSets.get())
        if (set.id == setID)
            return set.isInstallableIconPack;
    return false;
}

// Goes by the focus alone: it stays true when the user's set is left out for being empty.
bool IconCollectionViewModel::showsUserIconSet() const
{
    return !m_focusedIconSet || *m_focusedIconSet == IconSet::userIconSetID;
}

std::shared_ptr<ImageCache> IconCollectionViewModel::imageLoader() const
{
    return m_subjectDocument ? m_subjectDocument->imageLoader() : ImageCache::shared();
}

// The user's set has a fixed position in the collection but not here: it can be section 2 behind a
// document set and the shapes, and is 0 when focused. There is none while another set is focused,
// or when the set is empty after filtering and empty sets are omitted; inserting, moving and
// deleting then answer null.
std::optional<qsizetype> IconCollectionViewModel::editableSection() const
{
    const QList<IconSet> presented = m_presentedIconSets.get();
    for (qsizetype section = 0; section < presented.size(); ++section)
        if (presented.at(section).userCanEditIcons)
            return section;
    return std::nullopt;
}

// With 4 icons presented in editable section 1, a drop at section 0 lands at item 0, one at item 9
// of section 1 lands at item 4, and one at section 2 also at item 4. Item 4 is one past the last
// icon, meaning the end.
std::optional<IndexPath> IconCollectionViewModel::dropIndexPath(const IndexPath& proposed) const
{
    const std::optional<qsizetype> editable = editableSection();
    if (!editable)
        return std::nullopt;
    const qsizetype count = m_presentedIconSets.get().at(*editable).entries.size();
    if (proposed.section < *editable)
        return IndexPath { *editable, 0 };
    if (proposed.section == *editable)
        return IndexPath { *editable, std::min(proposed.item, count) };
    return IndexPath { *editable, count };
}

void IconCollectionViewModel::toggleSelection(const IndexPath& path)
{
    Selection selection = m_selection.get();
    if (!selection.remove(path))
        selection.insert(path);
    m_selection.set(selection);
}

void IconCollectionViewModel::focusUserIconSet()
{
    // The check spares a refresh, as setting the same focus again would still cause one.
    if (m_focusedIconSet != IconSet::userIconSetID)
        setFocusedIconSet(IconSet::userIconSetID);
}

IconCollectionViewModel::UndoToken IconCollectionViewModel::insertIcons(
    const QList<PointIcon>& icons, const std::optional<IndexPath>& at)
{
    const std::optional<qsizetype> editable = editableSection();
    if (!editable || (at && at->section != *editable))
        return nullptr;
    // The presented item number is not the position in the whole set while a search hides icons,
    // so the icon at the target is looked up by its ID. If the search shows an icon from position
    // 7 as item 1, three icons inserted at item 1 get positions 7, 8 and 9. Without a target icon
    // each carries -1.
    std::optional<qsizetype> start;
    if (at)
        if (const std::optional<PointIcon> target = icon(*at))
            start = m_iconCollection->indexInUserSet(target->id);

    QList<UserIconEditOp::PositionedIcon> positioned;
    for (qsizetype j = 0; j < icons.size(); ++j) {
        PointIcon mine = icons.at(j);
        // The catalogue keeps only the user's own icons: one from a pack
        // would be shown now and gone after the next launch.
        if (mine.id.isInIconPack() && mine.shape) {
            if (std::shared_ptr<const LoadedImage> picture
                = UserIconStorage::contentNamedPicture(*mine.shape, *imageLoader())) {
                // The name has to be taken before the next line moves the picture away. ID and
                // shape change together, so that the icon is named by the picture it holds.
                mine.id = PointIconID::notInIconPack(picture->id().name);
                mine.shape = std::move(picture);
            }
        }
        positioned.append({ std::move(mine), start ? *start + j : -1 });
    }
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::insert(std::move(positioned)));
}

IconCollectionViewModel::UndoToken IconCollectionViewModel::pasteIcons(
    const CocoaPasteboard& pasteboard, const std::optional<IndexPath>& at)
{
    // Copied icons take precedence over plain images because they bring their own titles and IDs.
    if (const std::optional<QList<PointIcon>> copied = PasteboardIO::readPointIcons(pasteboard);
        copied && !copied->isEmpty())
        return insertIcons(*copied, at);

    QList<PointIcon> icons;
    for (const PasteboardItem& item : pasteboard.items()) {
        const std::optional<LoadedImageWithMetadata> image
            = PasteboardIO::readPasteboardItemImage(item, *ImageCache::shared());
        if (!image)
            continue;
        QString title;
        // The title comes from the first of these that is not empty: the file name in the image's
        // origin, its alternative text, the standard title. An origin path "/pics/star.png" gives
        // "star", while "/pics/" has no file name and falls through to the alternative text.
        const QUrl origin(image->meta.origin);
        if (!image->meta.origin.isEmpty() && origin.isValid())
            title = lastPathComponentWithoutExtension(origin);
        if (title.isEmpty())
            title = image->meta.altText;
        if (title.isEmpty())
            title = customIconTitle;
        icons.append({ PointIconID::notInIconPack(image->id().name), title, image->image });
    }
    return insertIcons(icons, at);
}

// Does not look for an editable section, so an import is submitted even while focus or search
// hides the user's set.
IconCollectionViewModel::UndoToken IconCollectionViewModel::importIcons(const QList<QUrl>& fromURLs)
{
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::import(fromURLs, 0));
}

IconCollectionViewModel::UndoToken IconCollectionViewModel::importLoadedIcons(
    const QList<UserIconEditOp::LoadedFile>& files)
{
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::importLoaded(files, 0));
}

// Refuses the whole move if the destination or a single source lies outside the user's set, so
// nothing is moved in part.
IconCollectionViewModel::UndoToken IconCollectionViewModel::moveIcons(
    const QList<IndexPath>& sources, const IndexPath& destination)
{
    const std::optional<qsizetype> editable = editableSection();
    if (!editable || destination.section != *editable
        || std::any_of(sources.cbegin(), sources.cend(),
            [&](const IndexPath& source) { return source.section != *editable; })) {
        logError(QStringLiteral("tried to move into, or out of, something other than the user library"));
        return nullptr;
    }
    std::optional<qsizetype> target;
    if (const std::optional<PointIcon> atDestination = icon(destination))
        target = m_iconCollection->indexInUserSet(atDestination->id);
    // A destination one past the last presented icon means the end of the whole set, hidden icons
    // included: with 2 of 10 icons shown, item 2 becomes position 10.
    if (!target)
        target = m_iconCollection->iconSets().at(IconCollection::userIconSetIndex).count();

    // Keeps the order of the sources, which is also the order in which the icons land. Sources
    // that are no longer found are skipped.
    QList<qsizetype> from;
    for (const IndexPath& source : sources)
        if (const std::optional<PointIcon> moved = icon(source))
            if (const std::optional<qsizetype> position = m_iconCollection->indexInUserSet(moved->id))
                from.append(*position);
    if (from.isEmpty())
        return nullptr;
    // The target counts positions with the moved icons still in place, so those ahead of it are
    // subtracted. Moving positions 1 and 3 of a b c d e to the place before e gives target 4 and 2
    // icons ahead, hence the placements 1 to 2 and 3 to 3: a c b d e.
    const qsizetype before
        = std::count_if(from.cbegin(), from.cend(), [&](qsizetype position) { return position < *target; });
    QList<UserIconEditOp::Placement> moves;
    for (qsizetype j = 0; j < from.size(); ++j)
        moves.append({ from.at(j), *target - before + j });
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::move(std::move(moves)));
}

// Paths in other sections are passed over, where moveIcons() would refuse them all. The edit names
// icons by ID, which still fits if earlier jobs have shifted positions before it runs.
IconCollectionViewModel::UndoToken IconCollectionViewModel::deleteIcons(const QList<IndexPath>& at)
{
    const std::optional<qsizetype> editable = editableSection();
    if (!editable)
        return nullptr;
    QList<PointIconID> ids;
    for (const IndexPath& path : at)
        if (path.section == *editable)
            if (const std::optional<PointIcon> found = icon(path))
                ids.append(found->id);
    if (ids.isEmpty())
        return nullptr;
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::delete_(std::move(ids)));
}

IconCollectionViewModel::UndoToken IconCollectionViewModel::renameIcon(
    const PointIconID& id, const QString& title)
{
    return m_iconCollection->applyUserIconEdit(UserIconEditOp::rename(id, title));
}

// Hands on the token and not its present edit, which is still a nop while the original edit waits
// in the queue. The token returned receives the inverse of the undo, so performing that one redoes
// the edit.
IconCollectionViewModel::UndoToken IconCollectionViewModel::performUndo(
    const std::shared_ptr<const IconCollection::Undo>& undo)
{
    return m_iconCollection->applyUserIconEdit(undo);
}

} // namespace vellumark
