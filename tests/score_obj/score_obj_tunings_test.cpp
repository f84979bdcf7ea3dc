// Harp and guitar tunings: the guitar's composed text under its two flags,
// the harp's letters and accidentals with a bar after each B, its width
// (one bar counted however many B's) and extents, and its hit-map box.
#include "core/core_property_ids.h"
#include "score/layout/score_draw_opts.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_pitch.h"
#include "score_obj/score_obj_guitartuning.h"
#include "score_obj/score_obj_harptuning.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/chordsym_fixture.h"
#include "tests/score_obj/staff_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using chordsym_test::Chordsym_bench;
using chordsym_test::countLines;
using chordsym_test::kGlyphAbove;
using chordsym_test::kGlyphBelow;
using chordsym_test::kGlyphRight;
using chordsym_test::kGlyphY;
using chordsym_test::Shown;
using chordsym_test::shownTexts;

namespace {

// Both the width and the height of one letter in these tests; the bar is counted with the same
// width.
constexpr float kTuningLetter = 8.0f;
using score_obj_test::kSpace;
// Where the frame places count 4, the count that the harp tests give their objects before
// process().
constexpr float kTuningColumnX = 20.0f;
// A quarter space, and the 0.15-space gap between a letter and its accidental.
constexpr float kPadding = kSpace / 4.0f;
constexpr float kGap = 0.15f * kSpace;
// A letter with its accidental and padding, and the bar with its padding.
constexpr float kEntry = kTuningLetter + kGap + kGlyphRight + kPadding;
// The bar has padding on both sides, while an entry has it only at its end.
constexpr float kBar = 2.0f * kPadding + kTuningLetter;

// A name that does not parse fails the test but still adds a pitch, so the list keeps the length
// of the names.
std::vector<Score_pitch> pitches(std::initializer_list<const char16_t*> names)
{
    std::vector<Score_pitch> out;
    for (const char16_t* name : names) {
        Score_pitch pitch;
        EXPECT_TRUE(pitch.parseName(name));
        out.push_back(pitch);
    }
    return out;
}

// Returns an object that is already laid out at count 4 and ready to be drawn on the same bench.
std::unique_ptr<Score_obj_harptuning> harp(Chordsym_bench& bench, std::initializer_list<const char16_t*> names)
{
    Core_packet packet(PACKET_HARP_TUNING);
    // Without names the pitch property is left out of the packet altogether, not written as an
    // empty list.
    if (names.size() != 0) {
        EXPECT_EQ(writePitchList(pitches(names), packet, PROP_HARP_PITCHES), kPacketOk);
    }
    auto object = std::make_unique<Score_obj_harptuning>();
    object->m_rh_count = 4;
    object->process(bench.ctx, packet, bench.position);
    return object;
}

// The options are int and not bool because they have three states: -1 leaves the property out,
// which need not mean the same as writing 0.
struct Guitar_case {
    const char* what;
    std::vector<const char16_t*> strings;  // string 1 first
    int capo;  // -1: no "Tab capo"
    int show_tuning;  // -1: absent
    int show_capo;
    const char16_t* text;
};

}  // namespace

TEST(ObjGuitarTuning, TextFromStringsAndCapo)
{
    const std::vector<const char16_t*> standard = {u"E4", u"B3", u"G3", u"D3", u"A2", u"E2"};
    // The strings are listed from the highest, but the text names them from the lowest and without
    // octaves: E4 to E2 reads E A D G B E. Capo frets are Roman numerals, 4 giving IV, and both
    // fret 0 and a missing capo read Off. Switching both flags off gives the tuning alone, not an
    // empty text.
    const std::vector<Guitar_case> cases = {
        {"standard, capo 3, both flags", standard, 3, 1, 1, u"Tuning: E A D G B E, Capo III"},
        {"flags absent count as set", standard, 3, -1, -1, u"Tuning: E A D G B E, Capo III"},
        {"both flags off: the tuning alone", standard, 3, 0, 0, u"Tuning: E A D G B E"},
        {"only the capo, capo 0", standard, 0, 0, 1, u"Capo Off"},
        {"only the capo, no capo given", standard, -1, 0, 1, u"Capo Off"},
        {"only the capo, capo 12", standard, 12, 0, 1, u"Capo XII"},
        {"only the tuning: drop D", {u"E4", u"B3", u"G3", u"D3", u"A2", u"D2"}, 0, 1, 0, u"Tuning: D A D G B E"},
        {"open strings with accidentals", {u"Eb4", u"Bb3", u"Gb3", u"Db3"}, 4, 1, 1, u"Tuning: Db Gb Bb Eb, Capo IV"},
    };
    for (const Guitar_case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        Core_packet packet(PACKET_GUITAR_TUNING);
        std::vector<Score_pitch> strings;
        for (const char16_t* name : c.strings) {
            Score_pitch pitch;
            // The test body returns void, so a name that does not parse can end the test here.
            ASSERT_TRUE(pitch.parseName(name));
            strings.push_back(pitch);
        }
        ASSERT_EQ(writePitchList(strings, packet, PROP_TAB_TUNING), kPacketOk);
        // Values of -1 skip these writes, so process() meets a packet without the property and has
        // to use its default.
        if (c.capo >= 0)
            packet.setUInt8(PROP_TAB_CAPO, static_cast<std::uint8_t>(c.capo));
        if (c.show_tuning >= 0)
            packet.setBool(PROP_SHOW_TUNING, c.show_tuning != 0);
        if (c.show_capo >= 0)
            packet.setBool(PROP_SHOW_CAPO, c.show_capo != 0);
        Score_obj_guitartuning tuning;
        tuning.process(bench.ctx, packet, bench.position);
        // The composed text, the base's text and the displayed text must agree, or the object
        // would be measured with one string and shown with another.
        EXPECT_EQ(tuning.m_tuning_text, ustring(c.text));
        EXPECT_EQ(tuning.m_text, ustring(c.text)) << "laid out by the text-like base";
        EXPECT_EQ(tuning.displayText(), ustring(c.text));
        EXPECT_EQ(tuning.m_staff_side, kStaffSideAbove);
        EXPECT_EQ(tuning.m_padding_top, 0.5f);
        EXPECT_EQ(tuning.m_padding_bottom, 0.5f);
    }
}

TEST(ObjGuitarTuning, StacksAtItsOwnLevel)
{
    Chordsym_bench bench;
    Score_obj_guitartuning tuning;
    // An empty packet is enough, because the level does not depend on any tuning data.
    tuning.process(bench.ctx, Core_packet(PACKET_GUITAR_TUNING), bench.position);
    Score_obj_basic probe;
    // The probe works out the expected level from the same call, so this test does not repeat how
    // the two arguments are combined.
    probe.setObjectLevel(9, 0);
    EXPECT_EQ(tuning.m_object_level, probe.m_object_level);
}

TEST(ObjHarpTuning, LettersAccidentalsAndTheBarAfterB)
{
    Chordsym_bench bench;
    const auto tuning = harp(bench, {u"Db4", u"C4", u"B3", u"E4", u"F#4", u"G4", u"A4"});
    EXPECT_TRUE(matchesGolden("harp_tuning_d_flat_to_a", bench.dumpOf(*tuning)));
    std::vector<std::string> letters;
    // Only the texts are kept, in drawing order; the positions are covered by the golden dump
    // above.
    for (const Shown& shown : shownTexts(bench.dumpOf(*tuning)))
        letters.push_back(shown.text);
    // Each letter is followed by its accidental, f for flat, s for sharp and N for natural, so
    // naturals are drawn too. Seven pitches and one bar give 7 * 2 + 1 = 15 texts, in the order of
    // the packet.
    const std::vector<std::string> expected = {"D", "f", "C", "N", "B", "N", "|", "E",
                                               "N", "F", "s", "G", "N", "A", "N"};
    EXPECT_EQ(letters, expected);
}

TEST(ObjHarpTuning, WidthCountsOneBar)
{
    struct Case {
        const char* what;
        std::vector<const char16_t*> names;
        std::size_t bars;
        float width;
    };
    // The width always has exactly one bar's room, whether none, one or two bars are drawn. B flat
    // counts as a B here, so B3 and Bb3 draw two bars.
    const std::vector<Case> cases = {
        {"no pitches: the bar's room, nothing drawn", {}, 0, kBar},
        {"one B", {u"B3"}, 1, kEntry + kBar},
        {"two B's: two bars drawn, one counted", {u"B3", u"Bb3"}, 2, 2 * kEntry + kBar},
        {"no B: the bar's room still counted", {u"C4", u"D4"}, 0, 2 * kEntry + kBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chordsym_bench bench;
        // The packet is built here and not with harp(), because that takes an initializer list,
        // which cannot be made from a vector at run time.
        Core_packet packet(PACKET_HARP_TUNING);
        if (!c.names.empty()) {
            std::vector<Score_pitch> list;
            for (const char16_t* name : c.names) {
                Score_pitch pitch;
                ASSERT_TRUE(pitch.parseName(name));
                list.push_back(pitch);
            }
            ASSERT_EQ(writePitchList(list, packet, PROP_HARP_PITCHES), kPacketOk);
        }
        Score_obj_harptuning tuning;
        tuning.m_rh_count = 4;
        tuning.process(bench.ctx, packet, bench.position);
        EXPECT_FLOAT_EQ(tuning.m_pitch_bounds.right, c.width);
        TBounds bounds;
        tuning.getBounds(bench.ctx, bounds, false);
        EXPECT_FLOAT_EQ(bounds.left, kTuningColumnX);
        // The width from process() reaches the bounds unchanged, moved to the column.
        EXPECT_FLOAT_EQ(bounds.right, kTuningColumnX + c.width);
        const std::string dump = bench.dumpOf(tuning);
        std::size_t bars = 0;
        // Counts the texts that are exactly a bar, whatever letters and accidentals stand around
        // them.
        for (const Shown& shown : shownTexts(dump))
            bars += shown.text == "|" ? 1 : 0;
        EXPECT_EQ(bars, c.bars);
        if (c.names.empty()) {
            // Room is reserved for the bar, but with no pitches there must be no drawing call of
            // any kind.
            EXPECT_EQ(dump, "");
        }
    }
}

TEST(ObjHarpTuning, ExtentsFromLettersAndAccidentals)
{
    Chordsym_bench bench;
    Core_packet packet(PACKET_HARP_TUNING);
    // Both offsets count in spaces: the row moves 4 spaces down and 2 to the right. The negative
    // distance also puts the object on the lower side of the staff.
    packet.setFloat(PROP_STAFF_DISTANCE, -4.0f);
    packet.setFloat(PROP_HORIZONTAL_OFFSET, 2.0f);
    ASSERT_EQ(writePitchList(pitches({u"C4"}), packet, PROP_HARP_PITCHES), kPacketOk);
    Score_obj_harptuning tuning;
    tuning.m_rh_count = 4;
    tuning.process(bench.ctx, packet, bench.position);
    EXPECT_EQ(tuning.m_staff_side, kStaffSideBelow);
    EXPECT_FLOAT_EQ(tuning.m_padding, kPadding);
    // The letter is 8 high; the accidental reaches its above extent plus
    // its y offset, and its below extent under the baseline.
    EXPECT_FLOAT_EQ(tuning.m_pitch_bounds.above, std::max(kTuningLetter, kGlyphAbove + kGlyphY));
    // Held as a positive depth under the baseline, which is why the bounds below subtract it.
    EXPECT_FLOAT_EQ(tuning.m_pitch_bounds.below, kGlyphBelow);
    TBounds bounds;
    tuning.getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, kTuningColumnX + 2.0f * kSpace);
    // The baseline lies at -4 spaces, and the upper extent is added to it.
    EXPECT_FLOAT_EQ(bounds.above, -4.0f * kSpace + tuning.m_pitch_bounds.above);
    EXPECT_FLOAT_EQ(bounds.below, -4.0f * kSpace - kGlyphBelow);
}

TEST(ObjHarpTuning, HitMapFillsTheWholeRow)
{
    Chordsym_bench bench;
    const auto tuning = harp(bench, {u"B3", u"C4"});
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        // Pick mode is switched on before draw(), which then has to fill one box for the whole
        // row.
        surface.setPickMode(true);
        bench.ctx.m_canvas = &surface;
        tuning->draw(bench.ctx, Score_draw_opts{});
        // The surface belongs to the dump, so the bench gets its own canvas back before the test
        // goes on.
        bench.ctx.m_canvas = &bench.canvas;
    });
    // Two entries and the bar after the B, from the column down to the
    // accidental's below extent and up to the letters' height.
    char rect[96];
    // The box starts under the baseline at the accidental's depth and is that depth plus a letter
    // high, so its top lies one letter height above the baseline. The expected text is formatted
    // with %g to match the dump's way of writing numbers.
    std::snprintf(rect, sizeof rect, "fillRect (x=%g,y=%g,w=%g,h=%g)", double{kTuningColumnX}, double{-kGlyphBelow},
                  double{2 * kEntry + kBar}, double{kTuningLetter + kGlyphBelow});
    // One rectangle covers both entries and the bar, so a click in a gap between letters still
    // meets the object.
    EXPECT_EQ(countLines(dump, "fillRect"), 1u);
    EXPECT_NE(dump.find(rect), std::string::npos) << dump;
}
