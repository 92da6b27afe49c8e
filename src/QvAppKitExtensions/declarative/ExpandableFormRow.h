#pragma once

#include <QvAppKitExtensions/declarative/DisclosureToggle.h>
#include <ReZerere/reactive/State.h>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QObject>

#include <optional>

namespace vellumark {

// A form row whose main content and chevron expand it: its detail then shows
// as a further row beneath. Rows that share one `expandedID` binding form an
// accordion: expanding one collapses the others, and the binding always names
// the expanded row (or none), so its owner can read or set which row is open.
// The row adds its two rows to the form when made and keeps them in step.
template <class ID> class ExpandableFormRow : public QObject {
public:
    ExpandableFormRow(QFormLayout* form, ID id, Binding<std::optional<ID>> expandedID, QWidget* main,
        QWidget* label, QWidget* detail)
        : QObject(form)
        , id(std::move(id))
        , expandedID(std::move(expandedID))
        , m_form(form)
        , m_detail(detail)
    {
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        m_toggle = new DisclosureToggle(main, content);
        layout->addWidget(m_toggle);
        layout->addStretch();
        form->addRow(label, content);
        form->addRow(detail);
        m_detailRow = form->rowCount() - 1;
        form->setRowVisible(m_detailRow, false);
        content->installEventFilter(this);

        QObject::connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) { isExpanded.set(on); });
        m_expandedReaction = isExpanded.onChange([this](const bool& was, const bool& now) {
            if (was == now)
                return;
            if (m_toggle->isChecked() != now)
                m_toggle->setChecked(now);
            m_form->setRowVisible(m_detailRow, now);
            const bool namesThisRow = this->expandedID.get() == std::optional<ID>(this->id);
            if (now && !namesThisRow)
                this->expandedID.set(this->id);
            else if (!now && namesThisRow)
                this->expandedID.set(std::nullopt);
        });
        m_bindingReaction
            = this->expandedID.onChange([this](const std::optional<ID>& was, const std::optional<ID>& now) {
                  if (was == now)
                      return;
                  const bool namesThisRow = now == std::optional<ID>(this->id);
                  if (namesThisRow && !isExpanded.get())
                      isExpanded.set(true);
                  else if (!namesThisRow && isExpanded.get())
                      isExpanded.set(false);
              });
    }

    DisclosureToggle* toggle() const { return m_toggle; }
    bool detailShown() const { return m_form->isRowVisible(m_detailRow); }

    ID id;
    Binding<std::optional<ID>> expandedID;
    State<bool> isExpanded { false };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Coming on screen shows the row expanded when the binding names it.
        if (event->type() == QEvent::Show && !event->spontaneous())
            isExpanded.set(expandedID.get() == std::optional<ID>(id));
        return QObject::eventFilter(watched, event);
    }

private:
    QFormLayout* m_form;
    QWidget* m_detail;
    DisclosureToggle* m_toggle = nullptr;
    int m_detailRow = -1;
    Subscription m_expandedReaction;
    Subscription m_bindingReaction;
};

} // namespace vellumark
