/*
 * Covers how embedded objects compare, copy, sort and attach to events. An object holds its image
 * through a shared pointer, and equality looks at the identifier of the image, not at its pixels.
 * The two helpers build small images and otherwise identical objects, so that a test can vary one
 * property at a time.
 */
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/PlaceholderImage.h>

#include "support/QStringPrinting.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using ObjectID = DocumentElementID<EmbeddedObject>;
using Position = EmbeddedObject::PositionInEvent;

// Colour and identifier are separate arguments, so a test can give different pixels the same
// identifier or the same pixels different ones.
std::shared_ptr<const LoadedImage> pixels(QColor color, ImageID id)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return BitmapImage::fromQImage(image, id);
}

// Without the second argument the image pointer stays null. The anchor is fixed to the end of
// event E4, which the anchoring checks rely on.
EmbeddedObject object(const char* id, std::shared_ptr<const LoadedImage> image = nullptr)
{
    return EmbeddedObject { .id = ObjectID(QString::fromUtf8(id)),
        .width = 120,
        .anchor = { DocumentElementID<Event>(u"E4"_s), Position::end },
        .image = std::move(image),
        .imageMeta = { u"alt"_s, u"origin"_s, u"rights"_s } };
}

TEST(EmbeddedObject, ImagesCompareByIdentifier)
{
    const ImageID shared(u"a.png"_s, false);
    EXPECT_EQ(object("O1", pixels(Qt::red, shared)), object("O1", pixels(Qt::blue, shared)));
    // The flag is part of the image identifier, so the same name with another flag is another
    // image.
    EXPECT_NE(
        object("O1", pixels(Qt::red, shared)), object("O1", pixels(Qt::red, ImageID(u"a.png"_s, true))));
    // Replacing a placeholder with the real pixels under the same identifier must not make the
    // object count as changed.
    EXPECT_EQ(
        object("O1", std::make_shared<PlaceholderImage>(shared)), object("O1", pixels(Qt::red, shared)));
    EXPECT_NE(object("O1"), object("O1", pixels(Qt::red, shared)));
    EmbeddedObject moved = object("O1");
    moved.offsetFromAnchor.y = 1;
    EXPECT_NE(moved, object("O1"));
    EmbeddedObject described = object("O1");
    described.imageMeta.rights = u"CC0"_s;
    EXPECT_NE(described, object("O1"));
}

TEST(EmbeddedObject, CopiesShareTheImage)
{
    const EmbeddedObject original = object("O1", pixels(Qt::red, ImageID(u"a.png"_s, false)));
    const EmbeddedObject copy = original.withID(ObjectID(u"O2"_s));
    // Comparing the raw pointers proves that the copy shares one image, which equality of the
    // objects would not show.
    EXPECT_EQ(copy.image.get(), original.image.get());
    EXPECT_EQ(copy.id, ObjectID(u"O2"_s));
}

TEST(EmbeddedObject, OrderAnchorAndStoredPositions)
{
    DocumentElementCollection<EmbeddedObject> objects;
    objects.insertOrReplace(object("O9"));
    objects.insertOrReplace(object("O10"));
    // Inserted as O9 and then O10, but identifiers sort as text, so O10 comes first.
    EXPECT_EQ(objects.inOrder().first().id, ObjectID(u"O10"_s));
    EXPECT_TRUE(object("O1").isAnchored(DocumentElementID<Event>(u"E4"_s)));
    // E4 is a prefix of E40, and a prefix must not count as a match.
    EXPECT_FALSE(object("O1").isAnchored(DocumentElementID<Event>(u"E40"_s)));
    EXPECT_EQ(EmbeddedObject::defaultOffset(), (Point { 40, 0 }));
    EXPECT_EQ(EmbeddedObject().offsetFromAnchor, EmbeddedObject::defaultOffset());
    EXPECT_EQ(fromRawValue<Position>(u"midpoint"_s), Position::midpoint);
    EXPECT_EQ(fromRawValue<Position>(u"Midpoint"_s), std::nullopt);
    EXPECT_EQ(rawValue(Position::start), u"start"_s);
}

} // namespace
} // namespace vellumark
