#pragma once
// Barline frames: the narrow frame at a measure boundary that holds repeat
// signs, double, final and dashed bars, and the barline connectors drawn in
// it. The connectors are handed to a sink as requests, which the system
// paste-up turns into barline connectors of the group. Caller's thread,
// under the layout's lock.

#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_frame;
struct Score_pasteup_params;
struct Score_system;

// The kinds of one barline, as they decide its frame's width.
struct Score_barline_kinds {
    bool m_repeat_end = false;
    bool m_repeat_start = false;
    bool m_doublebar = false;
    bool m_finalbar = false;
    bool m_after_header = false;
    std::uint8_t m_style = 0;  // a "Print style" barline code; 0 none
};

// One barline connector to make, its members as the connector keeps them.
struct Score_barline_request {
    // Index of the barline frame in its group.
    std::int32_t m_frame_idx = 0;
    std::int32_t m_score_objnum = 0;
    Score_pos m_start{0, 0, 1, 0};
    Score_pos m_end{0, 0, 1, 0};
    // The measure the barline closes.
    std::uint32_t m_marker = 0;
    bool m_repeat_end = false;
    bool m_repeat_start = false;
    bool m_repeat_shared = false;
    bool m_doublebar = false;
    bool m_finalbar = false;
    bool m_dashedbar = false;
    bool m_after_header = false;
    std::uint8_t m_style = 0;
    // The number of repeats, empty for none.
    ustring m_repeat_text;
};

class Score_barline_sink {
public:
    virtual ~Score_barline_sink() = default;
    // The width of a barline frame of these kinds.
    virtual float barlineWidth(const Score_layout& layout, const Score_barline_kinds& kinds) = 0;
    // A connector of the group, in the order made.
    virtual void addBarline(const Score_barline_request& request) = 0;
};

// The boundary in front of marker (end flag clear; nothing for marker 0) or
// after it (end flag set: the system's last measure). line_empty: the line
// of accepted groups holds none yet. The frame goes in front of the group's
// last frame, or into the empty group.
void pasteupBarlineFrame(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                         Score_layout& layout, Score_system& system, std::uint32_t marker, bool end, bool line_empty,
                         std::vector<Score_frame>& group, Score_barline_sink& sink);
