#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"
#include "VellumarkApp/inspector/InspectorItemViews.h"

#include <VellumarkInspector/PickerItem.h>

#include <ReZerere/values/UserPickableFlag.h>

#include <QIcon>
#include <QList>

#include <exception>
#include <functional>

class QAbstractButton;

namespace vellumark {

// A row of non-exclusive checkable buttons, one per flag: an image with the
// flag's title as tool tip, or the title alone.
class InspectorFlagSetField final : public QWidget {
public:
    struct Segment {
        QString title;
        QIcon image;
    };

    // Fills the owner, which becomes its parent.
    explicit InspectorFlagSetField(QWidget* owner);

    void setSegments(const QList<Segment>& segments);
    const QList<QAbstractButton*>& buttons() const { return m_buttons; }
    // One entry per segment.
    QList<bool> checkedStates() const;
    void setCheckedStates(const QList<bool>& states);
    void showError(const std::exception& error);

    // The user turned a segment on or off.
    std::function<void()> onToggled;

private:
    QList<QAbstractButton*> m_buttons;
};

// A set of flags, any number of them on. A change the edit path refuses
// shows the error and the document's flags again.
template <UserPickableFlag F>
class InspectorFlagSetItemVC final : public SingleEditableValueInspectorItemVC<FlagSet<F>> {
public:
    InspectorFlagSetItemVC(QList<F> choices, std::function<QString(const F&)> labeler,
        std::function<QIcon(const F&)> imageRenderer, QWidget* parent = nullptr)
        : SingleEditableValueInspectorItemVC<FlagSet<F>>(parent)
        , m_field(new InspectorFlagSetField(this))
        , m_labeler(std::move(labeler))
        , m_imageRenderer(std::move(imageRenderer))
    {
        m_field->onToggled = [this] { segmentsChanged(); };
        this->setEditable(true);
        rebuildSegments(std::move(choices));
    }

    const QList<F>& choices() const { return m_choices; }
    void rebuildSegments(QList<F> choices)
    {
        m_choices = std::move(choices);
        QList<InspectorFlagSetField::Segment> segments;
        for (const F& choice : m_choices)
            segments.append({ m_labeler(choice), m_imageRenderer ? m_imageRenderer(choice) : QIcon() });
        m_field->setSegments(segments);
        showValue();
    }

    InspectorFlagSetField* field() const { return m_field; }

protected:
    void valueDidChange() override { showValue(); }
    void editableDidChange() override { m_field->setEnabled(this->isEditable()); }

private:
    void showValue()
    {
        const SelectionAttributeValue<FlagSet<F>>& shown = this->value();
        QList<bool> states;
        for (const F& choice : m_choices)
            states.append(shown.isCommonValue() && shown.value()->contains(choice));
        m_field->setCheckedStates(states);
        m_field->setEnabled(!shown.isNoSelection() && this->isEditable());
    }

    void segmentsChanged()
    {
        FlagSet<F> flags;
        const QList<bool> states = m_field->checkedStates();
        for (qsizetype i = 0; i < m_choices.size() && i < states.size(); ++i) {
            if (states[i])
                flags.insert(m_choices[i]);
        }
        const SelectionAttributeValue<FlagSet<F>> shown = this->value();
        try {
            this->userChanged(flags);
        } catch (const std::exception& error) {
            // The document kept its flags: show them again, and why.
            this->setValue(shown);
            m_field->showError(error);
        }
    }

    InspectorFlagSetField* m_field;
    std::function<QString(const F&)> m_labeler;
    std::function<QIcon(const F&)> m_imageRenderer;
    QList<F> m_choices;
};

// The flag set's view: the flag type's flags in their order, titled by
// their titles, drawn by the item's images.
template <UserPickableFlag F> InspectorItemViewBinding flagSetBinding()
{
    using Item = FlagSetItem<F>;
    using View = InspectorFlagSetItemVC<F>;
    return {
        [](const AnyInspectorItem& any, InspectorEnvironment&) -> InspectorItemVC* {
            return new View(Item::offeredFlags(), &Item::flagTitle, any.itemAs<Item>()->imageRenderer);
        },
        [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
            auto& view = static_cast<View&>(vc);
            const Item& item = *any.itemAs<Item>();
            view.rebuildSegments(Item::offeredFlags());
            updateSingleEditableValueVC(item, view, isEditable, env);
        },
        [](InspectorItemVC& vc, const AnyInspectorItem&) { clearOnUserChange(static_cast<View&>(vc)); },
    };
}

} // namespace vellumark
