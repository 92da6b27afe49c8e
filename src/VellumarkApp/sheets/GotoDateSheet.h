#pragma once

#include "VellumarkApp/sheets/BasicSheet.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QPointer>

#include <memory>

class QLineEdit;

namespace vellumark {

// What the go-to-date sheet steers: the document window.
class GotoDateTarget {
public:
    virtual ~GotoDateTarget() = default;
    // True when the sheet may close.
    virtual bool scrollToDate(DateValue date) = 0;
    // Once, when the sheet has disappeared for whatever reason.
    virtual void gotoDatePromptEnded() = 0;
};

// Asks for one date and scrolls the timeline to it: "Go to date:" with a
// field, "Cancel" and the default "Go".
class GotoDateSheet final : public BasicSheet {
public:
    GotoDateSheet(TimeContext timeContext, std::weak_ptr<GotoDateTarget> target);

    QWidget* makeContentView() override;
    std::optional<QString> primaryActionTitle() const override;
    bool performPrimaryAction(EditingHost& host) override;
    void sheetDidDisappear() override;
    QSizeF minimumContentSize() const override { return { 300, 0 }; }

    QLineEdit* dateField() const;

    TimeContext timeContext;

private:
    QPointer<QLineEdit> m_dateField;
    std::weak_ptr<GotoDateTarget> m_target;
};

} // namespace vellumark
