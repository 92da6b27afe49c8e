/*
 * Exercises the values that name, describe and group point icons: the text form of an identifier,
 * equality and ordering of icons, lookup and subtraction in a set, and the rule for pack
 * identifiers. Parsing and pack identifier cases come from tables run through parameterised tests,
 * while the other tests build small values in place. Pictures come from picture(), where equal
 * numbers give equal SVG bytes and so equal image identifiers. Sorting and title matching count on
 * the English default locale set up for the icon tests.
 */
#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/icons/PointSizeSource.h>

#include "IconTestSupport.h"
#include "support/CaseNames.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::picture;

// One row of the parsing table: the input, the identifier it must give, and the text that
// identifier writes, which differs from the input wherever a bare form is read.
struct ParseCase {
    const char* text;
    PointIconID expected;
    const char* writtenBack;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class PointIconIDParsing : public ::testing::TestWithParam<ParseCase> { };

TEST_P(PointIconIDParsing, ReadsEveryTextAndWritesTheCurrentForm)
{
    const ParseCase& c = GetParam();
    const PointIconID parsed = PointIconID::fromStringValue(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed, c.expected);
    // The text need not come back unchanged: "star" is written as ":star" and "flagLeft" as
    // "#flagLeft".
    EXPECT_EQ(parsed.stringValue(), QString::fromUtf8(c.writtenBack));
    // The generic conversion has to agree with the direct parser for the same text.
    EXPECT_EQ(fromStringified<PointIconID>(QString::fromUtf8(c.text)), c.expected);
}

// A leading colon marks a built-in shape and a leading # a user icon, and the rest is taken whole:
// "#a:b" is the user icon "a:b" and "##x" is "#x". Otherwise the first colon splits pack from
// icon, so "a:b:c" is "b:c" in pack "a". A bare word is a built-in shape only for certain names,
// case included: "star" and "octagon" are, "Star" and "flagLeft" are not, although ":flagLeft" is.
// The empty text reads as a user icon with an empty name.
INSTANTIATE_TEST_SUITE_P(Texts, PointIconIDParsing,
    ::testing::Values(ParseCase { ":star", PointIconID::system(QStringLiteral("star")), ":star" },
        ParseCase { "star", PointIconID::system(QStringLiteral("star")), ":star" },
        ParseCase { "octagon", PointIconID::system(QStringLiteral("octagon")), ":octagon" },
        ParseCase { "flagLeft", PointIconID::notInIconPack(QStringLiteral("flagLeft")), "#flagLeft" },
        ParseCase { ":flagLeft", PointIconID::system(QStringLiteral("flagLeft")), ":flagLeft" },
        ParseCase { "Star", PointIconID::notInIconPack(QStringLiteral("Star")), "#Star" },
        ParseCase { "#", PointIconID::notInIconPack(QString()), "#" },
        ParseCase { "", PointIconID::notInIconPack(QString()), "#" },
        ParseCase { "#a:b", PointIconID::notInIconPack(QStringLiteral("a:b")), "#a:b" },
        ParseCase { "##x", PointIconID::notInIconPack(QStringLiteral("#x")), "##x" },
        ParseCase { "a:b:c", PointIconID::inIconPack(QStringLiteral("a"), QStringLiteral("b:c")), "a:b:c" },
        ParseCase { "x:", PointIconID::inIconPack(QStringLiteral("x"), QString()), "x:" },
        ParseCase { ":", PointIconID::system(QString()), ":" }),
    test::PrintedName());

TEST(PointIconID, ReadsBackItsOwnTextForEveryAcceptablePack)
{
    // Two of these names hold a colon themselves. "leaf:green" survives because only the first
    // colon separates, and the user icon "a:b" because its # keeps it from reading as pack "a".
    const QList<PointIconID> ids { PointIconID::system(QStringLiteral("dot")),
        PointIconID::inIconPack(QStringLiteral("shapes.set-b"), QStringLiteral("leaf:green")),
        PointIconID::notInIconPack(QStringLiteral("ABC.svg")),
        PointIconID::notInIconPack(QStringLiteral("a:b")), PointIconID::notInIconPack(QString()) };
    for (const PointIconID& id : ids)
        EXPECT_EQ(PointIconID::fromStringValue(id.stringValue()), id) << id.stringValue().toStdString();
}

TEST(PointIconID, ShowsUserIconsWithoutTheMark)
{
    // The display form is for people and not for storing: a user icon named "star" would show as
    // "star", which parses as the built-in shape.
    EXPECT_EQ(PointIconID::notInIconPack(QStringLiteral("abc")).displayString(), QStringLiteral("abc"));
    EXPECT_EQ(PointIconID::notInIconPack(QStringLiteral("abc")).stringValue(), QStringLiteral("#abc"));
    EXPECT_EQ(PointIconID::inIconPack(QStringLiteral("p.q"), QStringLiteral("abc")).displayString(),
        QStringLiteral("p.q:abc"));
    EXPECT_EQ(PointIconID::inIconPack(QStringLiteral("p.q"), QStringLiteral("abc")).debugDescription(),
        QStringLiteral("inIconPack(\"p.q\", \"abc\")"));
    EXPECT_EQ(PointIconID::notInIconPack(QStringLiteral("abc")).debugDescription(),
        QStringLiteral("notInIconPack(\"abc\")"));
}

TEST(PointIconID, TellsBuiltInShapesFromUserIconsOfTheSameName)
{
    const PointIconID builtIn = PointIconID::system(QStringLiteral("star"));
    const PointIconID mine = PointIconID::notInIconPack(QStringLiteral("star"));
    EXPECT_TRUE(builtIn.isSystemIcon());
    EXPECT_FALSE(mine.isSystemIcon());
    EXPECT_FALSE(PointIconID::inIconPack(QStringLiteral("a.b"), QStringLiteral("star")).isSystemIcon());
    EXPECT_NE(builtIn, mine);
    // The case takes part in hashing, so the two do not collide in sets.
    EXPECT_NE(qHash(builtIn), qHash(mine));
    // The bare text parses to the built-in shape, so it must hash like the identifier made
    // directly; equal values with different hashes would break QSet.
    EXPECT_EQ(qHash(builtIn), qHash(PointIconID::fromStringValue(QStringLiteral("star"))));
    EXPECT_EQ(QSet<PointIconID>({ builtIn, mine, PointIconID::system(QStringLiteral("star")) }).size(), 2);
}

TEST(PointIcon, IsTheSameIconWhateverItsTitle)
{
    const auto shape = picture(1);
    const PointIcon a { PointIconID::notInIconPack(QStringLiteral("a")), QStringLiteral("One"), shape };
    const PointIcon b { PointIconID::notInIconPack(QStringLiteral("a")), QStringLiteral("Another"), shape };
    // Identifier and picture decide equality. The title does not, so it has to stay out of the
    // hash as well.
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The outer parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_NE(a, (PointIcon { a.id, a.title, picture(2) }));
    EXPECT_NE(a, (PointIcon { PointIconID::notInIconPack(QStringLiteral("b")), a.title, shape }));

    // Equal pictures are those with equal identifiers, even as separate objects.
    EXPECT_EQ(a, (PointIcon { a.id, a.title, picture(1) }));
}

TEST(PointIcon, SortsByTitleAsFileBrowsersDo)
{
    QList<PointIcon> icons;
    // Chosen so that a plain character comparison would fail: it would give "Icon 1", "Icon 10",
    // "icon 2", since 1 sorts before 2 and capitals before small letters. The expected order
    // ignores case and compares 2 with 10 as numbers.
    for (const char* title : { "Icon 10", "icon 2", "Icon 1" })
        icons.append(
            { PointIconID::notInIconPack(QString::fromUtf8(title)), QString::fromUtf8(title), picture(1) });
    std::sort(icons.begin(), icons.end());
    QStringList titles;
    for (const PointIcon& icon : icons)
        titles.append(icon.title);
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Icon 1"), QStringLiteral("icon 2"), QStringLiteral("Icon 10") }));

    const PointIcon& first = icons.at(0);
    const PointIcon& last = icons.at(2);
    EXPECT_TRUE(first < last && last > first && first <= last && last >= first);
    EXPECT_FALSE(last < first || first > last);
    // An icon must not be less than itself; std::sort needs such a strict ordering.
    EXPECT_TRUE(first <= first && first >= first && !(first < first));
}

TEST(PointSizeSource, OffersBothChoicesInOrder)
{
    EXPECT_EQ(UserPickable<PointSizeSource>::allChoices(),
        (QList<PointSizeSource> { PointSizeSource::useDocumentSize, PointSizeSource::useOwnSize }));
    EXPECT_EQ(UserPickable<PointSizeSource>::title(PointSizeSource::useDocumentSize),
        QStringLiteral("Document Point Size"));
    EXPECT_EQ(UserPickable<PointSizeSource>::title(PointSizeSource::useOwnSize),
        QStringLiteral("Custom Point Size"));
    // The default is also the first choice in the list above.
    EXPECT_EQ(defaultChoice<PointSizeSource>(), PointSizeSource::useDocumentSize);
}

// Gives each set the same identifier, title and flags, so that two sets made here can differ only
// in their entries.
IconSet setOf(QList<PointIcon> entries)
{
    return { QStringLiteral("a.b"), QStringLiteral("Set"), false, true, {}, std::move(entries) };
}

TEST(IconSet, LooksIconsUpByIdentifierAndTitle)
{
    const auto shape = picture(1);
    const IconSet set
        = setOf({ { PointIconID::notInIconPack(QStringLiteral("star")), QStringLiteral("Mine"), shape },
            { PointIconID::system(QStringLiteral("star")), QStringLiteral("Star"), shape },
            { PointIconID::system(QStringLiteral("star2")), QStringLiteral("Star"), shape },
            { PointIconID::system(QStringLiteral("n")), QStringLiteral("Icon 2"), shape } });

    // The user icon named "star" comes first in the set but is passed over: the bare text names
    // the built-in shape, and the title "Star" fits that one too.
    EXPECT_EQ(set.icon(QStringLiteral("star"), false)->id, PointIconID::system(QStringLiteral("star")));
    EXPECT_FALSE(set.icon(QStringLiteral("star"), true));
    // With true, only the exact title counts, so "star" found nothing above. Two entries are
    // titled "Star", and the earlier one wins.
    EXPECT_EQ(set.icon(QStringLiteral("Star"), true)->id, PointIconID::system(QStringLiteral("star")));
    // With false, titles match without regard to case or leading zeros, but only as a whole: "Sta"
    // finds nothing.
    EXPECT_EQ(set.icon(QStringLiteral("ICON 02"), false)->id, PointIconID::system(QStringLiteral("n")));
    EXPECT_FALSE(set.icon(QStringLiteral("Sta"), false));

    EXPECT_EQ(set.icon(PointIconID::system(QStringLiteral("star")))->title, QStringLiteral("Star"));
    EXPECT_EQ(set.icon(PointIconID::notInIconPack(QStringLiteral("star")))->title, QStringLiteral("Mine"));
    EXPECT_TRUE(set.contains(PointIconID::system(QStringLiteral("star"))));
    // Naming the pack by the set's own identifier does not help; the entry is stored as a built-in
    // shape, and the whole identifier has to match.
    EXPECT_FALSE(set.contains(PointIconID::inIconPack(QStringLiteral("a.b"), QStringLiteral("star"))));
    EXPECT_EQ(set.count(), 4);
    EXPECT_FALSE(set.isEmpty());
}

TEST(IconSet, IgnoresTitlesWhenComparedAndRemovesWhatOtherSetsHold)
{
    const auto shape = picture(1);
    const PointIcon one { PointIconID::notInIconPack(QStringLiteral("1")), QStringLiteral("One"), shape };
    const PointIcon two { PointIconID::notInIconPack(QStringLiteral("2")), QStringLiteral("Two"), shape };
    const PointIcon three { PointIconID::notInIconPack(QStringLiteral("3")), QStringLiteral("Three"), shape };
    // Sets compare their entries as icons do, by identifier and picture, so a renamed icon changes
    // nothing. Order and number still count.
    EXPECT_EQ(setOf({ one, two }), setOf({ { one.id, QStringLiteral("Renamed"), shape }, two }));
    EXPECT_NE(setOf({ one, two }), setOf({ two, one }));
    EXPECT_NE(setOf({ one }), setOf({ one, two }));

    const IconSet all = setOf({ three, one, two });
    // What remains keeps its order: three, one, two without one is three, two.
    EXPECT_EQ(all.removingIcons(setOf({ one })).entries, (QList<PointIcon> { three, two }));
    EXPECT_EQ(all.removingIcons(QList<IconSet> { setOf({ two }), setOf({ three }) }).entries,
        QList<PointIcon> { one });
    EXPECT_EQ(all.removingIcons(QList<IconSet> {}), all);
}

struct IDCase {
    const char* id;
    bool builtIn;
    bool valid;
};

// "" and "<system>" each occur with both values of builtIn, so the suffix is needed to tell those
// cases apart.
void PrintTo(const IDCase& c, std::ostream* out)
{
    *out << test::caseName(c.id, test::Symbols::spelled) << (c.builtIn ? "_builtIn" : "");
}

class IconSetIDs : public ::testing::TestWithParam<IDCase> { };

TEST_P(IconSetIDs, FollowThePackIDRule)
{
    EXPECT_EQ(
        IconSet::isValidIconSetID(QString::fromUtf8(GetParam().id), GetParam().builtIn), GetParam().valid);
}

// An ordinary identifier needs a dot that is not its first character, so "x." passes and "shapes"
// does not. Colons, #, spaces, angle brackets and the accented í are refused. The built-in flag
// lets "" and "<system>" through but still no colon, which separates pack from icon in written
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, IconSetIDs,
    ::testing::Values(IDCase { "shapes.set-b", false, true }, IDCase { "a.b-c2", false, true },
        IDCase { "x.", false, true }, IDCase { "shapes", false, false },
        IDCase { "my:icons.x", false, false }, IDCase { "my.ícons", false, false },
        IDCase { "my icons.x", false, false }, IDCase { "", false, false }, IDCase { "<user>", false, false },
        IDCase { "<system>", false, false }, IDCase { "a#b.c", false, false },
        // The pack's file would be hidden and never load again.
        IDCase { ".hidden", false, false }, IDCase { ".a.b", false, false }, IDCase { "", true, true },
        IDCase { "<system>", true, true }, IDCase { "a:b", true, false }),
    test::PrintedName());

} // namespace
} // namespace vellumark
