#pragma once

#include <functional>

namespace vellumark {

class AttributedString;

// Colours the inline tags of a text at the given alpha, in place. Layout
// sets text through whichever styler is installed: the text syntax's tag
// styler by default, fakes in tests; with none installed tags stay as they are.
using LayoutTagStyler = std::function<void(AttributedString& text, double alpha)>;

// Replaces the styler (an empty function removes it). Main thread only.
void setLayoutTagStyler(LayoutTagStyler styler);
LayoutTagStyler installedLayoutTagStyler();

void styleLayoutTags(AttributedString& text, double alpha);

} // namespace vellumark
