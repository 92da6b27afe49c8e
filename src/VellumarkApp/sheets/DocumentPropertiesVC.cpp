/*
 * Builds a form of name, count and date rows and fills it while the constructor is still running,
 * so the dialog is complete before anyone shows it. The constructor makes the labels, each holding
 * the no-date text, and then calls viewDidLoad, which writes the real values over it. The date
 * rows keep that text when the summary has no date range.
 */
#include "VellumarkApp/sheets/DocumentPropertiesVC.h"

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumark {

// In the body the plain names mean the parameters, which have already been moved from. Code that
// needs the values belongs in viewDidLoad, where the same names mean the members.
DocumentPropertiesVC::DocumentPropertiesVC(
    ContentSummary props, QString documentName, TimeContext timeContext, QWidget* parent)
    : QDialog(parent)
    , documentName(std::move(documentName))
    , timeContext(std::move(timeContext))
    , props(std::move(props))
{
    setWindowTitle(QStringLiteral("Document Properties"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(16);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    auto makeField = [this, form](const QString& label, const QString& name) {
        auto* field = new QLabel(noDateText(), this);
        field->setObjectName(name);
        form->addRow(label, field);
        return field;
    };
    documentNameField = makeField(QStringLiteral("Name:"), QStringLiteral("documentNameField"));
    eventCountField = makeField(QStringLiteral("Events:"), QStringLiteral("eventCountField"));
    sectionCountField = makeField(QStringLiteral("Sections:"), QStringLiteral("sectionCountField"));
    earliestDateField = makeField(QStringLiteral("Earliest date:"), QStringLiteral("earliestDateField"));
    latestEndField = makeField(QStringLiteral("Latest end:"), QStringLiteral("latestEndField"));
    root->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("OK"), this);
    done->setObjectName(QStringLiteral("dismissButton"));
    done->setDefault(true);
    row->addWidget(done);
    root->addLayout(row);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // Must stay last: viewDidLoad uses all five label pointers, which are null until makeField has
    // run for each.
    viewDidLoad();
}

void DocumentPropertiesVC::viewDidLoad()
{
    for (QLabel* field :
        { documentNameField, eventCountField, sectionCountField, earliestDateField, latestEndField })
        field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    documentNameField->setText(documentName);
    eventCountField->setText(QString::number(props.recursiveEventCount));
    sectionCountField->setText(QString::number(props.recursiveSubsectionCount));
    const DateValueFormatter formatter(timeContext, Locale::current(),
        DateValueFormatSpec::Components::yearMonthDay(), false, false, false, false);
    // start() and end() are dereferenced, so they may be read only when the range is not none.
    if (!props.dateRange.isNone()) {
        earliestDateField->setText(formatter.string(*props.dateRange.start(), DateValueRole::startOfSpan));
        // The end has its own role because it is shown as the inclusive last day: a range that
        // stops as 1 May begins reads 30 April.
        latestEndField->setText(formatter.string(*props.dateRange.end(), DateValueRole::endOfSpan));
    }
}

} // namespace vellumark
