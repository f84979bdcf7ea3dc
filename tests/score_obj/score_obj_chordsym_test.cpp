// Chord symbols: the suffix characters that become glyphs, root and bass
// letters with their accidentals, when a diagram is read and which of its
// dots are drawn, display transposition for a transposing instrument, the
// name box with and without a diagram, a chord without a root, a position
// divisor of 0, and the drag inherited from the text-like base.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_tools/score_channel.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/chordsym_fixture.h"
#include "tests/score_obj/staff_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using chordsym_test::addDiagram;
using chordsym_test::chordPacket;
using chordsym_test::Chordsym_bench;
using chordsym_test::countLines;
using chordsym_test::kGlyphRight;
using chordsym_test::kGlyphY;
using chordsym_test::Shown;
using chordsym_test::shownTexts;

namespace {

// Count 4 of the bench's frame lies at x 20; texts are 8 units a character.
constexpr float kColumnX = 20.0f;
// Used for widths as well as heights: the suffix "m7b5" is 4 * 8 = 32 wide. A glyph moves the text
// on by kGlyphRight instead.
constexpr float kLetter = 8.0f;
using score_obj_test::kSpace;

// A C6 shape on strings 5..1, string 6 left out (muted): C3 E3 G3 C4 E4.
void addOpenC(Core_packet& packet)
{
    // Fingering 0 goes with the open strings here, G3 on string 3 and E4 on string 1. The five
    // notes become six diagram strings, since the muted string 6 is added during processing.
    addDiagram(packet, {{5, u"C3", 3}, {4, u"E3", 2}, {3, u"G3", 0}, {2, u"C4", 1}, {1, u"E4", 0}});
}

}  // namespace

TEST(ObjChordsym, SuffixCharactersBecomeGlyphsOrText)
{
    // After the root (8 wide) and its 1-unit gap the suffix starts at x 29.
    const float start = kColumnX + kLetter + 1.0f;
    // The suffix lists the expected texts after the root in drawing order, as x, y and the
    // characters the dump shows.
    struct Case {
        const char16_t* label;
        std::vector<Shown> suffix;
    };
    // The y value tells a glyph from plain text: glyphs stand at kGlyphY, text at 0. So "-" must
    // be a glyph although it looks the same in the dump, and a small b becomes a flat while a
    // capital B stays a letter. A space moves on by 3 units without being drawn: in "7 9" the 9
    // stands at 29 + 8 + 3 = 40.
    const std::vector<Case> cases = {
        {u"#", {{start, kGlyphY, "#"}}},
        {u"$", {{start, kGlyphY, "n"}}},
        {u"%", {{start, kGlyphY, "%"}}},
        {u"\u00F8", {{start, kGlyphY, "%"}}},
        {u"-", {{start, kGlyphY, "-"}}},
        {u"0", {{start, kGlyphY, "o"}}},
        {u"\u00B0", {{start, kGlyphY, "o"}}},
        {u"^", {{start, kGlyphY, "M"}}},
        {u"\u0394", {{start, kGlyphY, "M"}}},
        {u"\u2206", {{start, kGlyphY, "M"}}},
        {u"b9", {{start, kGlyphY, "b"}, {start + kGlyphRight, 0.0f, "9"}}},
        {u"B", {{start, 0.0f, "B"}}},
        {u"7 9", {{start, 0.0f, "7"}, {start + kLetter + 3.0f, 0.0f, "9"}}},
    };
    for (const Case& c : cases) {
        // Copies the label one char16_t at a time into a narrow string. Characters such as U+0394
        // do not fit, which matters only for the trace text.
        SCOPED_TRACE(std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label)).c_str());
        Chordsym_bench bench;
        const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, c.label));
        // The root is the same in all cases, a C at the column. Comparing whole lists also catches
        // a text drawn twice or one that should not be there.
        std::vector<Shown> expected = {{kColumnX, 0.0f, "C"}};
        expected.insert(expected.end(), c.suffix.begin(), c.suffix.end());
        EXPECT_EQ(shownTexts(bench.dumpOf(*symbol)), expected);
    }
}

// The b stands inside the suffix here, between m7 and 5, while the table above tests it at the
// start. The golden dump covers the whole drawing and not just the texts.
TEST(ObjChordsym, HalfDiminishedSpelledOutDrawsTheFlatAsAGlyph)
{
    Chordsym_bench bench;
    const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, u"m7b5"));
    EXPECT_TRUE(matchesGolden("chordsym_m7b5", bench.dumpOf(*symbol)));
}

// The ^ is followed by a character that stays text, so the golden dump also fixes where the 7 goes
// after the glyph.
TEST(ObjChordsym, MajorSeventhSignThenSeven)
{
    Chordsym_bench bench;
    const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_F, u"^7"));
    EXPECT_TRUE(matchesGolden("chordsym_maj7_sign", bench.dumpOf(*symbol)));
}

TEST(ObjChordsym, RootAndBassLettersWithTheirAccidentals)
{
    struct Case {
        const char* what;
        std::int32_t root;
        // 0 means no bass, which must leave the bass letter empty and its accidental at
        // kBasicGlyphNone.
        std::int32_t over;
        const char16_t* root_letter;
        std::int32_t root_accid;
        const char16_t* over_letter;
        std::int32_t over_accid;
    };
    const Case cases[] = {
        {"C sharp: C and the sharp", ENUM_TONIC_C_SHARP, 0, u"C", 194, u"", kBasicGlyphNone},
        {"D: no accidental", ENUM_TONIC_D, 0, u"D", kBasicGlyphNone, u"", kBasicGlyphNone},
        {"B flat over D", ENUM_TONIC_B_FLAT, ENUM_TONIC_D, u"B", 191, u"D", kBasicGlyphNone},
        {"D over F sharp", ENUM_TONIC_D, ENUM_TONIC_F_SHARP, u"D", kBasicGlyphNone, u"F", 194},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        const auto symbol = bench.symbol(chordPacket(c.root, u"", c.over));
        EXPECT_EQ(symbol->m_root_letter, ustring(c.root_letter));
        EXPECT_EQ(symbol->m_root_accid, c.root_accid);
        EXPECT_EQ(symbol->m_over_letter, ustring(c.over_letter));
        EXPECT_EQ(symbol->m_over_accid, c.over_accid);
        // The width is that of the letter alone: B flat gives 8 just like D, although it also has
        // an accidental glyph.
        EXPECT_EQ(symbol->m_root_width, kLetter);
        EXPECT_EQ(symbol->m_root_height, kLetter);
        // Without a bass both the slash and the bass letter have width 0, so neither adds to the
        // name's width.
        EXPECT_EQ(symbol->m_slash_width, c.over == 0 ? 0.0f : kLetter);
        EXPECT_EQ(symbol->m_over_width, c.over == 0 ? 0.0f : kLetter);
    }
}

// Joins a suffix with a bass that has an accidental, so the golden dump fixes the order root,
// suffix, slash, bass letter, sharp.
TEST(ObjChordsym, SlashBassDrawnAfterTheSuffix)
{
    Chordsym_bench bench;
    const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_D, u"m", ENUM_TONIC_F_SHARP));
    EXPECT_TRUE(matchesGolden("chordsym_slash_bass", bench.dumpOf(*symbol)));
}

// The first row is the one that gives a diagram. The rows after it shorten one list, empty all
// three, or turn the flag off. A diagram that fails the test is dropped as a whole, not cut to the
// shortest list.
TEST(ObjChordsym, DiagramOnlyWithThreeEqualNonEmptyLists)
{
    struct Case {
        const char* what;
        bool show;
        std::vector<std::uint16_t> pitches;
        std::vector<std::uint8_t> strings;
        std::vector<std::int8_t> fingerings;
        bool diagram;
    };
    // The first argument counts scale steps from C4, so -7 is C3 and -5 is E3. The second is 0 for
    // a natural note.
    const std::uint16_t c3 = Score_pitch(-7, 0).toCode();
    const std::uint16_t e3 = Score_pitch(-5, 0).toCode();
    const std::vector<Case> cases = {
        {"all three lists of two", true, {c3, e3}, {5, 4}, {3, 2}, true},
        {"fewer tab strings than pitches", true, {c3, e3}, {5}, {3, 2}, false},
        {"fewer fingerings than pitches", true, {c3, e3}, {5, 4}, {3}, false},
        {"no pitches", true, {}, {}, {}, false},
        {"Show diagram off", false, {c3, e3}, {5, 4}, {3, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        Core_packet packet = chordPacket(ENUM_TONIC_C, u"");
        packet.setBool(PROP_SHOW_DIAGRAM, c.show);
        packet.setUInt16Vector(PROP_PITCHES, c.pitches);
        packet.setUInt8Vector(PROP_TAB_STRINGS, c.strings);
        packet.setInt8Vector(PROP_CHORD_FINGERINGS, c.fingerings);
        const auto symbol = bench.symbol(packet);
        EXPECT_EQ(symbol->m_show_diagram, c.diagram);
        const std::string dump = bench.dumpOf(*symbol);
        // These notes lie at frets 3 and 2, so a diagram starts from the nut. The nut is the
        // drawing's one filled rectangle and shows whether the grid was drawn at all.
        EXPECT_EQ(countLines(dump, "fillRect"), c.diagram ? 1u : 0u) << "the nut";
    }
}

TEST(ObjChordsym, OpenChordDiagramUnderTheName)
{
    Chordsym_bench bench;
    Core_packet packet = chordPacket(ENUM_TONIC_C, u"6");
    addOpenC(packet);
    const auto symbol = bench.symbol(packet);
    // ASSERT, because a golden dump of a diagram with the wrong number of strings would say little
    // about the cause.
    ASSERT_EQ(symbol->m_chord.m_diagram_strings.size(), 6u) << "string 6 added as muted";
    EXPECT_TRUE(matchesGolden("chordsym_open_c6_diagram", bench.dumpOf(*symbol)));
}

TEST(ObjChordsym, DotsMoreThanFiveFretsUpAndAboveTheNutAreNotDrawn)
{
    // Round-capped strokes of width 0.6 space are the dots.
    struct Case {
        // first_fret is the number expected beside the grid, or nullptr for a diagram that starts
        // at the nut.
        const char* what;
        std::vector<chordsym_test::Diagram_note> notes;
        std::size_t dots;
        const char* first_fret;
    };
    // Frets follow from the open strings E2 A2 D3 G3 B3 E4. F2 on string 6 is fret 1, E4 on string
    // 2 is fret 5, and D4 on string 3 is fret 7. In the last row F#4, A#4 and D#5 all fall on fret
    // 11. The first row has three notes but one dot: A2 is open and B4 at fret 7 is out of range.
    const std::vector<Case> cases = {
        // Frets 1, 0, 7 (B4 on string 1): the offset stays 0, fret 7 lies
        // below the grid.
        {"fret 7 of a diagram from the nut", {{6, u"F2", 1}, {5, u"A2", 0}, {1, u"B4", 4}}, 1, nullptr},
        {"frets up to 5 all drawn", {{6, u"F2", 1}, {2, u"E4", 4}}, 2, nullptr},
        // Frets 7, 9, 7: the diagram starts at fret 7 and the muted strings
        // (fret 0) get their X but no dot.
        {"barre at fret 7, strings 4 to 6 muted", {{3, u"D4", 1}, {2, u"G#4", 3}, {1, u"B4", 4}}, 3, "7"},
        {"barre at fret 11, strings 4 to 6 muted", {{3, u"F#4", 1}, {2, u"A#4", 3}, {1, u"D#5", 4}}, 3, "11"},
    };
    // Where each first fret's number starts.
    std::vector<float> label_x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        Core_packet packet = chordPacket(ENUM_TONIC_G, u"");
        std::vector<std::uint16_t> pitches;
        std::vector<std::uint8_t> strings;
        std::vector<std::int8_t> fingerings;
        for (const auto& note : c.notes) {
            Score_pitch pitch;
            // A name that does not parse ends the test here, before a wrong pitch can change the
            // frets and make the dot count misleading.
            ASSERT_TRUE(pitch.parseName(note.pitch));
            pitches.push_back(pitch.toCode());
            strings.push_back(note.string);
            fingerings.push_back(note.fingering);
        }
        packet.setBool(PROP_SHOW_DIAGRAM, true);
        packet.setUInt16Vector(PROP_PITCHES, pitches);
        packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
        packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings);
        const auto symbol = bench.symbol(packet);
        ASSERT_TRUE(symbol->m_show_diagram);
        const std::string dump = bench.dumpOf(*symbol);
        // The grid's fret lines (a sixth, plain top line away from the nut)
        // and six strings are strokes too.
        EXPECT_EQ(countLines(dump, "stroke"), (c.first_fret != nullptr ? 6u : 5u) + 6u + c.dots);
        bool numbered = false;
        for (const Shown& shown : shownTexts(dump)) {
            if (c.first_fret != nullptr && shown.text == c.first_fret) {
                numbered = true;
                // Keeps the start x for the check after the loop. The two barre cases add one
                // entry each, "7" first and then "11", and the subtraction below relies on that
                // order.
                label_x.push_back(shown.x);
            }
        }
        EXPECT_EQ(numbered, c.first_fret != nullptr) << "the first fret's number left of the grid";
    }
    // The dump surface gives each character one width: "7" and "11" end at
    // one x, clear of a dot (0.3 space either side of its string) on the
    // grid's first string.
    ASSERT_EQ(label_x.size(), 2u);
    // Both numbers end at the same x, so "11" starts one digit further left than "7" and the
    // difference is the width of a digit.
    const float digit = label_x[0] - label_x[1];
    EXPECT_GT(digit, 0.0f);
    // Start plus one digit is where "7" ends. It must stay left of 20 - 0.3 * 5 = 18.5, the left
    // edge of a dot on string 6.
    EXPECT_LE(label_x[0] + digit, kColumnX - 0.3f * kSpace);
}

// A diagram from the nut shows a thick nut; one further up the neck a plain
// top line and no nut. Open strings get "O", strings the chord leaves out
// "X", over the top of the grid.
TEST(ObjChordsym, NutAndOpenAndMutedStringMarks)
{
    struct Case {
        const char* what;
        std::vector<chordsym_test::Diagram_note> notes;
        bool nut;
        // Stopped strings show their finger number in the same row as the O and X, so "X32O1O"
        // reads: string 6 muted, finger 3, finger 2, open, finger 1, open.
        std::string marks;  // over strings 6 to 1, "-" for none
    };
    const std::vector<Case> cases = {
        {"open E minor",
         {{6, u"E2", 0}, {5, u"B2", 2}, {4, u"E3", 3}, {3, u"G3", 0}, {2, u"B3", 0}, {1, u"E4", 0}},
         true,
         "O23OOO"},
        {"C without string 6",
         {{5, u"C3", 3}, {4, u"E3", 2}, {3, u"G3", 0}, {2, u"C4", 1}, {1, u"E4", 0}},
         true,
         "X32O1O"},
        // Frets 7, 9, 7 and the open first string.
        {"barre at fret 7 over an open string",
         {{4, u"A3", 1}, {3, u"E4", 3}, {2, u"F#4", 1}, {1, u"E4", 0}},
         false,
         "XX131O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        Core_packet packet = chordPacket(ENUM_TONIC_E, u"");
        std::vector<std::uint16_t> pitches;
        std::vector<std::uint8_t> strings;
        std::vector<std::int8_t> fingerings;
        for (const auto& note : c.notes) {
            Score_pitch pitch;
            ASSERT_TRUE(pitch.parseName(note.pitch));
            pitches.push_back(pitch.toCode());
            strings.push_back(note.string);
            // The table's 0 stands for an open string and goes into the packet as -3, where
            // addOpenC() passes 0. The expected mark is an O.
            fingerings.push_back(note.fingering == 0 ? std::int8_t(-3) : note.fingering);
        }
        packet.setBool(PROP_SHOW_DIAGRAM, true);
        packet.setUInt16Vector(PROP_PITCHES, pitches);
        packet.setUInt8Vector(PROP_TAB_STRINGS, strings);
        packet.setInt8Vector(PROP_CHORD_FINGERINGS, fingerings);
        const auto symbol = bench.symbol(packet);
        ASSERT_TRUE(symbol->m_show_diagram);
        const std::string dump = bench.dumpOf(*symbol);

        // The nut: one filled bar over the grid's top (y 25), at least 0.3
        // space thick.
        std::vector<float> nut_heights;
        // Reads the height after "h=" for each filled rectangle in the dump. std::stof stops at
        // the first character that is not part of the number, so the rest of the line does no
        // harm. Searching again from at + 1 steps past the current match.
        for (std::size_t at = dump.find("fillRect ("); at != std::string::npos; at = dump.find("fillRect (", at + 1)) {
            const std::size_t h = dump.find("h=", at);
            ASSERT_NE(h, std::string::npos);
            nut_heights.push_back(std::stof(dump.substr(h + 2)));
        }
        // ASSERT, because nut_heights[0] is read next and an empty vector has no such element.
        ASSERT_EQ(nut_heights.size(), c.nut ? 1u : 0u);
        if (c.nut) {
            EXPECT_GE(nut_heights[0], 0.3f * kSpace);
        }
        // The grid's top left corner is x 20, y 25, five frets of 5 units above its bottom. A line
        // starting there is the plain top line that takes the nut's place.
        EXPECT_EQ(countLines(dump, "moveTo (x=20,y=25)"), c.nut ? 0u : 1u) << "a top line only away from the nut";

        // Marks stand above the grid's top, in string order from the left.
        std::string marks(6, '-');
        for (const Shown& shown : shownTexts(dump)) {
            // Keeps single characters between the grid's top at 25 and the name's baseline at
            // 32.5. That leaves out the chord name and a fret number beside the grid.
            if (shown.y <= 25.0f || shown.y >= 32.5f || shown.text.size() != 1)
                continue;
            // A mark starts 1.5 left of its string, and the strings are 5 apart. The mark of
            // string 6 at x 18.5 gives column 0, and that of string 1 at 43.5 gives (43.5 + 1.5 -
            // 20) / 5 = 5. Rounding absorbs small differences in x.
            const int column = static_cast<int>(std::lround((shown.x + 1.5f - kColumnX) / kSpace));
            // The range is checked before the column is used as an index into the six marks.
            ASSERT_GE(column, 0);
            ASSERT_LT(column, 6);
            marks[std::size_t(column)] = shown.text[0];
        }
        EXPECT_EQ(marks, c.marks);
    }
}

// The first case has all the settings that lead to transposition, and each later case changes one
// of them. The symbol must then show the concert names C and E.
TEST(ObjChordsym, TransposingInstrumentShowsWrittenRootAndBass)
{
    struct Case {
        const char* what;
        std::int32_t instrument;
        std::uint32_t layout;
        std::int16_t staff_num;
        const char16_t* root;
        std::int32_t root_accid;
        const char16_t* over;
        std::int32_t over_accid;
    };
    constexpr std::int32_t kTransposed = ENUM_CHORD_TRANSPOSITION_TRANSPOSED;
    constexpr std::int32_t kConcert = ENUM_CHORD_TRANSPOSITION_CONCERT;
    const Case cases[] = {
        {"both transposed: C/E shows D/F sharp", kTransposed, kTransposed, 1, u"D", kBasicGlyphNone, u"F", 194},
        {"the layout in concert", kTransposed, kConcert, 1, u"C", kBasicGlyphNone, u"E", kBasicGlyphNone},
        {"the instrument in concert", kConcert, kTransposed, 1, u"C", kBasicGlyphNone, u"E", kBasicGlyphNone},
        {"no staff number", kTransposed, kTransposed, 0, u"C", kBasicGlyphNone, u"E", kBasicGlyphNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        // The same in all cases, so the differences between them come from the chord settings and
        // the staff number.
        bench.layout.m_score_transposition = ENUM_SCORE_TRANSPOSITION_TRANSPOSED;
        bench.layout.m_chord_transposition = c.layout;
        Score_instrument clarinet;
        clarinet.m_track_ref = 10000;
        // An instrument sounding in B flat is written a whole step higher than it sounds, so C
        // becomes D and E becomes F sharp.
        clarinet.m_sounding_pitch = ENUM_TONIC_B_FLAT;
        clarinet.m_chord_transposition = c.instrument;
        // The instrument is stored under number 1, which matches the staff number in the first
        // three cases. It has to be in the map before bench.symbol() runs, because the letters
        // checked below are settled there.
        bench.part.maps().instrumentMap(1).setValue(Score_pos(notes_test::kMarker, 0, 1), clarinet);
        bench.ctx.m_staff_num = c.staff_num;
        const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, u"7", ENUM_TONIC_E));
        EXPECT_EQ(symbol->m_root_letter, ustring(c.root));
        EXPECT_EQ(symbol->m_root_accid, c.root_accid);
        EXPECT_EQ(symbol->m_over_letter, ustring(c.over));
        EXPECT_EQ(symbol->m_over_accid, c.over_accid);
    }
}

TEST(ObjChordsym, NameBoxAndTheDiagramAroundIt)
{
    // Root 8 + 1, label 8 per character; staff distance 6 spaces: bottom 30.
    struct Case {
        const char* what;
        const char16_t* label;
        bool diagram;
        TBounds bounds;  // absolute, not relative to the column
    };
    // The name is 8 + 1 + 8 per label character wide and 8 high, so "m7" runs from 20 to 45 and
    // from 30 to 38. "maj7" is 41 wide, which is 16 more than the grid, and half of that moves it
    // left to 12. A diagram adds 6.5 spaces, or 32.5, to the top.
    const std::vector<Case> cases = {
        {"name alone", u"m7", false, {20.0f, 45.0f, 38.0f, 30.0f}},
        // Name 41 wide over a 25-wide diagram: moved left by 8.
        {"name wider than the diagram", u"maj7", true, {12.0f, 53.0f, 38.0f + 32.5f, 30.0f}},
        // Name 9 wide over a 25-wide diagram: right edge at left + 25.
        {"diagram wider than the name", u"", true, {20.0f, 45.0f, 38.0f + 32.5f, 30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        Core_packet packet = chordPacket(ENUM_TONIC_C, c.label);
        // 6 spaces of 5 units put the bottom of the box at 30 in all three cases.
        packet.setFloat(PROP_STAFF_DISTANCE, 6.0f);
        if (c.diagram)
            addOpenC(packet);
        const auto symbol = bench.symbol(packet);
        TBounds bounds;
        symbol->getBounds(bench.ctx, bounds, false);
        EXPECT_FLOAT_EQ(bounds.left, c.bounds.left);
        EXPECT_FLOAT_EQ(bounds.right, c.bounds.right);
        EXPECT_FLOAT_EQ(bounds.above, c.bounds.above);
        EXPECT_FLOAT_EQ(bounds.below, c.bounds.below);

        TBounds relative;
        symbol->getBounds(bench.ctx, relative, true);
        // The relative box is measured from the column and padded by 2.5 on each side. For the
        // name alone, left is 20 - 20 - 2.5 = -2.5 and right is 45 - 20 + 2.5 = 27.5. The vertical
        // values get the padding but are not shifted.
        EXPECT_FLOAT_EQ(relative.left, bounds.left - kColumnX - kSpace / 2);
        EXPECT_FLOAT_EQ(relative.right, bounds.right - kColumnX + kSpace / 2);
        EXPECT_FLOAT_EQ(relative.above, bounds.above + kSpace / 2);
        EXPECT_FLOAT_EQ(relative.below, bounds.below - kSpace / 2);
        // The room claimed at the position comes from the padded box: 27.5 to the right and 2.5 to
        // the left for the name alone. The wide "maj7" claims 10.5 to the left, so its overhang is
        // counted too.
        EXPECT_EQ(bench.position.m_right_space, relative.right);
        EXPECT_EQ(bench.position.m_left_space, -relative.left);
        EXPECT_EQ(bench.position.m_kind, 8);
        EXPECT_EQ(bench.position.m_len_count, 1);
        EXPECT_EQ(bench.position.m_len_divis, 1);
        EXPECT_TRUE(symbol->m_fixed_staff_dis) << "the packet's staff distance stays";
    }
}

TEST(ObjChordsym, NarrowerDiagramCentredUnderTheName)
{
    // Name "Cmaj7" 41 wide, diagram 25: the name starts 8 left of the
    // column and the diagram at the column; the other way round the name is
    // centred over the diagram a quarter space further right.
    struct Case {
        const char16_t* label;
        float name_x;
        float grid_x;
    };
    // The wide name starts at 20 - 8 = 12. The bare C is 9 wide and starts at 20 + 8 + 1.25 =
    // 29.25. The grid stays at the column either way; it is the name that moves.
    const Case cases[] = {
        {u"maj7", kColumnX - 8.0f, kColumnX},
        {u"", kColumnX + (25.0f - 9.0f) / 2.0f + kSpace / 4.0f, kColumnX},
    };
    for (const Case& c : cases) {
        Chordsym_bench bench;
        Core_packet packet = chordPacket(ENUM_TONIC_C, c.label);
        addOpenC(packet);
        const auto symbol = bench.symbol(packet);
        const std::string dump = bench.dumpOf(*symbol);
        const std::vector<Shown> shown = shownTexts(dump);
        // front() on an empty list is undefined, so the test stops here if nothing was drawn.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().text, "C");
        EXPECT_FLOAT_EQ(shown.front().x, c.name_x);
        EXPECT_FLOAT_EQ(shown.front().y, 6.5f * kSpace) << "the name 6.5 spaces up";
        char first_line[64];
        // %g writes 20 without a decimal point or trailing zeros, the form in which the dump
        // writes its coordinates.
        std::snprintf(first_line, sizeof first_line, "moveTo (x=%g,y=0)", double{c.grid_x});
        EXPECT_NE(dump.find(first_line), std::string::npos) << "the bottom fret line starts at the grid's left";
    }
}

TEST(ObjChordsym, PartBoundsAtLeast25Wide)
{
    struct Case {
        const char16_t* label;
        float width;
    };
    // Relative bounds add half a space each side to root 8 + 1 + label.
    const Case cases[] = {
        {u"", 25.0f},
        {u"m", 25.0f},
        {u"m7b5", 8.0f + 1.0f + 32.0f + kSpace},
    };
    for (const Case& c : cases) {
        Chordsym_bench bench;
        const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, c.label));
        TBounds bounds;
        symbol->getPartBounds(bench.ctx, bounds, 0);
        EXPECT_FLOAT_EQ(bounds.right - bounds.left, c.width);
        // The left edge is the same in all three cases, so a narrow name is widened to the right.
        EXPECT_FLOAT_EQ(bounds.left, -kSpace / 2) << "relative to the column";
    }
}

// A chord without a root is no chord ("N.C."): its label is drawn alone,
// and without a label nothing is.
TEST(ObjChordsym, WithoutARootDrawsItsLabelAlone)
{
    Chordsym_bench bench;
    // The packet is built directly and not by chordPacket(), so it holds no root at all, which is
    // what sets m_root_missing.
    Core_packet packet(PACKET_CHORD_SYMBOL);
    packet.setString(PROP_CHORD_LABEL, ustring(u"N.C."));
    const auto symbol = bench.symbol(packet);
    EXPECT_TRUE(symbol->m_chord.m_root_missing);
    TBounds bounds;
    symbol->getBounds(bench.ctx, bounds, false);
    EXPECT_GT(bounds.right - bounds.left, 0.0f) << "its bounds exist";
    const std::string drawn = bench.dumpOf(*symbol);
    EXPECT_NE(drawn.find("showText ('N')"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("showText ('C')"), std::string::npos) << drawn;
    // The dump has one showText for each character, and the label holds a single C. Finding the
    // same place from the front and from the back shows that no root letter C was drawn as well.
    EXPECT_EQ(drawn.find("showText ('C')"), drawn.rfind("showText ('C')")) << "no root letter: " << drawn;
    // With neither root nor label the dump is empty, so not even a path or a font setting is left
    // behind.
    EXPECT_EQ(bench.dumpOf(*bench.symbol(Core_packet(PACKET_CHORD_SYMBOL))), "");
}

TEST(ObjChordsym, PositionDivisorZeroIsSkipped)
{
    Chordsym_bench bench;
    Core_packet packet = chordPacket(ENUM_TONIC_C, u"7");
    addOpenC(packet);
    // process() is called directly here because the position must reach it with a divisor of 0.
    Score_obj_chordsym symbol;
    bench.position = TPosition_info{};
    bench.position.m_divis = 0;
    // Starts at a value other than 0, so the check below shows that process() clears the room even
    // when it skips the chord.
    bench.position.m_right_space = 99.0f;
    symbol.process(bench.ctx, packet, bench.position);
    // The packet holds a complete diagram, so the flag is false because of the divisor and not
    // because of the lists.
    EXPECT_FALSE(symbol.m_show_diagram);
    EXPECT_EQ(bench.position.m_right_space, 0.0f) << "claims no room";
    EXPECT_EQ(bench.dumpOf(symbol), "");
}

TEST(ObjChordsym, StacksTwoSpacesOutsideTheBarlines)
{
    Chordsym_bench bench;
    Score_sys_staff& staff = bench.staff();
    // Barline ends are given in spaces from the staff's origin, so 2 is 10 units up. The name
    // belongs another 10 beyond, at 20.
    staff.m_barline_above = 2.0f;
    staff.m_barline_below = -2.0f;
    // The stacking meets the line with the padded box: the name itself
    // stands two spaces out, and keeps its padding from what it clears.
    const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, u"7"));
    EXPECT_FLOAT_EQ(symbol->paddingTop(), 0.5f);
    EXPECT_FLOAT_EQ(symbol->paddingBottom(), 0.5f);
    // The default distance places the edge of the padded box. At 5 units a space it is 17.5, and
    // the 2.5 of padding brings the name to 20.
    EXPECT_FLOAT_EQ(symbol->defaultStaffDistance(staff) + symbol->paddingBottom() * staff.m_spc,
                    2.0f * kSpace + 2.0f * kSpace);
    // The same symbol is moved below the staff. There its top edge faces the staff, so the top
    // padding is the one to take off, and the distances turn negative.
    symbol->m_staff_side = kStaffSideBelow;
    EXPECT_FLOAT_EQ(symbol->defaultStaffDistance(staff) - symbol->paddingTop() * staff.m_spc,
                    -2.0f * kSpace - 2.0f * kSpace);
}

TEST(ObjChordsym, DragChangesTheStaffDistance)
{
    Chordsym_bench bench;
    Score_drag_info drag;
    drag.m_initial_packet = chordPacket(ENUM_TONIC_C, u"7");
    drag.m_initial_packet.setFloat(PROP_STAFF_DISTANCE, 2.0f);
    // Copied after the distance is set, so both packets start at 2 spaces and a different value in
    // the edited one comes from the drag.
    drag.m_edited_packet = drag.m_initial_packet;
    drag.m_screen_dy = 10.0f;
    drag.m_y = 30.0f;
    drag.m_staff_ref = 0;
    const auto symbol = bench.symbol(drag.m_initial_packet);
    symbol->dragpointDrag(bench.ctx, drag);
    EXPECT_TRUE(drag.m_changed);
    float stored = 0.0f;
    ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_DISTANCE, stored), kPacketOk);
    // The stored distance follows m_y: 30 / 5 = 6 spaces. Adding the 10 units of m_screen_dy to
    // the starting 2 spaces would give 4 instead.
    EXPECT_FLOAT_EQ(stored, 30.0f / kSpace);
}

TEST(ObjChordsym, AtTheMeasureEndStandsAtTheFrameEnd)
{
    Chordsym_bench bench;
    // With a frame of width 0 the end and the start would be the same place, and the checks below
    // would prove nothing.
    ASSERT_GT(bench.frame().actualWidth(), 0.0f);
    // The -2 passed to bench.symbol() stands for the end of the measure and is not a column of the
    // frame, so x comes from the frame's width.
    const auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, u"7"), -2);
    TBounds bounds;
    symbol->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, bench.frame().actualWidth());
    const std::vector<Shown> shown = shownTexts(bench.dumpOf(*symbol));
    ASSERT_FALSE(shown.empty());
    EXPECT_FLOAT_EQ(shown.front().x, bench.frame().actualWidth());
}

TEST(ObjChordsym, DiagramFlagWithoutStringsDrawsNoDiagram)
{
    // As an archive may hold it: the flag set, the strings missing.
    Chordsym_bench bench;
    auto symbol = bench.symbol(chordPacket(ENUM_TONIC_C, u"7"));
    TBounds plain;
    symbol->getBounds(bench.ctx, plain, false);
    // Set after processing, so the check of the three lists has already run and m_diagram_strings
    // is still empty. Bounds and drawing must therefore look at the strings as well as the flag.
    symbol->m_show_diagram = true;
    TBounds bounds;
    symbol->getBounds(bench.ctx, bounds, false);
    // A diagram would raise the top by 6.5 spaces and could widen the box to 25, so equal values
    // mean that no room is kept for one.
    EXPECT_EQ(bounds.above, plain.above);
    EXPECT_EQ(bounds.right, plain.right);
    const std::string dump = bench.dumpOf(*symbol);
    EXPECT_EQ(countLines(dump, "fillRect"), 0u);
    // The two texts are the root C and the suffix 7. Fret numbers or string marks would raise the
    // count.
    EXPECT_EQ(shownTexts(dump).size(), 2u) << "the name alone";
}
