#include "VellumarkApp/sheets/RichTextReportSheet.h"

#include "VellumarkApp/textviews/AttributedTextDocument.h"

#include <QTextEdit>

namespace vellumark {

QWidget* RichTextReportSheet::makeContentView()
{
    auto* view = new QTextEdit;
    view->setObjectName(QStringLiteral("reportText"));
    // The report's own fonts, bold and links, in the view's text colour.
    const QColor textColor = view->palette().color(QPalette::Text);
    setAttributedStringOfDocument(
        *view->document(), content.attributedString(textColor, std::nullopt, false), {});
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextBrowserInteraction);
    view->setFrameShape(QFrame::StyledPanel);
    return view;
}

} // namespace vellumark
