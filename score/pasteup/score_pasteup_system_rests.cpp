/*
 * Appends one connector for each cut frame, when the layout hides cuts, and one for each multi-bar
 * rest frame. The connectors refer to their frames by index, so the frames must keep their order
 * afterwards.
 */
#include "score/pasteup/score_pasteup_system_marks.h"

#include "score/document/score_document.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/queries/score_marker_queries.h"
#include "score_obj/score_con_mbar_rest.h"

#include <memory>

void pasteupSystemCutMarks(const Score_pasteup_params&, Score_document&, Canvas_output&, Score_layout& layout,
                           Score_system& system)
{
    if (!layout.m_hide_cuts)
        return;
    for (std::uint32_t i = 0; i < system.m_frames.size(); ++i) {
        if (!system.m_frames[i].m_is_cut_frame)
            continue;
        auto cut = std::make_unique<Score_con_cut_x>();
        cut->m_cut_frame = i;
        system.m_connectors.push_back(std::move(cut));
    }
}

void pasteupSystemMbarRests(const Score_pasteup_params&, Score_document& document, Canvas_output& canvas,
                            Score_layout& layout, Score_system& system)
{
    const Score_part& metapart = document.metapart();
    for (std::uint32_t i = 0; i < system.m_frames.size(); ++i) {
        const Score_frame& frame = system.m_frames[i];
        if (!frame.m_is_mbar_rest)
            continue;
        // The next-marker look-up answers 0 past the last measure, which ends
        // the count however far the frame's end lies.
        const auto last = static_cast<std::uint32_t>(frame.m_mbar_rest_marker_end);
        std::int32_t count = 0;
        // Counts by stepping from marker to marker, both ends included, instead of subtracting: if
        // the look-up goes 5, 6, 8 and the end is 8, the count is 3. A start marker of 0 gives 0.
        for (auto marker = static_cast<std::uint32_t>(frame.m_mbar_rest_marker_start); marker != 0 && marker <= last;
             marker = findNextMarker(metapart, marker))
            ++count;
        auto rest = std::make_unique<Score_con_mbar_rest>();
        rest->m_frame_idx = i;
        rest->m_measure_count = count;
        Score_pasteup_ctx ctx;
        ctx.m_canvas = &canvas;
        ctx.m_layout = &layout;
        // The frame index and count are filled in before this call, and the call has to come
        // before the move, which leaves rest null.
        rest->process(ctx, document);
        system.m_connectors.push_back(std::move(rest));
    }
}
