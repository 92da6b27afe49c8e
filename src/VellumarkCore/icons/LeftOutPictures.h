#pragma once

#include <QList>
#include <QString>

namespace vellumark {

// A picture that an icon set's source names but that could not be read, so
// the set was made without it: a pack's icon, a stored or an imported
// picture, named as the user knows it, with why.
struct LeftOutPicture {
    QString name;
    QString reason;
    bool operator==(const LeftOutPicture&) const = default;

    // Why a picture was left out whose bytes gave no picture.
    static QString notAReadablePicture();
    // One line for each picture: its name in quotation marks and why.
    static QString describe(const QList<LeftOutPicture>& pictures);
};

// What reading one icon set left out.
struct LeftOutPictures {
    QString setID;
    QString setTitle;
    QList<LeftOutPicture> pictures;
    bool operator==(const LeftOutPictures&) const = default;

    // Each set's title with the lines of its pictures, sets apart by a blank
    // line; a set named by its one picture (a file that could not be read) is
    // that line alone.
    static QString describe(const QList<LeftOutPictures>& sets);
    // What the icon library window and the icon picker say above that.
    static QString leftOutOfTheLibrary();
};

} // namespace vellumark
