#pragma once

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/reactive/State.h>
#include <VellumarkCore/customprops/CustomPropertyType.h>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace vellumark {

// "Text" or "Number".
QString displayTitle(CustomPropertyType::UnparameterizedType type);
// One line naming a type: "Text", "Number (whole)", "Number, 2 fractional
// digits, minimum 0.0", "Number (whole) between 1.0 and 10.0".
QString displayDescription(const CustomPropertyType& type);

// Fraction digits, minimum and maximum of a number type. A bound field left
// empty means no bound; bounds in the wrong order are repaired towards the
// one just edited, on Return, when focus leaves a bound field and when the
// settings leave the screen.
class NumericPropertyTypeSettings : public QWidget {
public:
    enum class MinOrMax { min, max };

    NumericPropertyTypeSettings(Binding<std::int64_t> fracDig, Binding<std::optional<double>> numMin,
        Binding<std::optional<double>> numMax, QWidget* parent = nullptr);
    ~NumericPropertyTypeSettings() override;

    QLineEdit* fracDigField() const { return m_fracDigField; }
    QLineEdit* minField() const { return m_minField; }
    QLineEdit* maxField() const { return m_maxField; }
    std::optional<MinOrMax> focusedBound() const { return m_focusedBound; }

    void fixBounds(MinOrMax edited);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showValues();
    void focusMoved(std::optional<MinOrMax> now);

    Binding<std::int64_t> m_fracDig;
    Binding<std::optional<double>> m_numMin;
    Binding<std::optional<double>> m_numMax;
    std::optional<MinOrMax> m_focusedBound;
    QLineEdit* m_fracDigField = nullptr;
    QLineEdit* m_minField = nullptr;
    QLineEdit* m_maxField = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// The type control of a schema row: a menu of Text and Number and, for a
// number, a gear button opening the number settings in a popover. Switching
// to Text and back keeps the number settings while the control lives.
class CustomPropertyTypePicker : public QWidget {
public:
    explicit CustomPropertyTypePicker(Binding<CustomPropertyType> type, QWidget* parent = nullptr);
    ~CustomPropertyTypePicker() override;

    QComboBox* menu() const { return m_menu; }
    QToolButton* gearButton() const { return m_gear; }
    // The open popover's settings, or nothing.
    NumericPropertyTypeSettings* numberSettings() const;
    const State<bool>& numberDetailsShown() const { return m_numberDetailsShown; }

    CustomPropertyType composedType() const;
    // Opens the number settings on a later turn of the event loop.
    void showNumberDetails();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pull(const CustomPropertyType& type);
    void push();
    void refresh();

    Binding<CustomPropertyType> m_type;
    State<CustomPropertyType::UnparameterizedType> m_mainType {
        CustomPropertyType::UnparameterizedType::string
    };
    State<bool> m_numberDetailsShown { false };
    State<std::int64_t> m_fracDig { 0 };
    State<std::optional<double>> m_numMin;
    State<std::optional<double>> m_numMax;
    bool m_pulled = false;
    QComboBox* m_menu = nullptr;
    QToolButton* m_gear = nullptr;
    QPointer<Popover> m_popover;
    std::vector<Subscription> m_subscriptions;
};

} // namespace vellumark
