/*
 * Supplies the measures, placed objects and rhythm items that connectors between notes are tested
 * on. addMeasureRow fills a system with one staff and three measures, and the bench constructor
 * calls it before pointing the context at the system. Objects then go into a measure's box through
 * boxOf, and a connector that asks them for an attach point gets an answer computed from the count
 * and degree alone, so expected line ends can be worked out by hand.
 */
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace line_test {

float xAt(std::uint32_t marker, float count)
{
    return 10.0f + 100.0f * static_cast<float>(marker - kFirstMarker) + 25.0f * count;
}

void addMeasureRow(Score_system& system, std::int32_t part_id, std::uint32_t first_marker, float space)
{
    Score_sys_staff staff;
    staff.reset();
    staff.setLineCount(5);
    staff.m_part_id = part_id;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = space;
    staff.m_line_spc = space;
    staff.m_scaling = 1.0f;
    system.appendStaff(staff);
    system.m_bounds = Score_rect_bounds{10.0f, 310.0f, 40.0f, -40.0f};
    for (std::uint32_t marker = first_marker; marker < first_marker + 3; ++marker) {
        Score_frame frame;
        frame.m_x = 10.0f + 100.0f * static_cast<float>(marker - first_marker);
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        frame.m_rhythmic_lcm = 4;
        frame.m_rhythmic_bound = 4;
        frame.m_marker = static_cast<std::int32_t>(marker);
        frame.m_is_measure = true;
        // The map includes count 4, the end of the measure, at x 100, which equals the frame's
        // width.
        for (std::uint32_t count = 0; count <= 4; ++count)
            frame.m_xmap[count] = 25.0f * static_cast<float>(count);
        // The system has one staff, so each frame gets one box; boxOf relies on it being there at
        // index 0.
        frame.resizeBoxes(1);
        system.m_frames.push_back(std::move(frame));
    }
    system.m_first_marker = static_cast<std::int32_t>(first_marker);
    system.m_last_marker = static_cast<std::int32_t>(first_marker + 2);
}

Line_note::Line_note(std::int32_t objnum, std::int32_t count, std::int32_t degree) : m_degree(degree)
{
    m_score_objnum = static_cast<std::uint32_t>(objnum);
    m_rh_count = count;
}

void Line_note::attachPoint(Score_pasteup_ctx&, const Score_attach_request& request, float& x, float& y)
{
    // Requests are kept in the order they arrive, so a test can check what was asked as well as
    // where the line went.
    m_requests.push_back(request);
    // Being the start of a line is not enough: a kind that does not run right attaches on the left
    // like an arriving one. At count 2 a leaving line gets x 56, any other 48, before the shift.
    const bool leaves = request.m_end == Score_attach_end::Start && attachLineRunsRight(request.m_kind);
    x = 25.0f * static_cast<float>(m_rh_count) + (leaves ? 6.0f : -2.0f) + m_x_shift;
    // Degree 4 with a space of 5 lies at 10, so the answer is 11 for a request above and 9 for one
    // that is not.
    y = static_cast<float>(m_degree) * kSpace / 2.0f + (request.m_side == Score_attach_side::Above ? 1.0f : -1.0f);
}

Syllable::Syllable(std::int32_t count, bool lyric_level)
{
    m_rh_count = count;
    if (lyric_level)
        setObjectLevel(13, 1);
}

void Syllable::attachPoint(Score_pasteup_ctx&, const Score_attach_request& request, float& x, float& y)
{
    const float column = 25.0f * static_cast<float>(m_rh_count);
    // At count 1 a line starts at 37 and one arriving ends at 24.
    x = request.m_end == Score_attach_end::Start ? column + 12.0f : column - 1.0f;
    y = -20.0f;
}

Score_rhythm_item rhythmItem(std::uint32_t objnum, std::uint32_t marker, std::uint32_t count, std::uint32_t duration,
                             std::vector<Score_pitch> pitches, std::int8_t degree)
{
    Score_rhythm_item item;
    item.m_objnum = objnum;
    item.m_start = Score_pos(marker, count, 4, 0);
    item.m_dur_count = duration;
    item.m_dur_divis = 4;
    item.m_voice = 1;
    item.m_staff = 1;
    std::int16_t id = 1000;
    for (const Score_pitch& pitch : pitches) {
        Score_rhythm_note note;
        note.m_written_pitch = pitch;
        note.m_display_pitch = pitch;
        // Staff positions simply climb by one from the given degree, whatever the pitches are:
        // three pitches from degree 2 stand at 2, 3 and 4, with ids 1000 to 1002.
        note.m_staff_pos = degree++;
        note.m_note_id = id++;
        item.m_notes.push_back(note);
    }
    return item;
}

Line_bench::Line_bench()
{
    layout.m_space_height = kSpace;
    layout.m_glyphset.m_slide_thickness = 0.75f;

    addMeasureRow(system, kPart, kFirstMarker, kSpace);

    ctx.m_layout = &layout;
    ctx.m_system = &system;
}

Score_box& Line_bench::boxOf(std::uint32_t marker)
{
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    EXPECT_NE(frame, nullptr);
    return frame->m_boxes[0];
}

std::uint16_t Line_bench::lastIndex(std::uint32_t marker)
{
    // Needs at least one object in the box; on an empty one the subtraction wraps round and gives
    // 65535.
    return static_cast<std::uint16_t>(boxOf(marker).m_objects.size() - 1);
}

}  // namespace line_test
