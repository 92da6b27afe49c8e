#pragma once

#include <Platform/attributed/Font.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vellumark {

// What the font commands ask of the installed fonts: the families, the faces
// of a family, a font moved to another family, a face by its name. The
// installed manager reads QFontDatabase (fontconfig); tests install fakes.
class FontManager {
public:
    // One face of a family.
    struct Member {
        // The unique name fonts carry as their PostScript name.
        QString fontName;
        // Such as "Bold Italic".
        QString faceDisplayName;
        // On the scale where 5 is regular and 9 is bold.
        double weight = 5;
        // FontTrait bits.
        quint32 traits = 0;

        bool operator==(const Member&) const = default;
    };

    virtual ~FontManager() = default;

    virtual QStringList availableFontFamilies() const = 0;
    // Nothing for a family that is not installed.
    virtual std::optional<QList<Member>> availableMembers(const QString& family) const = 0;
    // The face of the family with the font's bold and italic traits, or the
    // family's nearest face, at the font's size.
    virtual Font convertFont(const Font& font, const QString& family) const = 0;
    // The installed face of that font name at the size.
    virtual std::optional<Font> font(const QString& fontName, double pointSize) const = 0;

    // The manager installed now.
    static std::shared_ptr<const FontManager> shared();
    // Puts a manager in place (null puts the fontconfig one back); main thread only.
    static void install(std::shared_ptr<const FontManager> manager);

    // The Qt weight (100 thin … 400 regular … 700 bold … 900 black) on the
    // scale of Member::weight; monotonic, 400 gives 5 and 700 gives 9.
    static double weightOnScale(int qtWeight);
    // The font name of a face: the synthesized PostScript name for the four
    // plain styles, else the family and the style without spaces.
    static QString fontNameOfStyle(const QString& family, const QString& style, quint32 traits);
};

} // namespace vellumark
