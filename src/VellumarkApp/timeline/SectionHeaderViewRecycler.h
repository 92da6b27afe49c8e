#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <QHash>
#include <QList>

#include <memory>

namespace vellumark {

class CocoaView;
class EditingContext;
class SectionHeaderView;

// The header views an owner shows, by section, and the views it keeps for
// reuse: a pass takes the shown view of each section it places (or the most
// recently queued one, or a new one), and the views it did not take go back
// to the queue. Queued views have no superview and belong to the recycler.
class SectionHeaderViewRecycler {
public:
    explicit SectionHeaderViewRecycler(std::shared_ptr<EditingContext> editingContext);
    ~SectionHeaderViewRecycler();
    SectionHeaderViewRecycler(const SectionHeaderViewRecycler&) = delete;
    SectionHeaderViewRecycler& operator=(const SectionHeaderViewRecycler&) = delete;

    // Starts a pass.
    void begin();
    // The view for the section, in the owner just below `below`.
    SectionHeaderView* take(DocumentElementID<Section> id, CocoaView& owner, CocoaView* below);
    // Queues the views of the previous pass that were not taken again.
    void end();

    const QHash<DocumentElementID<Section>, SectionHeaderView*>& shown() const { return m_shown; }
    QList<CocoaView*> shownViews() const;
    const QList<SectionHeaderView*>& reuseQueue() const { return m_reuseQueue; }
    int createdCount() const { return m_createdCount; }

private:
    std::shared_ptr<EditingContext> m_ec;
    QHash<DocumentElementID<Section>, SectionHeaderView*> m_shown;
    QHash<DocumentElementID<Section>, SectionHeaderView*> m_previous;
    QList<SectionHeaderView*> m_reuseQueue;
    int m_createdCount = 0;
};

} // namespace vellumark
