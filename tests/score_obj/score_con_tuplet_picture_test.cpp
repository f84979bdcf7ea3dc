// A picture of beamed passages with their tuplets, drawn with the program's
// glyph set and fonts into the build folder as tuplets.png.
#include "core/core_packet_list.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/score_obj/tuplet_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace tuplet_test;
using beam_test::Beamed;

using score_obj_test::kSpace;
constexpr float kCountWidth = 9.0f;
// Sixteen counts of 9 units make 144, and 20 units of margin bring a passage to 164.
constexpr float kPassageWidth = 16.0f * kCountWidth + 20.0f;
// Pixels per page unit: the picture of 492 by 150 units becomes 1968 by 600 pixels.
constexpr float kPixels = 4.0f;

// One cell of the picture. Either beamed or quarters is filled; an empty quarters list selects the
// beamed form, both when the notes are made and when the beam is drawn.
struct Passage {
    std::vector<Beamed> beamed;
    // Unbeamed quarters instead, on these degrees.
    std::vector<std::int32_t> quarters;
    bool up;
    // Decides only whether the tuplet is drawn. It is made and processed in either case.
    bool tuplet;
    bool bracket;
    bool ratio;
    bool incomplete;
    // The beamed note the tuplet starts at.
    std::size_t tuplet_first = 0;
};

// Builds one passage on a bench of its own, processes its tuplet and draws it with the middle
// staff line at y. The order matters: glyph sets and the count positions come first, then the
// notes, then the tuplet's flags, then process, and drawing last.
void drawPassage(Canvas_output& surface, const Passage& passage, float x, float y)
{
    Tuplet_bench bench;
    notes_test::Chord_bench& chords = bench.beams.chords;
    // Both the normal and the small glyph set are read before the notes are made, so the notes are
    // laid out with the glyphs they are drawn with.
    readGlyphset(chords.layout.m_glyphset, kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(chords.layout.m_small_glyphset, kSpace, true, kGlyphsetDefault, Core_packet_list());
    Score_frame& frame = chords.frame();
    frame.m_width = 16.0f * kCountWidth;
    frame.m_natural_width = frame.m_width;
    // Spreads the counts evenly over the frame: count 4 stands at x 36, and count 16 would fall on
    // the frame's width of 144.
    for (auto& [count, at] : frame.m_xmap)
        at = kCountWidth * static_cast<float>(count);
    Score_con_tuplet& tuplet = passage.quarters.empty() ? bench.beamed(passage.beamed, passage.up)
                                                        : bench.unbeamed(passage.quarters, 4, passage.up);
    // The flags have to be set before process, which works out the tuplet's text and the place of
    // its ends from them.
    tuplet.m_show_bracket = passage.bracket;
    tuplet.m_show_ratio = passage.ratio;
    tuplet.m_incomplete_tuplet = passage.incomplete;
    // Moves only the tuplet's start; the beam keeps its notes. With tuplet_first 2 the tuplet
    // begins at the third beamed note, while the beam still joins all five. An index past the last
    // note throws from at().
    if (passage.tuplet_first > 0)
        tuplet.m_start = bench.beams.made.m_conn_positions.at(passage.tuplet_first);
    chords.ctx.m_canvas = &surface;
    tuplet.process(chords.ctx, bench.beams.document);

    surface.saveState();
    surface.translateOrigin(x, y);
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(chords.layout.m_glyphset.m_staffline_thickness);
    // Five lines, at -2 to 2 spaces around the moved origin.
    for (int line = -2; line <= 2; ++line) {
        surface.beginPath();
        surface.moveTo(5.0f, line * kSpace);
        surface.lineTo(kPassageWidth - 5.0f, line * kSpace);
        surface.stroke();
    }
    // Chords are drawn relative to their frame, so the origin is moved by the frame's x for them
    // alone. The beam and the tuplet carry page positions and are drawn after the origin is put
    // back.
    surface.saveState();
    surface.translateOrigin(notes_test::kFrameX, 0.0f);
    for (Score_obj_notes* chord : bench.beams.placed) {
        Score_draw_opts options;
        surface.colorInit(options);
        chord->draw(chords.ctx, options);
    }
    surface.restoreState();
    // A passage of quarters has no beam in the bench to draw.
    if (passage.quarters.empty()) {
        Score_draw_opts options;
        surface.colorInit(options);
        bench.listedBeam().draw(chords.ctx, options);
    }
    if (passage.tuplet) {
        Score_draw_opts options;
        tuplet.draw(chords.ctx, options);
    }
    // The bench only borrows the surface, so its pointer is cleared once the drawing is done.
    chords.ctx.m_canvas = nullptr;
    surface.restoreState();
}

TEST(TupletDraw, PictureOfBeamedPassagesAndTuplets)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    // Upper row: eighths with no tuplet, a triplet of eighths stems up with
    // its 3 over the beam, a triplet stems down with "3:2" under it. Lower
    // row: a dotted eighth and a sixteenth before a sixteenth triplet, a bracketed triplet of
    // quarters below the staff, an incomplete triplet of quarters above.
    const Passage passages[] = {
        {{{0, 1, 8, -5}, {2, 1, 8, -3}, {4, 1, 8, -2}, {6, 1, 8, 0}}, {}, true, false, false, false, false},
        {{{0, 1, 8, -4, 2}, {2, 1, 8, -2, 3}, {4, 1, 8, -1, 4}}, {}, true, true, false, false, false},
        {{{0, 1, 8, 5, 2}, {2, 1, 8, 3, 3}, {4, 1, 8, 4, 4}}, {}, false, true, false, true, false},
        {{{0, 3, 16, -2}, {3, 1, 16, -1}, {4, 1, 16, 0, 2}, {5, 1, 16, 1, 3}, {6, 1, 16, -1, 4}},
         {},
         true,
         true,
         false,
         false,
         false,
         2},
        {{}, {-1, -3, -2}, false, true, true, false, false},
        {{}, {-3, -1, 0}, true, true, true, false, true},
    };
    // Page y of the middle staff line in each row; y grows upwards, so 110 is the upper row.
    // Passage i goes to column i % 3 and row i / 3: passage 4 stands in the middle of the lower
    // row. A seventh passage would need a third entry here.
    constexpr float kRowY[] = {110.0f, 40.0f};
    const float width = 3.0f * kPassageWidth;
    const float height = 150.0f;
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    surface.fillRect(0.0f, 0.0f, width, height);
    for (std::size_t i = 0; i < std::size(passages); ++i)
        drawPassage(surface, passages[i], static_cast<float>(i % 3) * kPassageWidth, kRowY[i / 3]);
    // The picture goes to the working directory of the test run. The write is an ASSERT because
    // file_size throws when the file does not exist. Nothing here checks how the picture looks,
    // only that it is not empty.
    const std::filesystem::path picture = std::filesystem::current_path() / "tuplets.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

}  // namespace
