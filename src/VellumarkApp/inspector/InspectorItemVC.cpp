#include "VellumarkApp/inspector/InspectorItemVC.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace vellumark {

namespace {

// An unfocused field shows the start of its text, not where the cursor was
// left at its end.
class ShowsStartWhenUnfocused final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // After the field's own handling, which may commit and refill it.
            QTimer::singleShot(0, field, [field = QPointer<QLineEdit>(field)] {
                if (field && !field->hasFocus())
                    field->setCursorPosition(0);
            });
        }
        return false;
    }
};

} // namespace

QLineEdit* makeInspectorTextField(std::optional<int> maximumWidth, int minimumWidth, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->installEventFilter(new ShowsStartWhenUnfocused(field));
    field->setFrame(true);
    field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QSizePolicy policy = field->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    field->setSizePolicy(policy);
    field->setMinimumWidth(minimumWidth);
    if (maximumWidth)
        field->setMaximumWidth(*maximumWidth);
    return field;
}

void showAsReadOnly(QWidget* control, bool readOnly)
{
    // The palette it had while editable comes back when it is again.
    static const char* const editablePalette = "vellumarkEditablePalette";
    const QVariant kept = control->property(editablePalette);
    if (!readOnly) {
        if (kept.isValid()) {
            control->setPalette(kept.value<QPalette>());
            control->setProperty(editablePalette, QVariant());
        }
        return;
    }
    if (kept.isValid())
        return;
    control->setProperty(editablePalette, QVariant::fromValue(control->palette()));
    // The style's disabled colours: a text view may have made its own text
    // colour the same in every group.
    const QPalette styled = QApplication::palette(control);
    QPalette palette = control->palette();
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::Base, QPalette::WindowText }) {
        const QBrush disabled = styled.brush(QPalette::Disabled, role);
        palette.setBrush(QPalette::Active, role, disabled);
        palette.setBrush(QPalette::Inactive, role, disabled);
    }
    control->setPalette(palette);
}

void dismissErrorPopover(QWidget* control)
{
    if (QFrame* popover = ErrorPopoverManager::shared().popover(control->window()))
        popover->hide();
}

} // namespace vellumark
