// Tempo dubs: where the needle stands for a factor, what a needle drag
// stores, the percentage shown while selected, the factor a "Replay" packet
// gives, and a damaged factor.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "platform/crash_log.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_tempodub.h"
#include "score_tools/score_tables.h"
#include "tests/graphics/golden_dump.h"
#include "tests/platform/crash_log_test_access.h"
#include "tests/score_obj/text_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using notes_test::kSpace;
using text_test::Text_bench;

// The gauge's base line lies 4.5 spaces up (3 spaces and half its height).
constexpr float kBaseY = 4.5f * kSpace;
// The needle's reach at factor 2 (and 1/2), in spaces.
const double kReachAtTwo = 3.0 * std::pow(1.0 / 9.0, 0.4);

struct Point {
    float x;
    float y;
};

// The dump surface that keeps the end point of every line.
class Line_canvas : public text_test::Recording_canvas {
public:
    using Recording_canvas::Recording_canvas;
    // Keeps the point exactly as passed and then forwards the call, so the normal recording stays
    // complete.
    void lineTo(float x, float y) override
    {
        m_line_ends.push_back({x, y});
        Recording_canvas::lineTo(x, y);
    }
    // In drawing order, so an index picks out a certain line of the gauge: entry 1 is the needle.
    std::vector<Point> m_line_ends;
};

// Builds a "Replay" packet with a list of factors, a single factor, both or neither. An empty list
// and a negative change each mean that the property is left out; the change uses -1 for this
// because 0 is itself a factor that can be stored.
Core_packet replayPacket(std::vector<double> changes, double change = -1.0)
{
    Core_packet packet(PACKET_REPLAY);
    EXPECT_EQ(packet.setEnumCode(PROP_REPLAY_COMMAND, 2), kPacketOk);
    if (!changes.empty()) {
        EXPECT_EQ(packet.setDoubleVector(PROP_TEMPO_CHANGES, changes), kPacketOk);
    }
    if (change >= 0.0) {
        EXPECT_EQ(packet.setDouble(PROP_TEMPO_CHANGE, change), kPacketOk);
    }
    return packet;
}

// Runs a new dub through process(), with the count set beforehand since it determines the column
// the dub stands at.
std::unique_ptr<Score_obj_tempodub> processed(Text_bench& bench, const Core_packet& packet, std::int32_t count = 4)
{
    auto dub = std::make_unique<Score_obj_tempodub>();
    dub->m_rh_count = count;
    dub->process(bench.ctx, packet, bench.position);
    return dub;
}

// The needle's end (the second line drawn) less the base line, in spaces.
float needleRise(Text_bench& bench, Score_obj_tempodub& dub)
{
    // This canvas exists only inside the function, so the context must point back at the bench's
    // canvas before returning, or it would keep a dangling pointer.
    Line_canvas canvas(&bench.resources, bench.sink.file);
    canvas.setScreenMode(false);
    bench.ctx.m_canvas = &canvas;
    dub.draw(bench.ctx, Score_draw_opts{});
    bench.ctx.m_canvas = &bench.canvas;
    EXPECT_GE(canvas.m_line_ends.size(), 2u);
    // The expectation above reports a failure but does not stop, so this check prevents reading
    // past the end of the vector. NAN also makes the caller's EXPECT_NEAR fail, since no
    // comparison with it is true.
    if (canvas.m_line_ends.size() < 2)
        return NAN;
    return (canvas.m_line_ends[1].y - kBaseY) / kSpace;
}

// As above, the context's canvas is swapped for one draw only. The options are passed in because a
// selected dub draws more than a plain one.
std::string dumpOf(Text_bench& bench, Score_obj_tempodub& dub, const Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        dub.draw(bench.ctx, options);
        bench.ctx.m_canvas = &bench.canvas;
    });
}

// Describes a drag of the needle by dy, with sub-part 1 as the handle. Both packets start empty of
// factors, so any factor found in the edited one afterwards was put there by the drag.
Score_drag_info needleDrag(float dy)
{
    Score_drag_info drag;
    drag.m_drag_point = 1;
    drag.m_dy = dy;
    drag.m_initial_packet = Core_packet(PACKET_REPLAY);
    drag.m_edited_packet = Core_packet(PACKET_REPLAY);
    return drag;
}

}  // namespace

TEST(ObjTempodub, NeedleRisesWithTheFactorUpToTwo)
{
    struct Case {
        double factor;
        double rise;
    };
    // The drawn needle stops at factor 2 and at 1/2. (1/9)^0.4 is about 0.415, and times 3 that is
    // a reach of about 1.25 spaces; 5 and 10 rise no further, and 0.1 and 0 mirror them downwards.
    const Case cases[] = {
        {1.0, 0.0},          {2.0, kReachAtTwo},  {5.0, kReachAtTwo},  {10.0, kReachAtTwo},
        {0.5, -kReachAtTwo}, {0.1, -kReachAtTwo}, {0.0, -kReachAtTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Text_bench bench;
        auto dub = processed(bench, replayPacket({c.factor, 1.0}));
        EXPECT_NEAR(needleRise(bench, *dub), c.rise, 1e-5);
    }
}

TEST(ObjTempodub, GaugeSpansTenthToTenWithoutTheClamp)
{
    struct Case {
        double factor;
        double value;
    };
    // Without the clamp the scale runs from -1 at a tenth to 1 at 10, and factors beyond stay at
    // the ends. Above 1 the value is ((factor - 1) / 9)^0.4: factor 2 gives about 0.415 and 10
    // gives 1. The small exponent spreads out the factors near 1.
    const Case cases[] = {{1.0, 0.0},  {10.0, 1.0}, {20.0, 1.0},
                          {0.1, -1.0}, {0.0, -1.0}, {2.0, std::pow(1.0 / 9.0, 0.4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Score_obj_tempodub dub;
        // Only the first entry of the list drives the gauge, so the field can be set directly,
        // without a packet.
        dub.m_tempo_changes = {c.factor};
        EXPECT_NEAR(dub.gaugeValue(false), c.value, 1e-6);
    }
}

TEST(ObjTempodub, ReplayPacketGivesTheFactorList)
{
    struct Case {
        const char* what;
        std::vector<double> changes;
        double change;
        std::vector<double> expected;
    };
    // The list has priority over the single change. With neither, the result is still a list of
    // one entry, 0, so code that reads the first factor finds one.
    const Case cases[] = {
        {"the list wins", {1.25, 0.8}, 1.5, {1.25, 0.8}},
        {"an empty list takes the single change", {}, 1.5, {1.5}},
        {"neither gives 0", {}, -1.0, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        auto dub = processed(bench, replayPacket(c.changes, c.change));
        EXPECT_EQ(dub->m_tempo_changes, c.expected);
        EXPECT_EQ(dub->m_replay_command, 2);
        EXPECT_EQ(dub->m_staff_dis, 3.0f);
        EXPECT_EQ(dub->m_object_level, static_cast<std::int32_t>(defaultObjectLevel(7)));
        EXPECT_TRUE(dub->m_object_visible);
    }
}

TEST(ObjTempodub, SelectedDubShowsItsPercentage)
{
    struct Case {
        double factor;
        const char* shown;
    };
    // Close to 100% one decimal is shown, further away none: 0.97 gives "97.0%" but 0.96 gives
    // "96%", and 1.04 already has no decimal.
    const Case cases[] = {
        {1.0, "100.0%"}, {1.2, "120%"}, {0.97, "97.0%"}, {1.04, "104%"}, {0.96, "96%"}, {1.5, "150%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Text_bench bench;
        auto dub = processed(bench, replayPacket({}, c.factor));
        Score_draw_opts options;
        options.selected = true;
        const std::string dump = dumpOf(bench, *dub, options);
        // The search includes the opening bracket and both quotes, so the shown text has to match
        // as a whole and not as part of a longer one.
        EXPECT_NE(dump.find(std::string("showText ('") + c.shown + "')"), std::string::npos) << dump;
        EXPECT_EQ(dumpOf(bench, *dub, Score_draw_opts{}).find("showText"), std::string::npos)
            << "no percentage unless selected";
    }
}

TEST(ObjTempodub, GaugeDrawing)
{
    Text_bench bench;
    auto dub = processed(bench, replayPacket({2.0}));
    Score_draw_opts options;
    options.selected = true;
    EXPECT_TRUE(matchesGolden("tempodub_factor_two_selected", dumpOf(bench, *dub, options)));
}

TEST(ObjTempodub, PlainDrawingOnScreenTakesTheTriggerColour)
{
    Text_bench bench;
    bench.canvas.setScreenMode(true);
    auto dub = processed(bench, replayPacket({1.0}));
    dub->draw(bench.ctx, Score_draw_opts{});
    // Element 6 has to be the last one set. The size check before it is an ASSERT because back()
    // on an empty vector is undefined.
    ASSERT_FALSE(bench.canvas.m_elements.empty());
    EXPECT_EQ(bench.canvas.m_elements.back(), 6);

    // The canvas keeps adding to this list, so the elements of the first draw must go before the
    // second is examined.
    bench.canvas.m_elements.clear();
    Score_draw_opts selected;
    selected.selected = true;
    dub->draw(bench.ctx, selected);
    for (std::int32_t element : bench.canvas.m_elements)
        EXPECT_NE(element, 6) << "a selected dub keeps the selection colour";
}

TEST(ObjTempodub, BoundsCoverTheGaugeAtItsColumn)
{
    Text_bench bench;
    auto dub = processed(bench, replayPacket({1.0}), 4);
    TBounds bounds;
    dub->getBounds(bench.ctx, bounds, false);
    // Count 4 lies at x 20. The gauge is 1.5 spaces wide and reaches from 3 to 6 spaces up, which
    // puts the needle's base line at 4.5 spaces exactly in the middle.
    EXPECT_FLOAT_EQ(bounds.left, 20.0f);
    EXPECT_FLOAT_EQ(bounds.right, 20.0f + 1.5f * kSpace);
    EXPECT_FLOAT_EQ(bounds.below, 3.0f * kSpace);
    EXPECT_FLOAT_EQ(bounds.above, 6.0f * kSpace);
    dub->getBounds(bench.ctx, bounds, true);
    EXPECT_EQ(bounds.left, 0.0f) << "relative to the column";
}

TEST(ObjTempodub, NeedleDragSetsTheFactor)
{
    // The drag that lands at 1.001: M(a) = 1.001.
    const float near_one = static_cast<float>(200.0 * std::pow(0.001 / 9.0, 1.0 / 2.5));
    struct Case {
        const char* what;
        double start;
        float dy;
        double factor;
    };
    // A drag of 200 units covers the scale from 1 to either end, and the factor is 1 + 9 * a^2.5
    // with a = dy / 200, the inverse of the gauge's exponent 0.4. For 1.001 the movement is about
    // 5.2 units, enough to start a drag, yet the stored factor snaps to 1.
    const Case cases[] = {
        {"200 up from 1 gives 10", 1.0, 200.0f, 10.0},
        {"200 down from 1 gives a tenth", 1.0, -200.0f, 0.1},
        {"further than 200 stays at 10", 1.0, 500.0f, 10.0},
        {"landing at 1.001 stores exactly 1", 1.0, near_one, 1.0},
        {"starting from 2 without movement keeps 2", 2.0, 2.0e-6f, 2.0},
        {"starting from 0.5 without movement keeps 0.5", 0.5, -2.0e-6f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        auto dub = processed(bench, replayPacket({c.start, 0.75}));
        // A first move above the threshold starts the drag; the next carries the case's movement.
        Score_drag_info drag = needleDrag(c.dy);
        // Movements this small would not start a drag. The state that a first move leaves behind
        // is therefore set by hand, with the start on the same 200-unit scale: about 83 for factor
        // 2 and -83 for 0.5.
        if (std::fabs(c.dy) < 2.0f) {
            drag.m_started = true;
            drag.m_start_values[0] = 200.0f * static_cast<float>(dub->gaugeValue(false));
        }
        dub->dragpointDrag(bench.ctx, drag);
        EXPECT_TRUE(drag.m_started);
        EXPECT_TRUE(drag.m_changed);
        // Fatal, because the lines below index both factors.
        ASSERT_EQ(dub->m_tempo_changes.size(), 2u);
        EXPECT_NEAR(dub->m_tempo_changes[0], c.factor, 1e-5);
        EXPECT_EQ(dub->m_tempo_changes[1], 0.75) << "the other factors stay";
        double stored = 0.0;
        ASSERT_EQ(drag.m_edited_packet.getDouble(PROP_TEMPO_CHANGE, stored), kPacketOk);
        // The drag writes two properties, and they have to agree: the single change equals the
        // first factor, and the list holds all of them, including the untouched 0.75.
        EXPECT_EQ(stored, dub->m_tempo_changes[0]);
        std::vector<double> list;
        ASSERT_EQ(drag.m_edited_packet.getDoubleVector(PROP_TEMPO_CHANGES, list), kPacketOk);
        EXPECT_EQ(list, dub->m_tempo_changes);
    }
}

TEST(ObjTempodub, DragStartsFromTheFactorOnTheFirstMove)
{
    Text_bench bench;
    auto dub = processed(bench, replayPacket({2.0}));
    Score_drag_info drag = needleDrag(10.0f);
    dub->dragpointDrag(bench.ctx, drag);
    // The start is the gauge value of 2 times 200, about 83, taken before the drag changes the
    // factor.
    EXPECT_NEAR(drag.m_start_values[0], 200.0 * std::pow(1.0 / 9.0, 0.4), 1e-3);
    // The next move counts from that start, not from the factor just stored.
    drag.m_dy = 0.0f;
    // The movement in the drag is the total since its start, not a step. Back at 0 the drop gives
    // 2 again; had the start been read anew from the changed factor, the result would differ.
    dub->dragpointDrop(bench.ctx, drag);
    EXPECT_NEAR(dub->m_tempo_changes[0], 2.0, 1e-5);
}

TEST(ObjTempodub, DragIgnoredWithoutHandleContextOrMovement)
{
    struct Case {
        const char* what;
        std::int32_t drag_point;
        float dy;
        bool box;
    };
    // Each case breaks one condition and keeps the other two, so a missing check cannot hide
    // behind another.
    const Case cases[] = {
        {"no sub-part", 0, 50.0f, true},
        {"no box", 1, 50.0f, false},
        {"a movement below 2 units", 1, 1.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text_bench bench;
        auto dub = processed(bench, replayPacket({1.0}));
        if (!c.box)
            bench.ctx.m_box = nullptr;
        Score_drag_info drag = needleDrag(c.dy);
        drag.m_drag_point = c.drag_point;
        dub->dragpointDrag(bench.ctx, drag);
        EXPECT_FALSE(drag.m_started);
        EXPECT_FALSE(drag.m_changed);
        // An ignored drag leaves no trace: neither the dub's own list nor the edited packet may
        // change.
        EXPECT_EQ(dub->m_tempo_changes, std::vector<double>{1.0});
        EXPECT_FALSE(drag.m_edited_packet.hasProperty(PROP_TEMPO_CHANGE));
    }
}

TEST(ObjTempodub, NegativeFactorIsLoggedAndNotDrawn)
{
    Text_bench bench;
    // The log is one shared instance, and the exact count of entries below holds only if nothing
    // from earlier tests remains in it.
    platform::CrashLog_test_access::clear();
    auto dub = processed(bench, replayPacket({-2.0}));
    const auto entries = platform::CrashLog::instance().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].text.find(u"tempo factor -2"), std::u16string::npos);
    // The object hides itself while processing, so drawing it afterwards produces no line.
    EXPECT_FALSE(dub->m_object_visible);
    EXPECT_EQ(dumpOf(bench, *dub, Score_draw_opts{}).find("lineTo"), std::string::npos);
    // std::pow of a negative base with a fractional exponent is NaN, which would spread into every
    // coordinate worked out from it. The gauge answers with its lower end instead.
    EXPECT_EQ(dub->gaugeValue(false), -1.0) << "no NaN from the damaged factor";
}
