/*
 * Assembles one system by hand, with a staff per given centre and four frames of different kinds,
 * plus the glyphs that numbers and flats are drawn from. The constructor fills the glyph set
 * first, then the staves, then the frames, whose box count depends on the staves. Last, it points
 * the context at the bench's own layout and system.
 */
#include "tests/score_obj/staff_marks_fixture.h"

#include "graphics/canvas_glyph_define.h"

#include <utility>

namespace marks_test {

namespace {

Canvas_glyph_define glyphOf(std::int32_t id, char16_t character, float advance)
{
    Canvas_glyph_define g;
    g.m_glyph_id = id;
    g.m_glyph_text = ustring(1, character);
    g.m_font.m_font_family = u"Bravura";
    g.m_font.m_font_size = 20.0f;
    g.m_x_offset = 0.25f;
    g.m_y_offset = -0.5f;
    g.m_right_extent = advance;
    return g;
}

Score_frame frameAt(float x, float width)
{
    Score_frame frame;
    frame.m_x = x;
    frame.m_width = width;
    frame.m_natural_width = width;
    return frame;
}

}  // namespace

// Each digit has its own width, so a sum depends on which digits were set: "12" takes 4.5 + 5 =
// 9.5.
float digitAdvance(std::int32_t digit)
{
    return 4.0f + static_cast<float>(digit) / 2.0f;
}

Marks_bench::Marks_bench(std::initializer_list<float> centres)
{
    layout.m_space_height = kSpace;
    for (std::int32_t digit = 0; digit <= 9; ++digit) {
        const std::int32_t id = 81 + digit;
        // The music font's time signature digits.
        layout.m_glyphset.m_glyphs[id] = glyphOf(id, static_cast<char16_t>(0xE080 + digit), digitAdvance(digit));
    }
    layout.m_glyphset.m_glyphs[kFlatGlyph] = glyphOf(kFlatGlyph, u'\xE260', 3.0f);

    std::int32_t part = 1;
    // Part numbers follow the list order: centres {0, -40} make part 1 at 0 and part 2 at -40.
    for (const float centre : centres) {
        Score_sys_staff staff;
        staff.reset();
        staff.setLineCount(5);
        staff.m_part_id = part++;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        staff.m_spc = kSpace;
        staff.m_line_spc = kSpace;
        staff.m_center = centre;
        system.appendStaff(staff);
    }

    Score_frame title = frameAt(0.0f, 40.0f);
    title.m_frame_kind = 2;
    title.m_is_system_header = true;
    Score_frame bracket = frameAt(40.0f, 10.0f);
    bracket.m_draw_bracket = true;
    Score_frame rest = frameAt(50.0f, 100.0f);
    rest.m_is_mbar_rest = true;
    rest.m_rhythmic_lcm = 4;
    rest.m_xmap[0] = 15.0f;
    Score_frame cut = frameAt(150.0f, 15.0f);
    cut.m_is_cut_frame = true;
    // This order must match kTitleFrame to kCutFrame, which index m_frames. The staves have to be
    // in place by now, since every frame gets one box per staff.
    for (Score_frame* frame : {&title, &bracket, &rest, &cut}) {
        frame->resizeBoxes(system.m_staves.size());
        system.m_frames.push_back(std::move(*frame));
    }

    // These point into the bench itself, which is why it can't be copied.
    ctx.m_layout = &layout;
    ctx.m_system = &system;
}

}  // namespace marks_test
