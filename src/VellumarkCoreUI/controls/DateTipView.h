#pragma once

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <memory>

class QLabel;

namespace vellumark {

class DateTipViewModel;

// The dateline's tip: the mode's name and a colon in bold, when there is a
// mode, then the date in monospaced type, both in the caption size, padded
// by 4 points left and right and 2 above and below. Follows its model.
class DateTipView : public QWidget {
    Q_OBJECT

public:
    explicit DateTipView(std::shared_ptr<DateTipViewModel> vm, QWidget* parent = nullptr);
    ~DateTipView() override;

    const std::shared_ptr<DateTipViewModel>& vm() const { return m_vm; }
    QLabel* modeLabel() const { return m_modeLabel; }
    QLabel* dateLabel() const { return m_dateLabel; }

    // The mode's name followed by a colon, through the main string table.
    static QString modeText(const QString& mode);

private:
    void refresh();

    std::shared_ptr<DateTipViewModel> m_vm;
    QLabel* m_modeLabel;
    QLabel* m_dateLabel;
    Subscription m_modeChanges;
    Subscription m_dateChanges;
};

} // namespace vellumark
