#pragma once

#include <QString>

#include <cstdint>

namespace vellumark {

// The localized default titles of new and unnamed elements, looked up once in
// the application's default string table, and the phrases that count
// elements (compiled in, not localized).
class CoreLocalizedStrings {
public:
    static const CoreLocalizedStrings& shared();

    // "New Event": events made by the CSV import.
    const QString newEventTitle;
    // "New Section": sections made by section management.
    const QString newSectionTitle;
    // Empty unless a table translates the empty key.
    const QString unnamedSectionTitle;

    // "1 Event" (or "Event" without includeOne) for 1; else "n Events".
    static QString eventCountPhrase(std::int64_t count, bool includeOne);
    static QString sectionCountPhrase(std::int64_t count, bool includeOne);
    static QString imageCountPhrase(std::int64_t count, bool includeOne);

private:
    CoreLocalizedStrings();
};

} // namespace vellumark
