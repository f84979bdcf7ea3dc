#pragma once
// The measures of a system carried over several pages: each page builds the
// same measures from the same staves and only shows another window of them,
// so the passes up to the look-ahead tables run once and later pages start
// from a copy. One driver run keeps it (the document and layout do not change
// during a run). Caller's thread.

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
    // Keeps the system the passes up to the look-ahead tables left.
    void keep(const Score_pasteup_run& run);
    // Takes the rhythm tables (lent or kept) back once the connector passes,
    // which only read them, are done; the kept measures are whole again.
    void takeTables(Score_pasteup_run& run);

private:
    bool m_valid = false;
    bool m_has_system = false;
    Score_pasteup_params m_params;
    Score_system m_system;
    std::vector<Score_rhythm_measure> m_measure_entries;
    std::vector<Score_rhythm_measure> m_second_entries;
    Score_rhythm_measure m_lookahead;
};
