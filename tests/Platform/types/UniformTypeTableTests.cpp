/*
 * Lookups in the shared type table are checked in two ways: whether one type conforms to another,
 * and whether file extensions and MIME types lead to the same type. Conformance is followed
 * upwards through parents. The extension lookup gives a null pointer when nothing fits, so callers
 * have to test its result before using it.
 */
#include <Platform/types/UniformTypeTable.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct ConformanceCase {
    const char* type;
    const char* base;
    bool conforms;
};

TEST(UniformTypeTable, ConformanceFollowsEveryChainOfParents)
{
    // Conformance has a direction: png is an image, but image is not a png. A known type conforms
    // to itself, while an unknown or empty identifier conforms to nothing, not even to its own
    // name.
    const ConformanceCase cases[] = {
        { "public.png", "public.image", true },
        { "public.image", "public.png", false },
        { "public.png", "public.png", true },
        { "public.png", "public.data", true },
        { "public.svg-image", "public.xml", true },
        { "public.svg-image", "public.text", true },
        { "public.comma-separated-values-text", "public.text", true },
        { "public.utf8-plain-text", "public.text", true },
        { "public.file-url", "public.url", true },
        { "com.marrowby.vellumark.doc", "public.data", true },
        { "com.marrowby.vellumark.doc", "public.text", false },
        { "", "public.data", false },
        { "public.png", "", false },
        { "org.example.unknown", "org.example.unknown", false },
    };
    const auto& table = UniformTypeTable::shared();
    // A failed row does not stop the loop, and the message names the pair that failed.
    for (const auto& c : cases)
        EXPECT_EQ(table.conforms(c.type, c.base), c.conforms) << c.type << " -> " << c.base;
}

TEST(UniformTypeTable, ApplicationFileTypesMapBothWays)
{
    const auto& table = UniformTypeTable::shared();
    const std::pair<const char*, const char*> files[] = {
        { "vellumark", "com.marrowby.vellumark.doc" },
        { "vellumarkt", "com.marrowby.vellumark.template" },
        { "vellumark-theme", "com.marrowby.vellumark.theme" },
        { "iconpack", "com.marrowby.iconpack" },
        { "PNG", "public.png" },
        { "csv", "public.comma-separated-values-text" },
    };
    for (const auto& [extension, identifier] : files) {
        // The "PNG" row shows that the case of the extension does not matter.
        const UniformType* type = table.typeForFilenameExtension(extension);
        ASSERT_NE(type, nullptr) << extension;
        EXPECT_EQ(type->identifier, identifier);
        // Must be fatal, because first() needs a list that is not empty. A new row therefore needs
        // a type with at least one MIME type.
        ASSERT_FALSE(type->mimeTypes.isEmpty());
        // The first MIME type of each listed type has to lead back to that same type.
        EXPECT_EQ(table.typeForMimeType(type->mimeTypes.first())->identifier, identifier);
    }
    // The second argument restricts the result to types that conform to it. The same extension is
    // found above without it.
    EXPECT_EQ(table.typeForFilenameExtension("csv", "public.image"), nullptr);
    EXPECT_EQ(table.typeForFilenameExtension(""), nullptr);
    EXPECT_EQ(table.typeForFilenameExtension("nosuch"), nullptr);
}

} // namespace
} // namespace vellumark
