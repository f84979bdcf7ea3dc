// One PNG of chord symbols on a staff with the built-in glyph set and fonts,
// for a person to look at: Cm7b5, B flat with the major-seventh sign and 7
// (its diagram numbered from fret 6), and D/F sharp, each with its fretboard
// diagram above the staff, and a guitar tuning text below it.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score/records/pitch_list_packets.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_guitartuning.h"
#include "tests/score_obj/chordsym_fixture.h"
#include "tests/score_obj/notes_fixture.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr float kPixels = 4.0f;
constexpr std::int32_t kGlyphChordsymFlat = 191;

// Reads from the default data folder while it lives.
struct Built_in_data {
    Built_in_data() : saved(appDataFolder())
    {
        setAppDataFolder(ustring());
        clearLoadedGlyphsets();
    }
    ~Built_in_data()
    {
        clearLoadedGlyphsets();
        setAppDataFolder(saved);
    }
    ustring saved;
};

}  // namespace

TEST(ChordSymbols, PictureOfChordSymbolsWithDiagrams)
{
    using chordsym_test::addDiagram;
    using chordsym_test::chordPacket;
    // The built-in fonts and glyph sets, whatever folder another test of this
    // program left set.
    const Built_in_data built_in;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    notes_test::Chord_bench bench;
    readGlyphset(bench.layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
    if (glyphDefinition(bench.layout.m_glyphset, kGlyphChordsymFlat).m_glyph_id != kGlyphChordsymFlat)
        GTEST_SKIP() << "no built-in glyph set";
    for (auto& [count, x] : bench.frame().m_xmap)
        x = 12.0f * static_cast<float>(count);

    Canvas_resources resources;
    const float width = 200, height = 150;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    bench.ctx.m_canvas = &surface;

    std::vector<std::unique_ptr<Score_object>> objects;
    const auto chord = [&](std::int32_t count, Core_packet packet) {
        packet.setFloat(PROP_STAFF_DISTANCE, 4.0f);
        auto object = std::make_unique<Score_obj_chordsym>();
        object->m_rh_count = count;
        bench.position = TPosition_info{};
        bench.position.m_count = count;
        bench.position.m_divis = static_cast<std::int32_t>(notes_test::kLcm);
        object->process(bench.ctx, packet, bench.position);
        objects.push_back(std::move(object));
    };
    // C half-diminished: x3434x.
    Core_packet half_dim = chordPacket(ENUM_TONIC_C, u"m7b5");
    addDiagram(half_dim, {{5, u"C3", 2}, {4, u"Gb3", 3}, {3, u"Bb3", 1}, {2, u"Eb4", 4}});
    chord(1, half_dim);
    // B flat major seventh up the neck: 6x776x, drawn from fret 6.
    Core_packet major = chordPacket(ENUM_TONIC_B_FLAT, u"^7");
    addDiagram(major, {{6, u"Bb2", 1}, {4, u"A3", 3}, {3, u"D4", 4}, {2, u"F4", 2}});
    chord(6, major);
    // D over F sharp: 2x0232.
    Core_packet slash = chordPacket(ENUM_TONIC_D, u"", ENUM_TONIC_F_SHARP);
    addDiagram(slash, {{6, u"F#2", 1}, {4, u"D3", 0}, {3, u"A3", 2}, {2, u"D4", 3}, {1, u"F#4", 2}});
    chord(11, slash);

    Core_packet tuning(PACKET_GUITAR_TUNING);
    writePitchList({Score_pitch(2, 0), Score_pitch(-1, 0), Score_pitch(-3, 0), Score_pitch(-6, 0), Score_pitch(-9, 0),
                    Score_pitch(-12, 0)},
                   tuning, PROP_TAB_TUNING);
    tuning.setUInt8(PROP_TAB_CAPO, 3);
    tuning.setFloat(PROP_STAFF_DISTANCE, -5.0f);
    auto guitar = std::make_unique<Score_obj_guitartuning>();
    guitar->process(bench.ctx, tuning, bench.position);
    EXPECT_EQ(guitar->m_text, u"Tuning: E A D G B E, Capo III");
    objects.push_back(std::move(guitar));

    notes_test::drawTestStaff(surface, bench.layout, width, height);
    for (const auto& object : objects)
        object->draw(bench.ctx, Score_draw_opts{});
    bench.ctx.m_canvas = nullptr;
    const fs::path picture = fs::current_path() / "chord_symbols.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_TRUE(fs::file_size(picture) > 0);
}
