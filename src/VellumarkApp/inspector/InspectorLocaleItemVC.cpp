/*
 * Shows the locale of the selection as a name beside a button, and lets the user choose another in
 * a sheet. A change of value or editability ends in refreshLabel, which sets both widgets from the
 * stored state. A choice travels from the sheet through applyChosenLocale to userChanged and on to
 * onUserChange, which can refuse it by throwing.
 */
#include "VellumarkApp/inspector/InspectorLocaleItemVC.h"

#include "VellumarkApp/controls/BorderlessButton.h"
#include "VellumarkApp/locale/LocaleChooserVC.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <Platform/errors/Error.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace vellumark {

namespace {

// A label that keeps its whole text but draws it cut in the middle where it
// lacks the room, offering the whole text as tool tip only then.
class LocaleNameLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // The zero minimum width lets the layout squeeze the label below the width of its text, which
    // is when the shortening in paintEvent takes effect.
    QSize minimumSizeHint() const override { return { 0, QLabel::minimumSizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
        setToolTip(shown == text() ? QString() : text());
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(contentsRect(), int(alignment()), shown);
    }
};

} // namespace

InspectorLocaleItemVC::InspectorLocaleItemVC(QWidget* parent)
    : SingleEditableValueInspectorItemVC<LocaleChoice>(parent)
    , m_label(new LocaleNameLabel(this))
    , m_button(new BorderlessButton(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_button->setAccessibleName(QStringLiteral("Choose"));
    m_button->setToolTip(QStringLiteral("Choose language and regional date style"));
    connect(m_button, &QToolButton::clicked, this, [this] { chooseLocale(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button);
    // View controllers start out read-only. This call already runs refreshLabel, so label and
    // button must exist by now.
    setEditable(true);
    refreshLabel();
}

void InspectorLocaleItemVC::refreshLabel()
{
    const SelectionAttributeValue<LocaleChoice>& shown = value();
    if (!shown.isCommonValue()) {
        m_label->clear();
        m_button->setEnabled(false);
        return;
    }
    // The name in the current locale, or the identifier where it has none.
    m_label->setText(shown.value()->title());
    m_button->setEnabled(isEditable());
}

void InspectorLocaleItemVC::chooseLocale()
{
    if (!value().isCommonValue() || !onUserChange)
        return;
    // The sheet can outlive this view, since a panel update may delete the row. The QPointer is
    // then null and the answer is dropped.
    auto* chooser
        = new LocaleChooserVC(localizedMainString(QStringLiteral("To format dates in this document:")),
            *value().value(), [self = QPointer(this)](const LocaleChoice& choice) {
                if (self)
                    self->applyChosenLocale(choice);
            });
    presentSheet(chooser, this);
}

void InspectorLocaleItemVC::applyChosenLocale(const LocaleChoice& choice)
{
    // userChanged stores the new choice before handing it on, so the old value has to be copied
    // first to be restorable. It does not call valueDidChange, hence the explicit refreshLabel;
    // setValue in the catch branch does.
    const SelectionAttributeValue<LocaleChoice> before = value();
    try {
        userChanged(choice);
        refreshLabel();
    } catch (const std::exception& error) {
        if (window())
            ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), this);
        setValue(before);
    }
}

} // namespace vellumark
