#pragma once

#include <ReZerere/reactive/State.h>

#include <QCheckBox>
#include <QShowEvent>

namespace vellumark {

// A switch that edits a value of any comparable type: on exactly while the
// value equals `onValue`. Switching on stores `onValue`; switching off stores
// `valueToSetWhenSwitchingOff`, but only while the value still equals
// `onValue`. Changes made elsewhere move the switch. Both directions write
// only when something changes, so they answer each other at most once.
template <class T> class ToggleValue : public QCheckBox {
public:
    ToggleValue(const QString& title, Binding<T> value, T onValue, T valueToSetWhenSwitchingOff,
        QWidget* parent = nullptr)
        : QCheckBox(title, parent)
        , value(std::move(value))
        , onValue(std::move(onValue))
        , valueToSetWhenSwitchingOff(std::move(valueToSetWhenSwitchingOff))
    {
        connect(this, &QCheckBox::toggled, this, [this](bool on) { isOn.set(on); });
        m_isOnReaction = isOn.onChange([this](const bool&, const bool& on) {
            if (isChecked() != on)
                setChecked(on);
            const bool holdsOnValue = this->value.get() == this->onValue;
            if (on && !holdsOnValue)
                this->value.set(this->onValue);
            else if (!on && holdsOnValue)
                this->value.set(this->valueToSetWhenSwitchingOff);
        });
        m_valueReaction = this->value.onChange([this](const T&, const T& newValue) {
            const bool equal = newValue == this->onValue;
            if (equal != isOn.get())
                isOn.set(equal);
        });
    }

    Binding<T> value;
    T onValue;
    T valueToSetWhenSwitchingOff;
    State<bool> isOn { false };

protected:
    void showEvent(QShowEvent* event) override
    {
        QCheckBox::showEvent(event);
        // Coming on screen takes the state from the value; the reaction then
        // finds the value already right and writes nothing.
        if (!event->spontaneous())
            isOn.set(value.get() == onValue);
    }

private:
    Subscription m_isOnReaction;
    Subscription m_valueReaction;
};

} // namespace vellumark
