#pragma once
// The order the compiler sorts positions and events by. Positions: by
// marker, then by offset (cross-multiplied), a grace position before the
// main one and graces by number; a null position (marker 0) is never before
// another, so it sorts last and the order stays a strict weak one. Events:
// by the earlier of their two start times, then by start position, part and
// voice. Pure; any thread.

#include "playback/dispatcher/ply_play_event.h"
#include "score/values/score_pos.h"

inline bool positionBefore(const Score_pos& a, const Score_pos& b)
{
    if (a.m_marker == kNoMarker)
        return false;
    if (b.m_marker == kNoMarker)
        return true;
    return a < b;
}

inline bool eventBefore(const Ply_play_event& a, const Ply_play_event& b)
{
    const double ta = a.start_time_a < a.start_time_b ? a.start_time_a : a.start_time_b;
    const double tb = b.start_time_a < b.start_time_b ? b.start_time_a : b.start_time_b;
    if (ta != tb)
        return ta < tb;
    if (positionBefore(a.start, b.start))
        return true;
    if (positionBefore(b.start, a.start))
        return false;
    if (a.part_id != b.part_id)
        return a.part_id < b.part_id;
    return a.voice < b.voice;
}
