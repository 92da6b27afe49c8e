#pragma once

// The collators behind the locale-aware comparison and search, for code that
// must collate exactly as they do.

#include <ReZerere/text/LocalizedComparison.h>

#include <QLocale>

#include <memory>

struct UCollator;

namespace vellumark {

// The locale's collators; each thread opens them once and keeps them.
std::shared_ptr<const LocalizedStandardComparator::Collators> localizedCollators(const QLocale& locale);

// The primary-strength collator of localizedStandardContains.
const UCollator* standardSearchCollator(const LocalizedStandardComparator::Collators& collators);
// Whether two sets of collators (each thread opens its own) collate alike:
// opened for the same locale.
bool collateAlike(
    const LocalizedStandardComparator::Collators& a, const LocalizedStandardComparator::Collators& b);

} // namespace vellumark
