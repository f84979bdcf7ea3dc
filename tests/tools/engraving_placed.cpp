/*
 * Walks a laid-out score from systems through frames and staves to find objects by type name, and
 * draws a found one with region collecting on, so tests can sort its parts by sub-part range.
 */
#include "tests/tools/engraving_placed.h"

#include "score/layout/score_box.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_obj_objsub.h"

std::vector<Placed_object> objectsNamed(Score_layout& layout, const std::string& type)
{
    std::vector<Placed_object> found;
    // The results point into the layout, so they hold only while it lives and its systems, frames
    // and objects stay put; empty object slots are skipped.
    for (Score_system& system : layout.m_systems)
        for (Score_frame& frame : system.m_frames)
            for (std::size_t staff = 0; staff < frame.m_boxes.size(); ++staff)
                for (const auto& object : frame.m_boxes[staff].m_objects)
                    if (object && type == object->typeName())
                        found.push_back(Placed_object{&system, &frame, staff, object.get()});
    return found;
}

std::vector<Score_draw_region> chordRegions(Score_layout& layout, const Placed_object& placed)
{
    Score_pasteup_ctx ctx = placed.system->boxContext(nullptr, layout, *placed.frame, placed.staff);
    Score_draw_opts options;
    // Set before the draw, which leaves the regions in this same options object.
    options.m_collect_regions = true;
    placed.object->draw(ctx, options);
    return options.m_regions;
}

bool inRange(std::int32_t objsub, std::int32_t first)
{
    // Half-open: first itself counts, first + kObjsubRangeSize no longer does.
    return objsub >= first && objsub < first + kObjsubRangeSize;
}
