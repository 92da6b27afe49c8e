/*
 * Answers image type questions from the shared uniform type table; an unknown type and one without
 * extensions both give an empty string.
 */
#include <ReZerereImages/ImageTypes.h>

namespace vellumark {

const UniformTypeTable& ImageTypes::table()
{
    return UniformTypeTable::shared();
}

QString ImageTypes::preferredFilenameExtension(const QString& typeIdentifier)
{
    const UniformType* type = table().find(typeIdentifier);
    return type && !type->filenameExtensions.isEmpty() ? type->filenameExtensions.first() : QString();
}

} // namespace vellumark
