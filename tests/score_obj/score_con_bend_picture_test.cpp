// A picture to look at: bends on a six-line tablature staff (bends.png
// beside the test binary): a full bend held and released, a pre-bend and
// release, a half bend from three strings at once, a whammy dip and return,
// and vibrato, wide vibrato and whammy vibrato after a bend.
#include "score_obj/score_con_bend.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_draw_opts.h"
#include "tests/score_obj/bend_fixture.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace bend_test;

// Paints a staff by hand, lets five bends draw themselves over it on one Skia surface and writes
// the result as a PNG. The bench provides the context and the chords; bendFrom() builds bends
// whose object numbers, strings and head counts have to match the placeChord() calls. The order of
// painting matters: lines, then fret digits, then bends. The checks cover little more than a
// measured text and a file with content, as the look is for the eye. At 4 pixels per page unit,
// the 320 by 90 unit area becomes 1280 by 360 pixels.
constexpr float kBendPixels = 4.0f;

// Blanks a 4 by 5 box centred on the string's line before writing the digits, so that the line
// does not run through them. Calls belong after the staff lines and before the bends, whose curves
// the box would otherwise cut.
void fret(Canvas_output& surface, float x, float string, const char16_t* digits)
{
    Canvas_fontspec font;
    font.m_font_family = u"DejaVu Sans";
    font.m_font_size = 5.0f;
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(x - 0.5f, lineY(string) - 2.5f, 4.0f, 5.0f);
    // The fill still has the background colour here; without this change to black the digits would
    // not show.
    surface.setFillGrey(0, 1);
    surface.textPos(x, lineY(string) - 1.8f, 1.0f);
    surface.showTextString(surface.getStyleRef(font), digits);
}

// One segment as bendFrom() takes it. The end is given twice, as a position and as whole notes
// from the bend's start, and nothing converts one into the other: for a bend from count 0, count 1
// of 4 goes with 0.25.
struct Step {
    std::int32_t kind;
    std::int8_t q;
    Score_pos end;
    double wtime;
};

// Sets the members directly instead of reading a packet, so the chord's details come from the
// caller. The heads get the ids 1000, 1001 and so on, and lie on neighbouring strings.
std::unique_ptr<Score_con_bend> bendFrom(std::uint32_t marker, std::uint32_t count, std::int32_t objnum,
                                         std::uint8_t string, std::size_t heads, const std::vector<Step>& steps)
{
    auto owned = std::make_unique<Score_con_bend>();
    Score_con_bend& bend = *owned;
    bend.m_part_id = kPart;
    bend.m_staff_num = 1;
    bend.m_starts_in_system = true;
    bend.m_objnum_start = static_cast<std::uint32_t>(objnum);
    bend.m_start_pos = Score_pos(marker, count, 4);
    bend.m_system_begin = Score_pos(1, 0, 1);
    bend.m_system_end = Score_pos(3, kMeasureEndCount, 1);
    for (std::size_t i = 0; i < heads; ++i)
        bend.m_objsub_starts.push_back(static_cast<std::int16_t>(1000 + i));
    bend.m_minimum_string_in_chord = string;
    // String 4 with 3 heads gives 4 + 3 - 1 = 6, so the range is 4 to 6. At least one head is
    // needed, or the maximum falls below the minimum.
    bend.m_maximum_string_in_chord = static_cast<std::uint8_t>(string + heads - 1);
    for (const Step& step : steps) {
        Bend_segment s;
        s.m_bend_release_segment = step.kind;
        s.m_quarter_tones = step.q;
        s.m_wtime = step.wtime;
        s.m_bend_text = bendAmountText(step.kind, step.q);
        // Kinds without an amount text, such as a hold, get an empty string and so draw none.
        s.m_draw_text = !s.m_bend_text.empty();
        // Both positions are the same and the fraction is 0, which puts the end exactly on the
        // given position.
        s.m_bend_pos_tween = TPosition_tween{step.end, step.end, 0.0f};
        bend.m_bend_segments.push_back(s);
    }
    return owned;
}

TEST(BendPicture, TablatureStaffWithBends)
{
    Source_data_folder data;
    Bend_bench bench;
    // The head's height above the staff centre on string n.
    const auto onString = [](float n) { return lineY(n) - kCenter; };
    // The head offset of 1.5 returns in the fret() calls below, so the digits stand in the same
    // column as the heads.
    bench.placeChord(1, 0, 21, {onString(3)}).m_head_x = 1.5f;
    bench.placeChord(2, 0, 22, {onString(2)}).m_head_x = 1.5f;
    bench.placeChord(2, 2, 23, {onString(4), onString(5), onString(6)}).m_head_x = 1.5f;
    bench.placeChord(3, 0, 24, {onString(5)}).m_head_x = 1.5f;
    bench.placeChord(3, 2, 25, {onString(2)}).m_head_x = 1.5f;

    std::vector<std::unique_ptr<Score_con_bend>> bends;
    bends.push_back(bendFrom(1, 0, 21, 3, 1,
                             {{kBendSegmentBend, 4, Score_pos(1, 1, 4), 0.25},
                              {kBendSegmentHold, 4, Score_pos(1, 2, 4), 0.5},
                              {kBendSegmentRelease, 0, Score_pos(1, 3, 4), 0.75}}));
    bends.push_back(
        bendFrom(2, 0, 22, 2, 1,
                 {{kBendSegmentBend, 2, Score_pos(2, 0, 4), 0.0}, {kBendSegmentRelease, 0, Score_pos(2, 1, 4), 0.25}}));
    bends.push_back(bendFrom(2, 2, 23, 4, 3, {{kBendSegmentBend, 2, Score_pos(2, 3, 4), 0.25}}));
    bends.push_back(bendFrom(
        3, 0, 24, 5, 1,
        {{kBendSegmentWhammy, -4, Score_pos(3, 1, 4), 0.25}, {kBendSegmentWhammy, 0, Score_pos(3, 2, 4), 0.5}}));
    bends.push_back(bendFrom(3, 2, 25, 2, 1,
                             {{kBendSegmentBend, 4, Score_pos(3, 2, 4) /* at once */, 0.0},
                              {kBendSegmentVibrato, 4, Score_pos(3, 3, 4), 0.25},
                              {kBendSegmentWideVibrato, 4, Score_pos(3, 4, 4), 0.5}}));

    // Device y grows downward: page y 95 to 5.
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-95 * kBendPixels),
                                  static_cast<std::int32_t>(320 * kBendPixels),
                                  static_cast<std::int32_t>(-5 * kBendPixels)};
    // Declared before the surface that receives its address, so it is destroyed after it.
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, rect, kBendPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, 5.0f, 320.0f, 90.0f);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.4f);
    for (int line = 1; line <= 6; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, lineY(static_cast<float>(line)));
        surface.lineTo(310.0f, lineY(static_cast<float>(line)));
        surface.stroke();
    }
    for (float x : {10.0f, 110.0f, 210.0f, 310.0f}) {
        surface.beginPath();
        surface.moveTo(x, lineY(1.0f));
        surface.lineTo(x, lineY(6.0f));
        surface.stroke();
    }
    fret(surface, xAt(1, 0) + 1.5f, 3, u"7");
    fret(surface, xAt(2, 0) + 1.5f, 2, u"8");
    fret(surface, xAt(2, 2) + 1.5f, 4, u"5");
    fret(surface, xAt(2, 2) + 1.5f, 5, u"5");
    fret(surface, xAt(2, 2) + 1.5f, 6, u"5");
    fret(surface, xAt(3, 0) + 1.5f, 5, u"3");
    fret(surface, xAt(3, 2) + 1.5f, 2, u"9");

    // The context borrows the surface. It is cleared after drawing because the surface is
    // destroyed before the bench, which would leave the pointer dangling.
    bench.ctx.m_canvas = &surface;
    for (const auto& bend : bends) {
        Score_draw_opts options;
        // One bend, the pre-bend with its release, also shows its drag handles.
        options.m_show_handles = bend == bends[1];
        bend->draw(bench.ctx, options);
    }
    bench.ctx.m_canvas = nullptr;
    // bendFrom() sets no text box, so a positive right edge here comes from drawing the bend.
    EXPECT_GT(bends[0]->m_bend_segments[0].m_bend_text_bounds.right, 0.0f);

    const std::filesystem::path picture = std::filesystem::current_path() / "bends.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
