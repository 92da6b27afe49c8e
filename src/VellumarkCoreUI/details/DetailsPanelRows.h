#pragma once

// The rows the event and section details stack together. Each maker returns
// a new widget named after its row (object name), or nothing when the row has
// nothing to show, so that it takes no room and no spacing in its stack.

#include <Platform/attributed/AttributedString.h>
#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/customprops/CustomPropertyValue.h>
#include <VellumarkCore/document/SectionPath.h>

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

class QWidget;
class QColor;

namespace vellumark {

class ColorBorderedView;

// The spacing of the details stacks and their inset, in points.
inline constexpr int detailsRowSpacing = 12;
inline constexpr int detailsInset = 16;

// "Section:" and the path of the section; nothing without a path.
QWidget* detailsPanelContainingSectionView(const std::optional<SectionPath>& sectionPath);
// The innermost section's box, then an "in:" row per enclosing section, outward.
QWidget* sectionPathView(const SectionPath& path);
// Name and value per property, in list order, exactly width points wide;
// present (of no height) also without properties.
QWidget* detailsPanelCustomPropertiesView(
    const QList<std::pair<CustomPropertyDef, CustomPropertyValue>>& props, int width);
// The description, scrolling vertically, width points wide; nothing without
// characters.
QWidget* detailsPanelDescriptionView(const std::optional<AttributedString>& desc, int width);
// "Tags:" and a chip per tag, in the order given; nothing without tags.
QWidget* detailsPanelTagsView(const QStringList& tags);

// A box with a bar along its leading edge (and its top for leadingAndTop).
ColorBorderedView* detailsBox(
    bool leadingAndTop, const QColor& color, double verticalPadding, QWidget* content);

} // namespace vellumark
