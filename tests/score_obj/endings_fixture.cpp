/*
 * Makes regions of any packet type and draws a connector as text, using the layout, system and
 * context of the hairpin bench.
 */
#include "tests/score_obj/endings_fixture.h"

#include "tests/graphics/golden_dump.h"

namespace endings_test {

TRegion_pair Endings_bench::region(std::int32_t packet_type, Score_pos start, Score_pos end, std::int32_t side) const
{
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_objnum = 40;
    region.m_staff_side = side;
    region.m_start_pkt = Core_packet(packet_type);
    region.m_end_pkt = Core_packet(packet_type);
    return region;
}

std::string Endings_bench::drawn(Score_connector& connector, Score_draw_opts options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        ctx.m_canvas = &surface;
        connector.draw(ctx, options);
        // The surface belongs to dumpDrawing, so the context lets go of it before the callback
        // returns.
        ctx.m_canvas = nullptr;
    });
}

}  // namespace endings_test
