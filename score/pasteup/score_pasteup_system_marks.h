#pragma once
// The connectors that belong to a system as a whole or to one frame across
// all its staves, appended to the system's connectors after those of the
// staves: single barlines, braces and brackets, staff titles, cut marks and
// multi-bar rests. The system paste-up calls them in that order (measure
// numbers between brackets and titles); clearEdgesBeforeBarlines runs
// earlier, while the frames are justified. Caller's thread, under the
// layout's lock.

#include "score/pasteup/score_pasteup_barline.h"

#include <cstdint>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_pasteup_group;
struct Score_pasteup_params;
struct Score_system;

// The count of a barline connector's positions: the
// barline stands before every object of its marker.
inline constexpr std::uint32_t kBarlineCount = static_cast<std::uint32_t>(-2);
// Widths and indents of the bracket frame, in staff spaces.
inline constexpr float kBracketIndentSpaces = 0.375f;
inline constexpr float kBracketFrameBaseSpaces = 1.375f;
inline constexpr float kNestedMarkSpaces = 1.0f;
// Room for an outer brace left of the other marks, for a sub-bracket left
// of its bracket, and the sub-bracket line's distance from the bracket bar.
inline constexpr float kOuterBraceSpaces = 1.5f;
inline constexpr float kSubBracketSpaces = 0.625f;
inline constexpr float kSubBracketGapSpaces = 0.5f;

// A single barline at the right edge of every frame that draws one.
void pasteupSystemBarlines(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                           Score_layout& layout, Score_system& system);

// The frame in front of each barline connector's frame loses its right edge.
void clearEdgesBeforeBarlines(const Score_pasteup_params& params, Score_system& system);

// The width of the frame that draws the brackets and braces: the header
// gives the frame this width so that the system stays justified when the
// bracket step sets it.
float bracketFrameWidth(const Score_layout& layout, const Score_system& system);

// Brackets and braces of the first frame that draws a bracket, and that
// frame's width.
void pasteupSystemBracesBrackets(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                                 Score_layout& layout, Score_system& system);

// The instrument names or abbreviations of the parts at the system's start,
// in the title frame; nothing without one.
void pasteupSystemTitles(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                         Score_layout& layout, Score_system& system);

// A cross on every cut frame; only while the layout hides cuts.
void pasteupSystemCutMarks(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                           Score_layout& layout, Score_system& system);

// The rest sign of every multi-bar rest frame, with its measure count.
void pasteupSystemMbarRests(const Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                            Score_layout& layout, Score_system& system);

// The barline frames' requests made into Score_con_barline connectors of a
// frame group, each keeping its frame index for the group's move into the
// system.
class Score_group_barline_sink : public Score_barline_sink {
public:
    explicit Score_group_barline_sink(Score_pasteup_group& group) : m_group(group) {}

    float barlineWidth(const Score_layout& layout, const Score_barline_kinds& kinds) override;
    void addBarline(const Score_barline_request& request) override;

private:
    Score_pasteup_group& m_group;
};
