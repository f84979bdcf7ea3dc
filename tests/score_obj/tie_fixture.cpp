/*
 * Builds a one-staff system of three measure frames with a whole-note score behind it, and plants
 * stub notes in the frames. The constructor fills the layout, system and document first and then
 * points the context at them, so the context is good only as long as the bench lives. addNote
 * finds a frame by its measure and gives the note to that frame's single box, keeping just a
 * reference for the caller.
 */
#include "tests/score_obj/tie_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tie_test {

float frameX(std::uint32_t marker)
{
    // Measures count from 1, so measure 3 starts at 10 + 100 * 2 = 210.
    return 10.0f + 100.0f * static_cast<float>(marker - 1);
}

void Attach_note::attachPoint(Score_pasteup_ctx&, const Score_attach_request& request, float& x, float& y)
{
    m_requests.push_back(request);
    x = m_x;
    y = m_y;
}

Tie_bench::Tie_bench()
{
    layout.m_space_height = kSpace;

    Score_sys_staff staff;
    staff.reset();
    staff.setLineCount(5);
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = kSpace;
    staff.m_line_spc = kSpace;
    staff.m_scaling = 1.0f;
    staff.m_center = kCenter;
    system.appendStaff(staff);
    // Three frames of 100 from x 10 end at 310, and the staff centre of 40 lies midway between 80
    // and 0.
    system.m_bounds = Score_rect_bounds{10.0f, 310.0f, 80.0f, 0.0f};
    for (std::uint32_t marker = 1; marker <= 3; ++marker) {
        Score_frame frame;
        frame.m_x = frameX(marker);
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        frame.m_rhythmic_lcm = 4;
        frame.m_rhythmic_bound = 4;
        frame.m_marker = static_cast<std::int32_t>(marker);
        frame.m_is_measure = true;
        for (std::uint32_t count = 0; count <= 4; ++count)
            frame.m_xmap[count] = 25.0f * static_cast<float>(count);
        frame.resizeBoxes(1);
        system.m_frames.push_back(std::move(frame));
    }
    system.m_first_marker = 1;
    system.m_last_marker = 3;

    fillWholeNoteMeasures(document, kMeasures);

    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_staff_idx = 0;
}

Attach_note& Tie_bench::addNote(std::uint32_t marker, std::int32_t count, std::int32_t objnum, float x, float y)
{
    // The marker must be 1, 2 or 3, the measures the constructor made frames for.
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    EXPECT_NE(frame, nullptr);
    auto note = std::make_unique<Attach_note>(x, y);
    note->m_rh_count = count;
    note->m_score_objnum = objnum;
    // Taken before the move: the note stays at its heap address when the box's list grows, so the
    // reference holds while the box keeps the note.
    Attach_note& result = *note;
    frame->m_boxes[0].m_objects.push_back(std::move(note));
    return result;
}

}  // namespace tie_test
