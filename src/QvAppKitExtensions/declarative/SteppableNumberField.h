#pragma once

#include <QvAppKitExtensions/declarative/FloatingPointFormat.h>
#include <ReZerere/reactive/State.h>

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace vellumark {

// A number field kept between two bounds, with an optional stepper beside it.
// Typed text reaches the caller's value only on Return, clamped into the
// bounds; leaving the field otherwise commits nothing. The stepper changes the
// value at once and ends any typing. The nullable form edits an optional
// number: "(none)" stands for no value, an empty field commits no value, and
// stepping from no value starts at zero brought into the bounds.
class SteppableNumberFieldBase : public QWidget {
public:
    QLineEdit* lineEdit() const { return m_field; }
    // Nothing while the stepper is hidden.
    QToolButton* incrementButton() const { return m_increment; }
    QToolButton* decrementButton() const { return m_decrement; }

    void commit();
    void increment();
    void decrement();

protected:
    SteppableNumberFieldBase(const QString& title, FloatingPointFormat numfmt, double min, double max,
        double step, bool isEditable, bool nullable, QWidget* parent);

    virtual std::optional<double> boundValue() const = 0;
    virtual void storeValue(std::optional<double> value) = 0;

    void valueChanged();
    void refreshNonePrompt();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTypedValue();
    void typed(const QString& text);
    void step(double direction);

    FloatingPointFormat m_numfmt;
    double m_min;
    double m_max;
    double m_step;
    bool m_isEditable;
    bool m_nullable;
    std::optional<double> m_typedValue;
    QLineEdit* m_field = nullptr;
    QToolButton* m_increment = nullptr;
    QToolButton* m_decrement = nullptr;
};

class SteppableNumberField : public SteppableNumberFieldBase {
public:
    SteppableNumberField(const QString& title, FloatingPointFormat numfmt, Binding<double> value, double min,
        double max, double step, bool isEditable = true, QWidget* parent = nullptr);

private:
    std::optional<double> boundValue() const override { return m_value.get(); }
    void storeValue(std::optional<double> value) override { m_value.set(value.value_or(0)); }

    Binding<double> m_value;
    Subscription m_subscription;
};

class SteppableNullableNumberField : public SteppableNumberFieldBase {
public:
    SteppableNullableNumberField(const QString& title, FloatingPointFormat numfmt,
        Binding<std::optional<double>> value, double min, double max, double step, bool isEditable = true,
        QWidget* parent = nullptr);

private:
    std::optional<double> boundValue() const override { return m_value.get(); }
    void storeValue(std::optional<double> value) override { m_value.set(value); }

    Binding<std::optional<double>> m_value;
    Subscription m_subscription;
};

} // namespace vellumark
