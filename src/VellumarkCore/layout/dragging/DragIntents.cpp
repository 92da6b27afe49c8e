/*
 * Passes fixed English text to the localized string lookup on each call, so no name is kept
 * between calls.
 */
#include "VellumarkCore/layout/dragging/DragIntents.h"

#include <ReZerere/localization/StringsBundle.h>

#include <optional>

namespace vellumark {

using namespace Qt::StringLiterals;

QString DragIntents::resizeImage()
{
    return localizedMainString(u"Resize Image"_s);
}

QString DragIntents::moveImage()
{
    return localizedMainString(u"Move Image"_s);
}

} // namespace vellumark
