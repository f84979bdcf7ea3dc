// Octave and trill lines: reading their regions, where they stand, their
// drawing over two systems, their outlines, the id pick mode paints, and a
// missing glyph.
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_trill.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_con_cresdim.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/lines_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace lines_test;

// The type goes into the start packet of the region, where attaching reads it. The side is a
// separate setting of the region, so a case can make the two disagree. The check is an EXPECT
// because gtest's ASSERT macros do not compile in a function that returns a value.
TRegion_pair octaveRegion(const Lines_bench& bench, Score_pos start, Score_pos end, std::int32_t type,
                          std::int32_t side = kStaffSideAbove)
{
    TRegion_pair region = bench.region(PACKET_OCTAVE, start, end, side);
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_OCTAVE_TYPE, static_cast<std::uint16_t>(type)), 0);
    return region;
}

// An accidental of 0 leaves the property out altogether instead of writing a 0, which is how the
// tests get a trill region that says nothing about its accidental.
TRegion_pair trillRegion(const Lines_bench& bench, Score_pos start, Score_pos end, std::int32_t accidental = 0)
{
    TRegion_pair region = bench.region(PACKET_TRILL, start, end);
    if (accidental != 0) {
        EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_ORNAMENT_ACCIDENTAL, static_cast<std::uint16_t>(accidental)), 0);
    }
    return region;
}

// Returns the text dump of what the line draws, "" when it draws nothing. The surface is lent to
// the context for the one draw call and the pointer is cleared before the lambda returns, so the
// bench keeps no pointer to a canvas it does not own.
std::string drawnLine(Lines_bench& bench, Score_connector& line, Score_draw_opts options = {})
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        line.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
    });
}

// The type decides both the glyph and whether the line lies above, and the region's side has no
// say. Most cases therefore pass a side that contradicts the type: 8va comes with the side below
// and must still end up above.
TEST(OctaveAttach, TheTypeSaysGlyphAndSide)
{
    struct Case {
        const char* shows;
        std::int32_t type;
        std::int32_t side;
        std::int32_t glyph;
        bool above;
    };
    const Case cases[] = {
        {"8va above", kOctaveType8va, kStaffSideBelow, 154, true},
        {"8vb below though the region says above", kOctaveType8vb, kStaffSideAbove, 155, false},
        {"15ma above", kOctaveType15ma, kStaffSideNone, 156, true},
        {"15mb below", kOctaveType15mb, kStaffSideAbove, 157, false},
        {"no type: no glyph, above", kOctaveTypeNone, kStaffSideBelow, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Lines_bench bench;
        const Score_con_octave& line = bench.attach<Score_con_octave>(
            octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), c.type, c.side));
        EXPECT_EQ(line.m_octave_type, c.type);
        EXPECT_EQ(line.m_glyph_id, c.glyph);
        // m_conn_above follows the type while m_staff_side keeps what the region said. For 8vb
        // that gives false next to kStaffSideAbove, so the two members must not be taken for one
        // another.
        EXPECT_EQ(line.m_conn_above, c.above);
        EXPECT_EQ(line.m_staff_side, c.side);
        EXPECT_EQ(line.m_object_level, 2600);
        EXPECT_STREQ(line.typeName(), "octave");
    }
}

// A region without the property is refused, whereas the table above shows that a stored
// kOctaveTypeNone attaches. The region is built with bench.region directly because octaveRegion
// would write a type.
TEST(OctaveAttach, RefusesNoTypeWithItsMessage)
{
    Lines_bench bench;
    TRegion_pair region = bench.region(PACKET_OCTAVE, Score_pos(11, 0, 1), Score_pos(12, 0, 1));
    Score_con_octave line;
    // The capture starts just before attaching, so the single message counted below comes from
    // attachToFrame and not from building the bench or the region.
    const Score_log_capture log;
    EXPECT_FALSE(line.attachToFrame(bench.system, 0, region));
    ASSERT_EQ(log.texts().size(), 1u);
    // The text is compared word for word, so a change to the message must be made here as well.
    EXPECT_EQ(log.texts()[0], u"Octave does not PROP_OCTAVE_TYPE set");
}

// Unlike the octave type, a missing accidental does not stop the attach: it is stored as
// kOrnamentAccidentalNone and gives glyph 160.
TEST(TrillAttach, TheAccidentalIsOptional)
{
    struct Case {
        const char* shows;
        std::int32_t accidental;
        std::int32_t stored;
        std::int32_t glyph;
    };
    const Case cases[] = {
        {"without the property: none, Trill Normal", 0, kOrnamentAccidentalNone, 160},
        {"sharp: Trill sharp", kOrnamentAccidentalSharp, kOrnamentAccidentalSharp, 161},
        {"natural: Trill natural", kOrnamentAccidentalNatural, kOrnamentAccidentalNatural, 162},
        {"flat: Trill flat", kOrnamentAccidentalFlat, kOrnamentAccidentalFlat, 163},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Lines_bench bench;
        const Score_con_trill& line =
            bench.attach<Score_con_trill>(trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), c.accidental));
        EXPECT_EQ(line.m_accidental, c.stored);
        // The trill line is checked for its accidental, and the glyph is derived from that through
        // trillGlyph. The octave line, in contrast, holds its glyph id as a member.
        EXPECT_EQ(trillGlyph(line.m_accidental), c.glyph);
        EXPECT_EQ(line.m_object_level, 3100);
        EXPECT_STREQ(line.typeName(), "trill");
    }
}

// The third number of a Score_pos is the divisor, so 12:1/0 names no point in time. The octave has
// it at its end and the trill at its start, which covers both ends of a region between them.
TEST(LinesAttach, ADivisorOfZeroSkipsTheRegionWithAWarning)
{
    Lines_bench bench;
    const Score_pos broken(12, 1, 0);
    Score_con_octave octave;
    Score_con_trill trill;
    const Score_log_capture log;
    EXPECT_FALSE(
        octave.attachToFrame(bench.system, 0, octaveRegion(bench, Score_pos(11, 0, 1), broken, kOctaveType8va)));
    EXPECT_FALSE(trill.attachToFrame(bench.system, 0, trillRegion(bench, broken, Score_pos(13, 0, 1))));
    // The count covers everything logged since the capture began, including the building of the
    // two regions inside the calls, so those must stay silent for the total to be 2.
    EXPECT_EQ(log.texts().size(), 2u);
}

// The name of a case is also the name of its golden dump. The two 15ma cases share one region,
// 12:0 to 15:1/4, and differ in the first measure of the bench's system, 11 or 14, so they show
// the two halves of one broken line.
TEST(LinesDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        std::uint32_t first_marker;
        bool trill;
        // Read as an octave type or as a trill accidental, depending on the flag before it. For a
        // trill, 0 means that trillRegion leaves the property out.
        std::int32_t code;
        Score_pos start;
        Score_pos end;
        // The trill glyph's width when not the bench's.
        float glyph_width = 0.0f;
    };
    const Case cases[] = {
        {"octave_8vb_below_hook_up", 11, false, kOctaveType8vb, Score_pos(11, 1, 4), Score_pos(12, 2, 4)},
        {"octave_15ma_continued_first_system", 11, false, kOctaveType15ma, Score_pos(12, 0, 1), Score_pos(15, 1, 4)},
        {"octave_15ma_continued_second_system", 14, false, kOctaveType15ma, Score_pos(12, 0, 1), Score_pos(15, 1, 4)},
        // Start 11:2/4 (x 60, less 1), end 11:3/4 less half a space (82.5);
        // a glyph 16.975 wide leaves a wave from 75.975 to 82.5 - 0.525:
        // 1.5 nominal periods of 4.
        {"trill_flat_one_period", 11, true, kOrnamentAccidentalFlat, Score_pos(11, 2, 4), Score_pos(11, 3, 4), 16.975f},
        {"trill_continued_second_system", 14, true, 0, Score_pos(12, 0, 1), Score_pos(14, 2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines_bench bench(c.first_marker);
        // 0 stands for "keep the bench's width", and as it is a default that is never calculated,
        // the exact comparison is sound. The width replaces that of the flat trill's glyph alone,
        // so a case with another accidental would not feel it. It is set before the line is
        // attached and drawn.
        if (c.glyph_width != 0.0f)
            bench.layout.m_glyphset.m_glyphs[ENUM_GLYPH_ID_TRFL].m_right_extent = c.glyph_width;
        Score_connector* line = nullptr;
        if (c.trill)
            line = &bench.attach<Score_con_trill>(trillRegion(bench, c.start, c.end, c.code));
        else
            line = &bench.attach<Score_con_octave>(octaveRegion(bench, c.start, c.end, c.code));
        EXPECT_TRUE(matchesGolden(c.name, drawnLine(bench, *line)));
    }
}

// Corners are compared by index, so the starting corner and the direction matter as well as the
// boxes. The line box runs from its lower left corner to the lower right and back along the top;
// the glyph box starts at its upper left corner and goes round the other way.
TEST(LinesDraw, OutlinesAreTheLineBoxThenTheGlyphBox)
{
    struct Case {
        const char* shows;
        bool trill;
        std::uint32_t first_marker;
        std::vector<TPoint> outline;
    };
    // Lines from 11:1/4 (x 35) to 12:2/4 less half a space (157.5), both
    // above (y 18.125); line width 0.5.
    const float y = 18.125f;
    // The 8va glyph's baseline lies 0.275 of its height below the line, which leaves 0.725 of the
    // height above it. In the trill cases the baseline is a fixed 4 units below the line, and 4 +
    // 3 * 0.5 gives the 5.5 by which that line box reaches down.
    const float b = y - 0.275f * kOctaveGlyphHeight;
    const Case cases[] = {
        {"an 8va line: the line box 3 widths to either side, then the glyph box on its baseline",
         false,
         11,
         {{35.0f, y - 1.5f},
          {157.5f, y - 1.5f},
          {157.5f, y + 1.5f},
          {35.0f, y + 1.5f},
          {35.0f, b + kOctaveGlyphHeight},
          {35.0f + kOctaveGlyphWidth, b + kOctaveGlyphHeight},
          {35.0f + kOctaveGlyphWidth, b},
          {35.0f, b}}},
        {"a trill line: from one unit left, reaching 4 below, the glyph with its depth",
         true,
         11,
         {{34.0f, y - 5.5f},
          {157.5f, y - 5.5f},
          {157.5f, y + 1.5f},
          {34.0f, y + 1.5f},
          {34.0f, y - 4.0f + kTrillGlyphHeight},
          {34.0f + kTrillGlyphWidth, y - 4.0f + kTrillGlyphHeight},
          {34.0f + kTrillGlyphWidth, y - 4.0f - kTrillGlyphDepth},
          {34.0f, y - 4.0f - kTrillGlyphDepth}}},
        {"a continued trill: the line box alone, from the system's start",
         true,
         12,
         {{9.0f, y - 5.5f}, {57.5f, y - 5.5f}, {57.5f, y + 1.5f}, {9.0f, y + 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // A system that begins at measure 12 cuts off the trill's start in 11. The piece then
        // starts at the system's x 10 less 1, which is 9, and 12:2/4 moves from x 160 to 60, so
        // the end is at 57.5.
        Lines_bench bench(c.first_marker);
        Score_connector* line = nullptr;
        if (c.trill)
            line = &bench.attach<Score_con_trill>(trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
        else
            line = &bench.attach<Score_con_octave>(
                octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveType8va));
        Score_draw_opts options;
        // With this flag the corners come back in options.m_outline, and the test supplies no
        // canvas for the call.
        options.m_outline_only = true;
        line->draw(bench.ctx, options);
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(options.m_outline.size(), c.outline.size());
        for (std::size_t i = 0; i < c.outline.size(); ++i) {
            EXPECT_FLOAT_EQ(options.m_outline[i].x, c.outline[i].x) << i;
            EXPECT_FLOAT_EQ(options.m_outline[i].y, c.outline[i].y) << i;
        }
    }
}

// An 8vb line lies below the staff at y -18.125, and corner 0 is the lower left one, 1.5 further
// down. An adjustment of -2 takes that corner from -19.625 to -21.625, while a cursor preview must
// show it at -19.625 again.
TEST(LinesDraw, AdjustmentMovesTheLineUnlessPreviewed)
{
    Lines_bench bench;
    Score_con_octave& line =
        bench.attach<Score_con_octave>(octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveType8vb));
    line.adjustY(-2.0f);
    Score_draw_opts options;
    options.m_outline_only = true;
    line.draw(bench.ctx, options);
    ASSERT_FALSE(options.m_outline.empty());
    EXPECT_FLOAT_EQ(options.m_outline[0].y, -18.125f - 2.0f - 1.5f);
    // A fresh options object keeps the corners of the first draw out of the second check.
    Score_draw_opts preview;
    preview.m_outline_only = true;
    preview.m_cursor_preview = true;
    line.draw(bench.ctx, preview);
    ASSERT_FALSE(preview.m_outline.empty());
    EXPECT_FLOAT_EQ(preview.m_outline[0].y, -18.125f - 1.5f);
    line.resetAdjustY();
    EXPECT_FLOAT_EQ(line.m_adjust_y, 0.0f);
}

// Without its glyph a line leaves out everything, its stroke or wave included, both on a canvas
// and as an outline.
TEST(LinesDraw, AMissingGlyphDrawsNothing)
{
    Lines_bench bench;
    Score_con_octave& octave =
        bench.attach<Score_con_octave>(octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveTypeNone));
    Score_con_trill& trill =
        bench.attach<Score_con_trill>(trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
    // Erased after both lines are attached, so it is the drawing that has to cope with the lookup
    // failing.
    bench.layout.m_glyphset.m_glyphs.erase(ENUM_GLYPH_ID_TRNM);
    // The casts give both list elements one type, which the deduction of the braced list needs.
    for (Score_connector* line : {static_cast<Score_connector*>(&octave), static_cast<Score_connector*>(&trill)}) {
        SCOPED_TRACE(line->typeName());
        EXPECT_EQ(drawnLine(bench, *line), "");
        Score_draw_opts options;
        options.m_outline_only = true;
        line->draw(bench.ctx, options);
        EXPECT_TRUE(options.m_outline.empty());
    }
}

// A raster over the system: x 0..320, y -60..60, 4 pixels per unit.
constexpr float kLinePixels = 4.0f;
// In device pixels this is 0 to 1280 across and -240 to 240 down, the units multiplied by 4. Every
// probe of the pick test has to fall inside it.
const Canvas_device_rect kLinePickRect{0, static_cast<std::int32_t>(-60 * kLinePixels),
                                       static_cast<std::int32_t>(320 * kLinePixels),
                                       static_cast<std::int32_t>(60 * kLinePixels)};

TEST(LinesDraw, PickModeReadsBackTheBodyOnGlyphAndLine)
{
    struct Case {
        const char* shows;
        bool trill;
        // Probes relative to the line's start x and y.
        float glyph_dx;
        float glyph_dy;
    };
    const Case cases[] = {
        {"an 8va line", false, 8.0f, 3.0f},
        {"a trill line", true, 5.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Lines_bench bench;
        Score_connector* line = nullptr;
        if (c.trill)
            line = &bench.attach<Score_con_trill>(trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
        else
            line = &bench.attach<Score_con_octave>(
                octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveType8va));
        // Declared before the surface that takes its address, so it is destroyed after the
        // surface.
        Canvas_resources resources;
        Canvas_skia_win surface(&resources, nullptr, kLinePickRect, kLinePixels);
        surface.setPickMode(true);
        // Probes that miss the line read this white ground, and they must come back as id 0.
        surface.clearToColor(255, 255, 255);
        bench.ctx.m_canvas = &surface;
        Score_draw_opts options;
        line->draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
        // Probing at the snapped height aims at the centre of a pixel row. The line is 0.5 units
        // wide, just 2 pixels, so a probe slightly off could miss it.
        const float y = surface.snapToPixelCenter(18.125f);
        EXPECT_EQ(surface.pickIdAt(35.0f + c.glyph_dx, y + c.glyph_dy), 1) << "glyph";
        EXPECT_EQ(surface.pickIdAt(100.0f, y), 1) << "line";
        // The line ends at x 157.5, so 200 is well clear of it.
        EXPECT_EQ(surface.pickIdAt(200.0f, y), 0) << "beyond the end";
        EXPECT_EQ(surface.pickIdAt(100.0f, y + 8.0f), 0) << "above the line";
    }
}

TEST(LinesDrag, NoLineHandlesADragOrTouchesThePacket)
{
    // The editor moves these lines through their packets; a drag of the body
    // or an end must report it did nothing and leave the edited packet.
    Lines_bench bench;
    TRegion_pair cresc = bench.region(PACKET_HAIRPIN, Score_pos(11, 1, 4), Score_pos(12, 2, 4));
    ASSERT_EQ(cresc.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, ENUM_HAIRPIN_DIRECTION_CRESC), 0);
    Score_connector* lines[] = {
        &bench.attach<Score_con_cresdim>(cresc),
        &bench.attach<Score_con_octave>(octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveType8va)),
        &bench.attach<Score_con_trill>(trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4))),
    };
    for (Score_connector* line : lines) {
        // Id 1 is the body, as the pick test reads it back, and 3 and 4 are the ends.
        for (const std::int32_t id : {1, 3, 4}) {
            SCOPED_TRACE(std::string(line->typeName()) + " part " + std::to_string(id));
            Score_drag_info drag;
            drag.m_drag_point = id;
            drag.m_x = 200.0f;
            drag.m_y = 30.0f;
            // A long way to drag, so that a line which ignores it does so on principle and not
            // because the movement was too small to count.
            drag.m_dx = 40.0f;
            // The same kind of packet serves all three lines, since the test asks only whether it
            // stays equal to the copy taken next.
            drag.m_edited_packet = Core_packet(PACKET_OCTAVE);
            const Core_packet before = drag.m_edited_packet;
            line->dragpointDrag(bench.ctx, drag);
            line->dragpointDrop(bench.ctx, drag, 0);
            EXPECT_FALSE(drag.m_handled);
            EXPECT_FALSE(drag.m_changed);
            EXPECT_TRUE(drag.m_edited_packet == before);
        }
    }
}

// The members are given values that a newly made line is unlikely to have, such as 15mb with glyph
// 157, so that a member left out of the copying shows up.
TEST(LinesClone, CopiesTheirOwnMembers)
{
    Lines_bench bench;
    Score_con_octave& octave =
        bench.attach<Score_con_octave>(octaveRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOctaveType15mb));
    octave.adjustY(2.5f);
    Score_con_trill& trill = bench.attach<Score_con_trill>(
        trillRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), kOrnamentAccidentalSharp));
    const std::unique_ptr<Score_connector> octave_copy(octave.clone());
    // The cast gives null unless the copy has the full type of the line, so a clone that yields a
    // different kind of connector stops the test here.
    const auto* o = dynamic_cast<const Score_con_octave*>(octave_copy.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_octave_type, kOctaveType15mb);
    EXPECT_EQ(o->m_glyph_id, 157);
    EXPECT_FALSE(o->m_conn_above);
    EXPECT_FLOAT_EQ(o->m_adjust_y, 2.5f);
    // The position of the end has to come along with the members special to the octave line.
    EXPECT_EQ(o->m_end.cp_pos.m_marker, 12u);
    const std::unique_ptr<Score_connector> trill_copy(trill.clone());
    const auto* t = dynamic_cast<const Score_con_trill*>(trill_copy.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_accidental, kOrnamentAccidentalSharp);
    EXPECT_EQ(t->m_object_level, 3100);
}

}  // namespace
