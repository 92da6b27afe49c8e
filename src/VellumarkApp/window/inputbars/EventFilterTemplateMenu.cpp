/*
 * Builds the tree of ready-made filter texts from the document's sections, tags and custom
 * properties, plus fixed entries for dates and event types. standardTemplates() calls one helper
 * per submenu, and each helper writes filter syntax as a run of literals and parameters. Section
 * names and dates pass through quotedFilterText() and numericDateText() so that they come out in
 * the user's locale. The finished tree holds copies of its texts and no references into the
 * document, so it stays usable after the document changes, though it may then be out of date.
 */
#include "VellumarkApp/window/inputbars/EventFilterTemplateMenu.h"

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/syntax/TagIndex.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <ReZerere/dateformat/DateFormat.h>
#include <ReZerere/dateformat/LocalizedDatePattern.h>
#include <ReZerere/localization/Locale.h>

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace vellumark {

namespace {

using Component = EventFilterTemplate::Component;
using Entry = EventFilterTemplateMenu::TemplateOrSubmenu;

// The nested menu sits behind a shared pointer because the types are recursive: a menu holds a
// list of entries, and an entry may hold a menu.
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

// Each entry reads like <"12/12/2026", with today's date as the parameter. The quotation marks are
// separate literals, so typing over the date leaves them in place.
QList<Entry> dateTemplates()
{
    const QString today
        = EventFilterTemplateMenu::numericDateText(QDate::currentDate(), Locale::qv_getUserPreferred());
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

// Keeps the document's order and offers each title once: two sections called "Act 1" give one
// entry, since the filter text goes by title and could not tell them apart.
QList<Entry> sectionTemplates(const TimelineDocument& doc)
{
    // The filter bar reads quotation marks in the user's locale.
    const Locale locale = Locale::qv_getUserPreferred();
    const QString described = QObject::tr("In section “%1”");
    QList<Entry> entries;
    QSet<QString> seen;
    for (const Section& section : doc.sections().inOrder()) {
        const QString title = section.title.string();
        // The filter takes no empty section name, and an empty text would
        // match every section: a section without title cannot be named.
        if (title.isEmpty() || seen.contains(title))
            continue;
        seen.insert(title);
        const std::optional<QString> quoted = EventFilterTemplateMenu::quotedFilterText(title, locale);
        // The title holds marks that no available quotation can enclose, so the section is left
        // out.
        if (!quoted)
            continue;
        // The filter takes "in:" straight before a non-ASCII quotation mark
        // for part of a word: a blank keeps them apart.
        const bool asciiQuoted = quoted->startsWith(u'"');
        // A title of Act 1 becomes in:"Act 1", while The "Fall" becomes in: “The "Fall"” in a
        // locale with curly marks.
        entries.append(templateEntry(described.arg(title),
            { Component::literal(asciiQuoted ? QStringLiteral("in:") : QStringLiteral("in: ")),
                Component::literal(*quoted) }));
    }
    return entries;
}

QList<Entry> tagTemplates(const TagIndex& index)
{
    QStringList tags = index.getAllTags();
    // Plain QString order goes by character code, so ASCII capitals sort before small letters:
    // "Zoo" comes before "apple".
    std::sort(tags.begin(), tags.end());
    QList<Entry> entries;
    for (const QString& tag : tags) {
        // A tag with "]" in it gets an empty literal: its entry stays in the menu under its
        // description but adds no text of its own.
        const QString form = tag.contains(u']') ? QString() : TagLexer::formatTag(tag);
        entries.append(templateEntry(tag, { Component::literal(form) }));
    }
    return entries;
}

// Gives one entry per operator, all with the property's name as description; only the value is a
// parameter. A number property called Weight yields [Weight] ≤ Number, and a text property called
// Mood yields [Mood] contains "Text".
std::optional<Entry> customPropertyMenu(const CustomPropertyDef& definition)
{
    // A bracketed name ends at its first "]"; such a name cannot be written.
    if (definition.name.contains(u']'))
        return std::nullopt;
    QList<Entry> entries;
    const QString name = definition.name;
    if (definition.type.isNumber()) {
        // The operators include non-ASCII signs such as ≤ in narrow strings, which is why they are
        // converted with fromUtf8().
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

// Takes the locale's pattern for year, month and day and fills in each field through a callback
// that gets the pattern letter and its repeat count. For 5 March 2026, M/d/yy gives 3/5/26 and
// dd.MM.y gives 05.03.2026.
QString EventFilterTemplateMenu::numericDateText(const QDate& date, const Locale& locale)
{
    const DateFormat format(localizedDatePattern(QStringLiteral("yMd"), locale));
    QLocale numbers(locale.identifier());
    // Without this option a locale may group the digits of a year, as in 2,026.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto padded = [&](int value, int count) {
        // Pads with the locale's own zero so that the digits match, and never shortens: 2026 with
        // a count of 1 stays 2026.
        return numbers.toString(value).rightJustified(count, numbers.zeroDigit().at(0));
    };
    return format.render([&](QChar letter, int count) -> QString {
        switch (letter.unicode()) {
        case u'y':
        case u'Y':
        case u'u':
            // Two letters mean the last two digits: 2005 % 100 is 5, padded to 05.
            return count == 2 ? padded(date.year() % 100, 2) : padded(date.year(), count);
        case u'M':
        case u'L':
            return padded(date.month(), count);
        case u'd':
            return padded(date.day(), count);
        default:
            return {};
        }
    });
}

// Tries straight quotes, then the locale's pair, and gives nothing if both fail. Act 1 becomes
// "Act 1"; 5" nail becomes “5" nail” with curly marks; a text holding both " and ” has no form
// under that locale.
std::optional<QString> EventFilterTemplateMenu::quotedFilterText(const QString& text, const Locale& locale)
{
    // Quoted text ends at its first closing quotation mark: straight quotes
    // for text without one, else the locale's, which the filter reads too.
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    QString open = locale.quotationBeginDelimiter();
    QString close = locale.quotationEndDelimiter();
    if (open.isEmpty())
        open = QStringLiteral("\u201C");
    if (close.isEmpty())
        close = QStringLiteral("\u201D");
    // The text is known to contain a straight quote here, so a locale that closes with one would
    // end the quotation too early, just as its own closing mark inside the text would.
    if (close == u"\"" || text.contains(close))
        return std::nullopt;
    return open + text + close;
}

// Placeholders are included, so a date template reads here just as it will be inserted.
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
    if (doc.usesSections()) {
        // A document may use sections and still yield no entries, for instance when none has a
        // title; the submenu is then left out.
        if (QList<Entry> sections = sectionTemplates(doc); !sections.isEmpty())
            menu.items.append(submenu(QObject::tr("By Section"), std::move(sections)));
    }
    if (!ec.tagIndex().isEmpty())
        menu.items.append(submenu(QObject::tr("By Tag"), tagTemplates(ec.tagIndex())));
    QList<Entry> properties;
    for (const CustomPropertyDef& definition : doc.customProperties().inOrder()) {
        // Properties whose names cannot be written in brackets give nothing and drop out, which
        // may leave the whole list empty.
        if (std::optional<Entry> property = customPropertyMenu(definition))
            properties.append(std::move(*property));
    }
    if (!properties.isEmpty())
        menu.items.append(submenu(QObject::tr("By Custom Property Value"), std::move(properties)));
    return menu;
}

} // namespace vellumark
