#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace vellumark {

// The action selector and tag that menu and toolbar items (QActions) carry as
// properties, read alike by the command dispatcher's binding and by the menu
// utilities of the widget toolkit.
struct MenuItemProperties {
    static constexpr const char* selectorProperty = "vellumarkSelector";
    static constexpr const char* tagProperty = "vellumarkTag";

    static void setSelector(QObject* item, const QString& selector)
    {
        item->setProperty(selectorProperty, selector);
    }
    // None when the item has no selector (or an empty one).
    static std::optional<QString> selector(const QObject* item)
    {
        const QVariant value = item->property(selectorProperty);
        if (!value.isValid() || value.toString().isEmpty())
            return std::nullopt;
        return value.toString();
    }
    static void setTag(QObject* item, int tag) { item->setProperty(tagProperty, tag); }
    // 0 when the item has none.
    static int tag(const QObject* item) { return item->property(tagProperty).toInt(); }
};

} // namespace vellumark
