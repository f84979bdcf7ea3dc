// The editing state's pointer predicates and the two-click range.
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

enum class Anchor_source { over, prev, bound };

// Tries the position under the pointer first, then the one before it. The bound position is the
// fallback and is returned without testing its marker.
Anchor_source anchorSource(const TPoint_info& info)
{
    if (info.m_over_pos.m_marker != kNoMarker)
        return Anchor_source::over;
    if (info.m_prev_pos.m_marker != kNoMarker)
        return Anchor_source::prev;
    return Anchor_source::bound;
}

Score_pos anchorOf(const TPoint_info& info)
{
    switch (anchorSource(info)) {
    case Anchor_source::over:
        return info.m_over_pos;
    case Anchor_source::prev:
        return info.m_prev_pos;
    case Anchor_source::bound:
        break;
    }
    // Only the measure of the bound position is wanted, so its count is zeroed to give the start
    // of that measure.
    Score_pos start = info.m_bound_pos;
    start.m_count = 0;
    return start;
}

Score_pos followingOf(const TPoint_info& info, bool hairpin_second_click)
{
    if (anchorSource(info) == Anchor_source::over)
        return info.m_over_pos;
    // A next position at the measure's end falls back to the anchor, so the range stops at the
    // last position before it. The second hairpin click skips this and may reach the measure's
    // end.
    if (!hairpin_second_click && info.m_next_pos.m_count == kMeasureEndCount)
        return anchorOf(info);
    return info.m_next_pos;
}

}  // namespace

bool UI_state::hidesCursorObject() const
{
    if (m_modes.isPlaying() ||
        uiModeIn(m_modes.mode(), {kModeGesture, kModeHandwriting, kModeSelect, kModeLaunch, kModePartsControl,
                                  kModeRecord, kModeRecordEngaged, kModeStep, kModeTempoDub, kModeVelocityDub}))
        return true;
    if (m_modes.isObjectMode() && m_pointer.viewPressActive() && !m_pointer.entryKeepsCursor())
        return true;
    return m_entry.inplaceActive() || !m_pointer.hasFocus() || !m_pointer.cursorOverScore();
}

void UI_state::twoClickRange(Score_pos& start, Score_pos& end)
{
    m_modes.setScreenBreak(false);
    const bool hairpin = m_modes.mode() == kModeHairpinSecond;
    const Score_pos candidates[] = {anchorOf(m_entry.stretchStart()), anchorOf(m_pointer.pointerInfo()),
                                    followingOf(m_entry.stretchStart(), hairpin),
                                    followingOf(m_pointer.pointerInfo(), hairpin)};
    // Taking the smallest and largest of the four candidates makes the order of the clicks
    // irrelevant: if the second click lies before the first, its anchor becomes the start.
    start = candidates[0];
    end = candidates[0];
    for (const Score_pos& c : candidates) {
        if (c < start)
            start = c;
        if (end < c)
            end = c;
    }
}
