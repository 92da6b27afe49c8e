#pragma once

#include <ReZerere/reactive/State.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace vellumark {

// The combining rule of reported heights: the larger wins; a height that is
// not a number never replaces the one gathered so far.
struct ViewHeightPreferenceKey {
    static constexpr double defaultValue = 0;
    static void reduce(double& value, double nextValue)
    {
        if (value <= nextValue)
            value = nextValue;
    }
};

// Gathers the rendered heights of the widgets that report into it, so that a
// container can size something else to the tallest of them. The combined
// height is kept current as the widgets resize, appear and go away.
class ViewHeightPreference : public QObject {
public:
    explicit ViewHeightPreference(QObject* parent = nullptr);

    // The widget reports its own height from now on.
    void capture(QWidget* widget);
    // Stores every later change of the combined height into the binding.
    void updating(Binding<double> binding);

    double value() const { return m_height.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();

    std::vector<QPointer<QWidget>> m_widgets;
    State<double> m_height { ViewHeightPreferenceKey::defaultValue };
    std::vector<Subscription> m_subscriptions;
};

} // namespace vellumark
