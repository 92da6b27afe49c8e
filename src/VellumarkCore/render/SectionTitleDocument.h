#pragma once

#include <Platform/geometry/Color.h>

class QTextDocument;

namespace vellumark {

class RichText;

// Fills the document with a section title for drawing in a header band: the
// title's runs with their fonts, all in the text colour, set at the layout's
// 72 dots per inch, wrapped at the width with no margin. With keepLinks,
// http, https and mailto links stay anchors (a PDF writes them as links);
// otherwise links are dropped.
void fillSectionTitleDocument(
    QTextDocument& document, const RichText& title, const Color& textColor, bool keepLinks, double width);

} // namespace vellumark
