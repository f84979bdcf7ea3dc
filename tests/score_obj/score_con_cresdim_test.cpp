// Cresc./dim. text lines: reading a hairpin region drawn as text, the line's
// ends and height, its drawing over two systems, its outline, the id pick
// mode paints, and its clone.
#include "score_obj/score_con_cresdim.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_draw_opts.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/lines_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace lines_test;

// Builds a hairpin region flagged to be drawn as text, with both properties on the start packet.
// The setters return 0 on success. The checks are EXPECT because gtest's ASSERT macros need a
// function returning void.
TRegion_pair cresdimRegion(const Lines_bench& bench, Score_pos start, Score_pos end,
                           std::uint16_t direction = ENUM_HAIRPIN_DIRECTION_CRESC)
{
    TRegion_pair region = bench.region(PACKET_HAIRPIN, start, end);
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, direction), 0);
    EXPECT_EQ(region.m_start_pkt.setBool(PROP_HAIRPIN_AS_TEXT, true), 0);
    return region;
}

TEST(CresdimAttach, TextAndStyleFromTheDirectionOrThePacket)
{
    // A null score_text or a style of 0 means the packet property is left unset, so the expected
    // text and style_id must then come from the direction and the default style.
    struct Case {
        const char* shows;
        std::uint16_t direction;
        const char16_t* score_text;
        std::int32_t style;
        const char16_t* text;
        std::int32_t style_id;
    };
    const Case cases[] = {
        {"a crescendo says cresc. in the cresc./dim. style", ENUM_HAIRPIN_DIRECTION_CRESC, nullptr, 0, u"cresc.", 16},
        {"a diminuendo says dim.", ENUM_HAIRPIN_DIRECTION_DIM, nullptr, 0, u"dim.", 16},
        {"the packet's own word and style win", ENUM_HAIRPIN_DIRECTION_DIM, u"decresc.", 13, u"decresc.", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Lines_bench bench;
        TRegion_pair region = cresdimRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4), c.direction);
        if (c.score_text != nullptr) {
            ASSERT_EQ(region.m_start_pkt.setString(PROP_SCORE_TEXT, ustring(c.score_text)), 0);
        }
        if (c.style != 0) {
            ASSERT_EQ(region.m_start_pkt.setEnumCode(PROP_STYLE_ID, static_cast<std::uint16_t>(c.style)), 0);
        }
        const Score_con_cresdim& line = bench.attach<Score_con_cresdim>(region);
        EXPECT_EQ(line.m_hairpin_dir, c.direction);
        EXPECT_EQ(line.m_text, ustring(c.text));
        EXPECT_EQ(line.m_style_id, c.style_id);
        EXPECT_TRUE(line.isLevelInRange(24, 0));
        EXPECT_EQ(line.m_object_level, 6350);
        EXPECT_TRUE(line.m_conn_above);
        EXPECT_EQ(line.m_score_objnum, 40);
        EXPECT_STREQ(line.typeName(), "cresc/dim");
        EXPECT_EQ(line.connectorKind(), 1);
    }
}

// Three refusals tried on one line object. Each starts from a region that would otherwise be
// valid, so the one broken input explains the false result.
TEST(CresdimAttach, RefusesNoDirectionADivisorOfZeroOrASystemWithoutFrames)
{
    Lines_bench bench;
    TRegion_pair region = cresdimRegion(bench, Score_pos(11, 0, 1), Score_pos(12, 0, 1));
    region.m_start_pkt.removeProperty(PROP_HAIRPIN_DIRECTION);
    Score_con_cresdim line;
    {
        // Each capture lives in its own block, so the second refusal counts its messages from
        // zero.
        const Score_log_capture log;
        EXPECT_FALSE(line.attachToFrame(bench.system, 0, region));
        // Stops the test before texts()[0] is read from an empty list.
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(log.texts()[0], u"PROP_HAIRPIN_DIRECTION not set");
    }
    {
        const Score_log_capture log;
        // The start position is 1/0, a zero divisor that must be refused with a single message.
        EXPECT_FALSE(
            line.attachToFrame(bench.system, 0, cresdimRegion(bench, Score_pos(11, 1, 0), Score_pos(12, 0, 1))));
        EXPECT_EQ(log.texts().size(), 1u);
    }
    Score_system empty;
    EXPECT_FALSE(line.attachToFrame(empty, 0, cresdimRegion(bench, Score_pos(11, 0, 1), Score_pos(12, 0, 1))));
}

// Checks the geometry that shape() returns, without drawing. For example, below the staff with an
// adjustment of -3 the height is -18.125 - 3 = -21.125, while the preview stays at -18.125.
// Without a note the end is 160 less half a space of 2.5, so 157.5; with one it is 160. The start
// is 35 either way.
TEST(CresdimShape, EndsAndHeight)
{
    struct Case {
        const char* shows;
        bool notes;
        std::int32_t side;
        float adjust;
        bool preview;
        float start_x;
        float end_x;
        float y;
    };
    // From 11:1/4 to 12:2/4; barlines at +-10, so the default heights are
    // +-18.125. Notes answer their count's x; without one the end stands
    // half a space before its position.
    const Case cases[] = {
        {"positions alone, above", false, kStaffSideAbove, 0.0f, false, 35.0f, 157.5f, 18.125f},
        {"notes at both ends give their attach points", true, kStaffSideAbove, 0.0f, false, 35.0f, 160.0f, 18.125f},
        {"below the staff, adjusted", false, kStaffSideBelow, -3.0f, false, 35.0f, 157.5f, -21.125f},
        {"the cursor preview ignores the adjustment", false, kStaffSideBelow, -3.0f, true, 35.0f, 157.5f, -18.125f},
        {"no side counts as below", false, kStaffSideNone, 0.0f, false, 35.0f, 157.5f, -18.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Lines_bench bench;
        // Notes are added before the region is attached, at the same two positions as the region's
        // ends, so that both ends have one to attach to.
        if (c.notes) {
            bench.addNote(11, 1);
            bench.addNote(12, 2);
        }
        TRegion_pair region = cresdimRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4));
        region.m_staff_side = c.side;
        Score_con_cresdim& line = bench.attach<Score_con_cresdim>(region);
        // Called in every case, with 0 where no shift is wanted. The adjustment is signed in score
        // units, so a negative one moves the line down on either side of the staff.
        line.adjustY(c.adjust);
        const Score_cresdim_shape s = line.shape(bench.ctx, bench.system.m_staves[0], c.preview);
        EXPECT_FLOAT_EQ(s.start_x, c.start_x);
        EXPECT_FLOAT_EQ(s.end_x, c.end_x);
        EXPECT_FLOAT_EQ(s.y, c.y);
        EXPECT_FLOAT_EQ(s.width, 0.75f);
    }
}

// Takes the options by value, so outline points added by draw() are lost to the caller. The
// outline test therefore calls draw() itself.
std::string drawn(Lines_bench& bench, Score_connector& line, Score_draw_opts options = {})
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        line.draw(bench.ctx, options);
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(CresdimDraw, GoldenDumps)
{
    // first_marker picks the system the bench lays out: with 11 it contains the start at 12:0,
    // with 14 it shows only the continuation. dragoff_end shifts the end horizontally, positive to
    // the right.
    struct Case {
        const char* name;
        std::uint32_t first_marker;
        Score_pos end;
        float dragoff_end;
    };
    // One crescendo from 12:0 over two systems. The second system's segment
    // ends at 14:1/4 less half a space (32.5), moved 0.9375 right: 3.75
    // nominal dash periods of 6.25 from its start at x 10.
    const Case cases[] = {
        {"cresdim_continued_first_system", 11, Score_pos(14, 1, 4), 0.0f},
        {"cresdim_continued_second_system", 14, Score_pos(14, 1, 4), 0.9375f},
        {"cresdim_too_short_text_only", 11, Score_pos(12, 1, 4), -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines_bench bench(c.first_marker);
        Score_con_cresdim& line = bench.attach<Score_con_cresdim>(cresdimRegion(bench, Score_pos(12, 0, 1), c.end));
        // In the second case the end moves to 32.5 + 0.9375 = 33.4375, which is 23.4375 from the
        // start at 10, or 3.75 periods of 6.25. In the third, 20 units to the left leave too
        // little room for a line after the word.
        line.m_dragoff_end = c.dragoff_end;
        EXPECT_TRUE(matchesGolden(c.name, drawn(bench, line)));
    }
}

TEST(CresdimDraw, OutlineIsTheTextBoxThenTheLineBox)
{
    Lines_bench bench;
    Score_con_cresdim& line =
        bench.attach<Score_con_cresdim>(cresdimRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
    // Left, right, then the extents above and below the line's height, relative to the start of
    // the text. Filling them in by hand makes left differ from right, which marks the text as
    // measured, so the outline can be taken without a canvas in the context.
    line.m_text_bounds = TBounds{0.0f, 20.0f, 6.0f, 1.5f};
    Score_draw_opts options;
    options.m_outline_only = true;
    line.draw(bench.ctx, options);
    const float y = 18.125f;
    const float w = 0.75f;
    // The order of the points is part of the check. The text box runs clockwise from its top left;
    // the line box starts at the top of the far end, goes back to the start and returns along the
    // bottom. The line box begins at 35, the same x as the text, and reaches a full width of 0.75
    // either side of y, from 18.875 to 17.375.
    const TPoint expected[] = {{35.0f, y + 6.0f}, {55.0f, y + 6.0f}, {55.0f, y - 1.5f}, {35.0f, y - 1.5f},
                               {157.5f, y + w},   {35.0f, y + w},    {35.0f, y - w},    {157.5f, y - w}};
    // Guards the loop below, which indexes the outline up to 7.
    ASSERT_EQ(options.m_outline.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
    }

    // A segment continued from an earlier system has no text box.
    Lines_bench second(14);
    Score_con_cresdim& rest =
        second.attach<Score_con_cresdim>(cresdimRegion(second, Score_pos(12, 0, 1), Score_pos(15, 1, 4)));
    Score_draw_opts rest_options;
    rest_options.m_outline_only = true;
    rest.draw(second.ctx, rest_options);
    ASSERT_EQ(rest_options.m_outline.size(), 4u);
    // Point 1 is the line box's corner at its start, here the x 10 where the second system's
    // segment begins instead of the position of 12:0.
    EXPECT_FLOAT_EQ(rest_options.m_outline[1].x, 10.0f);
}

// Text bounds act as a cache: equal left and right mean not measured yet. The first draw fills
// them, the second reuses them, and a clone starts with them empty.
TEST(CresdimDraw, TextIsMeasuredOnceAndAgainByAClone)
{
    Lines_bench bench;
    Score_con_cresdim& line =
        bench.attach<Score_con_cresdim>(cresdimRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
    const std::string first = drawn(bench, line);
    EXPECT_NE(first.find("measureTextImage ('cresc.')"), std::string::npos);
    // If the bounds were still empty, the next draw would measure again, so the test stops here.
    ASSERT_NE(line.m_text_bounds.left, line.m_text_bounds.right);
    EXPECT_EQ(drawn(bench, line).find("measureTextImage"), std::string::npos);

    // Set to values other than those after attaching, so the checks on the copy show that clone()
    // carries them over.
    line.m_dragoff_start = 1.5f;
    line.m_drag_bling_end = true;
    // clone() returns an owning raw pointer. The unique_ptr frees it, and c below only borrows it,
    // so copy must outlive c.
    const std::unique_ptr<Score_connector> copy(line.clone());
    auto* c = dynamic_cast<Score_con_cresdim*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_text, ustring(u"cresc."));
    EXPECT_EQ(c->m_staff_side, kStaffSideAbove);
    EXPECT_EQ(c->m_pair_start.m_marker, 11u);
    EXPECT_FLOAT_EQ(c->m_dragoff_start, 1.5f);
    EXPECT_TRUE(c->m_drag_bling_end);
    // The one thing checked here that must not be carried over: the copy has to measure its own
    // text when it is first drawn.
    EXPECT_EQ(c->m_text_bounds.left, c->m_text_bounds.right);
    EXPECT_NE(drawn(bench, *c).find("measureTextImage ('cresc.')"), std::string::npos);
}

// A raster over the system: x 0..320, y -60..60, 4 pixels per unit.
constexpr float kCresdimPixels = 4.0f;
// Left, top, right and bottom in pixels: 0, -240, 1280 and 240. The y range is symmetric, so
// flipping y for the device leaves top and bottom unchanged.
const Canvas_device_rect kCresdimPickRect{0, static_cast<std::int32_t>(-60 * kCresdimPixels),
                                          static_cast<std::int32_t>(320 * kCresdimPixels),
                                          static_cast<std::int32_t>(60 * kCresdimPixels)};

TEST(CresdimDraw, PickModeReadsBackTheBodyOnTextAndLine)
{
    Lines_bench bench;
    Score_con_cresdim& line =
        bench.attach<Score_con_cresdim>(cresdimRegion(bench, Score_pos(11, 1, 4), Score_pos(12, 2, 4)));
    // Fixed bounds keep the text box independent of font metrics: from x 35 to 55 and from y
    // 16.625 to 24.125.
    line.m_text_bounds = TBounds{0.0f, 20.0f, 6.0f, 1.5f};
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kCresdimPickRect, kCresdimPixels);
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    line.draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    const float y = 18.125f;
    // At x 40 and y 22.125 the probe is inside the text box but well above the line, whose top
    // edge is at 18.875, so only the text can answer.
    EXPECT_EQ(surface.pickIdAt(40.0f, y + 4.0f), 1) << "text";
    EXPECT_EQ(surface.pickIdAt(100.0f, y), 1) << "line";
    // Half a unit short of the end at 157.5 and slightly below the line's middle, so this shows
    // that the pick area reaches the end.
    EXPECT_EQ(surface.pickIdAt(157.0f, y - 0.2f), 1) << "line end";
    EXPECT_EQ(surface.pickIdAt(200.0f, y), 0) << "beyond the end";
    // Near the mirrored height of -18.125, where the line would be if the side above the staff
    // were ignored.
    EXPECT_EQ(surface.pickIdAt(100.0f, -18.0f), 0) << "the other side";
}

}  // namespace
