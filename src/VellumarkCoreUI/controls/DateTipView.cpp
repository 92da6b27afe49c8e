#include <VellumarkCoreUI/controls/CaptionFont.h>
#include <VellumarkCoreUI/controls/DateTipView.h>

#include <VellumarkCoreUI/controls/DateTipViewModel.h>

#include <ReZerere/localization/LocalizedStringPrototype.h>
#include <ReZerere/localization/PositionalFormat.h>
#include <ReZerere/localization/QvLocaleGetter.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace vellumark {

DateTipView::DateTipView(std::shared_ptr<DateTipViewModel> vm, QWidget* parent)
    : QWidget(parent)
    , m_vm(std::move(vm))
    , m_modeLabel(new QLabel(this))
    , m_dateLabel(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_modeLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_dateLabel, 0, Qt::AlignVCenter);

    QFont bold = captionFont(font());
    bold.setWeight(QFont::Bold);
    m_modeLabel->setFont(bold);
    // The date in the same face as the rest of the window; its figures are
    // of one width in the interface font, so the tip does not shake as it changes.
    m_dateLabel->setFont(captionFont(font()));
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_modeLabel->setTextFormat(Qt::PlainText);

    QPointer<DateTipView> self(this);
    // Each publisher hands over the new value; the label takes it from there.
    m_modeChanges = m_vm->datelineModeStr.publisher().subscribe([self](const std::optional<QString>& mode) {
        if (!self)
            return;
        self->m_modeLabel->setVisible(mode.has_value());
        if (mode)
            self->m_modeLabel->setText(modeText(*mode));
    });
    m_dateChanges = m_vm->dateStr.publisher().subscribe([self](const QString& date) {
        if (self)
            self->m_dateLabel->setText(date);
    });
    refresh();
}

DateTipView::~DateTipView() = default;

QString DateTipView::modeText(const QString& mode)
{
    const QString key = QStringLiteral("%@:");
    const Locale locale = QvLocaleGetter::shared().currentLocale();
    if (auto text = formatWithArguments(localizedMainString(key), { FormattableArgument(mode) }, locale))
        return *text;
    return mode + u':';
}

void DateTipView::refresh()
{
    const std::optional<QString> mode = m_vm->datelineModeStr.get();
    m_modeLabel->setVisible(mode.has_value());
    m_modeLabel->setText(mode ? modeText(*mode) : QString());
    m_dateLabel->setText(m_vm->dateStr.get());
}

} // namespace vellumark
