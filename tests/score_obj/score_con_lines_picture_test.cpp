// One PNG, "connector_lines.png", of two systems of one staff drawn with the
// built-in glyph set and fonts, for a person to look at. Upper system
// (measures 11 to 13): an 8va line above over the first two measures, a
// trill with a flat above the third, and a cresc. line below from the first
// measure's second beat running on into the next system. Lower system
// (measures 14 to 16): the cresc. line's dashes and closing stroke, then an
// 8vb line below with its hook pointing up.
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_trill.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/lines_fixture.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace lines_test;

constexpr float kPixels = 4.0f;
constexpr float kPageWidth = 320.0f;
constexpr float kPageHeight = 170.0f;
// Staff centres of the two systems, from the page's bottom edge.
constexpr float kUpperStaffY = 115.0f;
constexpr float kLowerStaffY = 45.0f;

void drawStaff(Canvas_output& surface, const Lines_bench& bench)
{
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.5f);
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, static_cast<float>(line) * kSpace);
        surface.lineTo(310.0f, static_cast<float>(line) * kSpace);
        surface.stroke();
    }
    for (const Score_frame& frame : bench.system.m_frames) {
        for (const float x : {frame.m_x, frame.m_x + frame.m_width}) {
            surface.beginPath();
            surface.moveTo(x, -10.0f);
            surface.lineTo(x, 10.0f);
            surface.stroke();
        }
    }
}

void drawSystem(Canvas_output& surface, Lines_bench& bench, float staff_y)
{
    surface.saveState();
    surface.translateOrigin(0.0f, staff_y);
    drawStaff(surface, bench);
    bench.ctx.m_canvas = &surface;
    for (const auto& line : bench.system.m_connectors) {
        Score_draw_opts options;
        line->draw(bench.ctx, options);
    }
    bench.ctx.m_canvas = nullptr;
    surface.restoreState();
}

TRegion_pair cresc(const Lines_bench& bench)
{
    TRegion_pair region = bench.region(PACKET_HAIRPIN, Score_pos(11, 1, 4), Score_pos(15, 2, 4), kStaffSideBelow);
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, ENUM_HAIRPIN_DIRECTION_CRESC), 0);
    return region;
}

TRegion_pair octave(const Lines_bench& bench, Score_pos start, Score_pos end, std::uint16_t type)
{
    TRegion_pair region = bench.region(PACKET_OCTAVE, start, end);
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_OCTAVE_TYPE, type), 0);
    return region;
}

TEST(LinesPicture, PictureOfCrescOctaveAndTrillLines)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Lines_bench upper(11);
    Lines_bench lower(14);
    for (Lines_bench* bench : {&upper, &lower}) {
        readGlyphset(bench->layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
        readGlyphset(bench->layout.m_small_glyphset, kSpace, true, kGlyphsetDefault, Core_packet_list());
    }
    // The source tree's glyph set, not its fall-back glyph.
    ASSERT_EQ(glyphDefinition(upper.layout.m_glyphset, ENUM_GLYPH_ID_TRFL).m_font.m_font_family, u"Bravura");

    upper.attach<Score_con_octave>(octave(upper, Score_pos(11, 0, 1), Score_pos(12, 3, 4), ENUM_OCTAVE_TYPE_8VA));
    TRegion_pair trill = upper.region(PACKET_TRILL, Score_pos(13, 0, 1), Score_pos(13, 3, 4));
    ASSERT_EQ(trill.m_start_pkt.setEnumCode(PROP_ORNAMENT_ACCIDENTAL, ENUM_ORNAMENT_ACCIDENTAL_FLAT), 0);
    upper.attach<Score_con_trill>(trill);
    upper.attach<Score_con_cresdim>(cresc(upper));
    lower.attach<Score_con_cresdim>(cresc(lower));
    lower.attach<Score_con_octave>(octave(lower, Score_pos(15, 3, 4), Score_pos(16, 3, 4), ENUM_OCTAVE_TYPE_8VB));

    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-kPageHeight * kPixels),
                                               static_cast<std::int32_t>(kPageWidth * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, 0.0f, kPageWidth, kPageHeight);
    drawSystem(surface, upper, kUpperStaffY);
    drawSystem(surface, lower, kLowerStaffY);
    const std::filesystem::path picture = std::filesystem::current_path() / "connector_lines.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
