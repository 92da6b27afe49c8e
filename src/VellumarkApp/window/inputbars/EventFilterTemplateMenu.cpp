#include "VellumarkApp/window/inputbars/EventFilterTemplateMenu.h"

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/syntax/TagIndex.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace vellumark {

namespace {

using Component = EventFilterTemplate::Component;
using Entry = EventFilterTemplateMenu::TemplateOrSubmenu;

Entry submenu(const QString& title, QList<Entry> items)
{
    auto menu = std::make_shared<EventFilterTemplateMenu>();
    menu->title = title;
    menu->items = std::move(items);
    return { menu };
}

Entry templateEntry(QString desc, QList<Component> components)
{
    return { EventFilterTemplate { std::move(desc), std::move(components) } };
}

QList<Entry> dateTemplates()
{
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const auto byDate = [&](const QString& desc, const QString& op) {
        return templateEntry(desc,
            { Component::literal(op + u'"'), Component::parameter(today),
                Component::literal(QStringLiteral("\"")) });
    };
    return { byDate(QObject::tr("Starts Before Date"), QStringLiteral("<")),
        byDate(QObject::tr("Starts On or Before Date"), QStringLiteral("<=")),
        byDate(QObject::tr("Ends After Date"), QStringLiteral(">")),
        byDate(QObject::tr("Ends On or After Date"), QStringLiteral(">=")) };
}

QList<Entry> sectionTemplates(const TimelineDocument& doc)
{
    QList<Entry> entries;
    QSet<QString> seen;
    for (const Section& section : doc.sections()) {
        const QString title = section.title.string();
        if (seen.contains(title))
            continue;
        seen.insert(title);
        entries.append(templateEntry(QObject::tr("In section “%1”").arg(title),
            { Component::literal(QStringLiteral("in:")), Component::literal(u'"' + title + u'"') }));
    }
    return entries;
}

QList<Entry> tagTemplates(const TagIndex& index)
{
    QStringList tags = index.getAllTags();
    std::sort(tags.begin(), tags.end());
    QList<Entry> entries;
    for (const QString& tag : tags) {
        const QString form = tag.contains(u']') ? QString() : TagLexer::formatTag(tag);
        entries.append(templateEntry(tag, { Component::literal(form) }));
    }
    return entries;
}

Entry customPropertyMenu(const CustomPropertyDef& definition)
{
    QList<Entry> entries;
    const QString name = definition.name;
    if (definition.type.isNumber()) {
        for (const char* op : { "] = ", "] < ", "] ≤ ", "] > ", "] ≥ ", "] ≠ " })
            entries.append(templateEntry(name,
                { Component::literal(QStringLiteral("[")), Component::literal(name),
                    Component::literal(QString::fromUtf8(op)),
                    Component::parameter(QObject::tr("Number")) }));
    } else {
        for (const char* op : { "] = \"", "] ≠ \"", "] contains \"" })
            entries.append(templateEntry(name,
                { Component::literal(QStringLiteral("[")), Component::literal(name),
                    Component::literal(QString::fromUtf8(op)), Component::parameter(QObject::tr("Text")),
                    Component::literal(QStringLiteral("\"")) }));
    }
    return submenu(name, std::move(entries));
}

} // namespace

QString EventFilterTemplate::sampleText() const
{
    QString text;
    for (const Component& component : components)
        text += component.text;
    return text;
}

EventFilterTemplateMenu EventFilterTemplateMenu::standardTemplates(const EditingContext& ec)
{
    EventFilterTemplateMenu menu;
    menu.title = QObject::tr("Templates");
    menu.items.append(submenu(QObject::tr("By Date Range"), dateTemplates()));
    menu.items.append(submenu(QObject::tr("By Event Type"),
        { templateEntry(QObject::tr("Point Event"), { Component::literal(QStringLiteral("is:point")) }),
            templateEntry(QObject::tr("Span Event"), { Component::literal(QStringLiteral("is:span")) }) }));
    const TimelineDocument& doc = ec.doc();
    if (doc.usesSections())
        menu.items.append(submenu(QObject::tr("By Section"), sectionTemplates(doc)));
    if (!ec.tagIndex().isEmpty())
        menu.items.append(submenu(QObject::tr("By Tag"), tagTemplates(ec.tagIndex())));
    if (doc.customProperties().count() > 0) {
        QList<Entry> properties;
        for (const CustomPropertyDef& definition : doc.customProperties())
            properties.append(customPropertyMenu(definition));
        menu.items.append(submenu(QObject::tr("By Custom Property Value"), std::move(properties)));
    }
    return menu;
}

} // namespace vellumark
