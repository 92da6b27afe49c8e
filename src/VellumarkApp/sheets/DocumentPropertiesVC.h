#pragma once

#include <VellumarkCore/document/ContentSummary.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QDialog>

class QLabel;

namespace vellumark {

// A few facts about the open timeline, read once when the sheet is made:
// its name, the recursive event and section counts, the earliest date and
// the latest end (shown as the inclusive last day). The fields are
// selectable so that they can be copied.
class DocumentPropertiesVC final : public QDialog {
    Q_OBJECT
public:
    DocumentPropertiesVC(
        ContentSummary props, QString documentName, TimeContext timeContext, QWidget* parent = nullptr);

    QLabel* documentNameField = nullptr;
    QLabel* eventCountField = nullptr;
    QLabel* sectionCountField = nullptr;
    QLabel* earliestDateField = nullptr;
    QLabel* latestEndField = nullptr;

    const QString documentName;
    const TimeContext timeContext;
    const ContentSummary props;

    // What the date fields show when the document has no dates.
    static QString noDateText() { return QStringLiteral("—"); }

private:
    void viewDidLoad();
};

} // namespace vellumark
