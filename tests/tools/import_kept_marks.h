#pragma once
// What the kept-marks tests share: the fixtures exported again, pieces of the
// exported text, and the laid-out objects of a type with their boxes.
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_cresdim.h"
#include "score_obj/score_con_ending.h"
#include "score_obj/score_con_gliss.h"
#include "score_obj/score_con_guitartech.h"
#include "score_obj/score_con_melisma.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_harptuning.h"
#include "score_obj/score_obj_lyric.h"
#include "score_obj/score_obj_notes.h"
#include "tests/graphics/run_tool.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Named: the tools tests are built as one unit.
namespace kept_marks {

namespace fs = std::filesystem;

inline const fs::path kKeptFolder = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// The fixture exported to MusicXML after its import.
inline std::string exported(const std::string& name)
{
    Temp_folder folder;
    Convert_outcome outcome;
    const ustring in = Temp_folder::widePath(kKeptFolder / (name + ".musicxml"));
    if (!convertFile(in, folder.file("out.musicxml"), outcome)) {
        ADD_FAILURE() << toUtf8(outcome.m_message);
        return {};
    }
    return folder.read("out.musicxml");
}

// The fixture written as MusicXML, as a score and as an XML score into
// folder, each with no warning; written gets the three files' paths.
inline void writeKeptForms(Temp_folder& folder, const fs::path& fixture, std::vector<ustring>& written)
{
    for (const char* out : {"out.musicxml", "out.scrivo", "out.xml.scrivo"}) {
        Convert_outcome outcome;
        ASSERT_TRUE(convertFile(Temp_folder::widePath(fixture), folder.file(out), outcome))
            << toUtf8(outcome.m_message);
        EXPECT_TRUE(outcome.m_warnings.empty()) << toUtf8(outcome.m_warnings.front());
        written.push_back(folder.file(out));
    }
}

// The "lyric" element of the export that holds the text.
inline std::string lyricHolding(const std::string& text, const std::string& syllable)
{
    const std::size_t held = text.find("<text>" + syllable + "</text>");
    if (held == std::string::npos)
        return {};
    const std::size_t start = text.rfind("<lyric ", held);
    return text.substr(start, text.find("</lyric>", held) - start);
}

// The "note" element of the export whose pitch has the step, from `from` on.
inline std::string noteWithStep(const std::string& text, const std::string& step, std::size_t from = 0)
{
    const std::size_t held = text.find("<step>" + step + "</step>", from);
    if (held == std::string::npos)
        return {};
    const std::size_t start = text.rfind("<note", held);
    return text.substr(start, text.find("</note>", held) - start);
}

// The MusicXML text of the n-th (from 1) measure of the first part.
inline std::string measureText(const std::string& text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && at != std::string::npos; ++i)
        at = text.find("<measure ", at + (i == 0 ? 0 : 1));
    if (at == std::string::npos)
        return {};
    return text.substr(at, text.find("</measure>", at) - at);
}

using Layout_look = std::function<void(Score_layout&)>;

// Imports the fixture, lays it out as for print and hands the layout to `look`.
inline void lookAtLayout(const std::string& name, const Layout_look& look)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kKeptFolder / (name + ".musicxml")), model, outcome))
        << toUtf8(outcome.m_message);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    ASSERT_GE(view, 0);
    ustring error;
    const bool laid_out = pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                              [&](Canvas_output&, Score_layout& layout) { look(layout); });
    ASSERT_TRUE(laid_out) << toUtf8(error);
}

struct Kept_object {
    Score_system* system = nullptr;
    Score_frame* frame = nullptr;
    std::size_t staff = 0;
    Score_object* object = nullptr;
};

inline std::vector<Kept_object> keptObjects(Score_layout& layout, const std::string& type)
{
    std::vector<Kept_object> found;
    for (Score_system& system : layout.m_systems) {
        for (Score_frame& frame : system.m_frames) {
            for (std::size_t staff = 0; staff < frame.m_boxes.size(); ++staff) {
                for (const auto& object : frame.m_boxes[staff].m_objects) {
                    if (object && type == object->typeName())
                        found.push_back(Kept_object{&system, &frame, staff, object.get()});
                }
            }
        }
    }
    return found;
}

// The object's box: x from the system's left, y from its top.
inline TBounds keptBounds(Score_layout& layout, const Kept_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    TBounds bounds;
    placed.object->getBounds(ctx, bounds, false);
    const float centre = placed.system->m_staves[placed.staff].m_center;
    return TBounds{bounds.left + placed.frame->m_x, bounds.right + placed.frame->m_x, bounds.above + centre,
                   bounds.below + centre};
}

}  // namespace kept_marks
