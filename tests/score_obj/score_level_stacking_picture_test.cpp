// One PNG, "stacked_levels.png", of a staff whose objects and connectors the
// level stacking and dynamics alignment have placed, for a person to look
// at: an 8va line lifted over a high note, "dolce" above that line, p < f > p
// below with both hairpins and the three dynamics on one line, and the
// lyric syllables lined up under them.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_region_list.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_con_hairpin.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_obj_dynamic.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/notes_fixture.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using notes_test::kLcm;
using notes_test::kMarker;
using notes_test::kSpace;

constexpr float kStackingPixels = 4.0f;
// The page is 320 by 130 units, which is 1280 by 520 pixels at 4 pixels per unit.
constexpr float kPageWidth = 320.0f;
constexpr float kPageHeight = 130.0f;
// Page y of the middle staff line. Layout works around y 0, and only drawing adds this.
constexpr float kStaffY = 70.0f;
constexpr float kCountWidth = 18.0f;
// Sixteen counts of 18 units, 288 in all.
constexpr float kFrameWidth = 16.0f * kCountWidth;

// A staff of one measure that is filled in steps: objects go through add and dynamic, connectors
// through connector. The test then stacks the levels on the public bench, and draw paints the
// result. Calling draw before the stacking would show the objects where their own process put
// them.
class Picture_staff {
public:
    // Prepares the bench before anything is placed: the glyph sets come first, then the frame's
    // width and the x of each count, which later objects and connectors are placed by. The surface
    // is only borrowed and has to outlive this object.
    explicit Picture_staff(Canvas_output& surface)
    {
        readGlyphset(bench.layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
        readGlyphset(bench.layout.m_small_glyphset, kSpace, true, kGlyphsetDefault, Core_packet_list());
        Score_frame& frame = bench.frame();
        frame.m_width = kFrameWidth;
        frame.m_natural_width = kFrameWidth;
        // Count 4 stands at x 72, count 8 at 144.
        for (auto& [count, x] : frame.m_xmap)
            x = kCountWidth * static_cast<float>(count);
        bench.system.m_bounds = Score_rect_bounds{0.0f, kFrameWidth + 20.0f, 60.0f, -60.0f};
        bench.ctx.m_canvas = &surface;
    }

    // Processes an object at a count given in LCM units and hands it to the frame's only box used
    // here. The count has to be set before process. The position is reset for each object, so
    // nothing carries over from the one before.
    template <class T>
    void add(const Core_packet& packet, std::uint32_t count)
    {
        auto object = std::make_unique<T>();
        object->m_rh_count = static_cast<std::int32_t>(count);
        bench.position = TPosition_info{};
        bench.position.m_divis = static_cast<std::int32_t>(kLcm);
        object->process(bench.ctx, packet, bench.position);
        bench.frame().m_boxes[0].m_objects.push_back(std::move(object));
    }

    // The count is given twice: in the packet as a fraction of the LCM, and to add as the object's
    // own count. The two have to agree.
    void dynamic(std::uint16_t code, std::uint32_t count)
    {
        Core_packet packet(PACKET_DYNAMIC);
        packet.setEnumCode(PROP_DYNAMIC, code);
        packet.setUInt32(PROP_SPECIFIC_COUNT, count);
        packet.setUInt32(PROP_SPECIFIC_DIVIS, kLcm);
        add<Score_obj_dynamic>(packet, count);
    }

    // Numbers the region, attaches the line to the first frame and gives it to the system. If
    // attaching fails, the ASSERT leaves this function only: the line is dropped and the test goes
    // on without it.
    template <class T>
    void connector(TRegion_pair region)
    {
        region.m_objnum = ++m_objnum;
        auto line = std::make_unique<T>();
        ASSERT_TRUE(line->attachToFrame(bench.system, 0, region));
        bench.system.m_connectors.push_back(std::move(line));
    }

    // Both positions are in the same measure, with counts in LCM units. Start and end packets get
    // the same type and no properties; the caller adds those to the start packet.
    static TRegion_pair region(std::int32_t type, std::uint32_t from, std::uint32_t to, std::int32_t side)
    {
        TRegion_pair region;
        region.m_start_pos = Score_pos(kMarker, from, kLcm, 0);
        region.m_end_pos = Score_pos(kMarker, to, kLcm, 0);
        region.m_staff_side = side;
        region.m_start_pkt = Core_packet(type);
        region.m_end_pkt = Core_packet(type);
        return region;
    }

    void draw(Canvas_output& surface)
    {
        surface.setStrokeGrey(0, 1);
        surface.setLineWidth(bench.layout.m_glyphset.m_staffline_thickness);
        const float left = bench.frame().m_x;
        // Five lines a space apart, each drawn 5 units beyond the frame on both sides.
        for (int line = -2; line <= 2; ++line) {
            surface.beginPath();
            surface.moveTo(left - 5.0f, kStaffY + static_cast<float>(line) * kSpace);
            surface.lineTo(left + kFrameWidth + 5.0f, kStaffY + static_cast<float>(line) * kSpace);
            surface.stroke();
        }
        // Objects stand relative to their frame, connectors on the page.
        surface.saveState();
        surface.translateOrigin(left, kStaffY);
        for (const auto& object : bench.frame().m_boxes[0].m_objects) {
            Score_draw_opts options;
            surface.colorInit(options);
            object->draw(bench.ctx, options);
        }
        surface.restoreState();
        surface.saveState();
        surface.translateOrigin(0.0f, kStaffY);
        // The context's frame is set back after each connector, so that each one starts drawing
        // from the same frame whatever the one before did to it.
        for (const auto& line : bench.system.m_connectors) {
            Score_draw_opts options;
            surface.colorInit(options);
            line->draw(bench.ctx, options);
            bench.ctx.m_frame = &bench.frame();
        }
        surface.restoreState();
    }

    notes_test::Chord_bench bench;

private:
    // Incremented before use, so the connectors get 41, 42, 43 in the order they are added. The
    // links in the test name these numbers.
    std::uint32_t m_objnum = 40;
};

}  // namespace

TEST(StackedLevelsPicture, DynamicsHairpinsLinesAndLyricsPlaced)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-kPageHeight * kStackingPixels),
                                               static_cast<std::int32_t>(kPageWidth * kStackingPixels), 0},
                            kStackingPixels);
    surface.setScreenMode(false);
    Picture_staff staff(surface);
    Score_frame& frame = staff.bench.frame();

    // Degree 9, on the third note, is the high one. It stands at count 8, inside the octave line
    // from 4 to 12, and so forces that line upwards.
    const std::int32_t degrees[] = {-2, 2, 9, 4};
    const char16_t* syllables[] = {u"Sing", u"a", u"high", u"song"};
    // Four quarters at counts 0, 4, 8 and 12 fill the measure, each with its syllable at the same
    // count.
    for (std::uint32_t i = 0; i < 4; ++i) {
        frame.m_boxes[0].m_objects.push_back(staff.bench.chord(4 * i, 1, 4, {notes_test::Note{degrees[i]}}));
        Core_packet lyric(PACKET_LYRIC);
        lyric.setString(PROP_LYRIC_TEXT, ustring(syllables[i]));
        staff.add<Score_obj_lyric>(lyric, 4 * i);
    }
    // The dynamics stand at the counts where the hairpins start and end: 0, 8 and 15.
    staff.dynamic(ENUM_DYNAMIC_P, 0);
    staff.dynamic(ENUM_DYNAMIC_F, 8);
    staff.dynamic(ENUM_DYNAMIC_P, 15);
    Core_packet dolce(PACKET_TEXT);
    dolce.setString(PROP_SCORE_TEXT, ustring(u"dolce"));
    // Count 9 lies under the octave line's span, so the text and the line compete for the same
    // room above the staff.
    staff.add<Score_obj_text>(dolce, 9);

    // This region is the first to be added and becomes 41, so its forward link names 42, the
    // diminuendo added next, which links back to 41. Adding another connector ahead of them, or
    // swapping the two, would break the pair.
    TRegion_pair cresc = Picture_staff::region(PACKET_HAIRPIN, 0, 8, kStaffSideBelow);
    cresc.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(kHairpinCresc));
    cresc.m_link_forw = 42;
    staff.connector<Score_con_hairpin>(cresc);
    TRegion_pair dim = Picture_staff::region(PACKET_HAIRPIN, 8, 15, kStaffSideBelow);
    dim.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(kHairpinDim));
    dim.m_link_back = 41;
    staff.connector<Score_con_hairpin>(dim);
    // Gets number 43 and has no links, so it is stacked on its own.
    TRegion_pair octave = Picture_staff::region(PACKET_OCTAVE, 4, 12, kStaffSideAbove);
    octave.m_start_pkt.setEnumCode(PROP_OCTAVE_TYPE, static_cast<std::uint16_t>(kOctaveType8va));
    staff.connector<Score_con_octave>(octave);

    // Runs once every object and connector is in place, since each can push others away. It takes
    // the surface as an argument, so the page has to be laid out before it is painted.
    staff.bench.system.stackLevels(&surface, staff.bench.layout, false);

    // The background covers the whole page, so it has to be filled before the staff is drawn.
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0, 0, kPageWidth, kPageHeight);
    staff.draw(surface);
    // Written to the working directory of the test run. The check is only that a file with content
    // came out; the placing itself is left to the person looking at it.
    const fs::path picture = fs::current_path() / "stacked_levels.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(fs::file_size(picture), 0u);
}
