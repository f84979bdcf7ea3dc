// One PNG of a six-line tablature staff with the built-in glyph set and
// fonts, for a person to look at: a chord with stems below, an eighth and a
// sixteenth with their flags, a natural harmonic in its diamond, a ghost
// note in parentheses, a dead note's cross, an artificial harmonic beside
// its stopped note, and a tied chord bracketed whole; above the staff an E
// chord symbol with its diagram over the open chord and an A minor seventh
// with its diagram further on.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/chordsym_fixture.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/score_obj/tabnote_fixture.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Scale from layout units to device pixels: the 170 by 130 units of the picture make a raster of
// 680 by 520 pixels.
constexpr float kPixels = 4.0f;
// Horizontal distance from one count to the next, so the tied chord at count 14 stands at x 126.
constexpr float kColumn = 9.0f;

}  // namespace

TEST(TabnotePicture, TabStaff)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Core_packet_list styles;
    // A glyph set that cannot be loaded skips the test instead of failing it. The style packets
    // received here are not used again; both readGlyphset calls below get an empty list.
    if (!loadGlyphset(kGlyphsetDefault, styles))
        GTEST_SKIP() << "no built-in glyph set";
    tabnote_test::Tab_bench bench;
    readGlyphset(bench.layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
    // Without this check a flag that resolved to the fallback glyph would still give a picture,
    // and the test would pass.
    ASSERT_NE(bench.layout.glyph(kGlyphFlagSingleDown, true).m_glyph_id, kGlyphFallbackId);
    // Moves the counts the frame's map already holds; a count missing from the map gets no place
    // here.
    for (auto& [count, x] : bench.frame().m_xmap)
        x = kColumn * static_cast<float>(count);

    Canvas_resources resources;
    const float width = 170, height = 130;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    // The real surface has to be in the context before the chords are made, because bench.chord
    // runs process, which measures the numbers.
    bench.ctx.m_canvas = &surface;
    bench.layout.m_tab_number_height = 0.0f;
    bench.layout.cacheTextMetrics(surface);

    std::vector<std::unique_ptr<Score_obj_tabnote>> objects;
    // A note lists string, fret and note symbol, then its switches. The fourth value marks a note
    // tied back, as in the last chord.
    objects.push_back(bench.chord(0, 1, 4, {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 0}}));
    objects.push_back(bench.chord(2, 1, 8, {{3, 5}}));
    objects.push_back(bench.chord(3, 1, 16, {{2, 7}}));
    objects.push_back(bench.chord(5, 1, 4, {{4, 12, 5}}));
    objects.push_back(bench.chord(7, 1, 4, {{5, 3, 0, false, false, false, true}, {6, 10}}));
    objects.push_back(bench.chord(9, 1, 4, {{6, 0, 1}}));
    objects.push_back(bench.chord(11, 1, 4, {{3, 2}, {3, 14, 5}}));
    objects.push_back(bench.chord(14, 1, 4, {{2, 5, 0, true}, {3, 5, 0, true}}));

    std::vector<std::unique_ptr<Score_object>> symbols;
    // The packet comes by value, so the staff distance set here stays out of the caller's copy.
    // The position record is reset for each symbol, so nothing from the one before carries over.
    const auto symbol = [&](std::int32_t count, Core_packet packet) {
        packet.setFloat(PROP_STAFF_DISTANCE, 5.0f);
        auto object = std::make_unique<Score_obj_chordsym>();
        object->m_rh_count = count;
        bench.position = TPosition_info{};
        bench.position.m_count = count;
        bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
        object->process(bench.ctx, packet, bench.position);
        symbols.push_back(std::move(object));
    };
    Core_packet e_major = chordsym_test::chordPacket(ENUM_TONIC_E, u"");
    // The third value is a finger, not a fret: E3 on string 4 of a guitar in standard tuning is
    // fret 2, yet its entry says 3.
    chordsym_test::addDiagram(
        e_major, {{6, u"E2", 0}, {5, u"B2", 2}, {4, u"E3", 3}, {3, u"G#3", 1}, {2, u"B3", 0}, {1, u"E4", 0}});
    symbol(0, e_major);
    Core_packet a_minor = chordsym_test::chordPacket(ENUM_TONIC_A, u"m7");
    chordsym_test::addDiagram(a_minor, {{5, u"A2", 0}, {4, u"E3", 2}, {3, u"G3", 0}, {2, u"C4", 1}, {1, u"E4", 0}});
    symbol(9, a_minor);

    // The background is painted before the origin moves, while 0, 0 is still the corner of the
    // page.
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0, 0, width, height);
    surface.translateOrigin(notes_test::kFrameX, 45.0f);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(bench.layout.m_glyphset.m_tabline_thickness);
    for (int line = 0; line < 6; ++line) {
        // Places the six lines evenly around the origin: with a tab space of 6 they fall at 15, 9,
        // 3, -3, -9 and -15.
        const float y = (2.5f - static_cast<float>(line)) * tabnote_test::kTabSpace;
        surface.beginPath();
        surface.moveTo(-5, y);
        surface.lineTo(width - 15, y);
        surface.stroke();
    }
    // Drawn after the staff lines, so that numbers and symbols lie on top of them.
    for (const auto& object : objects)
        object->draw(bench.ctx, Score_draw_opts{});
    for (const auto& object : symbols)
        object->draw(bench.ctx, Score_draw_opts{});
    // The surface was declared after the bench and is destroyed before it, so the context must not
    // go on pointing to it.
    bench.ctx.m_canvas = &bench.canvas;
    const fs::path picture = fs::current_path() / "tab_staff.png";
    // An assertion, because file_size throws when the file does not exist.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_TRUE(fs::file_size(picture) > 0);
}
