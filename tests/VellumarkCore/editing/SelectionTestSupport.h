/*
 * Gives the selection tests short builders for items and selections, and printers that make failed
 * comparisons readable.
 */
#pragma once

#include <VellumarkCore/editing/Selection.h>

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

namespace vellumark::test {

inline Selection::SelectedItem ev(const char* id)
{
    return Selection::SelectedItem::event(Selection::EventID(QString::fromUtf8(id)));
}
inline Selection::SelectedItem sec(const char* id)
{
    return Selection::SelectedItem::section(Selection::SectionID(QString::fromUtf8(id)));
}
inline Selection::SelectedItem img(const char* id)
{
    return Selection::SelectedItem::embeddedObject(Selection::EmbeddedObjectID(QString::fromUtf8(id)));
}

// Goes through selectContentsOf, so repeated items collapse, the given order is kept and the
// baseline stays empty.
inline Selection selectionOf(std::initializer_list<Selection::SelectedItem> items)
{
    Selection selection;
    selection.selectContentsOf(QList<Selection::SelectedItem>(items));
    return selection;
}

} // namespace vellumark::test

namespace vellumark {

// Has to live in the namespace of the printed type, or googletest would not find it by
// argument-dependent lookup.
template <class T> void PrintTo(const SelectionAttributeValue<T>& value, std::ostream* os)
{
    // Both cases without a payload are handled first, because the last branch dereferences
    // value().
    if (value.isNoSelection())
        *os << "noSelection";
    else if (value.isMultipleValues())
        *os << "multipleValues";
    else
        *os << "commonValue(" << ::testing::PrintToString(*value.value()) << ")";
}

inline void PrintTo(const Selection& selection, std::ostream* os)
{
    *os << selection.debugDescription().toStdString();
}

} // namespace vellumark
