#pragma once

#include <Platform/attributed/Font.h>

#include <QString>

#include <optional>

namespace vellumark {

// The fonts the rest of the system asks for by name and size, with their
// fallbacks. Stateless; usable from any thread.

// The font of that PostScript name or family; when this machine has none,
// the system font at that size, and one logged error line.
Font qv_named(const QString& name, double size);
// Notes are stored in this face, which is taken as present.
Font qv_designatedNoteStorageFont();
Font qv_body();
Font qv_headline();
Font qv_monospace();
Font qv_defaultForRichText();

std::optional<QString> qv_familyName(const Font& font);
// The colour emoji faces of this and the document's original platform.
bool qv_isEmojiFont(const Font& font);
// The same face at the size; the font itself (at its old size) when that
// cannot be made.
Font qv_withSize(const Font& font, double size);
// The face with the bold trait added, at the same size; the font itself when
// there is none.
Font qv_bold(const Font& font);
// The bold face at the size; else the same face at the size; else the font.
Font qv_boldWithSize(const Font& font, double size);

} // namespace vellumark
