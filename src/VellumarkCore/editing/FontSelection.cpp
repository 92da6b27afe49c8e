/*
 * Tracks the fonts of a selection and turns menu-like choices into font edits. A refresh gathers
 * the fonts from a source and then rebuilds the face list of their common family. The change
 * methods pass a transformation to the target and leave the gathered state untouched, so refresh
 * has to run again before that state reflects an edit. Font lookups go through the installed
 * FontManager.
 */
#include "VellumarkCore/editing/FontSelection.h"

#include "VellumarkCore/editing/FontManager.h"

#include "VellumarkCore/layout/axis/FontVariants.h"

#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/logging/Log.h>

#include <algorithm>

namespace vellumark {

namespace {

// Localized on first use and then kept, as are the two intents below.
const QString& changeFontFamilyIntent()
{
    static const QString intent = localizedMainString(QStringLiteral("Change Font Family"));
    return intent;
}

const QString& changeFontIntent()
{
    static const QString intent = localizedMainString(QStringLiteral("Change Font"));
    return intent;
}

const QString& changeFontSizeIntent()
{
    static const QString intent = localizedMainString(QStringLiteral("Change Font Size"));
    return intent;
}

double clampedSize(double size)
{
    return std::clamp(size, FontSelection::minimumSize, FontSelection::maximumSize);
}

} // namespace

void FontSelection::refresh(const FontChanging& source)
{
    SelectionFontAccumulator accumulator;
    source.computeFontSelection(accumulator);
    selectedFont = std::move(accumulator);
    // Must follow the assignment above, since it reads the new common family.
    updateFacesForFamily();
}

void FontSelection::updateFacesForFamily()
{
    // Cleared first, so a selection of mixed families or a family that is not installed ends with
    // no faces, and changeFace then rejects every index.
    facesForFamily.clear();
    if (!selectedFont.family.isCommonValue())
        return;
    const std::optional<QList<FontManager::Member>> members
        = FontManager::shared()->availableMembers(*selectedFont.family.value());
    if (!members)
        return;
    QList<FaceForFamily> faces;
    faces.reserve(members->size());
    for (const FontManager::Member& member : *members)
        faces.append(
            { member.faceDisplayName, member.fontName, member.weight, (member.traits & italicTrait) != 0 });
    facesForFamily = sortedFaces(std::move(faces));
}

// Orders by weight, then upright before italic; the stable sort keeps remaining ties in the
// manager's order. Bold (9), Italic (5), Regular (5) becomes Regular, Italic, Bold.
QList<FontSelection::FaceForFamily> FontSelection::sortedFaces(QList<FaceForFamily> faces)
{
    std::stable_sort(faces.begin(), faces.end(), [](const FaceForFamily& a, const FaceForFamily& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return !a.isItalic && b.isItalic;
    });
    return faces;
}

QStringList FontSelection::availableFontFamilies()
{
    return FontManager::shared()->availableFontFamilies();
}

void FontSelection::changeFamily(const QString& family, FontChanging& target) const
{
    if (selectedFont.family == SelectionAttributeValue<QString>::commonValue(family))
        return;
    if (!availableFontFamilies().contains(family))
        return;
    // The transformation keeps this manager alive and uses it even if another is installed before
    // it runs.
    const std::shared_ptr<const FontManager> manager = FontManager::shared();
    target.applyFontChange(changeFontFamilyIntent(),
        [manager, family](const Font& font) { return manager->convertFont(font, family); });
}

// The index refers to the sorted face list of the last refresh, so it is valid only until that
// list is rebuilt.
void FontSelection::changeFace(qsizetype index, FontChanging& target) const
{
    if (index < 0 || index >= facesForFamily.size()) {
        QStringList faces;
        for (const FaceForFamily& face : facesForFamily)
            faces.append(face.faceName);
        logError(QStringLiteral("out of bounds face index %1 [available faces: %2]")
                     .arg(index)
                     .arg(faces.join(QStringLiteral(", "))));
        return;
    }
    const QString faceName = facesForFamily.at(index).faceName;
    if (selectedFont.face == SelectionAttributeValue<QString>::commonValue(faceName))
        return;
    const std::shared_ptr<const FontManager> manager = FontManager::shared();
    target.applyFontChange(changeFontIntent(), [manager, faceName](const Font& font) {
        // Each font keeps its own size, and stays unchanged when the face cannot be found.
        return manager->font(faceName, font.pointSize).value_or(font);
    });
}

void FontSelection::changeSize(double pointSize, FontChanging& target) const
{
    // Clamping before the comparison means a request beyond the maximum makes no edit when the
    // whole selection is already at the maximum.
    const double size = clampedSize(pointSize);
    if (selectedFont.size == SelectionAttributeValue<double>::commonValue(size))
        return;
    target.applyFontChange(changeFontSizeIntent(), [size](const Font& font) { return resized(font, size); });
}

// Steps each font from its own size, so a mixed selection is not forced to one size. A font whose
// step is clamped back to its present size is returned as it was.
void FontSelection::stepSize(UpOrDown direction, FontChanging& target)
{
    target.applyFontChange(changeFontSizeIntent(), [direction](const Font& font) {
        const double size = clampedSize(applyStep(direction, font.pointSize));
        return size == font.pointSize ? font : resized(font, size);
    });
}

} // namespace vellumark
