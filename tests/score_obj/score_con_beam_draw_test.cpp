// Beam drawing: the beam lines each rhythm draws, tremolo strokes, pick
// mode's ids, the records of region collection, and a picture of beamed
// passages.
#include "score_obj/score_con_beam.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/beam_fixture.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/score_obj/staff_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace beam_test;

using score_obj_test::kSpace;
// The beam keeps its x positions relative to the measure frame, while the dump and the pick
// surface use page positions, so the checks add this offset.
constexpr float kFrameX = notes_test::kFrameX;
// The test glyph set's stem thickness, beam thickness and beam spacing.
constexpr float kStem = 0.5f;
constexpr float kThickness = 2.5f;
// Measured from outer edge to outer edge of neighbouring levels, so a gap of 5 - 2.5 = 2.5 units
// stays between two beam lines.
constexpr float kSpacing = 5.0f;

// Draws the bench's beam alone, without its chords, and returns the calls as text. Call it after
// process, which settles the stems and the slope. The context's canvas is cleared again because
// the surface is lent only for the callback.
std::string drawnDump(Beam_bench& bench, Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.chords.ctx.m_canvas = &surface;
        bench.made.draw(bench.chords.ctx, options);
        bench.chords.ctx.m_canvas = nullptr;
    });
}

// How far a band runs. Primary spans all the notes, Full reaches the next note's stem, the partial
// kinds are stubs one space long at their own stem, and Tremolo floats between two stems without
// touching them.
enum class Kind { Primary, Full, PartialRight, PartialLeft, Tremolo };

// A band the beam must draw: its level (1 the outer line), the note it
// starts at, and how far it runs.
struct Band_expected {
    std::int32_t level;
    // Index into the case's notes. Full and Tremolo also read the stem of note + 1, so they can't
    // name the last note.
    std::size_t note;
    Kind kind;
};

struct Draw_case {
    const char* shows;
    // Each note gives its count in sixteenths, its duration as a fraction and its degree: {1, 3,
    // 16, -1} is a dotted eighth at count 1. A fifth value of 2, 3 or 4 marks the first, middle or
    // last note of a tuplet.
    std::vector<Beamed> notes;
    bool up;
    bool trem;
    // In drawing order, since band b is compared with the b-th filled path.
    std::vector<Band_expected> bands;
};

TEST(BeamDraw, LinesOfEachRhythm)
{
    const std::uint16_t beams = ENUM_TREMOLO_TYPE_BEAMS;
    const Draw_case cases[] = {
        {"eighth + two sixteenths in one beat: one level-2 segment from the first sixteenth to the second",
         {{0, 1, 8, -1}, {2, 1, 16, -1}, {3, 1, 16, -1}},
         true,
         false,
         {{1, 0, Kind::Primary}, {2, 1, Kind::Full}}},
        {"the same with stems down: the second level lies above the first",
         {{0, 1, 8, 1}, {2, 1, 16, 1}, {3, 1, 16, 1}},
         false,
         false,
         {{1, 0, Kind::Primary}, {2, 1, Kind::Full}}},
        {"a sixteenth on the beat before a dotted eighth: a partial beam one space to the right",
         {{0, 1, 16, -1}, {1, 3, 16, -1}},
         true,
         false,
         {{1, 0, Kind::Primary}, {2, 0, Kind::PartialRight}}},
        {"a sixteenth after a dotted eighth: its partial beam points left",
         {{0, 3, 16, -1}, {3, 1, 16, -1}},
         true,
         false,
         {{1, 0, Kind::Primary}, {2, 1, Kind::PartialLeft}}},
        {"two triplets of sixteenths: no second beam between the last of one and the first of the next",
         {{0, 1, 16, -1, 2},
          {1, 1, 16, -1, 3},
          {2, 1, 16, -1, 4},
          {3, 1, 16, -1, 2},
          {4, 1, 16, -1, 3},
          {5, 1, 16, -1, 4}},
         true,
         false,
         {{1, 0, Kind::Primary}, {2, 0, Kind::Full}, {2, 1, Kind::Full}, {2, 3, Kind::Full}, {2, 4, Kind::Full}}},
        {"a two-note tremolo of two strokes: no beam line, two strokes inset from the stems",
         {{0, 1, 8, -4, 1, 0, beams, 2}, {4, 1, 8, -4}},
         true,
         true,
         {{1, 0, Kind::Tremolo}, {2, 0, Kind::Tremolo}}},
    };
    for (const Draw_case& c : cases) {
        SCOPED_TRACE(c.shows);
        Beam_bench bench;
        Score_con_beam& beam = bench.beam(c.notes, c.up, c.trem);
        bench.process();
        Score_draw_opts options;
        // Each beam line is one filled path of four corners, so the number of fills is the number
        // of bands drawn, and a superfluous or missing line fails the count below.
        const std::vector<std::vector<TPoint>> fills = dumpPaths(drawnDump(bench, options), "fill");

        // The outer edge from the left of the first stem to the right of the
        // last, the stems' centres, and where every expected band runs.
        const float g = c.up ? 1.0f : -1.0f;
        // Both stored ends are left sides of stems, so the right end needs one stem thickness more
        // to reach the last stem's outer side.
        const float x0 = beam.m_start_x + kFrameX;
        const float x1 = beam.m_end_x + kFrameX + kStem;
        // Heights are stored in quarter spaces: one step is 5 / 4 = 1.25 units.
        const float y0 = beam.m_start_qspc * kSpace / 4.0f;
        const float y1 = beam.m_end_qspc * kSpace / 4.0f;
        // Height of the outer edge at any x, on the straight line between the two ends. Inner
        // levels and stubs follow the same slope, so each band is checked at its own x rather than
        // at the beam's ends.
        const auto edge = [&](float x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
        const auto stemLeft = [&](std::size_t i) { return stemX(bench, i) + kFrameX; };
        ASSERT_EQ(fills.size(), c.bands.size());
        for (std::size_t b = 0; b < c.bands.size(); ++b) {
            const Band_expected& want = c.bands[b];
            SCOPED_TRACE(b);
            float from = stemLeft(want.note);
            float to = from;
            switch (want.kind) {
            case Kind::Primary:
                from = x0;
                to = x1;
                break;
            case Kind::Full:
                // Ends at the right side of the next stem, not its left, so that the band covers
                // the stem and no notch shows at the corner.
                to = stemLeft(want.note + 1) + kStem;
                break;
            case Kind::PartialRight:
                to = from + kSpace;
                break;
            case Kind::PartialLeft:
                // The band still starts at its own stem, so its second corner lies left of the
                // first one.
                to = from - kSpace;
                break;
            case Kind::Tremolo:
                // Insets count from the stems' centres: 0.75 x 5 = 3.75 units at either end, the
                // same on both sides.
                from = stemLeft(want.note) + kStem / 2.0f + 0.75f * kSpace;
                to = stemLeft(want.note + 1) - 0.75f * kSpace + kStem / 2.0f;
                break;
            }
            const std::vector<TPoint>& band = fills[b];
            ASSERT_EQ(band.size(), 4u);
            EXPECT_NEAR(band[0].x, from, 0.01f);
            EXPECT_NEAR(band[1].x, to, 0.01f);
            // Each further level moves 5 units toward the noteheads: down when the stems point up,
            // up when they point down. g carries that sign.
            const float lift = static_cast<float>(want.level - 1) * kSpacing * g;
            EXPECT_NEAR(band[0].y, edge(from) - lift, 0.01f);
            EXPECT_NEAR(band[1].y, edge(to) - lift, 0.01f);
            // Corner 3 lies opposite corner 0 on the inner edge. The difference is signed, so a
            // beam that grows outward from its edge would fail even with the right thickness.
            EXPECT_NEAR(band[0].y - band[3].y, g * kThickness, 0.01f);
        }
    }
}

// Calls the decision function directly with made-up neighbours, which reaches rule combinations
// that are laborious to set up as real notes.
TEST(BeamDraw, SecondaryBeamDecisionsOfTheRarerRules)
{
    using S = Beam_segment;
    // The values are the note's beam count, its tuplet mark (1 none, 2 first, 4 last), the beam
    // override and the strength of its beat, where a smaller number is a stronger beat: 4 outranks
    // 8, and 8 outranks 16.
    const Beam_note_facts sixteenth{2, 1, 0, 16};
    const Beam_note_facts eighth{1, 1, 0, 8};
    const Beam_note_facts on_beat{2, 1, 0, 4};
    const Beam_note_facts tuplet_end{2, 4, 0, 16};
    const Beam_note_facts tuplet_start{2, 2, 0, 16};
    // An eighth with an override of +1 counts as 1 + 1 = 2 beams, so it can take part in level 2.
    const Beam_note_facts one_more{1, 1, 1, 8};
    const Beam_note_facts overridden{2, 1, 1, 16};
    const Beam_note_facts thirty_second{3, 1, 0, 32};
    const Beam_note_facts eighth_ending_tuplet{1, 4, 0, 8};
    const Beam_note_facts thirty_second_off_beat{3, 1, 0, 8};
    struct Case {
        const char* shows;
        std::int32_t level;
        // The number of levels that already come in from the previous note. A level up to k is
        // complete on this side, which is why level 2 with k 2 before a plain eighth draws
        // nothing.
        std::int32_t k;
        // The previous note, this one (n) and the next (q). A null p means that this note opens
        // the beam.
        const Beam_note_facts* p;
        Beam_note_facts n;
        const Beam_note_facts* q;
        // Whether this note's level just below was drawn as a full segment; it can turn a stub
        // that would point left to the right.
        bool drew_full_below;
        S segment;
    };
    // In the fourth case the note has 3 beams and the next one 2, so level 3 has nothing to reach
    // and becomes a stub to the right. In the sixth, 2 of 3 levels are carried in before a tuplet,
    // so level 3 points left.
    const Case cases[] = {
        {"a beam override adds a level that the next note lacks", 2, 1, &eighth, one_more, &sixteenth, false, S::Full},
        {"into the end of a tuplet the override counts with the next note's beams", 2, 0, nullptr, one_more,
         &eighth_ending_tuplet, false, S::Full},
        {"after a tuplet the beam runs on to a note with enough beams", 2, 1, &tuplet_end, sixteenth, &sixteenth, false,
         S::Full},
        {"after a tuplet a next note with fewer beams gets a partial right", 3, 1, &tuplet_end, thirty_second,
         &sixteenth, false, S::PartialRight},
        {"a first note of a tuplet after an equal note that ends none draws nothing", 2, 2, &sixteenth, sixteenth,
         &tuplet_start, false, S::None},
        {"before a tuplet, levels beyond the carried ones point left", 3, 2, &tuplet_end, thirty_second, &tuplet_start,
         false, S::PartialLeft},
        {"a weaker beat than the next note points left", 3, 1, &eighth, thirty_second, &on_beat, false, S::PartialLeft},
        {"an override on the previous note sends it right after a full level", 3, 1, &overridden, thirty_second,
         &on_beat, true, S::PartialRight},
        {"a stronger beat with fewer beams next points left", 3, 1, &overridden, Beam_note_facts{3, 1, 0, 4},
         &sixteenth, false, S::PartialLeft},
        {"levels already carried in draw nothing", 2, 2, &sixteenth, sixteenth, &eighth, false, S::None},
        {"an override that takes a level off leaves the last one partial to the right", 3, 1, &overridden,
         Beam_note_facts{3, 1, -1, 4}, &thirty_second_off_beat, false, S::PartialRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(secondaryBeamSegment(c.level, c.k, c.p, c.n, c.q, c.drew_full_below), c.segment);
    }
}

// A raster over the bench: x 0..120, y -40..40, 4 pixels per unit.
constexpr float kPixels = 4.0f;
const Canvas_device_rect kPickRect{0, static_cast<std::int32_t>(-40 * kPixels),
                                   static_cast<std::int32_t>(120 * kPixels), static_cast<std::int32_t>(40 * kPixels)};

TEST(BeamDraw, PickModePaintsTheBodyAndHandlesInTheirIds)
{
    struct Case {
        const char* shows;
        bool trem;
        std::uint16_t body;
        std::uint16_t start_handle;
        std::uint16_t end_handle;
    };
    const Case cases[] = {
        {"a beam: body 1, start handle 3, end handle 4", false, 1, 3, 4},
        {"a tremolo beam is one block of 903 without handles", true, 903, 903, 903},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Beam_bench bench;
        const std::uint16_t strokes = c.trem ? ENUM_TREMOLO_TYPE_BEAMS : ENUM_TREMOLO_TYPE_NONE;
        // Both notes have the same degree, so the beam is level and one edge height serves every
        // probe below. Counts 0 and 8 set them 40 units apart, which keeps the middle probe well
        // clear of the end handles.
        Score_con_beam& beam = bench.beam({{0, 1, 8, -4, 1, 0, strokes, 2}, {8, 1, 8, -4}}, true, c.trem);
        bench.process();
        Canvas_resources resources;
        Canvas_skia_win surface(&resources, nullptr, kPickRect, kPixels);
        surface.setPickMode(true);
        surface.clearToColor(255, 255, 255);
        bench.chords.ctx.m_canvas = &surface;
        Score_draw_opts options;
        // Without this the beam's ends would have no handles to find; the tremolo must answer 903
        // there even with handles switched on.
        options.m_show_handles = true;
        beam.draw(bench.chords.ctx, options);
        bench.chords.ctx.m_canvas = nullptr;
        const float x0 = beam.m_start_x + kFrameX;
        const float x1 = beam.m_end_x + kFrameX + kStem;
        const float edge = beam.m_start_qspc * kSpace / 4.0f;
        // One unit below the outer edge is inside the first band, which is 2.5 thick. The end
        // probes sit half a unit in from the beam's ends.
        EXPECT_EQ(surface.pickIdAt((x0 + x1) / 2.0f, edge - 1.0f), c.body);
        EXPECT_EQ(surface.pickIdAt(x0 + 0.5f, edge - 1.0f), c.start_handle);
        EXPECT_EQ(surface.pickIdAt(x1 - 0.5f, edge - 1.0f), c.end_handle);
        // Stems are not painted in pick mode.
        EXPECT_EQ(surface.pickIdAt(x0 + 0.25f, edge - 8.0f), 0);
    }
}

TEST(BeamDraw, RegionCollectionPaintsNothingAndListsStemsAndSegments)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -1}, {2, 1, 16, -1}, {3, 1, 16, -1}}, true);
    bench.process();
    Score_draw_opts options;
    options.m_collect_regions = true;
    // Handles are asked for and the body is selected, yet collecting must still leave the dump
    // free of painting calls.
    options.m_show_handles = true;
    bench.chords.ctx.m_selected_ids = {kBeamBodyId};
    const std::string dump = drawnDump(bench, options);
    for (const char* call : {"beginPath", "fill", "stroke", "rectangle"})
        EXPECT_EQ(dump.find(call), std::string::npos) << call;

    // Per note its stem (904), and the segments it draws (905) while a next
    // note exists.
    const std::int32_t kinds[] = {kBeamStemRecord, kBeamSegmentsRecord, kBeamStemRecord, kBeamSegmentsRecord,
                                  kBeamStemRecord};
    // Two records for each note but the last, which has no next note to reach: 2 + 2 + 1 = 5. Note
    // i therefore has its stem at index 2i and its segments at 2i + 1.
    ASSERT_EQ(options.m_regions.size(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(options.m_regions[i].m_objsub, kinds[i]) << i;
    const TRect stem = options.m_regions[0].m_rect;
    EXPECT_NEAR(stem.x, stemX(bench, 0) + kFrameX, 0.01f);
    EXPECT_FLOAT_EQ(stem.width, kStem);
    // The rectangle starts at the stem's base by the notehead, as the chord itself reports it, so
    // the beam and the chord must agree on that point.
    EXPECT_NEAR(stem.y, bench.chord(0).stemBaseY(bench.chords.ctx), 0.01f);
    // The first sixteenth's record holds both levels.
    const TRect both = options.m_regions[3].m_rect;
    // Two levels take at least 5 + 2.5 = 7.5 units. The slope of the beam can add to that, hence a
    // lower bound and not an exact height.
    EXPECT_GE(both.height, kSpacing + kThickness);
    EXPECT_NEAR(both.x, stemX(bench, 1) + kFrameX, 0.01f);
    EXPECT_NEAR(both.x + both.width, stemX(bench, 2) + kFrameX + kStem, 0.01f);
    // The stored start is relative to the frame, so it is compared without the frame offset that
    // the records include.
    EXPECT_FLOAT_EQ(beam.m_start_x, stemX(bench, 0));
}

TEST(BeamDraw, OutlineSpansTheColumnsAndEveryLevel)
{
    Beam_bench bench;
    Score_con_beam& beam = bench.beam({{0, 1, 8, -1}, {2, 1, 16, -1}, {4, 1, 16, -1}}, true);
    bench.process();
    Score_draw_opts options;
    // The shape goes into m_outline as four corners, and the test gives the context no canvas for
    // it.
    options.m_outline_only = true;
    beam.draw(bench.chords.ctx, options);
    ASSERT_EQ(options.m_outline.size(), 4u);
    // Columns at x 10 and 30; one space beyond the last; two levels less
    // one thickness deep.
    const float y0 = beam.m_start_qspc * kSpace / 4.0f;
    const float y1 = beam.m_end_qspc * kSpace / 4.0f;
    // Two levels of 5 less 2.5, so 7.5 units: from the outer edge of the first line to the inner
    // edge of the second.
    const float depth = 2.0f * kSpacing - kThickness;
    // Clockwise from the outer left corner. The right side keeps the height of the beam's end, y1,
    // although it lies at x 35, past the last stem; the slope isn't carried on to there.
    const TPoint expected[] = {{10.0f, y0}, {35.0f, y1}, {35.0f, y1 - depth}, {10.0f, y0 - depth}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }
}

// ---- the picture

constexpr float kCountWidth = 9.0f;
// The 144 units of the measure plus 10 on either side, 164 in all. The left 10 is the frame's
// offset.
constexpr float kPassageWidth = 16.0f * kCountWidth + 20.0f;

struct Passage {
    std::vector<Beamed> notes;
    bool up;
    bool trem;
};

// Lays out one passage on a bench of its own and draws it with the staff's middle line at y and
// its left end at x. The surface's state is saved and restored, so passages can follow each other
// in any order.
void drawPassage(Canvas_output& surface, const Passage& passage, float x, float y)
{
    Beam_bench bench;
    // Replaces the test metrics by those of a real glyph set. This must come before process,
    // because the stems and beams are laid out with these numbers.
    readGlyphset(bench.chords.layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.chords.layout.m_small_glyphset, kSpace, true, kGlyphsetDefault, Core_packet_list());
    Score_frame& frame = bench.chords.frame();
    frame.m_width = 16.0f * kCountWidth;
    // The natural width follows the new width, so that the frame isn't left describing itself as
    // stretched from its former size.
    frame.m_natural_width = frame.m_width;
    // Moves each count to the wider grid: count 4 goes from x 20 to x 36. Without it the notes
    // would keep their places from the 100 unit frame.
    for (auto& [count, at] : frame.m_xmap)
        at = kCountWidth * static_cast<float>(count);
    bench.beam(passage.notes, passage.up, passage.trem);
    bench.process();

    surface.saveState();
    surface.translateOrigin(x, y);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(bench.chords.layout.m_glyphset.m_staffline_thickness);
    // Five lines from y -10 to 10, drawn before the notes so that the notes cover them.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(5.0f, line * kSpace);
        surface.lineTo(kPassageWidth - 5.0f, line * kSpace);
        surface.stroke();
    }
    bench.chords.ctx.m_canvas = &surface;
    surface.saveState();
    // Chords draw relative to the frame, so the origin moves to it for them. The beam adds the
    // frame's x itself, so the origin is put back before it is drawn; otherwise it would sit 10
    // units to the right of its stems.
    surface.translateOrigin(kFrameX, 0.0f);
    for (Score_obj_notes* chord : bench.placed) {
        // Each object gets fresh options with the colours set anew, so nothing one chord's drawing
        // leaves in them reaches the next.
        Score_draw_opts options;
        surface.colorInit(options);
        chord->draw(bench.chords.ctx, options);
    }
    surface.restoreState();
    Score_draw_opts options;
    surface.colorInit(options);
    bench.made.draw(bench.chords.ctx, options);
    bench.chords.ctx.m_canvas = nullptr;
    surface.restoreState();
}

TEST(BeamDraw, PictureOfBeamedPassages)
{
    // Stays in scope until the test ends, so that it covers the font files loaded here as well as
    // the glyph sets that each passage reads later.
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    const std::uint16_t beams = ENUM_TREMOLO_TYPE_BEAMS;
    // Upper row: rising eighths (stems up), falling sixteenths (stems down),
    // a sixteenth before and after a dotted eighth (partial beams right and
    // left). Lower row: two sixteenth triplets, a two-note tremolo
    // of three strokes, a middle note that lifts its beam.
    const Passage passages[] = {
        {{{0, 1, 8, -5}, {2, 1, 8, -3}, {4, 1, 8, -2}, {6, 1, 8, 0}}, true, false},
        {{{0, 1, 16, 6}, {1, 1, 16, 4}, {2, 1, 16, 5}, {3, 1, 16, 2}, {4, 1, 16, 3}, {5, 1, 16, 1}}, false, false},
        {{{0, 1, 16, -2}, {1, 3, 16, 0}, {4, 3, 16, -1}, {7, 1, 16, -3}}, true, false},
        {{{0, 1, 16, -4, 2},
          {1, 1, 16, -3, 3},
          {2, 1, 16, -2, 4},
          {3, 1, 16, -1, 2},
          {4, 1, 16, 0, 3},
          {5, 1, 16, 1, 4}},
         true,
         false},
        {{{0, 1, 4, -3, 1, 0, beams, 3}, {8, 1, 4, -1}}, true, true},
        {{{0, 1, 8, -4}, {2, 1, 8, 2}, {4, 1, 8, -3}}, true, false},
    };
    // Middle line of the upper and the lower row. Passages 0 to 2 use the first value and 3 to 5
    // the second, with i % 3 picking the column.
    constexpr float kRowY[] = {110.0f, 40.0f};
    const float width = 3.0f * kPassageWidth;
    const float height = 150.0f;
    Canvas_resources resources;
    // The page spans y 0 to 150 upward, which in device pixels is -600 to 0, so the lower edge of
    // the picture is y 0.
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, 0.0f, width, height);
    for (std::size_t i = 0; i < std::size(passages); ++i)
        drawPassage(surface, passages[i], static_cast<float>(i % 3) * kPassageWidth, kRowY[i / 3]);
    const std::filesystem::path picture = std::filesystem::current_path() / "beams.png";
    // Fatal on failure, because asking for the size of a file that wasn't written would throw.
    ASSERT_TRUE(surface.raster().writePng(picture));
    // The test asks only that the file isn't empty; no pixel is compared, so a change in the look
    // of the beams doesn't fail here.
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
