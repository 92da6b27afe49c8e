#pragma once

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/reactive/State.h>

#include <QPointer>
#include <QPushButton>

#include <functional>

class QLabel;

namespace vellumark {

// A custom content view of a picker that can be dragged out of the button.
class DraggableCustomPickerItemView : public QWidget {
public:
    using QWidget::QWidget;
    // Starts dragging the view's content for the press at `pressPosition` (in
    // the view's coordinates).
    virtual void beginDrag(const QPoint& pressPosition) = 0;
};

// The base of the pop-up pickers: a push-on/push-off button showing the
// current choice (a title, an image or a small custom view) and a pull-down
// arrow, which opens a popover with a chooser made afresh at each opening.
// A press on the custom content that moves more than 3 points drags the
// content instead of clicking.
class PickerControlWithPopover : public QPushButton {
    Q_OBJECT
public:
    using Action = std::function<void(PickerControlWithPopover& sender)>;

    explicit PickerControlWithPopover(QWidget* parent = nullptr);
    ~PickerControlWithPopover() override;

    // The control's public action; its own clicks go to togglePopover.
    void setAction(Action action) { m_myAction = std::move(action); }
    bool hasAction() const { return bool(m_myAction); }

    // Replaces a custom content view; no image keeps it.
    void setImage(const QIcon& image);
    void setCustomContent(DraggableCustomPickerItemView* view, const QString& accessibilityValue);
    virtual void removeCustomContent();
    QWidget* customContent() const { return m_customContent; }

    virtual void togglePopover();
    virtual void showPopover();
    void closePopover();
    Popover* popover() const { return m_popover; }
    QWidget* popoverContent() const { return m_popoverContent; }

    // The description of the current choice, for assistive technology.
    virtual QString accessibilityValue() const { return m_accessibilityValue; }
    QString accessibilityTitle() const { return accessibilityValue(); }

    // Room for the whole title; at least, room for a few characters of it,
    // which the face then cuts in the middle with the whole title as tool tip.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The title as last drawn, cut to fit.
    const QString& shownTitle() const { return m_shownTitle; }

    // The arrow's colour: control text, or disabled text.
    QColor disclosureTint() const;

protected:
    // Made at each opening; the popover owns it.
    virtual QWidget* makePopoverContentViewController() = 0;
    // Sends the public action from this control; nothing without one.
    void sendAction();
    void setAccessibilityValue(const QString& value);
    virtual void popoverDidClose();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clicked();
    void updateDisclosureImage();
    void layoutCustomContent();
    int arrowSize() const;
    // The width the face needs around a title of that width.
    int widthAroundTitle(int titleWidth) const;

    Action m_myAction;
    QPointer<DraggableCustomPickerItemView> m_customContent;
    QLabel* m_disclosureImage = nullptr;
    QPointer<Popover> m_popover;
    QPointer<QWidget> m_popoverContent;
    State<bool> m_popoverShown { false };
    Subscription m_popoverReaction;
    QString m_accessibilityValue;
    std::optional<QPoint> m_pressInContent;
    bool m_dragging = false;
    QString m_shownTitle;
    // The tool tip this face set for a cut title; one set by others stays.
    QString m_elisionToolTip;
};

} // namespace vellumark
