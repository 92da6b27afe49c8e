#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellumark {

class TimelineDocument;

// Where a section sits in its document's section tree: the sections from
// the top-level one down to the section itself, each with its title as one
// plain line and its header colour, for breadcrumbs. A value: it does not
// follow later edits of the document.
struct SectionPath {
    struct Entry {
        DocumentElementID<Section> id;
        QString title;
        ColorChoice headerColor;

        bool operator==(const Entry&) const = default;
    };

    // Top-level section first; never empty in a path made from a document.
    QList<Entry> path;

    // The path of the section; nothing when the document has no such
    // section. A parent that does not exist ends the walk, and so does a
    // parent already on the path (a damaged, cyclic chain).
    static std::optional<SectionPath> pathTo(
        const DocumentElementID<Section>& sectionID, const TimelineDocument& document);
    // A sample for previews: entries "*1", "*2"... with the titles, in dark grey.
    static SectionPath fake(const QStringList& titles);

    qsizetype startIndex() const { return 0; }
    qsizetype endIndex() const { return path.size(); }
    qsizetype size() const { return path.size(); }
    bool isEmpty() const { return path.isEmpty(); }
    const Entry& operator[](qsizetype position) const { return path[position]; }
    Entry& operator[](qsizetype position) { return path[position]; }
    // The entries from `from` up to, not including, `to`.
    SectionPath slice(qsizetype from, qsizetype to) const { return { path.sliced(from, to - from) }; }
    QList<Entry>::const_iterator begin() const { return path.cbegin(); }
    QList<Entry>::const_iterator end() const { return path.cend(); }

    bool operator==(const SectionPath&) const = default;
};

} // namespace vellumark
