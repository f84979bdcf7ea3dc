#pragma once
// The working records of one system paste-up, shared by its passes
// (score_pasteup_system.cpp lists them in order). Caller's thread.

#include "score/pasteup/score_pasteup_group.h"
#include "score/pasteup/score_pasteup_pendconn.h"
#include "score/rhythm/score_rhythm_table.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Score_barline_sink;
class Score_document;
class Score_layout;
class Score_meta_lists;
struct Score_pasteup_params;
struct Score_system;

// The last system of a score is justified to the width only when its
// measures fill at least this share of it; a shorter one keeps its natural
// width.
inline constexpr float kLastSystemJustifiedShare = 2.0f / 3.0f;
// The score's last system would hold less than this share of the width:
// the system before it hands it measures.
inline constexpr float kLoneLastSystemShare = 1.0f / 3.0f;
// A multi-bar rest frame: width in staff spaces, looseness.
inline constexpr float kRestFrameSpaces = 16.0f;
inline constexpr float kRestFrameLooseness = 0.5f;

struct Score_pasteup_run {
    Score_pasteup_params& params;
    Score_document& document;
    Canvas_output& canvas;
    Score_layout& layout;
    Score_system& system;
    const Score_meta_lists& meta_lists;
    std::uint32_t system_index;
    // Never null while the passes run.
    Score_barline_sink* barlines;

    // One per staff, in staff order.
    std::vector<Score_pasteup_pendconn> pending;
    Score_pasteup_group group;
    Score_pasteup_line line;
    // The rhythm entries of the system's measure frames, in order.
    std::vector<Score_rhythm_measure> measure_entries;
    std::vector<Score_rhythm_measure> second_entries;
    // The tables of the measure after the system; marker 0 when none.
    Score_rhythm_measure lookahead;
    // The loop ran past the last measure of the score.
    bool reached_end = false;
    // The loop ended on a measure that did not fit (the group left pending).
    bool stopped_by_width = false;
    // At most this many measure frames; 0 for the layout's own limit.
    std::uint32_t measure_cap = 0;
};

// The passes, in the order pasteupSystem runs them.
void pasteupSystemStaves(Score_pasteup_run& run);
void pasteupMeasureLoop(Score_pasteup_run& run);
// When the measures left after the loop would stand nearly alone on the
// score's last system: the measure count that leaves that system about a
// third of this one's; 0 when the line stays as it is.
std::uint32_t balancedMeasureCap(const Score_pasteup_run& run);
// The group left pending joins the line, crunched, when it is all the line
// would hold or the line can be crunched to take it.
bool pendingGroupJoins(const Score_pasteup_run& run);
void pasteupCloseLine(Score_pasteup_run& run);
void pasteupJustify(Score_pasteup_run& run);
void pasteupLookahead(Score_pasteup_run& run);
void pasteupHideRestingStaves(Score_pasteup_run& run);
void pasteupSystemConnectors(Score_pasteup_run& run);
// The connectors of the shown staves, then the system's barlines, braces
// and brackets; run by pasteupSystemConnectors first.
void pasteupStaffAndSystemConnectors(Score_pasteup_run& run);
