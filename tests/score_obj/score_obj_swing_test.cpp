// Swing marks and the cursor's text object: the division's word and labels,
// the slider drawn only while parts are selected (and as the knob on a
// hit-map surface), its full bounds, and the knob drag clamped to 5..95.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_basic_cursor.h"
#include "score_obj/score_obj_swing.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using text_test::kTextSize;
using text_test::Text_bench;

// Takes the division as a packet enum code; process() turns it into the number kept in
// m_swing_div, for example 3 for swing 16ths. A null text leaves the mark to show the division's
// word. The setters are checked because a rejected value would otherwise surface later as a
// confusing failure in the swing object.
Core_packet swingPacket(std::uint16_t division, float percent, const char16_t* text = nullptr)
{
    Core_packet packet = Text_bench::packet(PACKET_SWING, text);
    EXPECT_EQ(packet.setEnumCode(PROP_SWING_DIVISION, division), kPacketOk);
    EXPECT_EQ(packet.setFloat(PROP_SWING_PERCENT, percent), kPacketOk);
    return packet;
}

// At count 2 (x 10 in the frame, whose left edge is at page x 10).
std::unique_ptr<Score_obj_swing> swingProcessed(Text_bench& bench, const Core_packet& packet)
{
    auto swing = std::make_unique<Score_obj_swing>();
    swing->m_rh_count = 2;
    swing->process(bench.ctx, packet, bench.position);
    return swing;
}

std::string dumpOf(Text_bench& bench, Score_object& object, const Score_draw_opts& options, bool pick = false)
{
    return dumpDrawing([&](Canvas_output& surface) {
        // The pick mode must be set before the draw, since the object chooses between the full
        // slider and the knob for the hit map while drawing.
        surface.setPickMode(pick);
        bench.ctx.m_canvas = &surface;
        object.draw(bench.ctx, options);
        // The surface belongs to dumpDrawing and may be gone once it returns, so the context gets
        // the bench's own canvas back. Tests that dump the same object several times rely on this.
        bench.ctx.m_canvas = &bench.canvas;
    });
}

Score_draw_opts selectedParts()
{
    Score_draw_opts options;
    options.m_has_selected_parts = true;
    return options;
}

}  // namespace

TEST(ObjSwing, DivisionNamesTheWordAndTheLabels)
{
    struct Case {
        std::int32_t division;
        const char16_t* word;
        const char16_t* all;
        const char16_t* staff;
    };
    // 7 is not a known division: it gives a bare question mark, without the "(all)" or "(staff)"
    // ending.
    const Case cases[] = {
        {1, u"Straight", u"Straight (all)", u"Straight (staff)"},
        {2, u"Swing", u"Swing (all)", u"Swing (staff)"},
        {3, u"Swing 16ths", u"Swing 16ths (all)", u"Swing 16ths (staff)"},
        {7, u"?", u"?", u"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.division);
        Score_obj_swing swing;
        // The member is set directly and process() is not run, so the word depends on the division
        // number alone.
        swing.m_swing_div = c.division;
        EXPECT_EQ(swing.displayText(), ustring(c.word));
        EXPECT_EQ(Score_obj_swing::swingLabel(c.division, true), ustring(c.all));
        EXPECT_EQ(Score_obj_swing::swingLabel(c.division, false), ustring(c.staff));
    }
}

TEST(ObjSwing, ProcessShowsTheWordUnlessThePacketHasText)
{
    Text_bench bench;
    const auto sixteenths = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_16THS, 60.0f));
    EXPECT_EQ(sixteenths->m_text, u"Swing 16ths");
    EXPECT_EQ(sixteenths->m_swing_div, 3);
    EXPECT_EQ(sixteenths->m_swing_percent, 60.0f);
    EXPECT_EQ(sixteenths->m_object_level, 7020);
    EXPECT_EQ(sixteenths->m_padding_top, 0.5f);
    EXPECT_EQ(sixteenths->m_padding_bottom, 0.5f);

    // The packet's own text wins over the division's word, which would be "Swing" here.
    const auto worded = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 60.0f, u"Shuffle"));
    EXPECT_EQ(worded->m_text, u"Shuffle");
}

TEST(ObjSwing, SliderOnlyWhilePartsAreSelected)
{
    Text_bench bench;
    const auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
    const std::string plain = dumpOf(bench, *swing, Score_draw_opts{});
    // The text by itself draws no line, so any lineTo in the dump would come from the slider.
    EXPECT_EQ(plain.find("lineTo"), std::string::npos) << "no slider without selected parts";
    EXPECT_TRUE(matchesGolden("swing_slider_half", dumpOf(bench, *swing, selectedParts())));
    EXPECT_TRUE(matchesGolden("swing_slider_hit_map", dumpOf(bench, *swing, selectedParts(), true)));
}

TEST(ObjSwing, KnobLabelRunsFromMinusToPlusHundred)
{
    struct Case {
        float percent;
        const char* label;
    };
    // The label is (percent - 50) * 2, held between -100 and 100: 75 gives 50, 0 gives -100, and
    // 150 would give 200 but shows 100.
    const Case cases[] = {{50.0f, "'0.00'"}, {75.0f, "'50.00'"}, {0.0f, "'-100.00'"}, {150.0f, "'100.00'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Text_bench bench;
        auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
        // Written straight into the object, past the drag's limits of 5 and 95, so that 0 and 150
        // reach the drawing code.
        swing->m_swing_percent = c.percent;
        const std::string dump = dumpOf(bench, *swing, selectedParts());
        // The quotes and brackets are part of the search, so 0.00 cannot match inside -100.00.
        EXPECT_NE(dump.find(std::string("showText (") + c.label + ")"), std::string::npos) << dump;
    }
}

TEST(ObjSwing, FullBoundsReachTheSliderEnd)
{
    Text_bench bench;
    const auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
    TBounds bounds;
    swing->getFullBounds(bench.ctx, bounds);
    // Column x 10, "Swing" 40 wide, then 7 spaces of 5.
    EXPECT_EQ(bounds.left, 10.0f);
    // That is 10 + 40 + 35 = 85, the frame x where the slider's track ends.
    EXPECT_EQ(bounds.right, 10.0f + 5.0f * kTextSize + 35.0f);
}

namespace {

// The track runs from x 55 to 85 in the frame: page x 65 to 95.
Score_drag_info knobDrag(float page_x, float screen_dx, std::int32_t drag_point = kObjsubSwingKnob)
{
    Score_drag_info drag;
    drag.m_drag_point = drag_point;
    drag.m_initial_packet = swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f);
    // Both packets start equal, so a test can tell whether a drag wrote anything by comparing
    // them.
    drag.m_edited_packet = drag.m_initial_packet;
    drag.m_x = page_x;
    // Kept apart from the page x: the screen movement decides whether the drag begins, and the
    // page x decides where the knob lands.
    drag.m_screen_dx = screen_dx;
    return drag;
}

}  // namespace

TEST(ObjSwing, KnobDragStoresAPercentageClampedTo5And95)
{
    struct Case {
        const char* what;
        float page_x;
        float percent;
    };
    // The track is 30 units long, so the percentage is (page x - 65) / 30 * 100: 80 gives 50 and
    // 87.5 gives 75. The track's ends would give 0 and 100 and are held at 5 and 95, as are points
    // outside it.
    const Case cases[] = {
        {"track start", 65.0f, 5.0f},     {"before the track", 0.0f, 5.0f}, {"middle", 80.0f, 50.0f},
        {"three quarters", 87.5f, 75.0f}, {"track end", 95.0f, 95.0f},      {"beyond the end", 300.0f, 95.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        const auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
        Score_drag_info drag = knobDrag(c.page_x, 10.0f);
        // The drop is called with no drag before it; the 10 units of screen movement are enough to
        // start it. The value must then reach both the object and the edited packet.
        swing->dragpointDrop(bench.ctx, drag);
        EXPECT_TRUE(drag.m_started);
        EXPECT_FLOAT_EQ(swing->m_swing_percent, c.percent);
        float stored = 0.0f;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_SWING_PERCENT, stored), kPacketOk);
        EXPECT_FLOAT_EQ(stored, c.percent);
    }
}

TEST(ObjSwing, KnobDragWaitsForTheThresholdAndNeedsAFrameAndBox)
{
    struct Case {
        const char* what;
        float screen_dx;
        bool started;
        bool frame;
        bool box;
        bool moves;
    };
    // The limit itself counts: 2 units start the drag and 1.5 do not, unless it is already under
    // way. The last two rows move 10 units, so only the null pointer can stop them.
    const Case cases[] = {
        {"under 2 units, not under way", 1.5f, false, true, true, false},
        {"under 2 units, under way", 1.5f, true, true, true, true},
        {"2 units", 2.0f, false, true, true, true},
        {"no frame", 10.0f, false, false, true, false},
        {"no box", 10.0f, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        const auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
        // Cleared after process(), so the mark is laid out normally and only the drag meets the
        // null pointer.
        if (!c.frame)
            bench.ctx.m_frame = nullptr;
        if (!c.box)
            bench.ctx.m_box = nullptr;
        Score_drag_info drag = knobDrag(95.0f, c.screen_dx);
        drag.m_started = c.started;
        swing->dragpointDrag(bench.ctx, drag);
        // The pointer is at the track's end in each row, so a drag that takes effect gives 95 and
        // one that does not leaves the starting 50.
        EXPECT_EQ(swing->m_swing_percent, c.moves ? 95.0f : 50.0f);
        EXPECT_EQ(drag.m_edited_packet == drag.m_initial_packet, !c.moves);
    }
}

TEST(ObjSwing, OtherHandlesMoveTheWholeMark)
{
    Text_bench bench;
    const auto swing = swingProcessed(bench, swingPacket(ENUM_SWING_DIVISION_SWING_8THS, 50.0f));
    // Page x 95 would set the knob to 95, so a percentage still at 50 shows that handle 0 does not
    // reach the knob. The horizontal screen movement is 0, which leaves the vertical 10 to start
    // the drag.
    Score_drag_info drag = knobDrag(95.0f, 0.0f, 0);
    drag.m_screen_dy = 10.0f;
    drag.m_y = 25.0f;
    swing->dragpointDrop(bench.ctx, drag);
    EXPECT_EQ(swing->m_swing_percent, 50.0f);
    EXPECT_TRUE(drag.m_changed);
    float distance = 0.0f;
    EXPECT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_DISTANCE, distance), kPacketOk);
    EXPECT_FLOAT_EQ(distance, 5.0f);
}

TEST(ObjBasicCursor, ShowsThePacketTextAtLevel100)
{
    Text_bench bench;
    Score_obj_basic_cursor cursor;
    cursor.process(bench.ctx, Text_bench::packet(PACKET_TEXT, u"mf"), bench.position);
    EXPECT_EQ(cursor.m_text, u"mf");
    EXPECT_EQ(cursor.m_object_level, 100);
    // Two characters at kTextSize each, with the right edge counted from 0.
    EXPECT_EQ(cursor.m_render_bounds.right, 2.0f * kTextSize);
    const std::unique_ptr<Score_object> copy(cursor.clone());
    EXPECT_STREQ(copy->typeName(), "basic_cursor");
    // The clone must carry the text as well as the class; a copy of another class would throw
    // std::bad_cast here.
    EXPECT_EQ(dynamic_cast<Score_obj_basic_cursor&>(*copy).m_text, u"mf");
}
