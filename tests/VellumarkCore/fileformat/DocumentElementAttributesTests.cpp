#include <VellumarkCore/fileformat/DocumentElementAttributes.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QStringList entries(const DocumentElementAttributes& attributes)
{
    QStringList list;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        list.append(it.key() + u'=' + it.value());
    return list;
}

// Attributes made from a parser's list read its strings; changing them
// takes copies first, so the parser's storage is never written and a later
// tag's attributes never show through.
TEST(DocumentElementAttributes, ChangingAParsersListLeavesItAlone)
{
    XMLName id { std::nullopt, "id", "id" };
    XMLName lang { QStringLiteral("urn:xml"), "lang", "xml:lang" };
    QString one = "E1";
    QString en = "en";
    XMLAttributeList::Entry storage[] = { { &id, &one }, { &lang, &en } };
    const XMLAttributeList parsed(storage, 2);

    DocumentElementAttributes view(parsed);
    EXPECT_EQ(view.value("xml:lang"), "en");
    EXPECT_FALSE(view.contains("lang"));
    const DocumentElementAttributes copy = view;
    view.insert("id", "E2");
    view.insert("track", "3");

    one = "E9";
    storage[1] = { &id, &one };
    EXPECT_EQ(entries(view), (QStringList { "id=E2", "xml:lang=en", "track=3" }));
    EXPECT_EQ(entries(copy), (QStringList { "id=E1", "xml:lang=en" }));
}

} // namespace
} // namespace vellumark
