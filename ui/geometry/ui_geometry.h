#pragma once
// Bar, cursor and playback geometry of a score window: where the insertion
// bar stands, what the cursor may cover, which measures and staves are in
// sight, and where to scroll when the play position moves. Page units, y
// growing upwards; a space is one staff space converted by the layout.
// Window thread only.

#include "score/layout/score_layout_types.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <utility>

class Canvas_output;
class Score_layout;
class UI_state;
struct Score_system;

inline constexpr const char* kLockGetBarBounds = "getBarBounds";
inline constexpr const char* kLockGetCursorBounds = "getCursorBounds";
inline constexpr const char* kLockGetPlaybackReposition = "getPlaybackReposition";

// A staff of a part: (part id, staff number); (0, 0) names none.
using UI_staff_id = std::pair<std::int32_t, std::int32_t>;

// The overlap of two rectangles; a zero rectangle when they do not overlap.
TRect intersection(const TRect& a, const TRect& b);

// Where the insertion bar stands: the play position while playing, else the
// selection start.
Score_pos currentPosition(const UI_state& state);

// Left x and width of the insertion bar at the position (shifted: the bar of
// a play caesura). Nothing is written when the measure is not laid out. With
// a canvas the edges snap to pixel centres.
void barCursorExtent(Canvas_output* canvas, const Score_layout& layout, const Score_pos& position, bool shifted,
                     float& left, float& width);
// The insertion bar's rectangle on the staff (full system height when the
// staff is not in the system); a zero rectangle when the measure is not
// laid out.
TRect getBarBounds(const Score_layout& layout, const Score_pos& position, bool shifted, const UI_staff_id& staff,
                   bool barline_only);
// At the state's current position, full system height.
TRect getBarBounds(const Score_layout& layout, const UI_state& state);
// Bottom y and height spanning the shown staves; false without one.
bool staffVerticalSpan(const Canvas_output* canvas, const Score_system& system, float& y, float& height);
// The rectangle to invalidate around the pointer, the cursor object and its
// label; zero outside the placement modes or without systems.
TRect getCursorBounds(Canvas_output* canvas, Score_layout& layout, UI_state& state);
// True when the view must scroll to follow the current position; origin is
// the new scroll origin (never above y 0 nor left of x 0). system_idx and
// staff are what systemAtRect found for the position in the visible area.
bool getPlaybackReposition(const Score_layout& layout, const UI_state& state, std::int32_t system_idx,
                           const UI_staff_id& staff, bool system_top, TPoint& origin);
// True in the continuous view when x lies under its fixed margin at the
// state's visible area: the music there is hidden and hits nothing.
bool inContinuousMargin(const Score_layout& layout, const UI_state& state, float x);
// The staff to follow in the visible area; (0, 0) when none.
UI_staff_id staffOfVisibleArea(const Score_layout& layout, const UI_state& state);
// Sets m_first_visible_marker and m_last_visible_marker of the state.
void visibleMeasureRange(const Score_layout& layout, UI_state& state);
// The first system that holds the measure and meets the rectangle.
bool systemAtRect(const Score_layout& layout, const TRect& rect, std::uint32_t marker, std::int32_t& index,
                  UI_staff_id& staff);
