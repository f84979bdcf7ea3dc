// The connector passes of the system paste-up.
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_numbers.h"
#include "score/pasteup/score_pasteup_staffconn.h"
#include "score/pasteup/score_pasteup_system_marks.h"
#include "score/pasteup/score_pasteup_system_state.h"

#include <utility>

// Lends the run's rhythm entries to two local indexes, runs the connector pass staff by staff with
// them, then hands the entries back and adds the marks that belong to the whole system.
void pasteupStaffAndSystemConnectors(Score_pasteup_run& run)
{
    Score_system& system = run.system;
    Score_rhythm_index index;
    // Moved rather than copied, so until they are moved back below, the entries must be read
    // through the indexes and not through the run.
    index.m_measures = std::move(run.measure_entries);
    Score_rhythm_index second_index;
    second_index.m_measures = std::move(run.second_entries);
    for (std::uint32_t i = 0; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        Score_part* part = run.document.findPart(staff.m_part_id);
        // Skipped staves still count in i: with staff 1 of three hidden, the pass gets indexes 0
        // and 2, which stay valid positions in m_staves.
        if (part == nullptr || staff.m_is_hidden)
            continue;
        pasteupStaffConnectors(run.params, run.document, run.canvas, run.layout, system, *part, staff.m_staff_num, i,
                               index, second_index, run.lookahead);
    }
    // An early return added above this point would leave the run without its entries.
    run.measure_entries = std::move(index.m_measures);
    run.second_entries = std::move(second_index.m_measures);
    // Outside the loop, so these run once per system, even when every staff was skipped.
    pasteupSystemBarlines(run.params, run.document, run.canvas, run.layout, system);
    pasteupSystemBracesBrackets(run.params, run.document, run.canvas, run.layout, system);
}

void pasteupSystemConnectors(Score_pasteup_run& run)
{
    pasteupStaffAndSystemConnectors(run);
    pasteupSystemMeasureNumbers(run.params, run.document, &run.canvas, run.layout, run.system);
    pasteupSystemTitles(run.params, run.document, run.canvas, run.layout, run.system);
    pasteupSystemCutMarks(run.params, run.document, run.canvas, run.layout, run.system);
    pasteupSystemMbarRests(run.params, run.document, run.canvas, run.layout, run.system);
    pasteupSystemTimecodes(run.params, run.document, &run.canvas, run.layout, run.system);
    pasteupSystemHitpoints(run.params, run.document, &run.canvas, run.layout, run.system);
}
