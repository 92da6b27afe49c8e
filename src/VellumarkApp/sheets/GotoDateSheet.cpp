/*
 * Turns a typed date into a scroll request on a target that the sheet holds only weakly. The
 * constructor makes the field, makeContentView puts it into a row, and performPrimaryAction parses
 * its text and passes on the target's answer. Text that cannot be parsed gives an error popover at
 * the field and a result of false. A target that is still alive is told when the sheet has
 * disappeared.
 */
#include "VellumarkApp/sheets/GotoDateSheet.h"

#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/elements/InputError.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vellumark {

namespace {

// Looked up once per run: later sheets reuse the texts.
const QString& goToDateLabelText()
{
    static const QString text = QCoreApplication::translate("GotoDateSheet", "Go to date:");
    return text;
}

const QString& goButtonTitle()
{
    static const QString text = QCoreApplication::translate("GotoDateSheet", "Go");
    return text;
}

} // namespace

// The field has no parent yet; makeContentView hands it to the content widget, which then owns and
// deletes it.
GotoDateSheet::GotoDateSheet(TimeContext timeContext, std::weak_ptr<GotoDateTarget> target)
    : timeContext(std::move(timeContext))
    , m_dateField(new QLineEdit)
    , m_target(std::move(target))
{
    m_dateField->setObjectName(QStringLiteral("dateField"));
}

QWidget* GotoDateSheet::makeContentView()
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(goToDateLabelText(), content);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label);
    m_dateField->setParent(content);
    row->addWidget(m_dateField, 1);
    return content;
}

std::optional<QString> GotoDateSheet::primaryActionTitle() const
{
    return goButtonTitle();
}

bool GotoDateSheet::performPrimaryAction(EditingHost&)
{
    const DateValueParser parser;
    // The locked pointer keeps the target alive for the whole call. If the target is gone, the
    // text is not even parsed.
    const std::shared_ptr<GotoDateTarget> target = m_target.lock();
    if (!target)
        return false;
    // Only InputError is handled here; any other exception passes through to the caller.
    try {
        return target->scrollToDate(
            parser.parseDate(m_dateField->text(), DateValueRole::pointInTime, timeContext));
    } catch (const InputError& error) {
        if (m_dateField->window())
            ErrorPopoverManager::shared().showError(
                m_dateField->window(), error.errorDescription(), m_dateField);
        return false;
    }
}

void GotoDateSheet::sheetDidDisappear()
{
    if (const std::shared_ptr<GotoDateTarget> target = m_target.lock())
        target->gotoDatePromptEnded();
}

QLineEdit* GotoDateSheet::dateField() const
{
    return m_dateField;
}

} // namespace vellumark
