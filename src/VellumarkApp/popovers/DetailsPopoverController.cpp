#include "VellumarkApp/popovers/DetailsPopoverController.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <VellumarkCore/document/EventMiniSummary.h>
#include <VellumarkCore/document/EventSummary.h>
#include <VellumarkCore/document/EventSummaryContext.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Section.h>

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vellumark {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    label->setObjectName(QStringLiteral("detailsTitle"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QWidget* panel(const QString& title, const QList<std::pair<QString, QString>>& rows)
{
    auto* view = new QWidget;
    view->setMaximumWidth(360);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(heading(title, view));
    auto* form = new QFormLayout;
    for (const auto& [label, value] : rows) {
        if (value.isEmpty())
            continue;
        auto* field = new QLabel(value, view);
        field->setWordWrap(true);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, field);
    }
    layout->addLayout(form);
    return view;
}

} // namespace

DetailsPopoverController::DetailsPopoverController(std::shared_ptr<EditingContext> ec, QObject* parent)
    : QObject(parent)
    , m_ec(std::move(ec))
{
}

DetailsPopoverController::~DetailsPopoverController()
{
    for (const PresentedPopover& presented : std::as_const(m_popovers)) {
        if (presented.popover)
            presented.popover->deleteLater();
    }
}

QWidget* DetailsPopoverController::makeDetailsViewController(const Selection::SelectedItem& item) const
{
    const TimelineDocument& doc = m_ec->doc();
    const EventSummaryContext context { doc, m_ec->layout().time(), {} };
    switch (item.kind()) {
    case Selection::SelectedItem::Kind::event: {
        const std::optional<EventSummary> summary = EventSummary::forEvent(*item.eventID(), context);
        if (!summary)
            return nullptr;
        QWidget* view = panel(summary->title(),
            { { QStringLiteral("Dates:"), summary->miniSummary.dateRangeStr },
                { QStringLiteral("Tags:"), summary->tags.join(QStringLiteral(", ")) },
                { QStringLiteral("Description:"),
                    summary->description ? summary->description->string() : QString() } });
        view->setObjectName(QStringLiteral("EventDetailsView"));
        return view;
    }
    case Selection::SelectedItem::Kind::section: {
        const std::optional<Section> section = doc.sections().lookup(*item.sectionID());
        if (!section)
            return nullptr;
        const ContentSummary summary = doc.summary().perSection.value(section->id);
        QWidget* view = panel(section->title.string(),
            { { QStringLiteral("Events:"), QString::number(summary.recursiveEventCount) },
                { QStringLiteral("Subsections:"), QString::number(summary.recursiveSubsectionCount) } });
        view->setObjectName(QStringLiteral("SectionDetailsView"));
        return view;
    }
    case Selection::SelectedItem::Kind::embeddedObject: {
        const std::optional<EmbeddedObject> object = doc.embeddedObjects().lookup(*item.embeddedObjectID());
        if (!object)
            return nullptr;
        const std::optional<EventMiniSummary> event
            = EventMiniSummary::forEvent(object->anchor.event, context);
        if (!event)
            return nullptr;
        QWidget* view = panel(event->title(), { { QStringLiteral("Dates:"), event->dateRangeStr } });
        view->setObjectName(QStringLiteral("ImageDetailsView"));
        return view;
    }
    }
    return nullptr;
}

void DetailsPopoverController::showPopover(
    const Selection::SelectedItem& item, QWidget* view, const QRect& rect, bool sticky)
{
    QWidget* content = makeDetailsViewController(item);
    if (!content)
        return;
    content->adjustSize();
    struct Life {
        State<bool> shown { true };
        Subscription reaction;
    };
    auto life = std::make_shared<Life>();
    // Points at the item's rectangle; at the whole view when there is none.
    auto* popover = rect.isValid() ? new Popover(view, rect, life->shown.binding(), content)
                                   : new Popover(view, life->shown.binding(), content);
    popover->setObjectName(QStringLiteral("detailsPopover"));
    life->reaction = life->shown.onChange([this, popover](const bool&, const bool& now) {
        if (!now)
            popoverDidClose(popover);
    });
    m_popovers.append({ popover, sticky, life });
}

void DetailsPopoverController::closePopover(Popover* popover)
{
    if (popover)
        popover->hide();
}

void DetailsPopoverController::popoverDidClose(Popover* popover)
{
    m_popovers.removeIf(
        [popover](const PresentedPopover& presented) { return presented.popover == popover; });
    popover->deleteLater();
}

} // namespace vellumark
