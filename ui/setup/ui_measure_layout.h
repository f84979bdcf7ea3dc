#pragma once
// The measure layout commands: how one layout numbers its measures, and per
// measure its kind, a forced system or page break, the link to the next
// measure, whether it shows its number, the system title from it on and the
// reset of a fixed width. The measure is the editing state's context
// measure; breaks, links and widths belong to the view's layout (and part,
// in a part layout), the other settings to every layout. Each compares the
// wanted value with the current one and, only when they differ, applies
// one delta and pushes its inverse: true then, else false with nothing
// changed. Window thread only.

#include <cstdint>

class Score_model;
class UI_state;
struct Score_layout_view;

// "Measure numbering": 1 none, 2 each measure, 3 every n, 4 start of systems.
bool setMeasureNumbering(Score_model& document, const Score_layout_view& view, std::int32_t mode);
// "Marker type" 1 measure, 2 pickup, 3 partial; written even when unchanged.
bool setMarkerType(Score_model& document, const Score_layout_view& view, const UI_state& state, std::int32_t type);
// "Force break" 1 none, 2 system, 3 page; a break replaces the view's one in place.
bool setForcedBreak(Score_model& document, const Score_layout_view& view, const UI_state& state,
                    std::int32_t break_type);
bool setLinkToNextMeasure(Score_model& document, const Score_layout_view& view, const UI_state& state, bool on);
// "Show measure num": 1 layout default, 2 force on, 3 force off.
bool setShowMeasureNumber(Score_model& document, const Score_layout_view& view, const UI_state& state,
                          std::int32_t mode);
// "Systitle measure": 1 none, 2 part name, 3 part abbreviation.
bool setSystemTitleAtMeasure(Score_model& document, const Score_layout_view& view, const UI_state& state,
                             std::int32_t mode);
// Removes the view's "Marker width" of the measure.
bool resetMeasureWidth(Score_model& document, const Score_layout_view& view, const UI_state& state);
