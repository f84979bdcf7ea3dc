#pragma once
// The measures of a system carried over several pages: each page builds the
// same measures from the same staves and only shows another window of them,
// so the passes up to the look-ahead tables run once and later pages start
// from a copy. A page's system holds the objects of the parts its staff
// window reaches only: the others are hidden there, and with them every page
// would hold every object of the system. One driver run keeps it (the
// document and layout do not change during a run). Caller's thread.

#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/rhythm/score_rhythm_table.h"

#include <vector>

struct Score_pasteup_run;

class Score_pasteup_reuse {
public:
    // Starts the run's system from the kept measures when they were built
    // from the same params and staves, and lends the run the rhythm tables;
    // false otherwise (nothing changed).
    bool restore(Score_pasteup_run& run);
    // Keeps the system the passes up to the look-ahead tables left; the
    // run's own drops the objects its page leaves out, as a restored one.
    void keep(Score_pasteup_run& run);
    // Takes the rhythm tables (lent or kept) back once the connector passes,
    // which only read them, are done; the kept measures are whole again.
    void takeTables(Score_pasteup_run& run);

    // Per box index: true for the staves of the parts that have a staff in
    // the params' staff window (every staff without a window).
    static std::vector<bool> pageStaves(const Score_system& system, const Score_pasteup_params& params);

private:
    bool m_valid = false;
    bool m_has_system = false;
    Score_pasteup_params m_params;
    Score_system m_system;
    std::vector<Score_rhythm_measure> m_measure_entries;
    std::vector<Score_rhythm_measure> m_second_entries;
    Score_rhythm_measure m_lookahead;
};
