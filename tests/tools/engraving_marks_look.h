#pragma once
// The engraving gallery's marks fixtures laid out and drawn to text: the
// first page's drawing, placed connector and object boxes, and the glyphs
// and strokes the drawing holds, as the marks tests look at them.

#include "graphics/canvas_glyph_define.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_octave.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_con_title.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_small_texts.h"
#include "score_tools/score_glyph_ids.h"
#include "tests/tools/engraving_placed.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace engraving_marks {

namespace fs = std::filesystem;

inline const fs::path kMarksFolder = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// Page 1 as the text-dump surface records it.
inline std::string drawnFirstPage(Score_model& model, Score_layout& layout, const fs::path& dump)
{
    if (layout.m_pages.empty())
        return {};
    const Score_page& page = layout.m_pages.front();
    Canvas_resources resources;
    std::FILE* file = std::fopen(dump.c_str(), "w");
    if (file == nullptr)
        return {};
    {
        Canvas_output_tsk surface(&resources, file);
        surface.setScreenMode(false);
        drawPageArea(&model, layout, surface, 0,
                     TRect{page.m_left, page.m_bottom, page.m_right - page.m_left, page.m_top - page.m_bottom});
        surface.releaseStyleRefs();
    }
    std::fclose(file);
    return Temp_folder::readBytes(dump);
}

// One placed object drawn alone on the text-dump surface.
inline std::string drawnObject(Score_layout& layout, const Placed_object& placed, const fs::path& dump)
{
    Canvas_resources resources;
    std::FILE* file = std::fopen(dump.c_str(), "w");
    if (file == nullptr)
        return {};
    {
        Canvas_output_tsk surface(&resources, file);
        surface.setScreenMode(false);
        Score_pasteup_ctx ctx = placed.system->boxContext(&surface, layout, *placed.frame, placed.staff);
        Score_draw_opts options;
        placed.object->draw(ctx, options);
        surface.releaseStyleRefs();
    }
    std::fclose(file);
    return Temp_folder::readBytes(dump);
}

using Marks_look = std::function<void(Score_model&, Score_layout&, const std::string& drawn)>;

// Imports the fixture, lays it out as for print and hands the layout and the
// drawing of its first page to `look`.
// The fixture imported, changed by `prepare`, laid out and looked at.
inline void lookAtMarks(const std::string& name, const std::function<void(Score_model&)>& prepare,
                        const Marks_look& look)
{
    useToolDataFolder();
    Temp_folder folder;
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kMarksFolder / (name + ".musicxml")), model, outcome))
        << toUtf8(outcome.m_message);
    if (prepare)
        prepare(model);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    ustring error;
    const bool laid_out =
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
            look(model, layout, drawnFirstPage(model, layout, folder.path() / "page.txt"));
        });
    ASSERT_TRUE(laid_out) << toUtf8(error);
}

inline void lookAtMarks(const std::string& name, const Marks_look& look)
{
    lookAtMarks(name, nullptr, look);
}

// Lines of the drawing that contain `text`.
inline std::size_t countDrawn(const std::string& drawn, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = drawn.find(text); at != std::string::npos; at = drawn.find(text, at + text.size()))
        ++count;
    return count;
}

// One connector drawn alone on the text-dump surface.
inline std::string drawnConnector(Score_layout& layout, Score_system& system, Score_connector& connector,
                                  const fs::path& dump)
{
    Canvas_resources resources;
    std::FILE* file = std::fopen(dump.c_str(), "w");
    if (file == nullptr)
        return {};
    {
        Canvas_output_tsk surface(&resources, file);
        surface.setScreenMode(false);
        // A system-wide connector (a barline) has no staff of its own: it draws from the first.
        const std::size_t staff = connector.m_staff_idx == Score_connector::kNoStaff ? 0 : connector.m_staff_idx;
        Score_pasteup_ctx ctx = system.staffContext(&surface, layout, staff);
        Score_draw_opts options;
        connector.draw(ctx, options);
        surface.releaseStyleRefs();
    }
    std::fclose(file);
    return Temp_folder::readBytes(dump);
}

// The object's box on the page: x from the system's left, y from its top.
inline TBounds placedBounds(Score_layout& layout, const Placed_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    TBounds bounds;
    placed.object->getBounds(ctx, bounds, false);
    const float centre = placed.system->m_staves[placed.staff].m_center;
    return TBounds{bounds.left + placed.frame->m_x, bounds.right + placed.frame->m_x, bounds.above + centre,
                   bounds.below + centre};
}

// The glyphs of a drawing, one character each: where its text was placed.
struct Drawn_glyph {
    unsigned code = 0;
    float x = 0.0f;
    float y = 0.0f;
};

inline std::vector<Drawn_glyph> drawnGlyphs(const std::string& drawn)
{
    std::vector<Drawn_glyph> glyphs;
    std::istringstream lines(drawn);
    float x = 0.0f;
    float y = 0.0f;
    for (std::string line; std::getline(lines, line);) {
        float a = 0.0f;
        float b = 0.0f;
        float scale = 0.0f;
        unsigned code = 0;
        if (std::sscanf(line.c_str(), " textPos (x=%f,y=%f,scale=%f)", &a, &b, &scale) == 3) {
            x = a;
            y = b;
        } else if (std::sscanf(line.c_str(), " showText (0x%x)", &code) == 1) {
            glyphs.push_back(Drawn_glyph{code, x, y});
        }
    }
    return glyphs;
}

// The strokes of a drawing: vertical lines (x, width), round dots drawn
// as a stroke of 0.01 (x, diameter), and the lengths of level lines.
struct Drawn_strokes {
    std::vector<std::pair<float, float>> lines;
    std::vector<std::pair<float, float>> dots;
    std::vector<float> level;
};

inline Drawn_strokes drawnStrokes(const std::string& drawn)
{
    Drawn_strokes strokes;
    std::istringstream lines(drawn);
    float width = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    for (std::string line; std::getline(lines, line);) {
        float a = 0.0f;
        float b = 0.0f;
        if (std::sscanf(line.c_str(), " setLineWidth (w=%f)", &a) == 1) {
            width = a;
        } else if (std::sscanf(line.c_str(), " moveTo (x=%f,y=%f)", &a, &b) == 2) {
            x = a;
            y = b;
        } else if (std::sscanf(line.c_str(), " lineTo (x=%f,y=%f)", &a, &b) == 2) {
            if (a == x && b != y)
                strokes.lines.emplace_back(x, width);
            else if (b == y && a != x)
                strokes.level.push_back(std::fabs(a - x));
        } else if (std::sscanf(line.c_str(), " lineRel (x=%f,y=%f)", &a, &b) == 2) {
            if (std::fabs(a) < 0.1f && b == 0.0f)
                strokes.dots.emplace_back(x, width);
        }
    }
    return strokes;
}

}  // namespace engraving_marks
