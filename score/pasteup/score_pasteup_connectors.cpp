// The connector passes of the system paste-up.
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_numbers.h"
#include "score/pasteup/score_pasteup_system_state.h"

void pasteupStaffAndSystemConnectors(Score_pasteup_run&)
{
    // Filled by the connector paste-up: the connectors of every shown staff
    // whose part exists (with run.measure_entries and run.lookahead), then the
    // system's barlines, braces and brackets, titles, cut marks and
    // multi-bar rests, and the clearing of frame edges before barlines.
}

void pasteupSystemConnectors(Score_pasteup_run& run)
{
    pasteupStaffAndSystemConnectors(run);
    pasteupSystemMeasureNumbers(run.params, run.document, &run.canvas, run.layout, run.system);
    pasteupSystemTimecodes(run.params, run.document, &run.canvas, run.layout, run.system);
    pasteupSystemHitpoints(run.params, run.document, &run.canvas, run.layout, run.system);
}
