/*
 * Turns an image identity into text: a bracketed description, or a container path where a "*"
 * prefix marks names without such a place.
 */
#include <ReZerereImages/ImageID.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

QString ImageID::description() const
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

QString ImageID::containerPath() const
{
    if (isInternalOnly) {
        logSNO(QStringLiteral("tried to find container path for internal-only image name"));
        return QLatin1Char('*') + name;
    }
    return name;
}

} // namespace vellumark
