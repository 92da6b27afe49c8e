#pragma once

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/AttributedString.h>

#include <initializer_list>
#include <utility>

namespace vellumark::test {

// Rich text made of runs of text, each with its own attributes.
inline RichText fromParts(std::initializer_list<std::pair<QString, AttributeDictionary>> parts)
{
    AttributedString contents;
    for (const auto& [text, attributes] : parts)
        contents.append(text, attributes);
    return RichText::fromAttributedString(contents, false);
}

} // namespace vellumark::test
