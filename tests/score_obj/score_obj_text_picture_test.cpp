// One PNG of rests and text objects on a staff with the built-in glyph set
// and fonts, for a person to look at: eighth, dotted quarter, half and whole
// rests, a boxed rehearsal-like text above the staff, an adjustment below it
// and a measure number.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_rest.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/notes_fixture.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Drawing units are scaled by this, so the 160 by 80 picture below becomes 640 by 320 pixels.
constexpr float kPixels = 4.0f;
constexpr std::int32_t kGlyphQuarterRest = 42;

}  // namespace

TEST(TextObjects, PictureOfRestsAndTexts)
{
    // Kept as a named local so that it lives until the test ends; a temporary would be gone after
    // this statement.
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    notes_test::Chord_bench bench;
    readGlyphset(bench.layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
    // The source tree's glyph set, not its fall-back glyph for every id.
    ASSERT_EQ(glyphDefinition(bench.layout.m_glyphset, kGlyphQuarterRest).m_font.m_font_family, u"Bravura");
    // Counts are spread evenly, so the objects' columns can be read off: count 4 stands at x 36
    // and count 13 at x 117, which still fits the width of 160.
    for (auto& [count, x] : bench.frame().m_xmap)
        x = 9.0f * static_cast<float>(count);

    // Declared before the surface, which keeps a pointer to it; locals die in reverse order, so
    // the surface goes first.
    Canvas_resources resources;
    const float width = 160, height = 80;
    // With these sizes the second value is -320 and the third 640: the device rectangle lies on
    // the negative side of y 0.
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    bench.ctx.m_canvas = &surface;

    std::vector<std::unique_ptr<Score_object>> objects;
    // The duration goes both to the bench's item and to the packet, so the two agree when
    // process() runs. The finished object is kept in the list, because drawing starts only after
    // everything is laid out.
    const auto rest = [&](std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis) {
        bench.addItem(count, 0, 1, dur_count, dur_divis, {}).m_rest = true;
        Core_packet packet(PACKET_REST);
        packet.setUInt32(PROP_DURATION_COUNT, dur_count);
        packet.setUInt32(PROP_DURATION_DIVIS, dur_divis);
        auto object = std::make_unique<Score_obj_rest>();
        object->m_rh_count = static_cast<std::int32_t>(count);
        object->process(bench.ctx, packet, bench.position);
        objects.push_back(std::move(object));
    };
    // Eighth, dotted quarter (3/8), half and whole rest, with columns at x 9, 36, 72 and 117.
    rest(1, 1, 8);
    rest(4, 3, 8);
    rest(8, 1, 2);
    rest(13, 1, 1);

    Core_packet text(PACKET_TEXT);
    text.setString(PROP_SCORE_TEXT, ustring(u"dolce"));
    text.setFloat(PROP_STAFF_DISTANCE, 4.0f);
    text.setEnumCode(PROP_TEXT_BORDER, ENUM_TEXT_BORDER_RECTANGLE);
    auto dolce = std::make_unique<Score_obj_text>();
    // The same count as the dotted quarter rest, so the boxed text stands over that rest's column.
    dolce->m_rh_count = 4;
    dolce->process(bench.ctx, text, bench.position);
    objects.push_back(std::move(dolce));

    Core_packet volume(PACKET_ADJUST_VOLUME);
    volume.setFloat(PROP_ADJUST_DECIBELS, -6.0f);
    volume.setFloat(PROP_STAFF_DISTANCE, -5.0f);
    auto adjust = std::make_unique<Score_obj_adjust>();
    adjust->m_rh_count = 8;
    adjust->process(bench.ctx, volume, bench.position);
    objects.push_back(std::move(adjust));

    Core_packet marker(PACKET_MARKER_POINT);
    marker.setString(PROP_MEASNUM_TEXT, ustring(u"17"));
    auto measnum = std::make_unique<Score_obj_measnum>();
    measnum->process(bench.ctx, marker, bench.position);
    // Set after process(), so draw() sees this distance whatever process() stored.
    measnum->m_staff_dis = 3.0f;
    objects.push_back(std::move(measnum));

    // The staff is drawn first, so the objects paint over its lines.
    notes_test::drawTestStaff(surface, bench.layout, width, height);
    for (const auto& object : objects)
        object->draw(bench.ctx, Score_draw_opts{});
    // The bench was declared before the surface and outlives it, so its borrowed pointer is
    // cleared here, ahead of the assertion that can leave the test early.
    bench.ctx.m_canvas = nullptr;
    const fs::path picture = fs::current_path() / "rests_and_texts.png";
    // An assertion, because file_size() below throws when the file does not exist. What the
    // picture looks like is left to the person who opens it in the working directory.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_TRUE(fs::file_size(picture) > 0);
}
