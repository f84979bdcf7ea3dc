// A picture to look at: two systems of a sequence staff (timeline.png beside
// the test binary). The first holds notes of rising intensity from blue to
// red, C4 and A5 on ledger lines, F#4 with its sharp, G4 with a staccato
// running across the system break, a note still being recorded, and under
// the notes' staff the MIDI strokes: volume in red (selected, with its
// label in green), modulation in blue, a full pitch bend in the element colour and
// expression in orange. The second system continues the G4 without its
// glyphs and adds a D5 and a half-value volume stroke.
#include "score_obj/score_con_event.h"
#include "score_obj/score_con_tmnote.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/score_obj/timeline_fixture.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace timeline_test;
namespace fs = std::filesystem;

constexpr float kPixels = 4.0f;
constexpr float kTop = 40.0f;
constexpr float kBottom = -130.0f;
constexpr float kRight = 220.0f;

void staffLines(Canvas_output& surface, float center)
{
    surface.setStrokeGrey(0.6f, 1.0f);
    surface.setLineWidth(0.4f);
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(10.0f, center + static_cast<float>(line) * kSpace);
        surface.lineTo(210.0f, center + static_cast<float>(line) * kSpace);
        surface.stroke();
    }
    for (float x : {10.0f, 110.0f, 210.0f}) {
        surface.beginPath();
        surface.moveTo(x, center - 2.0f * kSpace);
        surface.lineTo(x, center + 2.0f * kSpace);
        surface.stroke();
    }
}

TEST(TimelinePicture, SequenceStaffWithNotesAndEvents)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Core_packet_list styles;
    if (!loadGlyphset(kGlyphsetDefault, styles))
        GTEST_SKIP() << "no built-in glyph set";
    Timeline_bench bench;
    readGlyphset(bench.layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.layout.m_small_glyphset, kSpace, true, kGlyphsetDefault, Core_packet_list());

    std::vector<Score_seq_item> notes = {
        noteItem(0.0, 0.25, Score_pitch(0, 0), 0.0f),  noteItem(0.25, 0.75, Score_pitch(2, 0), 0.3f),
        noteItem(0.5, 1.0, Score_pitch(3, 1), 0.6f),   noteItem(1.0, 1.25, Score_pitch(12, 0), 1.0f),
        noteItem(1.5, 2.5, Score_pitch(4, 0), 0.8f),   noteItem(1.25, 1.25, Score_pitch(6, 0), 0.5f),
        noteItem(3.0, 3.75, Score_pitch(8, 0), 0.45f),
    };
    notes[4].m_articulation = ENUM_ARTICULATION_STACCATO;
    const std::vector<Score_seq_item> events = {
        midiItem(0.25, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 7, 100),
        midiItem(0.75, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 1, 64),
        midiItem(1.0, ENUM_MIDI_OPCODE_PITCH_BEND, 0, 16383),
        midiItem(1.5, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 11, 127),
        midiItem(2.5, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 7, 64),
    };

    // The screen colours a theme would give: ledger lines grey, glyphs
    // black, plain strokes dark grey, the selection green.
    Canvas_resources resources;
    resources.setElementDeviceColors(kElementSequenceStaffline, 0xFF808080u, 0xFF808080u);
    resources.setElementDeviceColors(kElementSequenceAccidental, 0xFF000000u, 0xFF000000u);
    resources.setElementDeviceColors(kElementSequenceEvent, 0xFF404040u, 0xFF404040u);
    resources.setElementDeviceColors(kElementSelectItem, 0xFF00A000u, 0xFF00A000u);
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-kTop * kPixels),
                                  static_cast<std::int32_t>(kRight * kPixels),
                                  static_cast<std::int32_t>(-kBottom * kPixels)};
    Canvas_skia_win surface(&resources, nullptr, rect, kPixels);
    surface.setScreenMode(true);
    surface.setElementColor(kElementPageBackground);
    surface.setFillColor(1.0f, 1.0f, 1.0f, 1.0f);
    surface.fillRect(0.0f, kBottom, kRight, kTop - kBottom);
    bench.ctx.m_canvas = &surface;
    std::size_t drawn = 0;
    for (std::size_t s = 0; s < 2; ++s) {
        bench.ctx.m_system = &bench.system(s);
        staffLines(surface, bench.staff(s).m_center);
        for (const Score_seq_item& item : notes) {
            auto note = Score_con_tmnote::create(bench.document, *bench.part, bench.layout, bench.system(s),
                                                 bench.staff(s), item);
            if (note == nullptr)
                continue;
            Score_draw_opts options;
            note->draw(bench.ctx, options);
            ++drawn;
        }
        for (const Score_seq_item& item : events) {
            auto event = Score_con_event::create(bench.document, *bench.part, bench.layout, bench.system(s),
                                                 bench.staff(s), item);
            if (event == nullptr)
                continue;
            Score_draw_opts options;
            options.selected = item.m_start_rtime == 0.25;
            event->draw(bench.ctx, options);
            ++drawn;
        }
    }
    bench.ctx.m_canvas = nullptr;
    // The G4 across the break is drawn twice.
    EXPECT_EQ(drawn, notes.size() + 1 + events.size());

    const fs::path picture = fs::current_path() / "timeline.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(fs::file_size(picture), 0u);
}

}  // namespace
