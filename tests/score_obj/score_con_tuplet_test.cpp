// Tuplets: where the ends stand (along a carrying beam, clear of the notes
// and of the staff), the text, the bracket's painting and colours, the
// records of region collection, and the scan of a cross-staff group.
#include "score_obj/score_con_tuplet.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/staff_space.h"
#include "tests/score_obj/tuplet_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tuplet_test;
using beam_test::Beamed;

using score_obj_test::kSpace;
constexpr float kFrameX = notes_test::kFrameX;
// The glyph set's default "Tuplet distance" and "Tuplet notch", spaces.
constexpr float kDistance = 0.5f;
constexpr float kNotch = 0.5f;

// The page x at which the tuplet's bracket meets a note.
float bracketX(Tuplet_bench& bench, std::size_t note, bool at_start)
{
    // Asks the chord itself for the point, on the side given by the tuplet's m_conn_above, so the
    // expected values follow the chord's own geometry. The answer is relative to the frame, so the
    // frame's x is added to get a page position. The y is not used.
    Score_attach_request request;
    request.m_kind = Score_attach_kind::BracketAtHeads;
    request.m_side = bench.tuplet.m_conn_above ? Score_attach_side::Above : Score_attach_side::Below;
    request.m_end = at_start ? Score_attach_end::Start : Score_attach_end::End;
    float x = 0.0f;
    float y = 0.0f;
    bench.beams.chord(note).attachPoint(bench.beams.chords.ctx, request, x, y);
    return x + kFrameX;
}

// A beam that joins all the notes of the group carries the number. Both stem directions are tried
// because the text stands on the outer side of the beam, and its height counts only when it hangs
// below.
TEST(TupletPlace, NumberFollowsTheBeamThatCarriesTheGroup)
{
    struct Case {
        const char* shows;
        std::vector<Beamed> notes;
        bool up;
    };
    const Case cases[] = {
        {"rising eighths, stems up: the 3 stands 0.4 space above the middle of the beam's outer edge",
         {{0, 1, 8, -4}, {2, 1, 8, -3}, {4, 1, 8, -1}},
         true},
        {"falling eighths, stems down: the 3 hangs 0.4 space below the beam",
         {{0, 1, 8, 4}, {2, 1, 8, 2}, {4, 1, 8, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tuplet_bench bench;
        Score_con_tuplet& tuplet = bench.beamed(c.notes, c.up);
        bench.process();
        const Score_con_beam& beam = bench.listedBeam();
        // The beam has to slope. On a level beam, a tuplet with its two ends swapped would pass as
        // well.
        ASSERT_NE(beam.m_start_qspc, beam.m_end_qspc);
        // No bracket: the ends lie on the beam's outer edge at the stems,
        // without "Tuplet distance".
        EXPECT_FLOAT_EQ(tuplet.m_start_pos, beam.m_start_qspc / 4.0f);
        // The beam keeps its ends in quarter spaces and the tuplet in whole spaces, hence the
        // division by 4.
        EXPECT_FLOAT_EQ(tuplet.m_end_pos, beam.m_end_qspc / 4.0f);

        // With m_outline_only the drawing hands back its outline as points, and the first of them
        // is the lower left corner of the text.
        Score_draw_opts options;
        options.m_outline_only = true;
        bench.draw(options);
        ASSERT_EQ(options.m_outline.size(), 5u);
        // Half the sum of the two ends, turned from quarter spaces into spaces, is a division by
        // 8. Ends at 12 and 16 give 28 / 8 = 3.5 spaces, which are then scaled to page units.
        const float middle = (beam.m_start_qspc + beam.m_end_qspc) / 8.0f * kSpace;
        const float h = tuplet.m_text_height;
        // The y is the bottom of the text. Above the beam the gap alone is added; below it the
        // text's own height comes off too, so that its top is 0.4 space from the beam.
        const float text_y = c.up ? middle + 0.4f * kSpace : middle - h - 0.4f * kSpace;
        EXPECT_NEAR(options.m_outline[0].y, text_y, 1e-4f);
        // The text is centred between the first and the last stem, not between the heads.
        const float xs = beam_test::stemX(bench.beams, 0) + kFrameX;
        const float xe = beam_test::stemX(bench.beams, 2) + kFrameX;
        EXPECT_NEAR(options.m_outline[0].x, (xs + xe) / 2.0f - tuplet.m_text_width / 2.0f, 1e-4f);
    }
}

TEST(TupletPlace, TextIsTheNumberOrTheRatioAndIsMeasured)
{
    struct Case {
        bool ratio;
        std::int32_t fits;
        std::int32_t into;
        const char16_t* text;
    };
    // The last case has a ratio of 12:8 but no ratio flag, so only the first number may appear.
    const Case cases[] = {{false, 3, 2, u"3"}, {true, 3, 2, u"3:2"}, {true, 5, 4, u"5:4"}, {false, 12, 8, u"12"}};
    for (const Case& c : cases) {
        Tuplet_bench bench;
        Score_con_tuplet& tuplet = bench.unbeamed({-1, -2, -3}, 4, true, c.fits, c.into);
        // Set before process, because process composes m_tuplet_text and measures it.
        tuplet.m_show_ratio = c.ratio;
        bench.process();
        EXPECT_EQ(tuplet.m_tuplet_text, ustring(c.text));
        // The text-dump surface measures every unit one font size wide.
        ASSERT_GT(tuplet.m_text_height, 0.0f);
        EXPECT_FLOAT_EQ(tuplet.m_text_width, static_cast<float>(tuplet.m_tuplet_text.size()) * tuplet.m_text_height);
        EXPECT_TRUE(tuplet.isLevelInRange(kTupletKind, 0));
    }
}

TEST(TupletPlace, BracketBelowQuarterNotesNeverRisesAboveTheBottomLine)
{
    struct Case {
        const char* shows;
        std::vector<std::int32_t> degrees;
        float ends;
    };
    // Degrees count half spaces from the middle line. Heads inside the staff leave the bottom
    // line, at -2 spaces, as the limit, so the ends are at -2.5. A head on degree -9 has its
    // centre at -4.5 and its lower edge at -5, so the ends go to -5.5.
    const Case cases[] = {
        {"heads inside the staff: one distance below the bottom line", {-1, -3, -2}, -2.0f - kDistance},
        {"a middle head on degree -9 pushes both ends below it", {-1, -9, -2}, -5.0f - kDistance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tuplet_bench bench;
        Score_con_tuplet& tuplet = bench.unbeamed(c.degrees, 4, false);
        tuplet.m_show_bracket = true;
        bench.process();
        // Both ends have the same height although the outer heads are on different degrees: here
        // the lowest limit in the group decides for both.
        EXPECT_FLOAT_EQ(tuplet.m_start_pos, c.ends);
        EXPECT_FLOAT_EQ(tuplet.m_end_pos, c.ends);
        Score_draw_opts options;
        options.m_outline_only = true;
        bench.draw(options);
        ASSERT_EQ(options.m_outline.size(), 5u);
        // The whole outline is checked, not just the ends, so no corner of it may reach into the
        // staff either.
        for (const TPoint& p : options.m_outline)
            EXPECT_LE(p.y, kBottomLine);
    }
}

TEST(TupletPlace, RaisedClearOfABeamThatStartsAfterItsFirstNote)
{
    Tuplet_bench bench;
    Score_con_tuplet& tuplet = bench.beamed({{0, 1, 8, -4}, {2, 1, 8, -2}, {4, 1, 8, 0}, {6, 1, 8, 2}}, true);
    Score_con_beam& beam = bench.listedBeam();
    // The beam joins notes 1 to 3, the tuplet notes 0 to 2.
    beam.m_start = beam.m_conn_positions[1];
    // The first note of the tuplet now lies outside the beam, so the beam does not carry the group
    // and the ends may not simply lie on it. They have to clear it like an obstacle.
    tuplet.m_end = beam.m_conn_positions[2];
    bench.process();
    // The beam slopes, so its higher end sets the limit. The value is in page units and is divided
    // by kSpace again below; the small tolerance takes up the rounding of these conversions.
    const float highest = std::max(beam.m_start_qspc, beam.m_end_qspc) * kSpace / 4.0f;
    EXPECT_GE(tuplet.m_start_pos, highest / kSpace + kDistance - 1e-5f);
    EXPECT_GE(tuplet.m_end_pos, highest / kSpace + kDistance - 1e-5f);
    // Fails if the tuplet is still treated as carried, because its start would then equal the
    // start of the beam.
    EXPECT_GT(tuplet.m_start_pos, beam.m_start_qspc / 4.0f);
}

TEST(TupletPlace, AdjustmentsMoveBothEndsAndResetPutsThemBack)
{
    Tuplet_bench bench;
    Score_con_tuplet& tuplet = bench.unbeamed({-1, -3, -2}, 4, true);
    tuplet.m_show_bracket = true;
    bench.process();
    // Draws the outline afresh on each call and returns the y of its first and fourth points,
    // which stand for the left and right ends. Because nothing is processed again in between, the
    // test shows that adjustments take effect when drawing.
    const auto ends = [&] {
        Score_draw_opts options;
        options.m_outline_only = true;
        bench.draw(options);
        EXPECT_EQ(options.m_outline.size(), 5u);
        return std::make_pair(options.m_outline[0].y, options.m_outline[3].y);
    };
    const auto before = ends();
    // Two calls show that adjustments add up: 1.5 + 1.5 has to move both ends by 3 page units. A
    // setter that replaced the value would move them by 1.5.
    tuplet.adjustY(1.5f);
    tuplet.adjustY(1.5f);
    const auto moved = ends();
    EXPECT_FLOAT_EQ(moved.first - before.first, 3.0f);
    EXPECT_FLOAT_EQ(moved.second - before.second, 3.0f);
    tuplet.resetAdjustY();
    EXPECT_FLOAT_EQ(ends().first, before.first);
}

// The end of a cross-staff group lies in the other staff's box, at an
// index beyond the start box's list: the scan of the notes in between keeps
// to the start box.
TEST(TupletPlace, ScanOfACrossStaffGroupKeepsToTheStartBox)
{
    Tuplet_bench bench;
    // The same notes as in the case with the low middle head, so the right answer is known: -5
    // spaces less the distance.
    Score_con_tuplet& tuplet = bench.unbeamed({-1, -9, -2}, 4, false);
    tuplet.m_show_bracket = true;
    notes_test::Chord_bench& chords = bench.beams.chords;
    // The second staff is a copy of the first with its own numbers, centred 60 units lower.
    Score_sys_staff lower = chords.staff();
    lower.m_staff_num = 2;
    lower.m_data_staff_num = 2;
    lower.m_center = -60.0f;
    chords.system.appendStaff(lower);
    Score_frame& frame = chords.frame();
    frame.resizeBoxes(2);
    // Six chords make index 5 valid in the second box, while the start box has only the three
    // notes of the tuplet. Their heads are on degree -1, so they give no reason to push the ends
    // down.
    for (std::uint32_t i = 0; i < 6; ++i)
        frame.m_boxes[1].m_objects.push_back(chords.chord(i, 1, 16, {{-1}}));
    tuplet.m_end.cp_staff_idx = 1;
    tuplet.m_end.cp_nobj = 5;
    bench.process();
    // The low middle note of the start box still pushes the ends down.
    EXPECT_FLOAT_EQ(tuplet.m_start_pos, -5.0f - kDistance);
    EXPECT_FLOAT_EQ(tuplet.m_end_pos, -5.0f - kDistance);
}

TEST(TupletDraw, BracketLeavesAGapForTheNumberInItsColour)
{
    struct Case {
        const char* shows;
        bool incomplete;
        std::int32_t bracket_colour;
        // Page units by which the right end passes the last head; zero for a complete tuplet.
        float run_past;
    };
    const Case cases[] = {
        {"a bracketed triplet: the bracket in \"Tuplet bracket\", ending at the last head", false,
         ENUM_OUTPUT_ELEMENT_TUPB, 0.0f},
        {"an incomplete triplet without the bracket flag: bracketed anyway, in \"Rhythmic error\", running 4 spaces "
         "past its last note",
         true, ENUM_OUTPUT_ELEMENT_RHYTHMIC_ERROR, 4.0f * kSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Tuplet_bench bench;
        Score_con_tuplet& tuplet = bench.unbeamed({-1, -3, -2}, 4, true);
        // Each case sets just one of the two flags, so the second case shows that an incomplete
        // tuplet gets its bracket without m_show_bracket.
        tuplet.m_show_bracket = !c.incomplete;
        tuplet.m_incomplete_tuplet = c.incomplete;
        bench.process();
        Score_draw_opts options;
        bench.draw(options);
        // Two strokes, one for each half, with three points each. The left half runs from its tip
        // over the corner to the gap, and the right half from the gap over the corner to its tip.
        // A bracket drawn through the number would be a single stroke.
        const std::vector<std::vector<TPoint>> strokes = beam_test::dumpPaths(bench.surface.dump(), "stroke");
        ASSERT_EQ(strokes.size(), 2u);
        ASSERT_EQ(strokes[0].size(), 3u);
        ASSERT_EQ(strokes[1].size(), 3u);
        const float xs = bracketX(bench, 0, true);
        const float xe = bracketX(bench, 2, false) + c.run_past;
        const float ys = tuplet.m_start_pos * kSpace;
        // The notch is added upwards: the tips are at the tuplet's end positions, and the line of
        // this bracket above the staff lies one notch higher.
        const float notch = kNotch * kSpace;
        // The number is centred between the two ends, including any run past the last note, with
        // half a space free on each side. For ends at 10 and 50, a width of 6 and a space of 5,
        // the text starts at 27, the left half stops at 24.5 and the right half starts at 35.5.
        const float tx = (xs + xe) / 2.0f - tuplet.m_text_width / 2.0f;
        EXPECT_FLOAT_EQ(strokes[0][0].x, xs);
        EXPECT_FLOAT_EQ(strokes[0][0].y, ys);
        EXPECT_FLOAT_EQ(strokes[0][1].y, ys + notch);
        EXPECT_NEAR(strokes[0][2].x, tx - kSpace / 2.0f, 1e-4f);
        EXPECT_NEAR(strokes[1][0].x, tx + tuplet.m_text_width + kSpace / 2.0f, 1e-4f);
        EXPECT_NEAR(strokes[1][2].x, xe, 1e-4f);
        // The surface records the element colours in the order they are set. The bracket's colour
        // is expected last, and the error colour has to be absent from the whole list when the
        // tuplet is complete.
        const std::vector<std::int32_t>& elements = bench.surface.elements;
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements.back(), c.bracket_colour);
        const bool error_colour = std::count(elements.begin(), elements.end(), ENUM_OUTPUT_ELEMENT_RHYTHMIC_ERROR) > 0;
        EXPECT_EQ(error_colour, c.incomplete);
    }
}

TEST(TupletDraw, MeasureOnlyListsTheTextAndBracketHalvesAndPaintsNothing)
{
    Tuplet_bench bench;
    Score_con_tuplet& tuplet = bench.unbeamed({-1, -3, -2}, 4, false);
    tuplet.m_show_bracket = true;
    bench.process();
    Score_draw_opts options;
    // Collecting regions replaces painting: drawing fills m_regions with one record for each part
    // that can be told apart. The dump is searched to show that no stroke or text call got
    // through.
    options.m_collect_regions = true;
    bench.draw(options);
    const std::string dump = bench.surface.dump();
    for (const char* call : {"stroke", "showText", "textPos"})
        EXPECT_EQ(dump.find(call), std::string::npos) << call;
    // The order of the records is fixed as text, left half, right half, and the checks below index
    // them on that basis.
    ASSERT_EQ(options.m_regions.size(), 3u);
    EXPECT_EQ(options.m_regions[0].m_objsub, kTupletTextRecord);
    EXPECT_EQ(options.m_regions[1].m_objsub, kTupletLeftBracketRecord);
    EXPECT_EQ(options.m_regions[2].m_objsub, kTupletRightBracketRecord);
    const TRect text = options.m_regions[0].m_rect;
    EXPECT_FLOAT_EQ(text.width, tuplet.m_text_width);
    EXPECT_FLOAT_EQ(text.height, tuplet.m_text_height);
    const float xs = bracketX(bench, 0, true);
    const float xe = bracketX(bench, 2, false);
    EXPECT_FLOAT_EQ(options.m_regions[1].m_rect.x, xs);
    // The regions leave out the same half space beside the number as the painted bracket does, so
    // the gap belongs to none of the three records.
    EXPECT_NEAR(options.m_regions[1].m_rect.x + options.m_regions[1].m_rect.width, text.x - kSpace / 2.0f, 1e-4f);
    EXPECT_NEAR(options.m_regions[2].m_rect.x, text.x + text.width + kSpace / 2.0f, 1e-4f);
    EXPECT_NEAR(options.m_regions[2].m_rect.x + options.m_regions[2].m_rect.width, xe, 1e-4f);
    // A level bracket: its halves are one notch high.
    EXPECT_NEAR(options.m_regions[1].m_rect.height, kNotch * kSpace, 1e-4f);
}

}  // namespace
