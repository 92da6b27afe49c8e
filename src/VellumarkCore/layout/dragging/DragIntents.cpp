#include "VellumarkCore/layout/dragging/DragIntents.h"

#include <ReZerere/localization/StringsBundle.h>

#include <optional>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

QString localized(const QString& key)
{
    return StringsBundle::main().localizedString(key, QString(), std::nullopt);
}

} // namespace

QString DragIntents::resizeImage()
{
    return localized(u"Resize Image"_s);
}

QString DragIntents::moveImage()
{
    return localized(u"Move Image"_s);
}

} // namespace vellumark
