// Hit points and measure timecodes: the room a hit point's two texts take,
// its place at its time's x, a hit point without label, the timecode's text
// from seconds and its place at the measure start or at its position.
#include "core/core_property_ids.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_hitpoint.h"
#include "score_obj/score_obj_timecode.h"
#include "score_tools/score_tables.h"
#include "score_tools/score_timecode.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using notes_test::kLcm;
using notes_test::kMarker;
using notes_test::kSpace;
using text_test::kTextSize;
using text_test::Text_bench;

// Between count 4 (x 30 in the system) and count 8 (x 50), half-way: x 40
// in the system, 30 in the frame.
TPosition_tween halfWay()
{
    TPosition_tween tween;
    tween.m_pos1 = Score_pos(kMarker, 4, kLcm);
    tween.m_pos2 = Score_pos(kMarker, 8, kLcm);
    tween.m_tween = 0.5f;
    return tween;
}

// The texts and the time are set by hand before process(), since the packet itself is empty.
// Afterwards bench.position holds the room this object asked for, which the callers read.
std::unique_ptr<Score_obj_hitpoint> hitpoint(Text_bench& bench, const char16_t* label, const char16_t* time)
{
    auto hit = std::make_unique<Score_obj_hitpoint>();
    hit->setTexts(ustring(label), ustring(time));
    hit->setTween(halfWay());
    // Starts from a blank record, so the extents found later come from this object alone.
    bench.position = TPosition_info{};
    hit->process(bench.ctx, Core_packet(PACKET_HITPOINT), bench.position);
    return hit;
}

// Lends the dump's surface to the context for the one draw() call and then puts the bench's own
// canvas back, so the bench can still be used for bounds or layout.
std::string dumpOf(Text_bench& bench, Score_object& object)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, Score_draw_opts{});
        bench.ctx.m_canvas = &bench.canvas;
    });
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(ObjHitpoint, TakesTheRoomOfItsTimeTextWithTheLabelAbove)
{
    struct Case {
        const char* what;
        const char16_t* label;
        float right;
    };
    // The time text is 11 units long: 88 wide, 8 high.
    const Case cases[] = {
        {"a short label", u"Door", 88.0f},
        {"a label longer than the time", u"Door slams shut", 15.0f * kTextSize},
        {"no label: its height still counts", u"", 88.0f},
    };
    // The wider of the two texts sets the right edge. "Door slams shut" has 15 characters, 15 * 8
    // = 120, and beats the time's 88; "Door" with 32 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        const auto hit = hitpoint(bench, c.label, u"00:00:01.05");
        EXPECT_FLOAT_EQ(hit->m_render_bounds.right, c.right);
        // Time text, half a space and label: 8 + 2.5 + 8 = 18.5. The sum is the same for the empty
        // label.
        EXPECT_FLOAT_EQ(hit->m_render_bounds.above, kTextSize + 0.5f * kSpace + kTextSize);
        EXPECT_FLOAT_EQ(hit->m_timestr_height, kTextSize);
        // The texts begin at the anchor and run to the right, so nothing is asked for on the left.
        EXPECT_EQ(bench.position.m_left_space, 0.0f);
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.right);
        EXPECT_EQ(hit->m_staff_side, kStaffSideAbove);
        EXPECT_EQ(hit->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(19)));
        EXPECT_EQ(hit->m_padding_top, 0.75f);
        EXPECT_EQ(hit->m_padding_bottom, 0.5f);
        EXPECT_FALSE(hit->m_fixed_staff_dis) << "a hit point packet carries no staff distance";
        EXPECT_TRUE(hit->isHitpoint());
    }
}

TEST(ObjHitpoint, StandsAtTheXOfItsTime)
{
    Text_bench bench;
    auto hit = hitpoint(bench, u"Door", u"00:00:01.05");
    // Given by hand after the layout, as the packet carries no distance. It counts in spaces: 8 *
    // 5 = 40 for the lower edge and 40 + 18.5 = 58.5 for the upper one.
    hit->m_staff_dis = 8.0f;
    TBounds bounds;
    hit->getBounds(bench.ctx, bounds, false);
    EXPECT_FLOAT_EQ(bounds.left, 30.0f);
    EXPECT_FLOAT_EQ(bounds.right, 30.0f + 88.0f);
    EXPECT_FLOAT_EQ(bounds.below, 8.0f * kSpace);
    EXPECT_FLOAT_EQ(bounds.above, 8.0f * kSpace + 18.5f);
    EXPECT_TRUE(matchesGolden("hitpoint_time_and_label", dumpOf(bench, *hit)));
}

TEST(ObjHitpoint, WithoutLabelDrawsOnlyItsTime)
{
    Text_bench bench;
    auto hit = hitpoint(bench, u"", u"00:00:01.05");
    const std::string dump = dumpOf(bench, *hit);
    // An empty label must make no text call at all, not a call with an empty string.
    EXPECT_EQ(occurrences(dump, "showText"), 1u) << dump;
    EXPECT_NE(dump.find("showText ('00:00:01.05')"), std::string::npos) << dump;
    TBounds bounds;
    hit->getBounds(bench.ctx, bounds, false);
    // Only the difference is checked, so the result does not depend on the staff distance.
    EXPECT_FLOAT_EQ(bounds.above - bounds.below, 18.5f) << "the bounds still cover the label's height";

    // The copy must carry what the setters stored and also the time text's height, which was
    // measured by process().
    const std::unique_ptr<Score_object> copy(hit->clone());
    const auto& back = dynamic_cast<const Score_obj_hitpoint&>(*copy);
    EXPECT_EQ(back.m_hitpoint_timestr, u"00:00:01.05");
    EXPECT_EQ(back.m_hitpoint_tween.m_pos2.m_count, 8u);
    EXPECT_EQ(back.m_timestr_height, kTextSize);
}

TEST(ObjTimecode, SecondsShowAsTheTimecodeOfTheFrameRate)
{
    struct Case {
        double seconds;
        std::int32_t kind;
        const char16_t* shown;
    };
    // 3661.5 s is one hour, one minute and 1.5 s; half a second at 30 frames is frame 15, hence
    // 01:01:01.15. The same fraction at another rate would give another last pair.
    const Case cases[] = {
        {0.0, kTimecode25, u"00:00:00.00"},
        {3661.5, kTimecode30, u"01:01:01.15"},
        {61.52, kTimecode25, u"00:01:01.13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Score_obj_timecode timecode;
        timecode.setSeconds(c.seconds, c.kind);
        // The exact seconds stay beside the text, which only shows whole frames.
        EXPECT_EQ(timecode.m_timecode_seconds, c.seconds);
        EXPECT_EQ(timecode.m_text, ustring(c.shown));
        EXPECT_EQ(timecode.displayText(), ustring(c.shown));
    }
}

TEST(ObjTimecode, StandsThreeUnitsInAtItsMeasureStartElseAtItsPosition)
{
    struct Case {
        const char* what;
        Score_pos pos;
        float x;
    };
    // Only a plain count 0 of the frame's measure gets the fixed 3 units. Count 8 lies at x 50 in
    // the system and the frame starts at 10, so it gives 40 without them. A position with no
    // measure falls back to 0.
    const Case cases[] = {
        {"the very start of the frame's measure", Score_pos(kMarker, 0, kLcm), 3.0f},
        {"inside the measure", Score_pos(kMarker, 8, kLcm), 40.0f},
        {"a grace before the measure's first note is placed by the system", Score_pos(kMarker, 0, kLcm, 1), -1.0f},
        {"no measure", Score_pos(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        Score_obj_timecode timecode;
        timecode.setPosition(c.pos);
        // A negative x: wherever the system places the position.
        const float x = c.x >= 0.0f ? c.x : bench.system.xAtPosition(c.pos) - notes_test::kFrameX;
        // For the grace note the expected x comes from the system itself, less the frame's start.
        // The test thus fixes which rule applies and not a number.
        EXPECT_FLOAT_EQ(timecode.anchorX(bench.ctx), x);
    }
}

TEST(ObjTimecode, LaysOutBelowTheStaffInTheTimecodeStyle)
{
    Text_bench bench;
    Score_obj_timecode timecode;
    // 12 s has no fraction, so the last pair is 00. Text and position are set before process(),
    // which must keep the text although the packet brings none.
    timecode.setSeconds(12.0, kTimecode24);
    timecode.setPosition(Score_pos(kMarker, 0, kLcm));
    bench.position = TPosition_info{};
    timecode.process(bench.ctx, Core_packet(PACKET_MARKER_POINT), bench.position);
    EXPECT_EQ(timecode.m_text, u"00:00:12.00");
    EXPECT_EQ(timecode.m_style_id, 36);
    EXPECT_EQ(timecode.m_staff_side, kStaffSideBelow);
    EXPECT_FLOAT_EQ(timecode.m_staff_dis, 0.05f);
    EXPECT_EQ(timecode.m_alignment, kAlignLeft);
    EXPECT_EQ(timecode.m_object_level, static_cast<std::int32_t>(defaultObjectLevel(32)));
    EXPECT_EQ(bench.position.m_suborder, 0);
    EXPECT_EQ(bench.position.m_left_space, 0.0f) << "pushes left from the text's left edge only";
    EXPECT_EQ(bench.position.m_right_space, 0.0f);
    // The shown time has 11 characters of 8 units each, so the right edge is at 88.
    EXPECT_FLOAT_EQ(timecode.m_render_bounds.right, 11.0f * kTextSize);
    EXPECT_TRUE(matchesGolden("timecode_measure_start", dumpOf(bench, timecode)));
}
