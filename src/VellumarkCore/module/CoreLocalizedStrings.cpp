#include "VellumarkCore/module/CoreLocalizedStrings.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

QString countPhrase(std::int64_t count, bool includeOne, const QString& singular, const QString& plural)
{
    if (count == 1)
        return includeOne ? u"1 "_s + singular : singular;
    return QString::number(count) + u' ' + plural;
}

} // namespace

CoreLocalizedStrings::CoreLocalizedStrings()
    : newEventTitle(localizedMainString(u"New Event"_s))
    , newSectionTitle(localizedMainString(u"New Section"_s))
    , unnamedSectionTitle(localizedMainString(QString()))
{
}

const CoreLocalizedStrings& CoreLocalizedStrings::shared()
{
    static const CoreLocalizedStrings strings;
    return strings;
}

QString CoreLocalizedStrings::eventCountPhrase(std::int64_t count, bool includeOne)
{
    return countPhrase(count, includeOne, u"Event"_s, u"Events"_s);
}

QString CoreLocalizedStrings::sectionCountPhrase(std::int64_t count, bool includeOne)
{
    return countPhrase(count, includeOne, u"Section"_s, u"Sections"_s);
}

QString CoreLocalizedStrings::imageCountPhrase(std::int64_t count, bool includeOne)
{
    return countPhrase(count, includeOne, u"Image"_s, u"Images"_s);
}

} // namespace vellumark
