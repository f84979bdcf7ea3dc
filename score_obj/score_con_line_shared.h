#pragma once
// What the straight region lines share (cresc./dim. text lines, octave and
// trill lines): their height beside the staff, where their ends stand, and
// the dashes and wave pieces they are drawn with. Page units, y upward.
// Caller's thread.

#include "score/layout/score_attach_request.h"
#include "score/layout/score_layout_types.h"

#include <vector>

class Score_connector;
struct Score_pasteup_ctx;
struct Score_sys_staff;

// One dash: from x0 to x1.
struct Line_dash {
    float x0 = 0.0f;
    float x1 = 0.0f;
};

// Staff spaces between the barline end and the line.
inline constexpr float kLineStaffGap = 1.625f;

// The line's height: kLineStaffGap spaces beyond the barlines on the chosen
// side, plus adjust_y unless the cursor preview asks for the default.
float regionLineY(const Score_sys_staff& staff, bool above, float adjust_y, bool cursor_preview);

// The x of one end. With an anchored object and an end that this segment
// holds (not detached), the object's attach point for the request kind plus
// its frame's x (ctx.m_frame becomes that frame); otherwise the system's x of
// the anchor's position, less half a space at the end.
float regionLineEndX(Score_pasteup_ctx& ctx, const Score_connector& line, bool at_start, bool detached,
                     Score_attach_kind kind, float space);

// Dashes from d0 to end_x: n whole nominal periods fit the span (at least
// 2), the period is span / (n + 0.5), each dash half a period long, the last
// one ending at end_x. Empty when end_x is not past d0.
std::vector<Line_dash> lineDashes(float d0, float end_x, float nominal_period);

// The upper edge of a trill's wave from x0 to end on height y: pieces of
// length L / n, n the whole nominal periods in L = end - x0 (1 when fewer
// than 2); each piece of length I gives four points rising w/2 at I/4 and
// falling w/2 at 3I/4 around y - lift. A last piece shorter than a tenth of
// the nominal period is left out.
std::vector<TPoint> trillWavePoints(float x0, float end, float y, float w, float nominal_period);
