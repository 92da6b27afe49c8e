/*
 * Keeps a time axis and highlights derived from one document. Both are set up from the document at
 * construction and read from it again in performLayout, so a change to its time context or style
 * shows only after that call.
 */
#include "VellumarkCore/editing/AxisEditingLayout.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/localization/Locale.h>

namespace vellumark {

// The document must not be null: the later initialisers read through m_document, which is declared
// first for that reason.
AxisEditingLayout::AxisEditingLayout(std::shared_ptr<TimelineDocument> document)
    : m_document(std::move(document))
    , m_time(m_document->timeContext(), m_document->theme().documentStyle.timelineHeader, Locale::current())
    , m_highlights(m_document->theme().documentStyle)
{
}

std::shared_ptr<EditingLayout> AxisEditingLayout::makeCopy() const
{
    // The copy works on its own document. Its highlights are built afresh from the style, so the
    // ad hoc range has to be carried over separately.
    auto copy = std::make_shared<AxisEditingLayout>(std::make_shared<TimelineDocument>(*m_document, false));
    copy->m_time = m_time;
    copy->m_highlights.setAdHocTimeRangeHighlight(m_highlights.adHocTimeRangeHighlight());
    copy->m_filter = m_filter;
    copy->m_options = m_options;
    return copy;
}

void AxisEditingLayout::performLayout()
{
    m_time.setTimeContext(m_document->timeContext());
    m_time.setTimelineHeaderStyle(m_document->theme().documentStyle.timelineHeader);
    m_time.updateTimeLayout();
    m_highlights.applyDocumentStyle(m_document->theme().documentStyle);
}

void AxisEditingLayout::setEventFilter(const EventFilter& filter, FilteringOptions options)
{
    m_filter = filter;
    m_options = options;
}

EditingLayoutFactory defaultEditingLayoutFactory()
{
    return [](std::shared_ptr<TimelineDocument> document) -> std::shared_ptr<EditingLayout> {
        return std::make_shared<AxisEditingLayout>(std::move(document));
    };
}

} // namespace vellumark
