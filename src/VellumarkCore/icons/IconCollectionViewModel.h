#pragma once

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/filter/TextSearchKeyCache.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/concurrency/Debounced.h>

#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>
#include <Platform/publish/Subscription.h>

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// A place in the presented sets: a set (section) and an icon in it (item).
struct IndexPath {
    qsizetype section = 0;
    qsizetype item = 0;
    bool operator==(const IndexPath&) const = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.item);
}

// The model behind the icon library window and the document's icon picker:
// the sets to show (the document's own icons, then the icon collection's
// sets), narrowed by a search text and an optional focus on one set, a
// selection that survives every refresh, and the edit gestures on the user's
// own set as requests to the icon collection. Used on the main thread; made
// with make() and shared by the window and its views.
class IconCollectionViewModel : public ObservableObject,
                                public std::enable_shared_from_this<IconCollectionViewModel> {
public:
    struct PresentedIcon {
        PointIcon icon;
        std::shared_ptr<const LoadedImage> image;
        IndexPath presentedAt;
        bool operator==(const PresentedIcon&) const = default;
    };
    using Selection = QSet<IndexPath>;
    using UndoToken = std::shared_ptr<IconCollection::Undo>;

    static inline const QString customIconTitle = QStringLiteral("Custom Icon");

    // Refreshes at once, selecting the given icons; then again on the next
    // turn of the main loop and 0.2 seconds after each burst of search-text
    // changes.
    static std::shared_ptr<IconCollectionViewModel> make(std::shared_ptr<IconCollection> iconCollection,
        std::shared_ptr<const TimelineDocument> subjectDocument, bool omitEmptyIconSets,
        const QList<PointIconID>& iconIDsToSelect = {});

    const std::shared_ptr<IconCollection>& iconCollection() const { return m_iconCollection; }
    const std::shared_ptr<const TimelineDocument>& subjectDocument() const { return m_subjectDocument; }
    bool omitEmptyIconSets() const { return m_omitEmptyIconSets; }

    QList<IconSet> allIconSets() const { return m_allIconSets.get(); }
    Publisher<QList<IconSet>> allIconSetsPublisher() const { return m_allIconSets.publisher(); }
    QList<IconSet> presentedIconSets() const { return m_presentedIconSets.get(); }
    Publisher<QList<IconSet>> presentedIconSetsPublisher() const { return m_presentedIconSets.publisher(); }
    QString filterString() const { return m_filterString.get(); }
    void setFilterString(const QString& text) { m_filterString.set(text); }
    Selection selection() const { return m_selection.get(); }
    void setSelection(const Selection& selection) { m_selection.set(selection); }
    Publisher<Selection> selectionPublisher() const { return m_selection.publisher(); }
    const std::optional<QString>& focusedIconSet() const { return m_focusedIconSet; }
    // Every assignment, even of the same value, refreshes.
    void setFocusedIconSet(const std::optional<QString>& setID);
    bool anyAsyncEditJobs() const { return m_anyAsyncEditJobs.get(); }
    Publisher<bool> anyAsyncEditJobsPublisher() const { return m_anyAsyncEditJobs.publisher(); }

    QList<PresentedIcon> presentedIcons() const;
    std::optional<PointIcon> icon(const IndexPath& at) const;
    std::optional<PointIcon> icon(const PointIconID& withID) const;
    std::optional<IndexPath> indexPath(const PointIconID& forIconID) const;
    bool canEditIconSet(qsizetype section) const;
    bool isInstallableIconPackAt(qsizetype section) const;
    bool isInstallableIconPackWithID(const QString& setID) const;
    bool showsUserIconSet() const;
    std::shared_ptr<ImageCache> imageLoader() const;
    // Where a drop proposed at that place lands in the user's set.
    std::optional<IndexPath> dropIndexPath(const IndexPath& proposed) const;

    void toggleSelection(const IndexPath& path);
    void focusUserIconSet();

    // The edit commands answer the token that receives the undoing edit, or
    // null when they requested nothing. Icons of packs inserted here become
    // the user's own, named by their pictures, so that they are stored.
    UndoToken insertIcons(const QList<PointIcon>& icons, const std::optional<IndexPath>& at);
    UndoToken pasteIcons(const CocoaPasteboard& pasteboard, const std::optional<IndexPath>& at);
    UndoToken importIcons(const QList<QUrl>& fromURLs);
    UndoToken importLoadedIcons(const QList<UserIconEditOp::LoadedFile>& files);
    UndoToken moveIcons(const QList<IndexPath>& sources, const IndexPath& destination);
    UndoToken deleteIcons(const QList<IndexPath>& at);
    UndoToken renameIcon(const PointIconID& id, const QString& title);
    // Submits the edit the token holds, read when its job runs.
    UndoToken performUndo(const std::shared_ptr<const IconCollection::Undo>& undo);

    // Rebuilds every list from the icon collection, the document and the
    // search text; with IDs, selects those icons instead of keeping the
    // selection.
    void updatePresentedIconSets(const std::optional<QList<PointIconID>>& iconIDsToSelect = std::nullopt);

    // The document's own icons that no set of the collection holds; none
    // without a document or when all of them are in the collection.
    std::optional<IconSet> subjectDocumentIconSet() const;

    // The word tokens of a search text: no spaces or punctuation.
    static QStringList searchTokens(const QString& text);

    IconCollectionViewModel(std::shared_ptr<IconCollection> iconCollection,
        std::shared_ptr<const TimelineDocument> subjectDocument, bool omitEmptyIconSets);

private:
    std::optional<qsizetype> editableSection() const;

    std::shared_ptr<IconCollection> m_iconCollection;
    std::shared_ptr<const TimelineDocument> m_subjectDocument;
    Published<QList<IconSet>> m_allIconSets;
    Published<QList<IconSet>> m_presentedIconSets;
    Published<QString> m_filterString;
    bool m_omitEmptyIconSets;
    Published<Selection> m_selection;
    std::optional<QString> m_focusedIconSet;
    Published<bool> m_anyAsyncEditJobs;
    // Search keys of the icon titles: each new word typed searches the same
    // titles again, and the collation of a title is most of the work.
    TextSearchKeyCache m_titleKeys;
    std::unique_ptr<Debounced<QString>> m_filterDebounce;
    std::unique_ptr<Debounced<Unit>> m_iconSetsDebounce;
    // Declared last, so that they end before the debouncers they feed.
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
