// The text-like object base: reading a packet's text settings, measuring,
// the room claimed per alignment, the derived italic font, bounds with and
// without borders, glyph placement and the drag that moves the object.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_basic.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

// Each test sets up a fresh bench, fills a packet with text settings and runs it through
// processText or processGlyph, which has to happen before anything is read back. The results are
// then checked in the object's own members, in the left and right space written to the bench's
// position, in the bounds, or in a textual dump of the drawing calls. The drag tests go on from
// there: dragOf supplies a drag with an initial and an edited packet, and dragging or dropping the
// object writes the new placement into the edited one. Lengths are worked out with a staff space
// of 5 and y growing upwards.
TBounds boundsOf(Text_bench& bench, Score_obj_basic& object)
{
    TBounds bounds;
    object.getBounds(bench.ctx, bounds, false);
    return bounds;
}

}  // namespace

TEST(ObjBasic, EmptyTextIsMeasuredAsAnX)
{
    Text_bench bench;
    Score_obj_basic empty;
    // No text is given, so the packet leaves the object with an empty string to measure.
    const Core_packet packet = Text_bench::packet(PACKET_TEXT);
    empty.processText(bench.ctx, &packet, bench.position);
    EXPECT_TRUE(empty.m_text.empty()) << "the text stays empty";
    EXPECT_EQ(empty.m_render_bounds.right - empty.m_render_bounds.left, kTextSize) << "the width of one x";
    EXPECT_EQ(empty.m_render_bounds.above, kTextSize) << "and its height";

    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        empty.processText(bench.ctx, &packet, bench.position);
    });
    EXPECT_NE(dump.find("measureTextImage ('x')"), std::string::npos) << dump;
}

TEST(ObjBasic, RehearsalDropsOnlyLeadingSpaces)
{
    struct Case {
        std::int32_t type;
        const char16_t* text;
        const char16_t* shown;
    };
    // Trailing and inner spaces stay, a mark of spaces alone becomes empty, and other text keeps
    // its leading spaces.
    const Case cases[] = {
        {PACKET_REHEARSAL, u"  A", u"A"},
        {PACKET_REHEARSAL, u" A B ", u"A B "},
        {PACKET_REHEARSAL, u"   ", u""},
        {PACKET_TEXT, u"  A", u"  A"},
    };
    for (const Case& c : cases) {
        Text_bench bench;
        Score_obj_basic object;
        const Core_packet packet = Text_bench::packet(c.type, c.text);
        object.processText(bench.ctx, &packet, bench.position);
        EXPECT_EQ(object.m_text, ustring(c.shown));
    }
}

TEST(ObjBasic, ExtentsClaimedPerAlignment)
{
    // "AB" measures 16 wide; paddings 1 and 2 (P 3); tuck point 4.
    struct Case {
        const char* what;
        std::uint16_t alignment;
        float left;
        float right;
    };
    // The two extents add up to 19 in each row, the width 16 plus the padding 3. Centre halves
    // that to 9.5 a side, and tuck puts 4 on the left and leaves 19 - 4 = 15 on the right.
    const Case cases[] = {
        {"left: the text's own left, padding and width on the right", ENUM_ALIGNMENT_LEFT, 0.0f, 19.0f},
        {"centre: half of width and padding each side", ENUM_ALIGNMENT_CENTER, 9.5f, 9.5f},
        {"right: everything on the left, never any right extent", ENUM_ALIGNMENT_RIGHT, 19.0f, 0.0f},
        {"tuck: split at the tuck point", ENUM_ALIGNMENT_TUCKED, 4.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Score_obj_basic object;
        object.setPushSides(true, true);
        // Set on the object itself for all four rows, though only the tucked row may be affected
        // by it.
        object.m_text_tuck = 4.0f;
        Core_packet packet = Text_bench::packet(PACKET_TEXT, u"AB");
        packet.setEnumCode(PROP_ALIGNMENT, c.alignment);
        packet.setFloat(PROP_PADDING_LEFT, 1.0f);
        packet.setFloat(PROP_PADDING_RIGHT, 2.0f);
        object.processText(bench.ctx, &packet, bench.position);
        EXPECT_EQ(bench.position.m_left_space, c.left);
        EXPECT_EQ(bench.position.m_right_space, c.right);
    }
}

TEST(ObjBasic, NoPacketOnlyClearsTheExtents)
{
    Text_bench bench;
    Score_obj_basic object;
    object.m_text = u"kept";
    // Non-zero values beforehand, so that the zeros checked below must have been written by the
    // call.
    bench.position.m_left_space = 5.0f;
    bench.position.m_right_space = 6.0f;
    object.processText(bench.ctx, nullptr, bench.position);
    EXPECT_EQ(bench.position.m_left_space, 0.0f);
    EXPECT_EQ(bench.position.m_right_space, 0.0f);
    EXPECT_EQ(object.m_text, u"kept");
}

TEST(ObjBasic, DerivedItalicSizeRunsFrom8To35)
{
    // 4 and 6 are both raised to 8, 50 and 72 are both held at 35, and 28 falls between the limits
    // with 21.5.
    const std::pair<float, float> cases[] = {
        {4.0f, 8.0f}, {6.0f, 8.0f}, {28.0f, 21.5f}, {50.0f, 35.0f}, {72.0f, 35.0f}};
    for (const auto& [size, derived] : cases) {
        SCOPED_TRACE(size);
        Text_bench bench;
        Score_obj_basic object;
        Core_packet packet = Text_bench::packet(PACKET_TEXT, u"t");
        packet.setString(PROP_FONT_FAMILY, ustring(u"Serif"));
        packet.setFloat(PROP_FONT_SIZE, size);
        object.processText(bench.ctx, &packet, bench.position);
        // The limits apply to the derived font only; the object's own font keeps the packet's
        // size, even 4 or 72.
        EXPECT_EQ(object.m_fontspec.m_font_size, size);
        EXPECT_FLOAT_EQ(object.m_fmtpush_fontspec.m_font_size, derived);
        // The derived font has a family of its own and does not take over the one set in the
        // packet.
        EXPECT_EQ(object.m_fmtpush_fontspec.m_font_family, u"Times New Roman");
        EXPECT_EQ(object.m_fmtpush_fontspec.m_font_variant, u"Italic");
        EXPECT_TRUE(object.m_fmtpush_fontspec.m_font_italic);
    }
}

TEST(ObjBasic, StaffDistanceFromThePacketIsFixed)
{
    Text_bench bench;
    Score_obj_basic free_object;
    // This packet has no staff distance at all, which is different from a distance of 0: its
    // absence is what leaves the object free to be moved.
    const Core_packet plain = Text_bench::packet(PACKET_TEXT, u"a");
    free_object.processText(bench.ctx, &plain, bench.position);
    EXPECT_FALSE(free_object.m_fixed_staff_dis) << "left to the collision pass";

    Score_obj_basic fixed;
    Core_packet placed = plain;
    placed.setFloat(PROP_STAFF_DISTANCE, -3.0f);
    fixed.processText(bench.ctx, &placed, bench.position);
    EXPECT_TRUE(fixed.m_fixed_staff_dis);
    // A negative distance lies below the middle line: -3 times 5 is -15.
    EXPECT_EQ(fixed.anchorY(bench.ctx), -15.0f) << "three spaces of 5 below the middle line";
}

TEST(ObjBasic, PlacedDistanceAndOffsetIncludeTheStackingsMoves)
{
    Text_bench bench;
    Score_obj_basic object;
    Core_packet packet = Text_bench::packet(PACKET_TEXT, u"a");
    packet.setFloat(PROP_STAFF_DISTANCE, -3.0f);
    packet.setFloat(PROP_HORIZONTAL_OFFSET, 1.5f);
    object.processText(bench.ctx, &packet, bench.position);
    // Both moves come after processText, as the stacking's would, and must be added to what the
    // packet asked for.
    object.setYOffset(2.0f);
    object.setXShift(4.0f);
    float distance = 0.0f;
    float offset = 0.0f;
    ASSERT_TRUE(object.placedStaffDistance(bench.ctx, distance));
    ASSERT_TRUE(object.placedHorizontalOffset(bench.ctx, offset));
    // Both results are in drawing units, not in staff spaces: -3 x 5 + 2 = -13, and 1.5 x 5 + 4 =
    // 11.5.
    EXPECT_FLOAT_EQ(distance, -13.0f) << "three spaces of 5 below the middle line, 2 up";
    EXPECT_FLOAT_EQ(offset, 11.5f) << "one and a half spaces, 4 to the right";

    // An object that no distance places has none to give.
    Score_object plain;
    // The return value is the signal here; the output arguments still hold the numbers from the
    // calls above.
    EXPECT_FALSE(plain.placedStaffDistance(bench.ctx, distance));
    EXPECT_FALSE(plain.placedHorizontalOffset(bench.ctx, offset));
}

TEST(ObjBasic, BorderGapOnEverySideOfARectangleAndRoundACircle)
{
    // Gap: space 5 x the glyph set's padding 0.2 = 1. The text "ab" at
    // count 2 (x 10) is 16 wide and 8 high. A circle border is the ellipse
    // through the box's corners grown by the gap: half axes 8 and 4 times
    // the square root of 2, plus 1, round the box's centre (18, 4).
    const float a = 8.0f * std::numbers::sqrt2_v<float> + 1.0f;
    const float b = 4.0f * std::numbers::sqrt2_v<float> + 1.0f;
    struct Case {
        std::uint16_t border;
        TBounds bounds;
    };
    // Bounds are listed as left, right, above, below. The rectangle moves each edge out by 1, so
    // 10 to 26 becomes 9 to 27. For the circle a is about 12.31 and b about 6.66, which gives
    // roughly 5.69 to 30.31 across and -2.66 to 10.66 in height.
    for (const Case c : {Case{ENUM_TEXT_BORDER_NONE, {10.0f, 26.0f, 8.0f, 0.0f}},
                         Case{ENUM_TEXT_BORDER_RECTANGLE, {9.0f, 27.0f, 9.0f, -1.0f}},
                         Case{ENUM_TEXT_BORDER_CIRCLE, {18.0f - a, 18.0f + a, 4.0f + b, 4.0f - b}}}) {
        SCOPED_TRACE(c.border);
        Text_bench bench;
        Score_obj_basic object;
        object.m_rh_count = 2;
        Core_packet packet = Text_bench::packet(PACKET_TEXT, u"ab");
        packet.setEnumCode(PROP_TEXT_BORDER, c.border);
        object.processText(bench.ctx, &packet, bench.position);
        const TBounds shown = boundsOf(bench, object);
        EXPECT_FLOAT_EQ(shown.left, c.bounds.left);
        EXPECT_FLOAT_EQ(shown.right, c.bounds.right);
        EXPECT_FLOAT_EQ(shown.above, c.bounds.above);
        EXPECT_FLOAT_EQ(shown.below, c.bounds.below);
    }
}

TEST(ObjBasic, GlyphAndTextAtXZeroWithoutFrameOrDetached)
{
    Text_bench bench;
    Score_obj_basic glyph;
    // Count 4 at 5 units a count gives the x of 20 expected below.
    glyph.m_rh_count = 4;
    Core_packet packet = Text_bench::packet(PACKET_TEXT);
    glyph.processGlyph(bench.ctx, packet, 40, bench.position);
    TBounds framed;
    glyph.getBounds(bench.ctx, framed, false);
    EXPECT_FLOAT_EQ(framed.left, 20.0f) << "the column of count 4";

    // Only this copy of the context loses its frame; the bench keeps its own for the drawing
    // further down.
    Score_pasteup_ctx frameless = bench.ctx;
    frameless.m_frame = nullptr;
    TBounds loose;
    glyph.getBounds(frameless, loose, false);
    EXPECT_FLOAT_EQ(loose.left, 0.0f);
    EXPECT_FLOAT_EQ(loose.right, text_test::kRestRight);

    Score_draw_opts detached;
    // The bench's context still has a frame, so the x of 0 in the dump can only come from the
    // detached option.
    detached.m_detached = true;
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        glyph.draw(bench.ctx, detached);
    });
    EXPECT_NE(dump.find("textPos (x=0,y=0,scale=1)"), std::string::npos) << dump;
}

TEST(ObjBasic, BoxedTextGolden)
{
    Text_bench bench;
    Score_obj_basic object;
    object.m_rh_count = 2;
    Core_packet packet = Text_bench::packet(PACKET_TEXT, u"Solo");
    packet.setEnumCode(PROP_TEXT_BORDER, ENUM_TEXT_BORDER_RECTANGLE);
    packet.setEnumCode(PROP_ALIGNMENT, ENUM_ALIGNMENT_CENTER);
    packet.setFloat(PROP_STAFF_DISTANCE, 4.0f);
    // Processed before the recording starts, so the golden dump holds just what draw puts out.
    object.processText(bench.ctx, &packet, bench.position);
    const std::string dump = dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, Score_draw_opts{});
    });
    // Compares the whole dump with the stored one, so any change in the order or the numbers of
    // the drawing calls shows up here.
    EXPECT_TRUE(matchesGolden("basic_boxed_text", dump));
}

namespace {

// A text at count 2, 2 spaces above the middle line, being dragged.
struct Drag_case {
    // The tests fill these by position: {0, 3, 25} means no sideways movement, 3 up, and the
    // pointer at y 25.
    float screen_dx;
    float screen_dy;
    float pointer_y;
};

// The edited packet starts as a copy of the initial one, so a test can tell from comparing the two
// whether the drag wrote anything.
Score_drag_info dragOf(const Drag_case& c)
{
    Score_drag_info drag;
    drag.m_initial_packet = Text_bench::packet(PACKET_TEXT, u"a");
    drag.m_initial_packet.setFloat(PROP_STAFF_DISTANCE, 2.0f);
    drag.m_edited_packet = drag.m_initial_packet;
    drag.m_screen_dx = c.screen_dx;
    drag.m_screen_dy = c.screen_dy;
    drag.m_y = c.pointer_y;
    drag.m_x = 10.0f;
    drag.m_staff_ref = 0;
    return drag;
}

}  // namespace

TEST(ObjBasic, SmallDragChangesNothing)
{
    Text_bench bench;
    Score_obj_basic object;
    object.m_rh_count = 2;
    // A movement of 2 on both axes is still too small to count, while the next test shows that 3
    // on one axis is enough.
    Score_drag_info drag = dragOf({2.0f, 2.0f, 30.0f});
    object.processText(bench.ctx, &drag.m_initial_packet, bench.position);
    object.dragpointDrag(bench.ctx, drag);
    EXPECT_FALSE(drag.m_changed);
    EXPECT_FALSE(drag.m_started);
    EXPECT_TRUE(object.m_object_visible);
    EXPECT_EQ(object.m_staff_dis, 2.0f);
    // Whole packets are compared, so no other property may have been added either.
    EXPECT_EQ(drag.m_edited_packet, drag.m_initial_packet);
}

TEST(ObjBasic, DragStoresTheStaffDistanceClamped)
{
    struct Case {
        const char* what;
        Drag_case drag;
        float staff_dis;
    };
    // The far rows travel 500 units, which is 100 spaces, well past the limit of 40 on either
    // side.
    const Case cases[] = {
        {"three units up moves it", {0.0f, 3.0f, 25.0f}, 5.0f},
        {"far above the staff stops at 40", {0.0f, 500.0f, 1000.0f}, 40.0f},
        {"far below the staff stops at -40", {0.0f, -500.0f, -1000.0f}, -40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Score_obj_basic object;
        object.m_rh_count = 2;
        Score_drag_info drag = dragOf(c.drag);
        object.processText(bench.ctx, &drag.m_initial_packet, bench.position);
        // An offset left over from stacking; the drop has to clear it, or it would be added to the
        // newly stored distance.
        object.m_y_offset = 7.0f;
        // Dropped without a dragpointDrag call first: the drop must do the whole update by itself.
        object.dragpointDrop(bench.ctx, drag);
        EXPECT_TRUE(drag.m_changed);
        EXPECT_FALSE(object.m_object_visible) << "hidden until the next paste-up";
        EXPECT_EQ(object.m_y_offset, 0.0f);
        float stored = 0.0f;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_DISTANCE, stored), kPacketOk);
        EXPECT_FLOAT_EQ(stored, c.staff_dis);
    }
}

TEST(ObjBasic, SidewaysDragTakesTheNearestPositionAndItsOffset)
{
    // The frame (marker 1) starts at x 10; count c of 16 lies 5 c in it.
    struct Case {
        const char* what;
        Score_pos note_pos;
        Score_pos grid_pos;
        Score_pos pointer_pos;
        std::uint32_t count;
        bool other_measure;
    };
    // A default Score_pos has marker 0 and stands for no position. The rows leave out one
    // candidate after another, and in the third the pointer's own count of 12 is dropped in favour
    // of 0. The last row names marker 2 while the frame belongs to marker 1.
    const Case cases[] = {
        {"the note position first", Score_pos(1, 4, 16), Score_pos(1, 8, 16), Score_pos(1, 12, 16), 4, false},
        {"then the grid position", Score_pos(), Score_pos(1, 8, 16), Score_pos(1, 12, 16), 8, false},
        {"then the pointer's measure at count 0", Score_pos(), Score_pos(), Score_pos(1, 12, 16), 0, false},
        {"a position in another measure is flagged", Score_pos(2, 0, 16), Score_pos(), Score_pos(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Score_obj_basic object;
        // 5 sideways is enough to start the drag without any vertical movement.
        Score_drag_info drag = dragOf({5.0f, 0.0f, 10.0f});
        object.processText(bench.ctx, &drag.m_initial_packet, bench.position);
        drag.m_note_pos = c.note_pos;
        drag.m_grid_pos = c.grid_pos;
        drag.m_pointer_pos = c.pointer_pos;
        drag.m_x = 70.0f;
        drag.m_grab_x = 5.0f;
        drag.m_part_id = 1;
        object.dragpointDrag(bench.ctx, drag);
        // Repeats the expected order of choice: note, then grid, then the start of measure 1.
        const float x = bench.system.xAtPosition(c.note_pos.m_marker != 0   ? c.note_pos
                                                 : c.grid_pos.m_marker != 0 ? c.grid_pos
                                                                            : Score_pos(1, 0, 16));
        float offset = 0.0f;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_HORIZONTAL_OFFSET, offset), kPacketOk);
        // 65 is the pointer's 70 less the grab offset of 5. With the note at count 4, x is 10 + 4
        // x 5 = 30 and the offset (65 - 30) / 5 = 7 spaces; the grid's count 8 gives x 50 and 3
        // spaces, and count 0 gives x 10 and 11 spaces.
        EXPECT_FLOAT_EQ(offset, (65.0f - x) / notes_test::kSpace);
        // Starts at a count that no row expects, so a 0 read back is a stored 0.
        std::uint32_t count = 99;
        ASSERT_EQ(drag.m_edited_packet.getUInt32(PROP_SPECIFIC_COUNT, count), kPacketOk);
        EXPECT_EQ(count, c.count);
        // The object moves to the new count along with the packet.
        EXPECT_EQ(object.m_rh_count, static_cast<std::int32_t>(c.count));
        EXPECT_EQ(drag.m_measure_changed, c.other_measure);
        EXPECT_FALSE(drag.m_part_changed) << "the staff's own part";
    }
}
