#pragma once
// The frames in front of a system's first measure (indent, staff names,
// bracket and the header with the clefs, keys and time signatures in force),
// the cut frame that stands for hidden measures, the continuous view's strip
// header, and the measuring of a staff title. Each builds into the frames of
// the current frame group. Caller's thread, under the layout's lock.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Core_packet;
class Score_document;
class Score_instrument;
class Score_layout;
struct Score_frame;
struct Score_pasteup_params;
struct Score_pos;
struct Score_system;

// "Accidental flat" and "Accidental sharp"; 1 is none.
inline constexpr std::int32_t kTitleGlyphNone = 1;
inline constexpr std::int32_t kTitleGlyphFlat = 192;
inline constexpr std::int32_t kTitleGlyphSharp = 195;
// Frame widths in staff spaces.
inline constexpr float kCutFrameSpaces = 10.0f;
inline constexpr float kBracketFrameSpaces = 2.0f;
inline constexpr float kStripNameRoomSpaces = 5.0f;

// Nothing with the params' strip flag set.
void pasteupSystemHeader(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                         Score_layout& layout, Score_system& system, std::uint32_t first_marker,
                         const Core_packet& marker_point, std::vector<Score_frame>& group);

// For the marker that follows a run of hidden measures; nothing unless the
// layout hides cuts.
void pasteupCutFrame(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                     Score_layout& layout, Score_system& system, std::uint32_t marker, std::vector<Score_frame>& group);

// Fills the emptied header system for the score position at the view's left
// edge; nothing outside the Continuous page mode or without parts.
void pasteupStripHeader(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                        Score_layout& layout, const Score_system& edge_system, const Score_pos& edge,
                        Score_system& header);

// A group's name (a "Staff title" packet of the layout) as a system shows it:
// beside its parts' names, level with the middle of their shown staves.
struct Score_group_title {
    ustring m_text;
    std::uint32_t m_first_staff = 0;
    std::uint32_t m_final_staff = 0;
    float m_width = 0.0f;
};

// The group names of a system whose first measure is the score's first
// (score_start) or not; abbreviated systems show each group's "Title abbr",
// none when it has none. Measured in the staff-title style.
std::vector<Score_group_title> shownGroupTitles(Canvas_output& canvas, const Score_layout& layout,
                                                const Score_system& system, bool score_start, bool abbreviated);

// The room the group names take in the title frame, left of the part names:
// the widest plus the title gap; 0 without any.
float groupTitleColumn(const Score_layout& layout, const std::vector<Score_group_title>& titles);

// Completes the title text ("in B flat" for an instrument shown in its key)
// and measures it in the staff-title style; glyph is the accidental drawn
// after it, or kTitleGlyphNone.
void measureStaffTitle(const Score_pasteup_params& params, Canvas_output& canvas, const Score_layout& layout,
                       const Score_instrument& instrument, ustring& text, float& width, std::int32_t& glyph);
