#pragma once

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/reactive/State.h>
#include <VellumarkCore/editing/Selection.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QWidget;

namespace vellumark {

class EditingContext;

// Read-only details of an event, a section or an attached image in popovers
// next to the item; keeps the list of those still open.
class DetailsPopoverController final : public QObject {
    Q_OBJECT
public:
    struct PresentedPopover {
        QPointer<Popover> popover;
        bool sticky = false;
        // The popover's shown flag and its reaction.
        std::shared_ptr<void> life;
    };

    explicit DetailsPopoverController(std::shared_ptr<EditingContext> ec, QObject* parent = nullptr);
    ~DetailsPopoverController() override;

    // Does nothing when the item has no details.
    void showPopover(const Selection::SelectedItem& item, QWidget* view, const QRect& rect, bool sticky);
    // The details panel, or none when the item (or an image's event) is gone;
    // room is the width the content may take.
    QWidget* makeDetailsViewController(const Selection::SelectedItem& item, int room) const;

    const QList<PresentedPopover>& popovers() const { return m_popovers; }
    void closePopover(Popover* popover);

private:
    void popoverDidClose(Popover* popover);

    std::shared_ptr<EditingContext> m_ec;
    QList<PresentedPopover> m_popovers;
};

} // namespace vellumark
