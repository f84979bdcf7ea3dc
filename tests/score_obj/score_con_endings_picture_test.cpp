// A picture of one staff with a first and an end ending, a rit. and two
// guitar technique lines, written as connector_endings.png beside the test
// for a person to look at.
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_document.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_tempochg.h"
#include "tests/score_obj/endings_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace endings_test;

// Pixels per unit. The picture shows 320 by 120 units, which gives 1280 by 480 pixels.
constexpr float kEndingsPixels = 4.0f;

TEST(EndingsPicture, EndingsTempoChangeAndTechniques)
{
    Endings_bench bench;
    Score_document document;
    // Plain pointers in the order of drawing. The connectors belong to bench.system.m_connectors
    // and have to stay there until the draw loop is done. When that vector grows it moves the
    // owning pointers, not the connectors, so these addresses stay valid.
    std::vector<Score_connector*> drawn;

    // 1. over measure 11 and 2. over measure 12, 6 spaces over the top line
    // so that the technique above clears them.
    const struct {
        Score_pos start;
        Score_pos end;
    } endings[] = {
        {Score_pos(11, 0, 1), Score_pos(11, kMeasureEndCount, 1, 0)},
        {Score_pos(12, 0, 1), Score_pos(12, 0, 1)},
    };
    // No number of repeats is set, so the assumed two give "1." and "2.". The second region starts
    // and ends on one position, which makes it the end ending. Six spaces of 5 over the top line
    // at 10 put both lines at y 40.
    for (const auto& e : endings) {
        TRegion_pair r = bench.region(PACKET_SECTION_REPEAT, e.start, e.end);
        ASSERT_EQ(r.m_start_pkt.setFloat(PROP_STAFF_DISTANCE, 6.0f), 0);
        auto ending = Score_con_ending::build(document, bench.layout, bench.system, bench.system.m_staves[0], r);
        ASSERT_NE(ending, nullptr);
        // Has to come before the move below, which leaves the local pointer null.
        drawn.push_back(ending.get());
        bench.system.m_connectors.push_back(std::move(ending));
    }

    TRegion_pair rit = bench.region(PACKET_TEMPO_CHANGE, Score_pos(13, 1, 4), Score_pos(13, 3, 4));
    ASSERT_EQ(rit.m_start_pkt.setEnumCode(PROP_TEMPO_CHANGE_TYPE, kTempoChangeRitard), 0);
    auto change = std::make_unique<Score_con_tempochg>();
    // Unlike the ending's static build(), this one fills an object that already exists and reports
    // success as a bool.
    ASSERT_TRUE(change->build(document, bench.system, 0, rit));
    drawn.push_back(change.get());
    bench.system.m_connectors.push_back(std::move(change));

    const struct {
        Score_pos start;
        Score_pos end;
        std::uint16_t technique;
        const char16_t* text;
        std::int32_t side;
    } techniques[] = {
        {Score_pos(11, 1, 4), Score_pos(12, 3, 4), ENUM_GUITAR_TECHNIQUE_PALM_MUTE, u"P.M.", kStaffSideNone},
        {Score_pos(11, 0, 1), Score_pos(13, 2, 4), ENUM_GUITAR_TECHNIQUE_LET_RING, u"let ring", kStaffSideBelow},
    };
    for (const auto& t : techniques) {
        TRegion_pair r = bench.region(PACKET_GUITAR_TECHNIQUE, t.start, t.end, t.side);
        ASSERT_EQ(r.m_start_pkt.setEnumCode(PROP_GUITAR_TECHNIQUE, t.technique), 0);
        ASSERT_EQ(r.m_start_pkt.setString(PROP_SCORE_TEXT, t.text), 0);
        auto line = std::make_unique<Score_con_guitartech>();
        // Asserted before the line joins the two lists, so the draw loop meets only lines that
        // were attached.
        ASSERT_TRUE(line->attachToFrame(bench.system, 0, r));
        drawn.push_back(line.get());
        bench.system.m_connectors.push_back(std::move(line));
    }

    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-60 * kEndingsPixels),
                                  static_cast<std::int32_t>(320 * kEndingsPixels),
                                  static_cast<std::int32_t>(60 * kEndingsPixels)};
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, rect, kEndingsPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    // The background goes first, as it would cover anything drawn before it. It fills the whole
    // raster, from y -60 to 60.
    surface.fillRect(0.0f, -60.0f, 320.0f, 120.0f);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.5f);
    // Five lines around y 0, from -10 to 10. The barlines that follow span the same height.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, line * kSpace);
        surface.lineTo(310.0f, line * kSpace);
        surface.stroke();
    }
    for (float x : {10.0f, 110.0f, 210.0f, 310.0f}) {
        surface.beginPath();
        surface.moveTo(x, -10.0f);
        surface.lineTo(x, 10.0f);
        surface.stroke();
    }
    // The connectors are drawn over the finished staff. The pointer is cleared afterwards because
    // the bench is declared before the surface and so outlives it.
    bench.ctx.m_canvas = &surface;
    for (Score_connector* connector : drawn) {
        Score_draw_opts options;
        connector->draw(bench.ctx, options);
    }
    bench.ctx.m_canvas = nullptr;
    const std::filesystem::path picture = std::filesystem::current_path() / "connector_endings.png";
    // Asserted because file_size() throws if there is no file. The picture goes to the working
    // directory.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
