#pragma once

#include <VellumarkCore/document/TimelineDocument.h>

#include <QList>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumark {

// One element of a document written in code, applied in list order: an
// element is added or replaces the one with its identifier, a theme patch
// changes the theme in place, a time context replaces the document's.
struct TimelineDocumentBuilderElement {
    using ThemePatch = std::function<void(DocumentTheme&)>;

    std::variant<Event, Section, EmbeddedObject, CustomPropertyDef, ThemePatch, TimeContext> value;
};

// One property of the document style and the value to store there. The
// accessor may reach a nested property.
template <class T> struct DocumentStyleSetting {
    std::function<T&(DocumentStyle&)> keyPath;
    T value;

    DocumentStyleSetting(std::function<T&(DocumentStyle&)> path, T newValue)
        : keyPath(std::move(path))
        , value(std::move(newValue))
    {
    }
    DocumentStyleSetting(T DocumentStyle::*member, T newValue)
        : keyPath([member](DocumentStyle& style) -> T& { return style.*member; })
        , value(std::move(newValue))
    {
    }
};

// Forming element lists: each statement of a document written in code gives
// a list, and the lists are joined in order. Nothing here touches a document
// but apply, which works on the working copy it is given.
class TimelineDocumentBuilder {
public:
    using Element = TimelineDocumentBuilderElement;
    using Elements = QList<Element>;

    static Elements buildExpression(Event event) { return { Element { std::move(event) } }; }
    static Elements buildExpression(Section section) { return { Element { std::move(section) } }; }
    static Elements buildExpression(EmbeddedObject object) { return { Element { std::move(object) } }; }
    static Elements buildExpression(CustomPropertyDef definition)
    {
        return { Element { std::move(definition) } };
    }
    static Elements buildExpression(TimeContext context) { return { Element { std::move(context) } }; }
    template <class T> static Elements buildExpression(DocumentStyleSetting<T> setting)
    {
        return { Element { Element::ThemePatch([setting = std::move(setting)](DocumentTheme& theme) {
            setting.keyPath(theme.documentStyle) = setting.value;
        }) } };
    }

    // Lists, and single elements as buildExpression takes them, joined in
    // argument order.
    template <class... Parts> static Elements buildBlock(Parts&&... parts)
    {
        Elements joined;
        (joined.append(toElements(std::forward<Parts>(parts))), ...);
        return joined;
    }
    static Elements buildArray(const QList<Elements>& lists)
    {
        Elements joined;
        for (const Elements& list : lists)
            joined.append(list);
        return joined;
    }
    static Elements buildOptional(const std::optional<Elements>& list) { return list.value_or(Elements()); }
    static Elements buildEitherFirst(Elements list) { return list; }
    static Elements buildEitherSecond(Elements list) { return list; }

    // Performs the elements on the document, one mutation each, in order.
    static void apply(const Elements& elements, TimelineDocument& doc);

private:
    static Elements toElements(Elements list) { return list; }
    template <class Part> static Elements toElements(Part&& part)
    {
        return buildExpression(std::forward<Part>(part));
    }
};

} // namespace vellumark
