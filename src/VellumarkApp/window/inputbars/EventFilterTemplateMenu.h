#pragma once

#include <ReZerere/localization/Locale.h>

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace vellumark {

class EditingContext;

// A ready-made piece of filter text: literals are inserted as they are,
// parameters are placeholders the user is meant to type over.
struct EventFilterTemplate {
    struct Component {
        enum class Kind { literal, parameter };
        Kind kind = Kind::literal;
        QString text;
        static Component literal(QString text) { return { Kind::literal, std::move(text) }; }
        static Component parameter(QString text) { return { Kind::parameter, std::move(text) }; }
        bool operator==(const Component&) const = default;
    };

    QString desc;
    QList<Component> components;

    // Every component's text, in order.
    QString sampleText() const;
    bool operator==(const EventFilterTemplate&) const = default;
};

// The menu of filter templates offered by the filter bar, built afresh from
// the document for each opening.
struct EventFilterTemplateMenu {
    struct TemplateOrSubmenu;

    QString title;
    QList<TemplateOrSubmenu> items;

    // "Templates": by date range, by event type, then by section, tag and
    // custom property value when the document has any.
    static EventFilterTemplateMenu standardTemplates(const EditingContext& ec);

    // A day as the user's locale writes it in numbers only ("12/12/2026").
    static QString numericDateText(const QDate& date, const Locale& locale);
    // The text in quotation marks the filter reads back as that text;
    // nothing when no quotation marks can hold it.
    static std::optional<QString> quotedFilterText(const QString& text, const Locale& locale);
};

struct EventFilterTemplateMenu::TemplateOrSubmenu {
    std::variant<EventFilterTemplate, std::shared_ptr<EventFilterTemplateMenu>> value;
};

} // namespace vellumark
