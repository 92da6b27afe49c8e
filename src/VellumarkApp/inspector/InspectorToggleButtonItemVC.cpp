/*
 * Shows a Boolean of the selection as a checkable tool button. A click flips the button first;
 * switched() then passes the new checked state to userChanged(), and refreshButton() redraws from
 * value(). If the change throws, the value saved beforehand is put back.
 */
#include "VellumarkApp/inspector/InspectorToggleButtonItemVC.h"

#include "VellumarkApp/inspector/InspectorSwitchItemVC.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>
#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <QHBoxLayout>
#include <QToolButton>

namespace vellumark {

QIcon InspectorToggleButtonItemVC::symbolIcon(const QString& name)
{
    // The bundled symbol wins; the theme is asked only when that image is null.
    const QIcon symbol = VkSymbol::systemSymbol(name).declarativeImage();
    if (!symbol.isNull())
        return symbol;
    return QIcon::fromTheme(name);
}

InspectorToggleButtonItemVC::InspectorToggleButtonItemVC(const ToggleButtonItem& item, QWidget* parent)
    : SingleEditableValueInspectorItemVC<bool>(parent)
    , m_onOffTitles(item.onOffTitles)
{
    m_field = new QToolButton(this);
    m_field->setCheckable(true);
    m_field->setAutoRaise(true);
    if (item.onOffSymbolNames) {
        // One icon with the off symbol for the unchecked state and the on
        // symbol for the checked one.
        QIcon icon;
        const QIcon on = symbolIcon(item.onOffSymbolNames->first);
        const QIcon off = symbolIcon(item.onOffSymbolNames->second);
        const QSize size(16, 16);
        // A symbol that was not found adds no pixmap, and QIcon then draws that state from the
        // pixmap it has.
        if (!off.isNull())
            icon.addPixmap(off.pixmap(size), QIcon::Normal, QIcon::Off);
        if (!on.isNull())
            icon.addPixmap(on.pixmap(size), QIcon::Normal, QIcon::On);
        m_field->setIcon(icon);
        m_field->setIconSize(size);
    }
    m_field->setToolButtonStyle(m_onOffTitles ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    connect(m_field, &QToolButton::clicked, this, [this] { switched(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_field);
    setEditable(true);
    refreshButton();
}

Qt::CheckState InspectorToggleButtonItemVC::state() const
{
    // The button itself knows only checked and unchecked, so the mixed state has to be read from
    // the value.
    const Qt::CheckState shown = checkStateFor(value());
    if (shown == Qt::PartiallyChecked)
        return shown;
    return m_field->isChecked() ? Qt::Checked : Qt::Unchecked;
}

void InspectorToggleButtonItemVC::refreshButton()
{
    const Qt::CheckState shown = checkStateFor(value());
    // Mixed leaves the button unchecked, which is why the next click reports true. setChecked()
    // emits no clicked(), so a refresh does not come back as a user change.
    m_field->setChecked(shown == Qt::Checked);
    m_field->setProperty("mixed", shown == Qt::PartiallyChecked);
    if (m_onOffTitles)
        m_field->setText(shown == Qt::Checked ? m_onOffTitles->first : m_onOffTitles->second);
    m_field->setEnabled(!value().isNoSelection() && isEditable());
}

void InspectorToggleButtonItemVC::switched()
{
    if (!isEditable()) {
        refreshButton();
        return;
    }
    const SelectionAttributeValue<bool> before = value();
    try {
        userChanged(m_field->isChecked());
        refreshButton();
    } catch (const std::exception& error) {
        // A widget without a parent is its own window; the error is then not shown, but the value
        // is still restored.
        if (window() != this)
            ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        setValue(before);
    }
}

} // namespace vellumark
