#include "VellumarkApp/sheets/RichTextReportSheet.h"

#include <QTextEdit>

namespace vellumark {

QWidget* RichTextReportSheet::makeContentView()
{
    auto* view = new QTextEdit;
    view->setObjectName(QStringLiteral("reportText"));
    view->setPlainText(content.string());
    view->setReadOnly(true);
    view->setFrameShape(QFrame::StyledPanel);
    return view;
}

} // namespace vellumark
