#include <VellumarkCore/icons/LeftOutPictures.h>

#include <QStringList>

namespace vellumark {

QString LeftOutPicture::notAReadablePicture()
{
    return QStringLiteral("It is not a picture that can be read.");
}

QString LeftOutPicture::describe(const QList<LeftOutPicture>& pictures)
{
    QStringList lines;
    for (const LeftOutPicture& picture : pictures)
        lines.append(QStringLiteral("“%1”: %2").arg(picture.name, picture.reason));
    return lines.join(u'\n');
}

QString LeftOutPictures::describe(const QList<LeftOutPictures>& sets)
{
    QStringList groups;
    for (const LeftOutPictures& set : sets) {
        // A file read as a whole (a pack never shown) is named once, not
        // as its own group's title too.
        const bool namedByItsOnlyPicture
            = set.pictures.size() == 1 && set.pictures.first().name == set.setTitle;
        groups.append(namedByItsOnlyPicture
                ? LeftOutPicture::describe(set.pictures)
                : set.setTitle + QStringLiteral(":\n") + LeftOutPicture::describe(set.pictures));
    }
    return groups.join(QStringLiteral("\n\n"));
}

QString LeftOutPictures::leftOutOfTheLibrary()
{
    return QStringLiteral("Some pictures could not be read and were left out of the icon library.");
}

} // namespace vellumark
