// One PNG, "staff_marks.png", for a person to look at, drawn with the source
// tree's glyph set and fonts: a system of a piano (two staves joined by a
// brace) above a flute and an oboe joined by a bracket, each part named in
// the title frame at the left; a multi-bar rest of 12 measures across all
// four staves, then a cut frame crossed by its X.
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_mbar_rest.h"
#include "score_obj/score_con_title.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_document.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/score_obj/staff_marks_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace marks_test;

constexpr float kPixels = 4.0f;
constexpr float kPageWidth = 180.0f;
// Page y from 20 down to -200.
constexpr float kPageTop = 20.0f;
constexpr float kPageHeight = 220.0f;

void drawStaves(Canvas_output& surface, const Marks_bench& bench)
{
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.5f);
    const float left = bench.system.m_frames[kBracketFrame].m_x + bench.system.m_frames[kBracketFrame].m_width;
    const Score_frame& last = bench.system.m_frames.back();
    const float right = last.m_x + last.m_width;
    for (const Score_sys_staff& staff : bench.system.m_staves) {
        for (int line = -2; line <= 2; ++line) {
            surface.beginPath();
            surface.moveTo(left, staff.m_center + static_cast<float>(line) * kSpace);
            surface.lineTo(right, staff.m_center + static_cast<float>(line) * kSpace);
            surface.stroke();
        }
    }
    // The system's left barline and the rest frame's right one.
    for (const float x : {left, bench.system.m_frames[kRestFrame].m_x + bench.system.m_frames[kRestFrame].m_width}) {
        surface.beginPath();
        surface.moveTo(x, bench.system.m_staves.front().barlineTopY());
        surface.lineTo(x, bench.system.m_staves.back().barlineBottomY());
        surface.stroke();
    }
}

std::unique_ptr<Score_con_title> titleOf(const char16_t* text, std::int32_t first, std::int32_t final)
{
    auto title = std::make_unique<Score_con_title>();
    title->m_title_text = text;
    title->m_text_align = kTitleAlignRight;
    title->m_first_staff_idx = first;
    title->m_final_staff_idx = final;
    title->m_padding_right = kSpace;
    return title;
}

TEST(StaffMarksPicture, PianoBraceBracketedGroupRestAndTitles)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Marks_bench bench({-20.0f, -70.0f, -125.0f, -175.0f});
    readGlyphset(bench.layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
    ASSERT_EQ(glyphDefinition(bench.layout.m_glyphset, 82).m_font.m_font_family, u"Bravura");
    // The bracket frame as wide as the paste-up makes it for a brace and a
    // bracket that do not overlap.
    bench.system.m_frames[kBracketFrame].m_width = 1.375f * kSpace;

    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-kPageTop * kPixels),
                                               static_cast<std::int32_t>(kPageWidth * kPixels),
                                               static_cast<std::int32_t>((kPageHeight - kPageTop) * kPixels)},
                            kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, kPageTop - kPageHeight, kPageWidth, kPageHeight);
    drawStaves(surface, bench);

    auto brace = std::make_unique<Score_con_brace>();
    brace->m_brace_frame = kBracketFrame;
    brace->m_first_staff_idx = 0;
    brace->m_final_staff_idx = 1;
    auto bracket = std::make_unique<Score_con_bracket>();
    bracket->setStaves(2, 3);
    bracket->m_bracket_frame = kBracketFrame;
    bracket->m_indent = 0.375f * kSpace;
    auto rest = std::make_unique<Score_con_mbar_rest>();
    rest->m_frame_idx = kRestFrame;
    rest->m_measure_count = 12;
    Score_document document;
    Score_pasteup_ctx layout_only;
    layout_only.m_layout = &bench.layout;
    rest->process(layout_only, document);
    auto cut = std::make_unique<Score_con_cut_x>();
    cut->m_cut_frame = kCutFrame;
    bench.system.m_connectors.push_back(std::move(brace));
    bench.system.m_connectors.push_back(std::move(bracket));
    bench.system.m_connectors.push_back(std::move(rest));
    bench.system.m_connectors.push_back(std::move(cut));
    for (auto* title :
         {titleOf(u"Piano", 0, 1).release(), titleOf(u"Flute", 2, 2).release(), titleOf(u"Oboe", 3, 3).release()}) {
        EXPECT_GT(title->measure(surface, bench.layout), 0.0f);
        bench.system.m_connectors.emplace_back(title);
    }

    bench.ctx.m_canvas = &surface;
    for (const auto& mark : bench.system.m_connectors) {
        surface.setStrokeGrey(0, 1);
        surface.setFillGrey(0, 1);
        Score_draw_opts options;
        mark->draw(bench.ctx, options);
    }
    bench.ctx.m_canvas = nullptr;

    const std::filesystem::path picture = std::filesystem::current_path() / "staff_marks.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
