// Timeline events: which system a message falls in, its value, label and
// colour, the stroke and label drawn, and the time drag.
#include "score_obj/score_con_event.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score_obj/score_con_tmnote.h"
#include "tests/score_obj/timeline_fixture.h"
#include "tests/score_obj/timeline_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace timeline_test;

// Offers one sequence item to one of the bench's systems, given by index, together with that
// system's staff. The result is null when the item does not fall in that system, which is what the
// first test uses to tell the systems apart.
std::unique_ptr<Score_con_event> made(Timeline_bench& bench, std::size_t system, const Score_seq_item& item)
{
    return Score_con_event::create(bench.document, *bench.part, bench.layout, bench.system(system), bench.staff(system),
                                   item);
}

// A system holds the times from its start up to, but not including, its stop time. An event at
// 2.0, where the first system stops, therefore appears once, in the second, and not in both. A
// time past the score's end is taken by neither, not even by the last system.
TEST(EventCreate, MessageBelongsToTheSystemThatHoldsItsTime)
{
    struct Case {
        const char* what;
        double time;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {"inside the first", 0.5, true, false},
        {"at the first system's stop time: the next", 2.0, false, true},
        {"past the score's end: none", 4.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const Score_seq_item item = midiItem(c.time, ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 5);
        EXPECT_EQ(made(bench, 0, item) != nullptr, c.first);
        EXPECT_EQ(made(bench, 1, item) != nullptr, c.second);
    }
}

// The amount is the value divided by the top of its range, 16383 for pitch bend and 127 for the
// others, and is held at 1. Volume 100 gives 100 / 127, about 0.79. The label keeps the value as
// it came, so 1000 reads "CC03 1000" although its amount is 1. Controller numbers are padded to
// two digits.
TEST(EventCreate, AmountLabelAndColourByOpcode)
{
    // A default TColor stands for "no colour of its own". The program change row carries a 7 in
    // the controller field and still expects this, because that number chooses a colour only for a
    // controller change.
    const TColor plain;
    const TColor red{1.0f, 0.0f, 0.0f, 0.6f};
    const TColor modulation{0.0f, 0.0f, 1.0f, 0.6f};
    struct Case {
        const char* what;
        std::int32_t opcode;
        std::uint8_t controller;
        std::uint16_t value;
        float amount;
        const char16_t* label;
        TColor colour;
    };
    const Case cases[] = {
        {"full pitch bend", ENUM_MIDI_OPCODE_PITCH_BEND, 0, 16383, 1.0f, u"PB 16383", plain},
        {"full controller", ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 1, 127, 1.0f, u"CC01 127", modulation},
        {"volume 100 in red", ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 7, 100, 100.0f / 127.0f, u"CC07 100", red},
        {"sustain keeps the element colour", ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 64, 0, 0.0f, u"CC64 0", plain},
        {"program change", ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 7, 12, 12.0f / 127.0f, u"PRG 12", plain},
        {"channel pressure", ENUM_MIDI_OPCODE_CHANNEL_PRESSURE, 0, 3, 3.0f / 127.0f, u"CP 3", plain},
        {"key pressure", ENUM_MIDI_OPCODE_KEY_PRESSURE, 0, 4, 4.0f / 127.0f, u"KP 4", plain},
        {"no opcode", ENUM_MIDI_OPCODE_NONE, 0, 0, 0.0f, u"?", plain},
        {"a value beyond its range stays at the top", ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 3, 1000, 1.0f, u"CC03 1000",
         plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        const auto event = made(bench, 0, midiItem(0.5, c.opcode, c.controller, c.value));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_part_id, kPart);
        EXPECT_EQ(event->m_score_objnum, 600);
        EXPECT_FLOAT_EQ(event->m_amount, c.amount);
        EXPECT_EQ(event->m_text, c.label);
        EXPECT_TRUE(event->m_screen_color == c.colour);
        // Time 0.5 falls on count 2 over 4 of measure 1, the same position that the drawing tests
        // set by hand.
        EXPECT_TRUE(positionsEqual(event->m_pos_tween.m_pos1, Score_pos(1, 2, 4, 0)));
    }
}

// The foot is at 10 + 5 = 15 and the stroke grows by 20 units times the amount, so a full value
// ends at 35. At 0 the line is still issued, with both ends at y 15.
TEST(EventDraw, StrokeStandsASpaceAboveTheTopLine)
{
    struct Case {
        const char* what;
        float amount;
        const char* end;
    };
    // Top line at 10, so the foot at 15; x 60 at measure 1, count 2.
    const Case cases[] = {
        {"full value: 20 units", 1.0f, "  lineTo (x=60,y=35)"},
        {"value 0: no length", 0.0f, "  lineTo (x=60,y=15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        Score_con_event event;
        event.m_part_id = kPart;
        event.m_staff_num = 1;
        event.m_pos_tween.m_pos1 = Score_pos(1, 2, 4, 0);
        event.m_amount = c.amount;
        const Drawn drawn = drawOn(bench.ctx, event, Surface::Print);
        EXPECT_TRUE(has(drawn.dump, "setLineWidth (w=1)")) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, " moveTo (x=60,y=15)")) << drawn.dump;
        EXPECT_TRUE(has(drawn.dump, c.end)) << drawn.dump;
        // The event is not selected, so no label may appear. The dump is added to each check so
        // that a failure shows what was drawn.
        EXPECT_FALSE(has(drawn.dump, "showText")) << drawn.dump;
    }
}

// Selection comes first, then the event's own colour, then the element colour, and the event's own
// colour counts only on screen. The selected row shows this: the event is red, yet only the
// selection element is set.
TEST(EventDraw, ControllerColourOnScreenElementColourOnPaperLabelWhenSelected)
{
    struct Case {
        const char* what;
        TColor colour;
        Surface surface;
        bool selected;
        std::vector<std::int32_t> elements;
        const char* line;
    };
    const TColor red{1.0f, 0.0f, 0.0f, 0.6f};
    const Case cases[] = {
        {"volume on screen: red at 60 %", red, Surface::Screen, false, {}, "setStrokeColor (r=1,g=0,b=0,a=0.6)"},
        {"default colour on screen: the element", TColor{}, Surface::Screen, false, {kElementSequenceEvent}, "lineTo"},
        {"volume on paper: the element's black", red, Surface::Print, false, {}, "setStrokeGrey (k=0,a=1)"},
        {"selected: selection colour and the label",
         red,
         Surface::Screen,
         true,
         {kElementSelectItem},
         " textPos (x=60,y=11,scale=0.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline_bench bench;
        Score_con_event event;
        event.m_part_id = kPart;
        event.m_staff_num = 1;
        event.m_pos_tween.m_pos1 = Score_pos(1, 2, 4, 0);
        event.m_screen_color = c.colour;
        event.m_text = u"CC07 100";
        const Drawn drawn = drawOn(bench.ctx, event, c.surface, c.selected);
        // An empty list means that no screen element was chosen: on screen because the event's own
        // colour was set directly, on paper because the stroke is set as a grey.
        EXPECT_EQ(drawn.elements, c.elements);
        EXPECT_TRUE(has(drawn.dump, c.line)) << drawn.dump;
        // Checks both ways: the label has to be there when the event is selected and must be
        // missing when it is not.
        EXPECT_EQ(has(drawn.dump, "showText ('CC07 100')"), c.selected) << drawn.dump;
    }

    Timeline_bench bench;
    Score_con_event event;
    event.m_part_id = kPart;
    event.m_staff_num = 1;
    event.m_pos_tween.m_pos1 = Score_pos(1, 2, 4, 0);
    // Outline mode needs no surface, so draw() is called directly here. The box starts one unit to
    // the left of the stroke at x 60 and at its foot at 15. It reaches up to 28 for an event whose
    // amount the test does not set. It has four points and does not repeat the first.
    Score_draw_opts outline;
    outline.m_outline_only = true;
    event.draw(bench.ctx, outline);
    ASSERT_EQ(outline.m_outline.size(), 4u);
    EXPECT_FLOAT_EQ(outline.m_outline[0].x, 59.0f);
    EXPECT_FLOAT_EQ(outline.m_outline[0].y, 15.0f);
    EXPECT_FLOAT_EQ(outline.m_outline[2].y, 28.0f);
}

// Start and stop are equal in the packet at first, so the test can tell whether just the start
// moves. The 25 units between the two calls stand for 0.25 seconds: the start goes from 0.5 to
// 0.75 and the stop stays at 0.5.
TEST(EventDrag, SidewaysMovesTheStartOnly)
{
    Timeline_bench bench;
    auto event = made(bench, 0, midiItem(0.5, ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 5));
    ASSERT_NE(event, nullptr);
    Core_packet packet(PACKET_SEQUENCE_MIDI);
    packet.setDouble(PROP_START_RTIME, 0.5);
    packet.setDouble(PROP_STOP_RTIME, 0.5);
    Score_drag_info drag;
    drag.m_drag_point = 1;
    drag.m_initial_packet = packet;
    drag.m_edited_packet = packet;
    // Grabbed at the stroke; then 25 right, and a vertical move that does nothing.
    drag.m_x = 61.0f;
    drag.m_dx = 1.0f;
    // Both moves go through the same drag object, as in a real gesture, so the second continues
    // what the first began.
    event->dragpointDrag(bench.ctx, drag);
    drag.m_x = 86.0f;
    drag.m_dx = 26.0f;
    event->dragpointDrag(bench.ctx, drag);
    // Both variables begin at 0, which matches neither expected time, so a property that could not
    // be read fails the checks below.
    double start = 0.0;
    double stop = 0.0;
    drag.m_edited_packet.getDouble(PROP_START_RTIME, start);
    drag.m_edited_packet.getDouble(PROP_STOP_RTIME, stop);
    EXPECT_DOUBLE_EQ(start, 0.75);
    EXPECT_DOUBLE_EQ(stop, 0.5);
    EXPECT_TRUE(drag.m_changed);

    // A separate drag object, so that the sideways move before it cannot set m_changed. With a
    // vertical distance alone the flag has to stay false.
    Score_drag_info upward;
    upward.m_drag_point = 1;
    upward.m_dy = 10.0f;
    upward.m_edited_packet = packet;
    event->dragpointDrag(bench.ctx, upward);
    EXPECT_FALSE(upward.m_changed);

    // Off every system: the packet stays, the change is still reported.
    drag.m_x = 900.0f;
    drag.m_dx = 840.0f;
    // The flag and the packet are put back first, because the sideways drag has changed both. The
    // flag checked at the end is then set by this call. The variable start still holds 0.75 from
    // the earlier read, so the expected 0.5 has to come from the packet.
    drag.m_changed = false;
    drag.m_edited_packet = packet;
    event->dragpointDrag(bench.ctx, drag);
    drag.m_edited_packet.getDouble(PROP_START_RTIME, start);
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_TRUE(drag.m_changed);
}

}  // namespace
