#include <VellumarkCore/theme/DocumentTheme.h>

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/fileformat/ThemeFile.h>

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

DocumentTheme DocumentTheme::load(const QString& documentPath)
{
    // Theme files and containers whose XML root is a theme are read here;
    // reading the theme element of a whole timeline document joins this
    // when the document readers are in place.
    return loadThemeFile(documentPath);
}

Event DocumentTheme::applyToEvent(const Event& event, const DocumentTheme& theme)
{
    Event applied = event;
    applied.title.setFont(theme.defaultEventStyle(event.durationType()).baseFont);
    return applied;
}

Section DocumentTheme::applyToSection(const Section& section, const DocumentTheme& theme)
{
    Section applied = section;
    applied.title.setFont(theme.defaultSectionStyle.baseFont);
    return applied;
}

const QString& DocumentTheme::applyDocumentThemeActionName()
{
    static const QString name = [] {
        const QString english = QStringLiteral("Apply Document Theme");
        return localizedMainString(english);
    }();
    return name;
}

} // namespace vellumark
