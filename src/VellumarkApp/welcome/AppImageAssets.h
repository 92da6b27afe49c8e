#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace vellumark {

// The application's own pictures by asset name, drawn in code:
// "Icon-Locked-Document" and "Icon-Bad-Document" (a preview that could not
// be made), and the welcome window's boxed symbols "sfs-boxed-doc",
// "sfs-boxed-folder", "sfs-boxed-questionmark.circle", "sfs-boxed-star" and
// "sfs-boxed-gearshape". An unknown name gives a null image.
QImage appImageAsset(const QString& name, int sizeInPoints, double devicePixelRatio = 2);
QIcon appIconAsset(const QString& name, int sizeInPoints);

} // namespace vellumark
