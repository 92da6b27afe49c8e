#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace vellumark {

// A view that can be made transparent to the mouse, subviews included: the
// inline title editor's overlay lets clicks through while it is not editing.
class MouseTransparencyView : public QWidget {
    Q_OBJECT

public:
    explicit MouseTransparencyView(QWidget* parent = nullptr);
    bool isMouseTransparent() const;
    void setMouseTransparent(bool transparent);
};

// A stack of views (a box layout) that takes the mouse only on its subviews
// or between them: clicks in its margins, outside the bounding box of its
// subviews, reach the views behind it. One without subviews takes none.
class StackViewWhichOnlyHitsOnOrBetweenSubviews : public QWidget {
    Q_OBJECT

public:
    explicit StackViewWhichOnlyHitsOnOrBetweenSubviews(
        Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    QBoxLayout* stackLayout() const { return m_layout; }

protected:
    bool event(QEvent* event) override;

private:
    void updateHitArea();
    QBoxLayout* m_layout;
};

// Holds one view at its leading edge, centred vertically, never taller than
// the container nor past its trailing edge (table cells). A label inside
// stays on one line.
class VerticallyCentered : public QWidget {
    Q_OBJECT

public:
    explicit VerticallyCentered(QWidget* view, QWidget* parent = nullptr);
    QWidget* view() const { return m_view; }

private:
    QWidget* m_view;
};

enum class RelativeSubviewPosition { justAbove, justBelow };

// Adds the subview just in front of the frontmost sibling that matches
// (justAbove) or just behind the backmost one (justBelow); with no match,
// justAbove puts it at the very back and justBelow at the very front.
void insertSubview(QWidget* superview, QWidget* subview, RelativeSubviewPosition position,
    const std::function<bool(const QWidget*)>& relativeToViewMatching);

enum class SubviewOrdering { above, below };

// Adds the subview covering the superview but for the insets, kept so as the
// superview resizes; with an ordering, in front of or behind all others.
void addCoveringSubview(QWidget* superview, QWidget* subview, double hinset, double vinset,
    std::optional<SubviewOrdering> positioned = std::nullopt);

// The view itself when it is of the type, else the first match of a
// depth-first search of its subviews, back to front.
template <class T> T* qv_firstSubviewOfType(QWidget* view)
{
    if (!view)
        return nullptr;
    if (auto* match = qobject_cast<T*>(view))
        return match;
    for (QObject* child : view->children())
        if (child->isWidgetType())
            if (T* match = qv_firstSubviewOfType<T>(static_cast<QWidget*>(child)))
                return match;
    return nullptr;
}

// The tag that menu items, views and toolbar items carry alike (0 when none).
int integerTag(const QObject* taggable);

} // namespace vellumark
