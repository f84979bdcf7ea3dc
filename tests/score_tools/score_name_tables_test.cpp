/*
 * Tests the small tables that turn numeric codes into score texts and, for some of them, texts
 * back into codes. Most cases sit at the edges of a table, because each lookup has its own answer
 * for a code it does not know: "?", an empty text, zero, or false with the output left alone. The
 * names are first compared in English, which doubles as the key for translation. The last tests
 * install a temporary catalogue and show which texts go through it and which do not.
 */
#include "score_tools/score_tables.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

#include "tests/support/temp_catalogue.h"

#include <gtest/gtest.h>

#include <utility>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(DynamicNames, TextsAndBack)
{
    // Codes 0, 1 and 14 share the text "?", so the way back is tested just for 2 to 13, whose
    // texts are unique.
    const char* texts[] = {"?",  "?", "ppppp", "pppp", "ppp",  "pp",    "p", "mp",
                           "mf", "f", "ff",    "fff",  "ffff", "fffff", "?"};  // codes 0..14
    for (std::int32_t code = 0; code <= 14; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(dynamicTextNarrow(code), texts[code]);
        EXPECT_EQ(dynamicText(code), utf8StringToWide(texts[code]));
        if (code >= 2 && code <= 13) {
            EXPECT_EQ(dynamicFromText(utf8StringToWide(texts[code])), code);
        }
    }
}

TEST(DynamicNames, FromTextNeedsTheWholeTextInItsCase)
{
    // Unknown text gives 1, not 0. Neither capitals nor a trailing space are forgiven, and even
    // "?" ends up at 1 like any unknown text.
    EXPECT_EQ(dynamicFromText(u"PP"), 1);
    EXPECT_EQ(dynamicFromText(u"pp "), 1);
    EXPECT_EQ(dynamicFromText(u""), 1);
    EXPECT_EQ(dynamicFromText(u"?"), 1);
    EXPECT_EQ(dynamicFromText(u"fffff"), 13);
    EXPECT_EQ(dynamicFromText(u"m"), 1);
}

// Whole names in their case only; the numbers are what rule tests compare.
TEST(NoteSymbolNames, WholeNamesGiveTheirNumbersElseZero)
{
    // Zero means "no such name". A part of a name, a trailing space or a doubled space inside is
    // enough to miss.
    const std::pair<const char16_t*, std::int32_t> cases[] = {
        {u"x", 1}, {u"triangle", 2}, {u"slashed", 3}, {u"circle x", 4}, {u"diamond", 5},
        {u"X", 0}, {u"circle", 0},   {u"", 0},        {u"diamond ", 0}, {u"circle  x", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(noteSymbolFromText(name), number) << toUtf8(name);
}

TEST(OctaveMarks, ByCountAndDirection)
{
    struct Case {
        std::int32_t octaves, direction;
        const char16_t* text;
    };
    // Direction 2 gives the marks for up and 3 those for down; other directions give an empty
    // text. Just the low byte of the octave count matters: 257 is 256 + 1 and reads as one octave,
    // 258 as two, and 256 as zero, which has no mark.
    const Case cases[] = {
        {1, 2, u"8va"},  {2, 2, u"15ma"}, {3, 2, u"22ma"},  {4, 2, u"29ma"},   {1, 3, u"8vb"},
        {2, 3, u"15vb"}, {3, 3, u"22vb"}, {4, 3, u"29vb"},  {1, 1, u""},       {5, 2, u""},
        {0, 3, u""},     {1, 4, u""},     {257, 3, u"8vb"}, {258, 2, u"15ma"}, {256, 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.octaves << " " << c.direction);
        EXPECT_EQ(octaveMarkText(c.octaves, c.direction), c.text);
    }
}

TEST(RomanNumerals, Greedy)
{
    struct Case {
        std::int32_t n;
        const char16_t* text;
    };
    // The largest value that fits is taken first, with the subtractive pairs as values of their
    // own: 1994 = 1000 + 900 + 90 + 4 gives M, CM, XC, IV. 3888 has the longest numeral below
    // 4000, 15 letters. Zero and negative numbers give an empty text.
    const Case cases[] = {
        {1994, u"MCMXCIV"}, {4, u"IV"},   {9, u"IX"},
        {14, u"XIV"},       {40, u"XL"},  {90, u"XC"},
        {400, u"CD"},       {900, u"CM"}, {3888, u"MMMDCCCLXXXVIII"},
        {1, u"I"},          {0, u""},     {-2, u""},
        {2024, u"MMXXIV"},  {6, u"VI"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(romanNumeral(c.n), c.text) << c.n;
}

TEST(NoteheadShapes, NamesAndBack)
{
    const char* names[] = {"none", "x", "triangle", "slashed", "circle x", "diamond"};
    for (std::int32_t shape = 0; shape <= 5; ++shape) {
        EXPECT_EQ(noteheadShapeName(shape), names[shape]);
        // Zero is both the shape called "none" and the answer for an unknown name, so a caller
        // cannot tell the two apart from the result.
        EXPECT_EQ(noteheadShapeFromName(utf8StringToWide(names[shape])), shape);
    }
    // In this direction an unknown shape gives "?" and not "none"; the negative number checks the
    // lower end of the table.
    EXPECT_EQ(noteheadShapeName(6), "?");
    EXPECT_EQ(noteheadShapeName(9), "?");
    EXPECT_EQ(noteheadShapeName(-1), "?");
    EXPECT_EQ(noteheadShapeFromName(u"X"), 0);
    EXPECT_EQ(noteheadShapeFromName(u"circle"), 0);
    EXPECT_EQ(noteheadShapeFromName(u""), 0);
}

TEST(ChordDiagramLabels, Fingerings)
{
    // Indexed by fingering + 4, so -4 is element 0. The two "?" at the ends are codes outside the
    // table, while -3 is a known code whose label is empty.
    const char16_t* labels[] = {u"?", u"", u"T", u"X", u"O", u"1", u"2", u"3", u"4", u"?"};  // -4 .. 5
    for (std::int32_t fingering = -4; fingering <= 5; ++fingering)
        EXPECT_EQ(fingeringText(fingering), labels[fingering + 4]) << fingering;
}

TEST(GlissandoWords, ByType)
{
    // Types without a word give an empty text here, not "?".
    EXPECT_EQ(glissandoText(1), u"");
    EXPECT_EQ(glissandoText(2), u"gliss.");
    EXPECT_EQ(glissandoText(3), u"port.");
    EXPECT_EQ(glissandoText(4), u"");
}

TEST(GuitarTechniques, RowsAndFallbacks)
{
    struct Case {
        std::int32_t technique;
        const char16_t* text;
        std::int32_t style;
        std::int32_t offset;
    };
    // Text and level offset do not end at the same code: 6 has no text of its own but still gets
    // the offset 1, while 7, 1 and 0 get 0. The style is 27 throughout, also for unknown codes.
    const Case cases[] = {
        {2, u"P.M.", 27, 1}, {3, u"let ring", 27, 1}, {4, u"slap", 27, 1}, {5, u"rake", 27, 1},
        {6, u"?", 27, 1},    {7, u"?", 27, 0},        {1, u"?", 27, 0},    {0, u"?", 27, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        EXPECT_EQ(techniqueText(c.technique), c.text);
        EXPECT_EQ(techniqueStyleId(c.technique), c.style);
        EXPECT_EQ(techniqueLevelOffset(c.technique), c.offset);
    }
}

TEST(GlyphsetFiles, ByIdAndUntouchedOtherwise)
{
    ustring name = u"keep";
    EXPECT_TRUE(glyphsetFileName(1, name));
    EXPECT_EQ(name, u"QelDidod.tpk");
    // Ids 1 and 2 share one file, so the id cannot be worked out from the file name.
    EXPECT_TRUE(glyphsetFileName(2, name));
    EXPECT_EQ(name, u"QelDidod.tpk");
    EXPECT_TRUE(glyphsetFileName(3, name));
    EXPECT_EQ(name, u"QelJazz.tpk");
    // Set back to the marker, because the successful calls above have overwritten it; the misses
    // below must leave it alone.
    name = u"keep";
    EXPECT_FALSE(glyphsetFileName(4, name));
    EXPECT_FALSE(glyphsetFileName(0, name));
    EXPECT_EQ(name, u"keep");
}

TEST(PerformanceCommands, NamesOnlyForPerformanceCommands)
{
    struct Case {
        std::int32_t command;
        const char16_t* name;
    };
    // Runs through 168 to 211 without a gap, so an entry moved by one would show. Numbers without
    // a name give an empty text. "Vamp" stands for both 174 and 179, so a name does not identify
    // its command.
    const Case cases[] = {
        {168, u""},
        {169, u"Stop"},
        {170, u""},
        {171, u"Return"},
        {172, u"Rewind"},
        {173, u""},
        {174, u"Vamp"},
        {175, u""},
        {176, u"Next"},
        {177, u"Cruise"},
        {178, u"Resume"},
        {179, u"Vamp"},
        {180, u"Jump back"},
        {181, u"Jump out"},
        {182, u"Fade out"},
        {183, u"Fade out fast"},
        {184, u"Fade in"},
        {185, u"Cut off notes"},
        {186, u"Sudden vamp 1"},
        {187, u"Sudden vamp 2"},
        {188, u"Sudden vamp 3"},
        {189, u"Sudden vamp 4"},
        {190, u""},
        {191, u""},
        {192, u""},
        {193, u""},
        {194, u"Sudden vamp off"},
        {195, u""},
        {196, u""},
        {197, u""},
        {198, u"Jump stop"},
        {199, u"Jump beginning"},
        {200, u"Jump return"},
        {201, u"Jump piece back"},
        {202, u"Jump piece next"},
        {203, u"Jump rehearsal back"},
        {204, u"Jump rehearsal next"},
        {205, u""},
        {206, u"Jump measure back"},
        {207, u"Jump measure next"},
        {208, u"Jump trigger back"},
        {209, u"Jump trigger next"},
        {210, u"Take next repeat"},
        {211, u""},
        {0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(performanceCommandName(c.command), c.name) << c.command;
}

// Names come from the "score_tables" catalogue.
class TranslatedNames : public testing::Test {
protected:
    // A member of the fixture, so each test gets a catalogue of its own that goes away with the
    // fixture. The entries for "?" and "slap" are there on purpose: they have a translation that
    // the code must not use.
    test_support::Temp_catalogue catalogue{"tables-", "score_tables.po",
                                           "msgid \"?\"\n"
                                           "msgstr \"Unbekannt\"\n"
                                           "msgid \"Jump stop\"\n"
                                           "msgstr \"Sprung: Halt\"\n"
                                           "msgid \"8vb\"\n"
                                           "msgstr \"8va bassa\"\n"
                                           "msgid \"slap\"\n"
                                           "msgstr \"Schlag\"\n"};
};

TEST_F(TranslatedNames, CommandAndOctaveNamesAreTranslated)
{
    // The English name of command 198, "Jump stop", is the key looked up in the catalogue.
    EXPECT_EQ(performanceCommandName(198), u"Sprung: Halt");
    EXPECT_EQ(octaveMarkText(1, 3), u"8va bassa");
}

TEST_F(TranslatedNames, MarksAndFallbacksAreNot)
{
    // The catalogue does translate "slap" and "?", so getting them back unchanged proves that
    // these texts are not looked up, and not that an entry is absent.
    EXPECT_EQ(techniqueText(4), u"slap");
    EXPECT_EQ(techniqueText(9), u"?");
    EXPECT_EQ(dynamicText(0), u"?");
    EXPECT_EQ(fingeringText(9), u"?");
}

}  // namespace
