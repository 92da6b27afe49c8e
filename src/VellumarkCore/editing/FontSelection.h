#pragma once

#include "VellumarkCore/editing/FontChanging.h"
#include "VellumarkCore/editing/SelectionFontAccumulator.h"

#include <ReZerere/values/SharedEnumerations.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace vellumark {

// The font family, faces and size of what is selected, as the font item of
// the inspector shows them, and the font commands that change them. Rebuilt
// whole on every refresh, never edited piecemeal.
struct FontSelection {
    struct FaceForFamily {
        QString faceDisplayName;
        QString faceName;
        // On the scale where 5 is regular and 9 is bold.
        double weight = 5;
        bool isItalic = false;

        const QString& id() const { return faceName; }
        bool operator==(const FaceForFamily&) const = default;
    };

    // Sizes are kept within these points.
    static constexpr double minimumSize = 3;
    static constexpr double maximumSize = 100;

    QList<FaceForFamily> facesForFamily = {};
    SelectionFontAccumulator selectedFont = {};

    // The source's fonts, then the faces of their family.
    void refresh(const FontChanging& source);
    // The faces of the common family, by weight, upright before italic; none
    // without a common family.
    void updateFacesForFamily();
    // Stable sort by weight, upright before italic at equal weight.
    static QList<FaceForFamily> sortedFaces(QList<FaceForFamily> faces);

    static QStringList availableFontFamilies();

    // The font commands: each sends one font change to the target, or
    // nothing when it would change nothing.
    void changeFamily(const QString& family, FontChanging& target) const;
    // An index outside facesForFamily is logged and changes nothing.
    void changeFace(qsizetype index, FontChanging& target) const;
    void changeSize(double pointSize, FontChanging& target) const;
    static void stepSize(UpOrDown direction, FontChanging& target);

    bool operator==(const FontSelection&) const = default;
};

} // namespace vellumark
