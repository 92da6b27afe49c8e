#pragma once

#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/icons/LeftOutPictures.h>
#include <VellumarkCore/icons/PointIcon.h>

#include <ReZerereImages/ImageCache.h>
#include <ReZerere/storage/ApplicationSupportSubdirectory.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vellumark {

inline void PrintTo(const PointIconID& id, std::ostream* out)
{
    *out << id.debugDescription().toStdString();
}

inline void PrintTo(const LeftOutPicture& picture, std::ostream* out)
{
    *out << LeftOutPicture::describe({ picture }).toStdString();
}

inline void PrintTo(const LeftOutPictures& set, std::ostream* out)
{
    *out << LeftOutPictures::describe({ set }).toStdString();
}

namespace test {

// A small SVG document; different numbers give different pictures (and so
// different content names).
inline QByteArray svgBytes(int number)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\"><rect width=\"")
        + QByteArray::number(number) + "\" height=\"10\"/></svg>";
}

inline std::shared_ptr<const LoadedImage> picture(int number)
{
    auto image = ImageCache::shared()->loadImage(svgBytes(number), std::nullopt);
    EXPECT_TRUE(image);
    return image;
}

inline PointIcon userIcon(int number, const QString& title)
{
    auto image = picture(number);
    return { PointIconID::notInIconPack(image->id().name), title, image };
}

// A store over a folder of its own in the test's application support folder.
inline std::shared_ptr<ApplicationSupportSubdirectory> scratchStore(
    const QString& storeName = QStringLiteral("Point Shape Library"))
{
    static int counter = 0;
    const QString folder = QStringLiteral("store-") + QString::number(QCoreApplication::applicationPid())
        + u'-' + QString::number(++counter);
    return std::make_shared<ApplicationSupportSubdirectory>(storeName, folder);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the main thread's event loop until the condition holds or five
// seconds have passed; answers whether it holds.
inline bool runEventLoopUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop for a while, for things that happen after a delay.
inline void runEventLoopFor(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

inline QStringList setTitles(const QList<IconSet>& sets)
{
    QStringList result;
    for (const IconSet& set : sets)
        result.append(set.title);
    return result;
}

inline QStringList iconTitles(const IconSet& set)
{
    QStringList result;
    for (const PointIcon& icon : set.entries)
        result.append(icon.title);
    return result;
}

} // namespace test
} // namespace vellumark
