#pragma once

#include <QString>

namespace vellumark {

class RichText;

// The text as an HTML document for the clipboard: a paragraph per paragraph,
// the runs' bold, italic and size as inline styles, links as anchors.
QString richTextHTML(const RichText& text);

} // namespace vellumark
