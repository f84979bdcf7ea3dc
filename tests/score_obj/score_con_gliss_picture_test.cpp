// A picture to look at: a portamento with its text rising between two notes
// of a five-line staff, lyrics under it with a hyphen and an extender, and a
// slide out of a fret on a tablature staff below (glissandi.png beside the
// test binary).
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_slide.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace line_test;

// page x 0..320, y -100..40, 4 pixels per unit.
constexpr float kPixels = 4.0f;
constexpr float kTabCenter = -65.0f;

// Lines are spread evenly about the centre, from the top down. Five lines around 0 lie at 10, 5,
// 0, -5 and -10; with six the centre falls between two lines, which is why the half is taken in
// floating point.
void staffLines(Canvas_output& surface, float center, int lines)
{
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.4f);
    for (int line = 0; line < lines; ++line) {
        const float y = center + (static_cast<float>(lines - 1) / 2.0f - static_cast<float>(line)) * kSpace;
        surface.beginPath();
        surface.moveTo(10.0f, y);
        surface.lineTo(310.0f, y);
        surface.stroke();
    }
}

// A filled head at the note's column and degree (staff centre 0).
void head(Canvas_output& surface, std::uint32_t marker, float count, std::int32_t degree)
{
    surface.setFillGrey(0, 1);
    surface.beginPath();
    // A degree is half a line space, so degree 6 has its centre at y 15. Half the height of 4.4 is
    // taken off because the ellipse is given by its lower left corner.
    surface.ellipse(xAt(marker, count) - 1.0f, static_cast<float>(degree) * kSpace / 2.0f - 2.2f, 6.5f, 4.4f);
    surface.fill();
}

void text(Canvas_output& surface, float x, float y, const char16_t* characters)
{
    Canvas_fontspec font;
    font.m_font_family = u"DejaVu Sans";
    font.m_font_size = 7.0f;
    surface.setFillGrey(0, 1);
    surface.textPos(x, y, 1.0f);
    surface.showTextString(surface.getStyleRef(font), characters);
}

TEST(GlissPicture, GlissandoSlideAndLyricLines)
{
    Line_bench bench;
    // The tablature staff starts as a copy of the first staff and changes only its part, type and
    // centre, so everything else about the two staves agrees.
    Score_sys_staff tab = bench.system.m_staves[0];
    tab.m_part_id = 2;
    tab.m_staff_type = kStaffTypeTablature;
    tab.m_center = kTabCenter;
    bench.system.appendStaff(tab);
    // Each frame needs a box for the new staff too. The fret notes further down go into
    // m_boxes[1], which must exist by then.
    for (Score_frame& frame : bench.system.m_frames)
        frame.resizeBoxes(2);

    // The arguments are object number, count and degree. The heads painted later repeat the same
    // counts and degrees by hand, so both places must change together.
    bench.place(11, new Line_note(101, 0, -2));
    bench.place(11, new Line_note(102, 3, 6));
    Score_con_gliss gliss;
    gliss.m_part_id = kPart;
    gliss.m_staff_num_start = gliss.m_staff_num_end = 1;
    gliss.m_objnum_start = 101;
    gliss.m_objnum_end = 102;
    gliss.m_start_pitch = Score_pitch(4, 0);
    gliss.m_end_pitch = Score_pitch(12, 0);
    // Eight degrees is the step from -2 to 6 where the notes stand, and also from 4 to 12 in the
    // pitches.
    gliss.m_gliss_staff_degrees = 8;
    gliss.m_text = u"port.";

    // Syllables "Ah" (held: an extender to 12:2), then "ri" - "a" in 13.
    bench.place(12, new Syllable(0));
    // Lyric lines name their ends by index within the box, not by object number. The index must be
    // read right after its object is placed, before another one becomes the last.
    const std::uint16_t held = bench.lastIndex(12);
    bench.place(12, new Line_note(103, 2, -2));
    const std::uint16_t plain = bench.lastIndex(12);
    bench.place(13, new Syllable(0));
    const std::uint16_t first = bench.lastIndex(13);
    bench.place(13, new Syllable(3));
    const std::uint16_t second = bench.lastIndex(13);
    Score_con_melisma extender;
    extender.m_staff_idx = 0;
    extender.m_lyric_x_height = 4.0f;
    // The leading number is the index of the frame: 1 for measure 12 and 2 for measure 13.
    extender.m_start = Score_connector::Pos{1, 0, held, Score_pos(12, 0, 4)};
    extender.m_end = Score_connector::Pos{1, 0, plain, Score_pos(12, 2, 4)};
    Score_con_melisma hyphen;
    hyphen.m_staff_idx = 0;
    hyphen.m_lyric_x_height = 4.0f;
    // This flag alone makes the line a hyphen; the extender above leaves it at its default.
    hyphen.m_word_continuation = true;
    hyphen.m_start = Score_connector::Pos{2, 0, first, Score_pos(13, 0, 4)};
    hyphen.m_end = Score_connector::Pos{2, 0, second, Score_pos(13, 3, 4)};

    // Fret 5 at 12:1 slides up to fret 7 at 12:3.
    bench.system.m_frames[1].m_boxes[1].m_objects.emplace_back(new Line_note(201, 1, 1));
    bench.system.m_frames[1].m_boxes[1].m_objects.emplace_back(new Line_note(202, 3, 1));
    Score_con_slide slide;
    slide.m_part_id = 2;
    // Staff numbers count within a part, so the tablature staff is number 1 of part 2 although it
    // is second in the system.
    slide.m_staff_num = 1;
    slide.m_objnum_start = 201;
    slide.m_objnum_end = 202;
    slide.m_direction = kSlideUp;
    slide.m_start_pitch = Score_pitch(4, 0);
    slide.m_end_pitch = Score_pitch(5, 0);

    // Device y grows downward: the rectangle runs from page y 40 to -100.
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-40 * kPixels), static_cast<std::int32_t>(320 * kPixels),
                                  static_cast<std::int32_t>(100 * kPixels)};
    // Declared before the surface that holds a pointer to it, so it is destroyed after the
    // surface.
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, rect, kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    // The background covers page y -100 to 40 and has to come first, since it would paint over
    // anything drawn earlier.
    surface.fillRect(0.0f, -100.0f, 320.0f, 140.0f);
    staffLines(surface, 0.0f, 5);
    staffLines(surface, kTabCenter, 6);
    head(surface, 11, 0, -2);
    head(surface, 11, 3, 6);
    head(surface, 12, 2, -2);
    text(surface, xAt(12, 0) - 2.0f, -20.0f, u"Ah");
    text(surface, xAt(13, 0) - 2.0f, -20.0f, u"ri");
    text(surface, xAt(13, 3) - 2.0f, -20.0f, u"a");
    // A note of degree 1 lies 2.5 above the staff centre, and the baseline is set 2.5 lower so
    // that the digit straddles that height.
    text(surface, xAt(12, 1) - 1.5f, kTabCenter + 2.5f - 2.5f, u"5");
    text(surface, xAt(12, 3) - 1.5f, kTabCenter + 2.5f - 2.5f, u"7");

    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    // The heads and texts set only the fill, so the stroke colour is set again for the connectors.
    surface.setStrokeGrey(0, 1);
    gliss.draw(bench.ctx, options);
    extender.draw(bench.ctx, options);
    hyphen.draw(bench.ctx, options);
    slide.draw(bench.ctx, options);
    // The context only borrows the surface, and the bench outlives it, so the pointer is cleared
    // as soon as drawing ends.
    bench.ctx.m_canvas = nullptr;
    // The test never sets the text bounds, so a positive width shows that draw() measured the text
    // itself.
    EXPECT_GT(gliss.m_text_bounds.right - gliss.m_text_bounds.left, 0.0f);

    const std::filesystem::path picture = std::filesystem::current_path() / "glissandi.png";
    // Asserted rather than expected, because file_size would throw if no file had been written.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
