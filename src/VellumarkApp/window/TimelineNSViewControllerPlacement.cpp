#include "VellumarkApp/window/TimelineNSViewController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QMessageBox>

namespace vellumark {

bool TimelineNSViewController::checkSectionsDisplayed()
{
    if (!parentWidget())
        return true;
    if (!m_ec->doc().usesSections() || m_ec->layout().positionedSectionCount() >= 1)
        return true;
    auto* alert = new QMessageBox(QMessageBox::Critical, QString(), tr("No Displayed Sections"), QMessageBox::Ok,
        window());
    alert->setObjectName(QStringLiteral("NoDisplayedSectionsAlert"));
    alert->setInformativeText(tr("This document contains sections, but they are all hidden. To insert a new or "
                                 "pasted event, at least one section must be displayed normally to receive it."));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return false;
}

} // namespace vellumark
