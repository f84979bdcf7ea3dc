// One PNG, "ties.png", for a person to look at, drawn with the built-in
// glyph set and fonts: on a five-line staff a tie above two stem-down
// quarters, a tie below two stem-up quarters, a half tie running to the
// measure's end, and a phrase curve rising over the measure and falling
// back; below, on a six-line tablature staff, a hammer-on arc with its "H"
// leading into the second of two fret numbers.
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_con_guitartietech.h"
#include "score_obj/score_con_phrase.h"
#include "score_obj/score_con_tie.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/score_obj/tabnote_fixture.h"
#include "tests/score_obj/tie_fixture.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
// Device pixels per page unit: the 130 by 130 page becomes a picture of 520 by 520 pixels.
constexpr float kPixels = 4.0f;
constexpr float kWidth = 130.0f;
constexpr float kHeight = 130.0f;
// Staff centres on the page.
constexpr float kNotesY = 85.0f;
constexpr float kTabY = 30.0f;

// Swaps the app data folder for the life of the object and puts the old one back afterwards. Glyph
// sets are cleared after each switch, so none loaded under one folder is still in use under the
// other.
class Data_folder_reset {
public:
    Data_folder_reset() : m_saved(appDataFolder())
    {
        setAppDataFolder(ustring());
        clearLoadedGlyphsets();
    }
    ~Data_folder_reset()
    {
        setAppDataFolder(m_saved);
        clearLoadedGlyphsets();
    }
    // A copy would restore the folder a second time when destroyed, possibly in the middle of a
    // test.
    Data_folder_reset(const Data_folder_reset&) = delete;
    Data_folder_reset& operator=(const Data_folder_reset&) = delete;

private:
    ustring m_saved;
};

// Draws the lines from the top down; top is the first line's distance above the centre, in spaces.
// For five lines and a top of 2 the offsets are 2, 1, 0, -1 and -2; six lines need 2.5 to be
// centred.
void staffLines(Canvas_output& surface, float center, int lines, float spacing, float top)
{
    surface.setStrokeGrey(0, 1);
    surface.setLineWidth(0.5f);
    for (int line = 0; line < lines; ++line) {
        const float y = center + (top - static_cast<float>(line)) * spacing;
        surface.beginPath();
        surface.moveTo(5, y);
        surface.lineTo(kWidth - 5, y);
        surface.stroke();
    }
}

// Fills both the normal and the small glyph set from the built-in one. It has to run before
// anything in the layout is drawn or measured, as it also sets the text styles.
void useBuiltinGlyphs(Score_layout& layout, const Core_packet_list& styles)
{
    readGlyphset(layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
    layout.m_text_styles = styles;
}

}  // namespace

TEST(TiePicture, TiesHalfTieHammerOnAndPhrase)
{
    // Declared first so that it is destroyed last, after the benches and the surface that draw
    // with the glyph sets.
    const Data_folder_reset reset;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    clearLoadedGlyphsets();
    Core_packet_list styles;
    // On a machine where the set cannot be loaded the test is skipped rather than failed, and no
    // picture is written.
    if (!loadGlyphset(kGlyphsetDefault, styles))
        GTEST_SKIP() << "no built-in glyph set";

    Canvas_resources resources;
    // Page y grows upwards, so the device rectangle runs from -520 to 0 with the page's bottom
    // edge at 0.
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-kHeight * kPixels),
                                               static_cast<std::int32_t>(kWidth * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    surface.setElementColor(kElementPageBackground);
    // The background goes first; painted later, it would cover the drawing.
    surface.fillRect(0, 0, kWidth, kHeight);

    // The notes: the frame's x is 10 and count c (of 16) stands at 5 c.
    notes_test::Chord_bench notes;
    useBuiltinGlyphs(notes.layout, styles);
    notes.staff().m_center = kNotesY;
    notes.ctx.m_canvas = &surface;
    auto& box = notes.frame().m_boxes.front().m_objects;
    box.push_back(notes.chord(0, 1, 4, {{4}}));
    box.push_back(notes.chord(4, 1, 4, {{4}}));
    box.push_back(notes.chord(8, 1, 4, {{-4}}));
    box.push_back(notes.chord(12, 1, 4, {{-4}}));
    staffLines(surface, kNotesY, 5, notes_test::kSpace, 2.0f);
    surface.saveState();
    // The notes draw relative to their frame and staff centre. The ties and the phrase work out
    // page positions themselves, so they are drawn only after the state is restored; inside the
    // translation they would be shifted twice.
    surface.translateOrigin(notes_test::kFrameX, kNotesY);
    for (const auto& object : box)
        object->draw(notes.ctx, Score_draw_opts{});
    surface.restoreState();

    const auto tie = [&](std::int32_t from, std::int32_t to, bool above) {
        auto t = std::make_unique<Score_con_tie>();
        t->m_part_id = 1;
        t->m_staff_num = 1;
        t->m_staff_idx = 0;
        t->m_objnum_start = from;
        t->m_objnum_end = to;
        t->m_conn_above = above;
        return t;
    };
    // The ties find their notes by object number. The sums below rely on the bench numbering its
    // chords one after another in the order they were added.
    const std::int32_t first = box[0]->m_score_objnum;
    std::unique_ptr<Score_con_tie> ties[] = {tie(first, first + 1, true), tie(first + 2, first + 3, false),
                                             tie(first + 3, 0, false)};
    // The third tie has end object 0, which means no end note; this flag makes it run on to the
    // measure's end instead of stopping after a short fixed length.
    ties[2]->m_tie_to_end = true;
    for (const auto& t : ties) {
        Score_draw_opts options;
        t->draw(notes.ctx, options);
    }

    // The phrase over the measure, 5 spaces above the staff's centre.
    tie_test::Tie_bench score;
    Score_con_phrase phrase;
    phrase.m_part_id = 1;
    phrase.m_staff_num = 1;
    phrase.m_phrase_start = Score_pos(1, 0, 1);
    phrase.m_phrase_end = Score_pos(2, 0, 1);
    phrase.m_phrase_duration = Score_dur(1, 1);
    phrase.m_staff_distance = 5.0f;
    phrase.m_phrase_places = {0.0f, 0.5f, 1.0f};
    phrase.m_phrase_amounts = {0.0f, 1.0f, 0.0f};
    phrase.m_start.cp_pos = Score_pos(1, 0, 1);
    // The same moment as the phrase's end at the start of measure 2, but written as 16/16 of
    // measure 1, which keeps the anchor within the one measure that is drawn.
    phrase.m_end.cp_pos = Score_pos(1, 16, 16);
    // Processing comes before drawing, with the anchors above already set.
    phrase.process(notes.ctx, score.document);
    Score_draw_opts phrase_options;
    phrase.draw(notes.ctx, phrase_options);

    // The tablature: fret 5 then 7 on string 3, hammered on.
    tabnote_test::Tab_bench tab;
    useBuiltinGlyphs(tab.layout, styles);
    tab.staff().m_center = kTabY;
    tab.layout.m_tab_number_height = 0.0f;
    // Text is measured on the surface that will draw it, once the styles are set and before the
    // fret numbers are drawn.
    tab.layout.cacheTextMetrics(surface);
    tab.ctx.m_canvas = &surface;
    auto& tab_box = tab.frame().m_boxes.front().m_objects;
    tab_box.push_back(tab.chord(2, 1, 4, {{3, 5}}));
    tab_box.push_back(tab.chord(10, 1, 4, {{3, 7}}));
    staffLines(surface, kTabY, 6, tabnote_test::kTabSpace, 2.5f);
    surface.saveState();
    surface.translateOrigin(notes_test::kFrameX, kTabY);
    for (const auto& object : tab_box)
        object->draw(tab.ctx, Score_draw_opts{});
    surface.restoreState();
    Score_con_guitartietech mark;
    mark.m_part_id = 1;
    mark.m_staff_num = 1;
    mark.m_guitartietech = kGuitarTieTechHammerOn;
    mark.m_text = u"H";
    // Only the target note is named; the arc leads into it without a start object.
    mark.m_objnum_end = tab_box[1]->m_score_objnum;
    mark.m_objsub_end = 1000;
    Score_draw_opts mark_options;
    mark.draw(tab.ctx, mark_options);
    // Drawing fills in the text bounds, so a width above zero shows that the letter was laid out.
    EXPECT_GT(mark.m_text_bounds.right - mark.m_text_bounds.left, 0.0f);

    // Both contexts let go of the surface before the picture is written; the tablature bench gets
    // its own canvas back.
    notes.ctx.m_canvas = nullptr;
    tab.ctx.m_canvas = &tab.canvas;
    const fs::path picture = fs::current_path() / "ties.png";
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_GT(fs::file_size(picture), 0u);
}
