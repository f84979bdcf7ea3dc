/*
 * Builds a two-system layout by hand and lets a test put notes and slur pieces into it. The
 * constructor makes the systems and points the context at the first; at() moves it to another.
 * Notes go into the box of their measure's frame and pieces into their system's connector list, so
 * the layout owns both and the bench hands out references. While a slur is being shaped, Slur_note
 * answers its attachment requests and records the slopes it was asked with.
 */
#include "tests/score_obj/slur_fixture.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace slur_test {

namespace {

constexpr std::uint32_t kFirstMarker = 11;
constexpr std::uint32_t kMeasuresPerSystem = 3;

// The system's left and right bounds, 10 and 310, enclose exactly three frames of 100 that start
// at x 10.
Score_system makeSystem(std::uint32_t first)
{
    Score_system system;
    Score_sys_staff staff;
    staff.reset();
    staff.setLineCount(5);
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = kSpace;
    staff.m_line_spc = kSpace;
    staff.m_scaling = 1.0f;
    system.appendStaff(staff);
    system.m_bounds = Score_rect_bounds{10.0f, 310.0f, 40.0f, -40.0f};
    for (std::uint32_t marker = first; marker < first + kMeasuresPerSystem; ++marker) {
        Score_frame frame;
        frame.m_x = xAt(marker, 0.0f);
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        frame.m_rhythmic_lcm = kLcm;
        frame.m_rhythmic_bound = kLcm;
        frame.m_marker = static_cast<std::int32_t>(marker);
        frame.m_is_measure = true;
        // The end is inclusive: counts 0 to 20 give 21 entries, the last at 100, the frame's right
        // edge.
        for (std::int32_t count = 0; count <= kLcm; ++count)
            frame.m_xmap[static_cast<std::uint32_t>(count)] = kSpace * static_cast<float>(count);
        // One box for the single staff; addNote puts its notes into box 0.
        frame.resizeBoxes(1);
        system.m_frames.push_back(std::move(frame));
    }
    system.m_first_marker = static_cast<std::int32_t>(first);
    system.m_last_marker = static_cast<std::int32_t>(first + kMeasuresPerSystem - 1);
    return system;
}

}  // namespace

// The remainder restarts x in each system: marker 15, count 4 gives (15 - 11) % 3 = 1, so 10 + 100
// + 20 = 130.
float xAt(std::uint32_t marker, float count)
{
    return 10.0f + 100.0f * static_cast<float>((marker - kFirstMarker) % kMeasuresPerSystem) + kSpace * count;
}

// The x given back is measured from the frame's left edge, unlike xAt and draw, which work in page
// units.
void Slur_note::attachPoint(Score_pasteup_ctx&, const Score_attach_request& request, float& x, float& y)
{
    // Start requests leave no record, so a curve tried at both ends of the same note adds one
    // slope, not two.
    if (request.m_kind == Score_attach_kind::Curve && request.m_end == Score_attach_end::End)
        m_slopes.push_back(request.m_curve_bias);
    x = kSpace * static_cast<float>(m_rh_count);
    y = 0.0f;
}

void Slur_note::draw(Score_pasteup_ctx& ctx, const Score_draw_opts&)
{
    if (ctx.m_canvas == nullptr || ctx.m_frame == nullptr)
        return;
    Canvas_output& canvas = *ctx.m_canvas;
    const float x = ctx.m_frame->m_x + kSpace * static_cast<float>(m_rh_count);
    // Degrees are half spaces: degree 2 lies at y 5.
    const float y = kSpace / 2.0f * static_cast<float>(m_degree);
    canvas.beginPath();
    canvas.ellipse(x - 3.0f, y - 2.2f, 6.0f, 4.4f);
    canvas.fill();
    canvas.setLineWidth(0.6f);
    canvas.beginPath();
    // An up stem rises from the right of the head, a down stem falls from the left, both 3.5
    // spaces long.
    canvas.moveTo(m_stem_up ? x + 2.7f : x - 2.7f, y);
    canvas.lineTo(m_stem_up ? x + 2.7f : x - 2.7f, m_stem_up ? y + 17.5f : y - 17.5f);
    canvas.stroke();
}

Slur_bench::Slur_bench()
{
    layout.m_space_height = kSpace;
    layout.m_systems.push_back(makeSystem(kFirstMarker));
    layout.m_systems.push_back(makeSystem(kFirstMarker + kMeasuresPerSystem));
    at(0);
}

// Replaces the whole context, so a canvas, frame or other field a test has set must be set again
// afterwards.
Score_pasteup_ctx& Slur_bench::at(std::size_t system_index)
{
    ctx = Score_pasteup_ctx{};
    ctx.m_layout = &layout;
    ctx.m_system = &system(system_index);
    return ctx;
}

TRegion_pair Slur_bench::region(Score_pos start, Score_pos end) const
{
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_objnum = 60;
    region.m_staff_side = kStaffSideNone;
    region.m_start_pkt = Core_packet(PACKET_SLUR);
    region.m_end_pkt = Core_packet(PACKET_SLUR);
    return region;
}

Score_con_slur& Slur_bench::attach(const TRegion_pair& region, std::size_t system_index, std::int32_t segment)
{
    auto slur = std::make_unique<Score_con_slur>();
    // The segment number is set before attaching, so attachToFrame already sees it.
    slur->m_slur_points.m_segment_num = segment;
    EXPECT_TRUE(slur->attachToFrame(system(system_index), 0, region));
    // Taken before the move; the slur stays where it is on the heap, so the reference holds once
    // the list owns it.
    Score_con_slur& result = *slur;
    system(system_index).m_connectors.push_back(std::move(slur));
    return result;
}

// Expects markers 11 to 16. Integer division picks the system: 13 gives 2 / 3 = 0, 14 gives 3 / 3
// = 1.
Slur_note& Slur_bench::addNote(std::uint32_t marker, std::int32_t count, bool stem_up, std::int32_t voice)
{
    Score_system& target = layout.m_systems[(marker - kFirstMarker) / kMeasuresPerSystem];
    Score_frame* frame = target.findFrameByMeasure(static_cast<std::int32_t>(marker));
    EXPECT_NE(frame, nullptr);
    auto note = std::make_unique<Slur_note>(count, voice, stem_up);
    Slur_note& result = *note;
    frame->m_boxes[0].m_objects.push_back(std::move(note));
    return result;
}

}  // namespace slur_test
