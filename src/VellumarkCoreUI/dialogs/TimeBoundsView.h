#pragma once

#include <ReZerere/dateformat/YearFormatter.h>
#include <ReZerere/reactive/State.h>
#include <VellumarkCore/time/TimeBounds.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vellumark {

class YearNumberTextField;

// "Historical Timeline Options": the year range of a timeline and whether its
// dates are years only. Update hands the new bounds to the completion, Cancel
// (or closing the sheet) hands none; the completion runs once. The range
// opens as the document has it: "Extended year range" is on for every range
// but the full one, so Update pressed at once keeps the range.
class TimeBoundsView final : public QDialog {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<TimeBounds>&)>;

    TimeBoundsView(const TimeContext& timeContext, Completion whenFinished, QWidget* parent = nullptr);
    ~TimeBoundsView() override;

    const State<bool>& isExtended() const { return m_isExtended; }
    const State<qint64>& ymin() const { return m_ymin; }
    const State<qint64>& ymax() const { return m_ymax; }
    const State<bool>& yearOnly() const { return m_yearOnly; }
    const State<std::optional<QString>>& error() const { return m_error; }
    const YearFormatter& yf() const { return m_yf; }

    QCheckBox* yearsOnlyToggle() const { return m_yearsOnlyToggle; }
    QCheckBox* extendedToggle() const { return m_extendedToggle; }
    YearNumberTextField* minimumField() const { return m_minimumField; }
    YearNumberTextField* maximumField() const { return m_maximumField; }
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* messageLabel() const { return m_messageLabel; }

    // Fills the state from the time context; once, when first shown.
    void load();
    // Checks the entries and sets the message; false when they may not be used.
    bool validate();
    void update();
    void cancel();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(const std::optional<TimeBounds>& bounds);
    void refresh();

    TimeContext m_timeContext;
    Completion m_whenFinished;
    State<bool> m_isExtended { false };
    State<qint64> m_ymin { 0 };
    State<qint64> m_ymax { 0 };
    State<bool> m_yearOnly { false };
    State<std::optional<QString>> m_error;
    YearFormatter m_yf;
    bool m_loaded = false;
    bool m_finished = false;
    QCheckBox* m_yearsOnlyToggle = nullptr;
    QCheckBox* m_extendedToggle = nullptr;
    YearNumberTextField* m_minimumField = nullptr;
    YearNumberTextField* m_maximumField = nullptr;
    QLabel* m_throughLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::vector<Subscription> m_subscriptions;
};

} // namespace vellumark
