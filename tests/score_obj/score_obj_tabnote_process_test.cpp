// Tablature notes: what process makes of a chord's rhythm item (fret
// numbers and their lines, harmonics, flags, dots and stems, the room the
// chord reserves) and how it fails on bad input without changing the object.
#include "core/core_property_ids.h"
#include "score/layout/score_layout_types.h"
#include "score_tools/score_glyph_ids.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/tabnote_fixture.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tabnote_test::Tab_bench;
using tabnote_test::Tab_note;

// The note symbol that makes a note a harmonic in the cases below.
constexpr std::uint8_t kDiamond = 5;

// Returns the number texts in item order. Flags share m_items with the notes and carry no digits,
// so they are left out here.
std::vector<std::string> digitsOf(const Score_obj_tabnote& tabnote)
{
    std::vector<std::string> digits;
    for (const TTabnote_item& item : tabnote.m_items)
        if (!item.isFlagItem())
            digits.push_back(toUtf8(item.m_digits));
    return digits;
}

}  // namespace

// Follows one chord of five notes through process and then through both bounds methods. The chord
// is a quarter, so its items match its notes one to one and an index can stand for both.
TEST(TabnoteProcess, NumbersStandOnTheLinesOfTheirStrings)
{
    Tab_bench bench;
    // String 0 and 9 lie outside the tuning and are clamped to 1 and 6; the
    // fret below the open string reaches the object as 0 and shows "?".
    const auto tabnote = bench.chord(4, 1, 4, {{1, 0}, {6, 3}, {4, -2}, {0, 7}, {9, 10}});
    // Items keep the order of the notes in the chord and are not sorted by string: the note on
    // string 0 stays fourth although it ends up on the top line.
    EXPECT_EQ(digitsOf(*tabnote), (std::vector<std::string>{"0", "3", "?", "7", "10"}));
    ASSERT_EQ(tabnote->m_items.size(), 5u) << "a quarter has no flags";
    // Places count in line distances from the middle of the staff, which is 3.5 minus the string:
    // string 1 gives 2.5, string 4 gives -0.5 and string 6 gives -2.5. The last two values come
    // from the clamped strings.
    const float places[] = {2.5f, -2.5f, -0.5f, 2.5f, -2.5f};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TTabnote_item& item = tabnote->m_items[i];
        EXPECT_FLOAT_EQ(item.m_staff_pos, places[i]);
        // The objsub is the id of the note, which the bench numbers from 1000. getPartBounds finds
        // its item by this value further down.
        EXPECT_EQ(item.m_objsub, 1000 + static_cast<int>(i));
        EXPECT_EQ(item.m_glyph_id, kGlyphNone);
        // The bench's canvas gives each digit the same width of 8, so "10" measures 16 and the
        // other numbers 8.
        EXPECT_FLOAT_EQ(item.m_digits_width, tabnote_test::kDigitWidth * static_cast<float>(item.m_digits.size()));
    }
    EXPECT_FLOAT_EQ(tabnote->m_bounds_width, 16.0f) << "the widest number";

    // From the lowest to the highest number, half the digit height (4)
    // beyond; the column of count 4 is at x 20.
    TBounds bounds;
    tabnote->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, 20.0f);
    EXPECT_FLOAT_EQ(bounds.right, 36.0f);
    EXPECT_FLOAT_EQ(bounds.above, 2.5f * tabnote_test::kTabSpace + 2.0f);
    EXPECT_FLOAT_EQ(bounds.below, -2.5f * tabnote_test::kTabSpace - 2.0f);
    // With true as the last argument the bounds are relative to the column, so the left edge is 0
    // instead of 20.
    tabnote->getBounds(bench.ctx, bounds, true);
    EXPECT_FLOAT_EQ(bounds.left, 0.0f);

    TBounds part{1, 2, 3, 4};
    // Id 1002 is the third note, the "?" on string 4. Its centre lies at -0.5 lines of 6, which is
    // -3, and its single digit of 8 reaches from x 20 to 28.
    tabnote->getPartBounds(bench.ctx, part, 1002);
    EXPECT_FLOAT_EQ(part.left, 20.0f);
    EXPECT_FLOAT_EQ(part.right, 28.0f);
    EXPECT_FLOAT_EQ(part.above, -3.0f + 2.0f);
    EXPECT_FLOAT_EQ(part.below, -3.0f - 2.0f);
    TBounds untouched{1, 2, 3, 4};
    tabnote->getPartBounds(bench.ctx, untouched, 1007);
    EXPECT_FLOAT_EQ(untouched.left, 1.0f) << "an objsub without an item changes nothing";
}

// A diamond becomes artificial when the same string also carries an ordinary note; otherwise it
// stays natural and keeps to the column. An artificial harmonic is moved right to clear the
// ordinary numbers, and the chord's width grows with it.
TEST(TabnoteProcess, DiamondsAreNaturalOrArtificialHarmonics)
{
    struct Expect {
        bool harmonic;
        bool artificial;
        // Distance from the column to the harmonic's number. It is 0 for ordinary notes and
        // natural harmonics.
        float shift;
    };
    struct Case {
        const char* what;
        std::vector<Tab_note> notes;
        std::vector<Expect> items;
        // Expected m_bounds_width. For an artificial harmonic it is the shift, the harmonic's own
        // number and one more space: 13 + 16 + 5 = 34 in the second case, 21 + 16 + 5 = 42 in the
        // third.
        float width;
    };
    const Case cases[] = {
        {"a lone diamond is a natural harmonic in the column", {{3, 12, kDiamond}}, {{true, false, 0}}, 16},
        {"beside an ordinary note on its string: artificial, one space (5) plus the widest ordinary number right",
         {{3, 2}, {3, 14, kDiamond}},
         {{false, false, 0}, {true, true, 13}},
         5 + 8 + 16 + 5},
        {"the widest ordinary number counts, not the one on the same string",
         {{2, 10}, {3, 2}, {3, 14, kDiamond}},
         {{false, false, 0}, {false, false, 0}, {true, true, 21}},
         5 + 16 + 16 + 5},
        {"an ordinary note on another string leaves the diamond natural",
         {{2, 3}, {3, 12, kDiamond}},
         {{false, false, 0}, {true, false, 0}},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        // The chord starts empty and its notes are added through the reference. This has to happen
        // before process, which builds the items from them.
        Score_rhythm_item& item = bench.addChord(4, 1, 4, {});
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            const Tab_note& n = c.notes[i];
            Score_rhythm_note note;
            note.m_note_id = static_cast<std::int16_t>(1000 + i);
            note.m_tab_string = n.string;
            note.m_note_symbol = n.symbol;
            note.m_fret = static_cast<std::uint8_t>(n.fret);
            item.m_notes.push_back(note);
        }
        const auto tabnote = bench.process(item);
        // Stops the case on a wrong count, since the loop below indexes both lists with the same
        // number. A quarter adds no flag items that could upset the match.
        ASSERT_EQ(tabnote->m_items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tabnote->m_items[i].m_harmonic, c.items[i].harmonic);
            EXPECT_EQ(tabnote->m_items[i].m_artificial_harmonic, c.items[i].artificial);
            EXPECT_FLOAT_EQ(tabnote->m_items[i].m_right_shift, c.items[i].shift);
        }
        EXPECT_FLOAT_EQ(tabnote->m_bounds_width, c.width);
    }
}

// The duration is a fraction of a whole note, and process works out the notated value from it:
// 3/16 is an eighth with a dot, 7/16 a quarter with two dots, while 3/24 equals 1/8 and is a plain
// eighth. A stem code decides the stem's direction; when it is 0, the staff's tab stem setting
// decides.
TEST(TabnoteProcess, DurationGivesFlagsDotsAndStem)
{
    struct Case {
        const char* what;
        std::uint32_t count, divis;
        std::uint32_t beam_mode;
        std::uint8_t stem_code;
        std::int32_t tab_stems;
        // Flags and dots of the notated value. The flag number stays 1 for a beamed eighth,
        // although no flag item is made for it.
        std::uint8_t nflags, ndots;
        bool has_stem, stem_up;
        // Glyphs in item order. Two flags share one double glyph and each further flag adds one,
        // so three flags give two items and four give three.
        std::vector<std::int32_t> flag_glyphs;
        // Places in line distances from the middle of the staff. The first flag sits 4.5 out, two
        // lines beyond the outer line, and each following one 0.375 further out: 4.5, 4.875, 5.25
        // for the 64th. They are negative when the stem points down.
        std::vector<float> flag_places;
        // What flagCount returns: the flags left for a beam to draw, and 0 where the note has its
        // own flag items or no flags.
        std::int32_t flag_count;
    };
    // The small set's flag extension is 2.25 units: 0.375 lines of 6.
    const Case cases[] = {
        {"an eighth has one flag item",
         1,
         8,
         kBeamNone,
         0,
         kTabStemsBelow,
         1,
         0,
         true,
         false,
         {kGlyphFlagSingleDown},
         {-4.5f},
         0},
        {"a sixteenth one double flag",
         1,
         16,
         kBeamNone,
         0,
         kTabStemsBelow,
         2,
         0,
         true,
         false,
         {kGlyphFlagDoubleDown},
         {-4.5f},
         0},
        {"a 32nd has three flags: the double glyph, then another",
         1,
         32,
         kBeamNone,
         0,
         kTabStemsBelow,
         3,
         0,
         true,
         false,
         {kGlyphFlagDoubleDown, kGlyphFlagAnotherDown},
         {-4.5f, -4.875f},
         0},
        {"a 64th stacks upward with its stem",
         1,
         64,
         kBeamNone,
         kStemUpperVoice,
         kTabStemsBelow,
         4,
         0,
         true,
         true,
         {kGlyphFlagDoubleUp, kGlyphFlagAnotherUp, kGlyphFlagAnotherUp},
         {4.5f, 4.875f, 5.25f},
         0},
        {"a beamed eighth leaves its flag to the beam, which asks flagCount",
         1,
         8,
         kBeamBegin,
         0,
         kTabStemsBelow,
         1,
         0,
         true,
         false,
         {},
         {},
         1},
        {"without a stem code, stems above point up",
         1,
         8,
         kBeamNone,
         0,
         kTabStemsAbove,
         1,
         0,
         true,
         true,
         {kGlyphFlagSingleUp},
         {4.5f},
         0},
        {"the lower voice's stem points down over stems above",
         1,
         8,
         kBeamNone,
         kStemLowerVoice,
         kTabStemsAbove,
         1,
         0,
         true,
         false,
         {kGlyphFlagSingleDown},
         {-4.5f},
         0},
        {"a dotted eighth: one flag, one dot",
         3,
         16,
         kBeamNone,
         0,
         kTabStemsBelow,
         1,
         1,
         true,
         false,
         {kGlyphFlagSingleDown},
         {-4.5f},
         0},
        {"a double-dotted quarter", 7, 16, kBeamNone, 0, kTabStemsBelow, 0, 2, true, false, {}, {}, 0},
        {"a triplet eighth is notated as an eighth",
         3,
         24,
         kBeamNone,
         0,
         kTabStemsBelow,
         1,
         0,
         true,
         false,
         {kGlyphFlagSingleDown},
         {-4.5f},
         0},
        {"a half has a stem and no flags", 1, 2, kBeamNone, 0, kTabStemsBelow, 0, 0, true, false, {}, {}, 0},
        {"a whole has no stem", 1, 1, kBeamNone, 0, kTabStemsBelow, 0, 0, false, false, {}, {}, 0},
        {"a zero count from a damaged file has no dots",
         0,
         4,
         kBeamNone,
         0,
         kTabStemsBelow,
         0,
         0,
         true,
         false,
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        // The stem setting belongs to the staff, not to the chord, and must be in place before
        // process reads it.
        bench.staff().m_tab_stems = c.tab_stems;
        Score_rhythm_item& item = bench.addChord(4, c.count, c.divis, {{2, 5}});
        item.m_beam_mode = c.beam_mode;
        item.m_stem_code = c.stem_code;
        const auto tabnote = bench.process(item);
        EXPECT_EQ(tabnote->m_nflags, c.nflags);
        EXPECT_EQ(tabnote->m_ndots, c.ndots);
        EXPECT_EQ(tabnote->hasStem(), c.has_stem);
        EXPECT_EQ(tabnote->m_stem_up, c.stem_up);
        // Differs from m_nflags on purpose: an unbeamed eighth has m_nflags 1 but flagCount 0, a
        // beamed one has 1 for both.
        EXPECT_EQ(tabnote->flagCount(), c.flag_count);
        std::vector<std::int32_t> glyphs;
        std::vector<float> places;
        // Picks the flags out of the list they share with the fret number, which comes from the
        // single note on string 2.
        for (const TTabnote_item& flag : tabnote->m_items) {
            if (!flag.isFlagItem())
                continue;
            glyphs.push_back(flag.m_glyph_id);
            places.push_back(flag.m_staff_pos);
            EXPECT_TRUE(flag.m_digits.empty());
        }
        EXPECT_EQ(glyphs, c.flag_glyphs);
        // The sizes must agree before the loop indexes the expected places.
        ASSERT_EQ(places.size(), c.flag_places.size());
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_FLOAT_EQ(places[i], c.flag_places[i]) << i;
    }
}

// The width is first raised to the minimum and then doubled for a bend or a slide: one digit with
// a slide goes from 8 to 10 to 20, and two digits with a bend from 16 to 32. In the last case the
// tie forward cancels the doubling, and 16 remains.
TEST(TabnoteProcess, ReservedWidth)
{
    struct Case {
        const char* what;
        Tab_note note;
        bool tied_forward;
        float width;
    };
    // The minimum tab width is 2 spaces of 5.
    const Case cases[] = {
        {"one digit (8) is widened to the minimum", {2, 3}, false, 10},
        {"two digits (16) keep their own width", {2, 12}, false, 16},
        {"a bend without a tie forward reserves twice the width", {2, 12, 0, false, true}, false, 32},
        {"a slide doubles the minimum", {2, 3, 0, false, false, true}, false, 20},
        {"a bend tied forward keeps the single width", {2, 12, 0, false, true}, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 4, {c.note});
        // The tie forward belongs to the rhythm item and not to a note, so it is set here, after
        // addChord and before process.
        item.m_has_tie_out = c.tied_forward;
        const auto tabnote = bench.process(item);
        // process reports the room through the position record it is given, so the expectations
        // read the bench's record and not the object.
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.width);
        EXPECT_FLOAT_EQ(bench.position.left_frame_min, 25.0f) << "five spaces of 5";
        EXPECT_EQ(bench.position.m_voice, 1);
        // An ordinary chord has suborder 0; the grace note in the next test gets a negative one.
        EXPECT_EQ(bench.position.m_suborder, 0);
    }
}

// The last argument of bench.chord is the grace number. It makes the object a grace note and also
// decides its suborder.
TEST(TabnoteProcess, GraceNoteTakesItsSuborderAndSmallerNumbers)
{
    Tab_bench bench;
    const auto tabnote = bench.chord(4, 1, 8, {{2, 5}}, 2);
    EXPECT_TRUE(tabnote->isGrace());
    EXPECT_TRUE(tabnote->hasGraceSlash());
    EXPECT_EQ(tabnote->m_grace_num, 2);
    // The grace number is offset by -800, so grace note 2 gets -798, and a higher grace number
    // gives a higher suborder.
    EXPECT_EQ(bench.position.m_suborder, 2 - 800);
    ASSERT_FALSE(tabnote->m_items.empty());
    // A digit of 8 shrinks to 6, because the bench's digit width follows the font size.
    EXPECT_FLOAT_EQ(tabnote->m_items[0].m_digits_width, tabnote_test::kDigitWidth - 2.0f)
        << "the tab numbers font two points smaller";
}

// Two summaries over the notes of a chord: whether each one is tied back, and how many carry a
// bend or a slide. The first starts out true and one untied note clears it, which is why an empty
// chord counts as tied back.
TEST(TabnoteProcess, TiesAndAttachmentsOfTheChord)
{
    struct Case {
        const char* what;
        std::vector<Tab_note> notes;
        bool all_tied_back;
        // Counts notes with a bend or a slide: in the last case two of the three notes have one,
        // which gives 2.
        std::uint8_t attachments;
    };
    const Case cases[] = {
        {"every note tied back", {{1, 3, 0, true}, {2, 3, 0, true}}, true, 0},
        {"one of two tied back", {{1, 3, 0, true}, {2, 3}}, false, 0},
        {"an empty chord counts as tied back", {}, true, 0},
        {"a bend and a slide", {{1, 3, 0, false, true}, {2, 3, 0, false, false, true}, {3, 3}}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 4, {});
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            Score_rhythm_note note;
            note.m_note_id = static_cast<std::int16_t>(1000 + i);
            note.m_tab_string = c.notes[i].string;
            note.m_fret = 3;
            note.m_tied_in = c.notes[i].tied_in;
            note.m_bend_attached = c.notes[i].bend;
            note.m_slide_attached = c.notes[i].slide;
            item.m_notes.push_back(note);
        }
        const auto tabnote = bench.process(item);
        EXPECT_EQ(tabnote->m_all_tied_back, c.all_tied_back);
        EXPECT_EQ(tabnote->m_items_with_pitch_attachments, c.attachments);
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            // Besides the chord's summary, each item keeps its own tie and attachment state. The
            // chord is a quarter without flag items, so item i belongs to note i.
            EXPECT_EQ(tabnote->m_items[i].m_tied_back, c.notes[i].tied_in) << i;
            EXPECT_EQ(tabnote->m_items[i].m_has_pitch_attachment, c.notes[i].bend || c.notes[i].slide) << i;
        }
    }
}

// Each case first processes a good eighth, so that the object holds real values, and then runs
// process on the same object again with one fault. The object must equal the copy taken in
// between, which requires process to finish its checks before it stores anything.
TEST(TabnoteProcess, BadInputLeavesTheObjectAsItWas)
{
    enum class Fault { NoTable, UnknownObjnum, ZeroDivisor, NoPart };
    struct Case {
        const char* what;
        Fault fault;
        // The message expected in the log; null means that nothing may be logged.
        const char16_t* logged;
    };
    const Case cases[] = {
        {"no rhythm table", Fault::NoTable, u"Score_obj_tabnote::process() has no staff context"},
        {"no rhythm item for the objnum", Fault::UnknownObjnum, u"Score_obj_tabnote::process() note info not found"},
        {"a duration divisor of 0 from a file", Fault::ZeroDivisor, u"Note with duration divisor 0 skipped."},
        {"no part, so no tuning: silently nothing", Fault::NoPart, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 8, {{2, 5}});
        const Core_packet good = bench.packetOf(item);
        auto tabnote = bench.process(item);
        // clone hands over a new object as a base pointer. The cast back is valid because a clone
        // has the class of its source, and the unique_ptr takes ownership.
        const auto before = std::unique_ptr<Score_obj_tabnote>(static_cast<Score_obj_tabnote*>(tabnote->clone()));

        Core_packet packet = good;
        // A voice other than the one already stored, so that a process which took the voice before
        // its checks would be caught.
        packet.setUInt8(PROP_VOICE, 3);
        switch (c.fault) {
        case Fault::NoTable:
            // Clears the pointer in the record and not the table, which the bench still owns.
            bench.record.m_rhythm_table = nullptr;
            break;
        case Fault::UnknownObjnum:
            // The bench holds one chord, and 999 is not its number. Since the packet now differs
            // from the object here too, the check of m_score_objnum below has something to detect.
            packet.setUInt32(PROP_SCORE_OBJNUM, 999);
            break;
        case Fault::ZeroDivisor:
            // Damages the rhythm item in the table, because the duration is read from there and
            // not from the packet.
            bench.table.m_items.front().m_ndur_divis = 0;
            break;
        case Fault::NoPart:
            bench.ctx.m_part = nullptr;
            break;
        }
        // Capturing starts after the good run, so the messages counted below come from the failing
        // call.
        Score_log_capture log;
        // A fresh record instead of the bench's, which the good run has already filled; its right
        // space must still be 0 afterwards.
        TPosition_info position;
        position.m_divis = 16;
        tabnote->process(bench.ctx, packet, position);
        const std::vector<std::u16string> texts = log.texts();
        if (c.logged != nullptr) {
            // An assertion, because the next line reads the first message.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.logged);
        } else {
            EXPECT_TRUE(texts.empty());
        }
        EXPECT_EQ(tabnote->m_voice, before->m_voice) << "not even the voice is taken";
        EXPECT_EQ(tabnote->m_score_objnum, before->m_score_objnum);
        EXPECT_EQ(tabnote->m_items, before->m_items);
        EXPECT_EQ(tabnote->m_nflags, before->m_nflags);
        EXPECT_FLOAT_EQ(position.m_right_space, 0.0f) << "the position record is not filled";
    }
}
