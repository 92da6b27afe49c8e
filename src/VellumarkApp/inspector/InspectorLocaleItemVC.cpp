#include "VellumarkApp/inspector/InspectorLocaleItemVC.h"

#include "VellumarkApp/locale/LocaleChooserVC.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <Platform/errors/Error.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace vellumark {

InspectorLocaleItemVC::InspectorLocaleItemVC(QWidget* parent)
    : SingleEditableValueInspectorItemVC<LocaleChoice>(parent)
    , m_label(new QLabel(this))
    , m_button(new QToolButton(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_button->setAutoRaise(true);
    m_button->setAccessibleName(QStringLiteral("Choose"));
    m_button->setToolTip(QStringLiteral("Choose language and regional date style"));
    connect(m_button, &QToolButton::clicked, this, [this] { chooseLocale(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button);
    setEditable(true);
    refreshLabel();
}

void InspectorLocaleItemVC::refreshLabel()
{
    const SelectionAttributeValue<LocaleChoice>& shown = value();
    if (!shown.isCommonValue()) {
        m_label->clear();
        m_label->setToolTip(QString());
        m_button->setEnabled(false);
        return;
    }
    // The name in the current locale, or the identifier where it has none.
    const QString name = shown.value()->title();
    m_label->setText(name);
    // The whole name where the column cuts it short.
    m_label->setToolTip(name);
    m_button->setEnabled(isEditable());
}

void InspectorLocaleItemVC::chooseLocale()
{
    if (!value().isCommonValue() || !onUserChange)
        return;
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
