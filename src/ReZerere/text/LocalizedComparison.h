#pragma once

// Locale-aware text order and search as people expect them in lists: the
// standard comparison ignores case and width and orders digit runs by their
// numeric value ("file9" before "file10"); the standard containment ignores
// case and diacritics.

#include <QByteArray>
#include <QLocale>
#include <QStringView>

#include <compare>
#include <memory>

namespace vellumark {

// A reusable comparator for sorting in one locale. Texts that differ only in
// case or width still get a fixed order, so only identical texts compare
// equal.
class LocalizedStandardComparator {
public:
    explicit LocalizedStandardComparator(const QLocale& locale = QLocale());

    std::strong_ordering compare(QStringView a, QStringView b) const;
    bool operator()(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    struct Collators;

private:
    std::shared_ptr<const Collators> m_collators;
};

std::strong_ordering localizedStandardCompare(
    QStringView a, QStringView b, const QLocale& locale = QLocale());

// Whether `searched` occurs in `text`, ignoring case and diacritics; an empty
// `searched` occurs nowhere.
bool localizedStandardContains(QStringView text, QStringView searched, const QLocale& locale = QLocale());

// The locale's order ignoring case only (diacritics still count): texts that
// differ only in case compare equal.
std::weak_ordering localizedCaseInsensitiveCompare(
    QStringView a, QStringView b, const QLocale& locale = QLocale());

// A key of the text under that order: two texts have the same key exactly
// when they compare equivalent, so that equal texts can be found by hashing.
QByteArray localizedCaseInsensitiveKey(QStringView text, const QLocale& locale = QLocale());

// Whether `searched` occurs in `text`, ignoring case only; an empty `searched`
// occurs nowhere.
bool localizedCaseInsensitiveContains(
    QStringView text, QStringView searched, const QLocale& locale = QLocale());

} // namespace vellumark
