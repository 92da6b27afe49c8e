#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkInspector/PickerItem.h>

#include <QIcon>
#include <QList>

#include <exception>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace vellumark {

// The control of a picker view, by entry index: a combo box (labels with a
// smaller, fainter sublabel in the list; optionally only the chosen entry's
// image on the closed face) or a row of exclusive checkable buttons.
class InspectorPickerField final : public QWidget {
public:
    struct Entry {
        QString label;
        std::optional<QString> sublabel;
        QIcon image;
    };

    InspectorPickerField(PickerItemStyle style, QWidget* parent = nullptr);

    void setEntries(const QList<Entry>& entries);
    // -1 selects nothing.
    void select(int index);
    int selectedIndex() const;
    // Shown on the closed combo box while nothing is selected.
    void setPlaceholder(const QString& text);
    // The entry the user picked.
    std::function<void(int)> onPicked;

    // The image size of an entry (relative to the system font).
    static QSizeF imageSize();
    void showError(const std::exception& error);

    // Exactly one of these exists, by style.
    QComboBox* comboBox() const { return m_combo; }
    QList<QAbstractButton*> segments() const;

private:
    QComboBox* m_combo = nullptr;
    QButtonGroup* m_segments = nullptr;
};

namespace InspectorPickerDetail {
// The field fills the view.
void fillWith(QWidget* owner, QWidget* child);
QString multipleValuesText();
} // namespace InspectorPickerDetail

// One value out of a list of choices, shown through an InspectorPickerField.
// The shown value is the control's selection; a change the edit path refuses
// shows the error and the document's value again.
template <class V> class InspectorPickerItemVC final : public SingleEditableValueInspectorItemVC<V> {
public:
    InspectorPickerItemVC(PickerItemStyle style, QList<PickerItemChoice<V>> choices, QWidget* parent = nullptr)
        : SingleEditableValueInspectorItemVC<V>(parent)
        , m_field(new InspectorPickerField(style, this))
    {
        InspectorPickerDetail::fillWith(this, m_field);
        m_field->onPicked = [this](int index) { picked(index); };
        this->setEditable(true);
        setChoices(std::move(choices));
    }

    const QList<PickerItemChoice<V>>& choices() const { return m_choices; }
    void setChoices(QList<PickerItemChoice<V>> choices)
    {
        m_choices = std::move(choices);
        QList<InspectorPickerField::Entry> entries;
        for (const PickerItemChoice<V>& choice : m_choices)
            entries.append({ choice.label, choice.sublabel,
                choice.imageRenderer ? choice.imageRenderer(choice.value, InspectorPickerField::imageSize()) : QIcon() });
        m_field->setEntries(entries);
        selectValue(this->value());
    }

    InspectorPickerField* field() const { return m_field; }

protected:
    void valueDidChange() override { selectValue(this->value()); }
    void editableDidChange() override { m_field->setEnabled(this->isEditable()); }

private:
    void selectValue(const SelectionAttributeValue<V>& shown)
    {
        int index = -1;
        if (shown.isCommonValue()) {
            for (qsizetype i = 0; i < m_choices.size(); ++i) {
                if (m_choices[i].value == *shown.value()) {
                    index = int(i);
                    break;
                }
            }
        }
        m_field->setPlaceholder(shown.isMultipleValues() ? InspectorPickerDetail::multipleValuesText() : QString());
        m_field->select(index);
        m_field->setEnabled(!shown.isNoSelection());
    }

    void picked(int index)
    {
        if (index < 0 || index >= m_choices.size())
            return;
        const SelectionAttributeValue<V> shown = this->value();
        try {
            this->userChanged(m_choices[index].value);
        } catch (const std::exception& error) {
            // The document kept its value: show it again, and why.
            this->setValue(shown);
            m_field->setEnabled(this->isEditable());
            m_field->showError(error);
        }
    }

    InspectorPickerField* m_field;
    QList<PickerItemChoice<V>> m_choices;
};

} // namespace vellumark
