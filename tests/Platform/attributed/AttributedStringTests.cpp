/*
 * Checks attributed text and attribute dictionaries as values: what counts as equal, what an edit
 * may reach, and how attributes merge and are listed along the characters. Strings are built by
 * append, setAttributes or addAttribute, edited, then compared with one built another way, so that
 * the merging of runs is tested through equality. Two groups of cases are tables: a struct names a
 * case, its PrintTo prints that name, and one TEST_P body runs for every entry. Ranges are
 * half-open, so { 0, 5 } covers positions 0 to 4.
 */
#include "AttributedPrinters.h"
#include "SampleFonts.h"
#include "support/CaseNames.h"

#include <Platform/attributed/AttributedString.h>

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

TEST(AttributedString, EqualityAndHashDoNotDependOnHowRunsWereMade)
{
    // Starts as one regular run of 11 characters; making the first five bold splits it into 0 to 5
    // and 5 to 11.
    AttributedString whole(QStringLiteral("Hello world"), fontOnly(helvetica));
    whole.addAttribute(AttributeKey::font, helveticaBold, { 0, 5 });

    // Four appends, but neighbours with equal attributes have to join: "Hel" and "lo" become one
    // bold run, " wor" and "ld" one regular run.
    AttributedString pieces;
    pieces.append(QStringLiteral("Hel"), fontOnly(helveticaBold));
    pieces.append(QStringLiteral("lo"), fontOnly(helveticaBold));
    pieces.append(QStringLiteral(" wor"), fontOnly(helvetica));
    pieces.append(QStringLiteral("ld"), fontOnly(helvetica));

    AttributedString characterByCharacter(QStringLiteral("Hello world"));
    // Eleven edits of one character each. Positions 0 to 4 turn bold and the rest regular, so the
    // result has to shrink back to two runs to equal the others.
    for (qsizetype i = 0; i < 11; ++i)
        characterByCharacter.setAttributes(fontOnly(i < 5 ? helveticaBold : helvetica), { i, i + 1 });

    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(whole, characterByCharacter);
    // Equal values need equal hashes, or a string built from pieces would not be found in a hash
    // table under its twin.
    EXPECT_EQ(qHash(whole), qHash(pieces));
    EXPECT_EQ(qHash(whole), qHash(characterByCharacter));
    EXPECT_EQ(whole.runs().size(), 2);

    AttributedString underlinedSpace = whole;
    // Position 5 is the space, so the change is invisible in the characters and only the
    // attributes tell the strings apart.
    underlinedSpace.addAttribute(AttributeKey::underlineStyle, qint64(1), { 5, 6 });
    EXPECT_NE(whole, underlinedSpace);

    AttributedString otherText = whole;
    // One character replaces one and takes its attributes, so the runs stay as they were and only
    // the text differs.
    otherText.replaceCharacters({ 0, 1 }, QStringLiteral("J"));
    EXPECT_NE(whole, otherText);
}

TEST(AttributedString, ColoursAreComparedInSRGB)
{
    const AttributedString rgb(QStringLiteral("x"), { { AttributeKey::foregroundColor, QColor(255, 0, 0) } });
    // Hue 0 at full saturation and value is the same red as 255, 0, 0. QColor's own comparison
    // also looks at the colour model and would call the two different, so the attribute values
    // need a common form before they are compared or hashed.
    const AttributedString hsv(
        QStringLiteral("x"), { { AttributeKey::foregroundColor, QColor::fromHsv(0, 255, 255) } });
    EXPECT_EQ(rgb, hsv);
    EXPECT_EQ(qHash(rgb), qHash(hsv));
}

TEST(AttributedString, CopiesAreIndependent)
{
    const AttributedString original(QStringLiteral("abc"), fontOnly(helvetica));
    AttributedString copy = original;
    // The copy is changed in two ways, by splitting its run and by lengthening its text; either
    // could reach the original if the two still shared storage.
    copy.addAttribute(AttributeKey::font, helveticaBold, { 0, 1 });
    copy.append(QStringLiteral("d"), {});
    EXPECT_EQ(original.string(), QStringLiteral("abc"));
    ASSERT_EQ(original.runs().size(), 1);
    EXPECT_EQ(*original.attributes(0).get<Font>(AttributeKey::font), helvetica);
}

// Texts of one run made apart, of one length and dictionary, hold one run
// list; an edit of one must not reach the other.
TEST(AttributedString, TextsMadeApartShareTheirRunsAndChangeIndependently)
{
    const AttributedString first(QStringLiteral("abc"), fontOnly(helvetica));
    AttributedString second(QStringLiteral("xyz"), fontOnly(helvetica));
    // Compares addresses, not contents: both texts are three characters long with the same
    // dictionary, so they have to point at one run list.
    EXPECT_EQ(first.runs().constData(), second.runs().constData());
    // Splits the run of the second text into 0 to 1 bold and 1 to 3 regular. The appended regular
    // letter then joins the last run, which grows to 1 to 4, hence two runs below and not three.
    second.addAttribute(AttributeKey::font, helveticaBold, { 0, 1 });
    second.append(QStringLiteral("w"), fontOnly(helvetica));
    ASSERT_EQ(first.runs().size(), 1);
    EXPECT_EQ(first.runs().front().length, 3);
    EXPECT_EQ(*first.attributes(0).get<Font>(AttributeKey::font), helvetica);
    EXPECT_EQ(*second.attributes(0).get<Font>(AttributeKey::font), helveticaBold);
    EXPECT_EQ(second.runs().size(), 2);
    // Restyled whole, a text shares its one run again with its equals.
    AttributedString third(QStringLiteral("uvw"), {});
    // The text begins with one run without attributes. Setting the font over the whole range
    // leaves one run of length 3 with the dictionary of the first text, which is the condition for
    // sharing.
    third.addAttribute(AttributeKey::font, helvetica, third.wholeRange());
    EXPECT_EQ(third.runs().constData(), first.runs().constData());
    EXPECT_EQ(third, AttributedString(QStringLiteral("uvw"), fontOnly(helvetica)));
}

// Dictionaries made by different edits: each case's result must equal the
// same dictionary, hash like it and list its keys in key order.
struct DictionaryEditCase {
    const char* name;
    // Called in the test body, so the edits run there and not while the table of cases is built.
    std::function<AttributeDictionary()> make;
};

// GoogleTest finds this overload by the namespace of its argument, so it has to stay beside the
// struct. Without it a case would be printed as raw bytes.
void PrintTo(const DictionaryEditCase& c, std::ostream* out)
{
    *out << c.name;
}

class DictionaryEdits : public ::testing::TestWithParam<DictionaryEditCase> { };

TEST_P(DictionaryEdits, GiveOneDictionaryWhateverTheirOrder)
{
    const QUrl link(QStringLiteral("https://example.org/a"));
    // The three values have three different types, a font, a URL and a bool, so comparing and
    // hashing are tried on each.
    const AttributeDictionary expected {
        { AttributeKey::font, helvetica },
        { AttributeKey::link, link },
        { AttributeKey::foregroundColorFromContext, true },
    };
    const AttributeDictionary made = GetParam().make();
    EXPECT_EQ(made, expected);
    EXPECT_EQ(qHash(made), qHash(expected));
    // The vectors are compared element by element, so this also fails when the keys are right but
    // stand in the order in which they were set.
    EXPECT_EQ(made.keys(),
        (std::vector { AttributeKey::font, AttributeKey::link, AttributeKey::foregroundColorFromContext }));
    EXPECT_EQ(*made.get<QUrl>(AttributeKey::link), link);
    // Asking for a value under the wrong type gives null instead of a conversion: the link is held
    // as a QUrl, not a Font.
    EXPECT_EQ(made.get<Font>(AttributeKey::link), nullptr);
    EXPECT_FALSE(made.contains(AttributeKey::underlineStyle));
}

INSTANTIATE_TEST_SUITE_P(Cases, DictionaryEdits,
    ::testing::Values(DictionaryEditCase { "setInKeyOrder",
                          [] {
                              AttributeDictionary d;
                              d.set(AttributeKey::font, helvetica);
                              d.set(AttributeKey::link, QUrl(QStringLiteral("https://example.org/a")));
                              d.set(AttributeKey::foregroundColorFromContext, true);
                              return d;
                          } },
        DictionaryEditCase { "setInReverseOrder",
            [] {
                AttributeDictionary d;
                // Later keys come first here, so each following set has to place its key in front
                // of those already there.
                d.set(AttributeKey::foregroundColorFromContext, true);
                d.set(AttributeKey::link, QUrl(QStringLiteral("https://example.org/a")));
                d.set(AttributeKey::font, helvetica);
                return d;
            } },
        DictionaryEditCase { "replacedAndRemoved",
            [] {
                // Two of the wanted keys start with other values, a bold font and false. Setting
                // them again has to replace the entry, not add a second one.
                AttributeDictionary d { { AttributeKey::underlineStyle, qint64(1) },
                    { AttributeKey::font, helveticaBold },
                    { AttributeKey::foregroundColorFromContext, false } };
                d.set(AttributeKey::link, QUrl(QStringLiteral("https://example.org/a")));
                d.set(AttributeKey::font, helvetica);
                d.set(AttributeKey::foregroundColorFromContext, true);
                d.remove(AttributeKey::underlineStyle);
                // This key was never set; removing it has to leave the dictionary unchanged.
                d.remove(AttributeKey::paragraphStyle);
                return d;
            } },
        DictionaryEditCase { "mergedOverlapping",
            [] {
                AttributeDictionary d { { AttributeKey::font, helveticaBold },
                    { AttributeKey::foregroundColorFromContext, true } };
                // On a shared key the merged-in value wins, so the bold font gives way to the
                // regular one. The key found only in the receiver stays.
                d.merge({ { AttributeKey::link, QUrl(QStringLiteral("https://example.org/a")) },
                    { AttributeKey::font, helvetica } });
                return d;
            } },
        DictionaryEditCase { "mergedIntoEmpty",
            [] {
                AttributeDictionary d;
                // The list names its keys out of key order, and the receiver has nothing to merge
                // with yet.
                d.merge(
                    { { AttributeKey::foregroundColorFromContext, true }, { AttributeKey::font, helvetica },
                        { AttributeKey::link, QUrl(QStringLiteral("https://example.org/a")) } });
                // Merging an empty dictionary changes nothing.
                d.merge({});
                return d;
            } }),
    test::PrintedName());

// Equal dictionaries share their storage: a change to one must not reach
// the others, however they were made.
TEST(AttributeDictionary, EqualDictionariesChangeIndependently)
{
    const AttributeDictionary first { { AttributeKey::font, helvetica } };
    // Equal to the first but built by an edit, while the third is a copy. Both ways of coming to
    // equal contents are tested for changes leaking back.
    AttributeDictionary second;
    second.set(AttributeKey::font, helvetica);
    AttributeDictionary third = first;
    second.set(AttributeKey::underlineStyle, qint64(1));
    // Empties the third dictionary, so the merge that follows has to bring in both the font and
    // the underline for it to equal the second.
    third.remove(AttributeKey::font);
    third.merge(second);
    EXPECT_EQ(first, fontOnly(helvetica));
    EXPECT_EQ(first.keys(), std::vector { AttributeKey::font });
    EXPECT_EQ(*second.get<qint64>(AttributeKey::underlineStyle), 1);
    EXPECT_EQ(third, second);
}

struct ReplaceCase {
    const char* name;
    // The part of the text "ab" to replace; an empty range inserts without removing anything.
    TextRange range;
    const char* expected;
    // The attributes the new character takes: 'A', 'B' or '-' for none.
    char takes;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacingCharacters : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplacingCharacters, NewCharactersTakeTheirNeighboursAttributes)
{
    const ReplaceCase c = GetParam();
    const AttributeDictionary a = fontOnly(helvetica);
    const AttributeDictionary b = fontOnly(helveticaBold);
    AttributedString text;
    text.append(QStringLiteral("a"), a);
    text.append(QStringLiteral("b"), b);
    text.replaceCharacters(c.range, QStringLiteral("x"));
    EXPECT_EQ(text.string(), QString::fromLatin1(c.expected));
    // The starting text has no x, so the first one found is the new character.
    const qsizetype x = text.string().indexOf(u'x');
    EXPECT_EQ(text.attributes(x), c.takes == 'A' ? a : b);
}

// New characters take the attributes of the first character they replace: { 0, 2 } covers both
// letters and gives those of a. An insertion takes them from the character before it, so { 1, 1 }
// gives a and { 2, 2 } gives b. At { 0, 0 } nothing stands before, and the following character is
// used.
INSTANTIATE_TEST_SUITE_P(Cases, ReplacingCharacters,
    ::testing::Values(ReplaceCase { "replaceFirst", { 0, 1 }, "xb", 'A' },
        ReplaceCase { "replaceSecond", { 1, 2 }, "ax", 'B' },
        ReplaceCase { "replaceBoth", { 0, 2 }, "x", 'A' },
        ReplaceCase { "insertAtStart", { 0, 0 }, "xab", 'A' },
        ReplaceCase { "insertInside", { 1, 1 }, "axb", 'A' },
        ReplaceCase { "insertAtEnd", { 2, 2 }, "abx", 'B' }),
    test::PrintedName());

TEST(AttributedString, InsertingIntoEmptyTextGivesNoAttributes)
{
    AttributedString text;
    // There is no neighbour on either side to take attributes from, so the new text has to equal
    // one made without a dictionary.
    text.replaceCharacters({ 0, 0 }, QStringLiteral("new"));
    EXPECT_EQ(text, AttributedString(QStringLiteral("new")));
}

TEST(AttributedString, AttributeRunsMergeNeighboursWithEqualValuesOfThatKey)
{
    AttributedString text;
    text.append(QStringLiteral("ab"), { { AttributeKey::link, QUrl(QStringLiteral("https://a.example/")) } });
    // The same link as before with a font added. The text has separate runs at 0 to 2 and 2 to 4,
    // but seen by the link alone they form one stretch from 0 to 4.
    text.append(QStringLiteral("cd"),
        { { AttributeKey::link, QUrl(QStringLiteral("https://a.example/")) },
            { AttributeKey::font, helvetica } });
    text.append(QStringLiteral("ef"), fontOnly(helvetica));
    text.append(QStringLiteral("gh"), { { AttributeKey::link, QStringLiteral("https://a.example/") } });

    std::vector<std::pair<TextRange, bool>> runs;
    // The range starts and ends inside a stretch, so the ends are clipped: 0 to 4 is reported as 1
    // to 4, and 6 to 8 as 6 to 7. Stretches without the key are reported too, with a null value.
    text.enumerateAttribute(
        AttributeKey::link, { 1, 7 }, [&](const AttributeValue* value, TextRange range, bool&) {
            runs.emplace_back(range, value != nullptr);
        });
    // A link given as text is a different value from the same link as a URL.
    const std::vector<std::pair<TextRange, bool>> expected { { TextRange { 1, 4 }, true },
        { TextRange { 4, 6 }, false }, { TextRange { 6, 7 }, true } };
    EXPECT_EQ(runs, expected);

    std::vector<TextRange> stopped;
    text.enumerateAttribute(
        AttributeKey::link, text.wholeRange(), [&](const AttributeValue*, TextRange range, bool& stop) {
            stopped.push_back(range);
            // Ends the listing after this call, so just the first stretch, 0 to 4, is recorded.
            stop = true;
        });
    EXPECT_EQ(stopped, std::vector<TextRange> { TextRange({ 0, 4 }) });
}

TEST(AttributedString, SubstringKeepsTheAttributesOfItsRange)
{
    AttributedString text;
    text.append(QStringLiteral("plain "), fontOnly(helvetica));
    text.append(QStringLiteral("bold"), fontOnly(helveticaBold));
    AttributedString expected;
    expected.append(QStringLiteral("n "), fontOnly(helvetica));
    expected.append(QStringLiteral("bo"), fontOnly(helveticaBold));
    // Position 4 is the n of "plain " and the font changes at 6, so the cut takes two characters
    // from each run.
    EXPECT_EQ(text.substring({ 4, 8 }), expected);
    EXPECT_EQ(text.substring({ 3, 3 }), AttributedString());
}

TEST(AttributedString, FixingGivesEachParagraphTheStyleOfItsFirstCharacter)
{
    const AttributeValue centered = ParagraphStyle { TextAlignment::center };
    AttributedString text(QStringLiteral("ab\r\ncd\nef"));
    // Marks only the first letter of the first paragraph; fixing has to spread the style over 0 to
    // 4, line ending included. The carriage return and line feed count as one break, or the
    // paragraph would end at 3.
    text.addAttribute(AttributeKey::paragraphStyle, centered, { 0, 1 });
    // Position 5 is the second letter of the paragraph 4 to 7. Its first character has no style,
    // so fixing has to take this one away.
    text.addAttribute(AttributeKey::paragraphStyle, centered, { 5, 6 });
    text.fixAttributes(text.wholeRange());

    AttributedString expected(QStringLiteral("ab\r\ncd\nef"));
    expected.addAttribute(AttributeKey::paragraphStyle, centered, { 0, 4 });
    EXPECT_EQ(text, expected);
}

} // namespace
} // namespace vellumark
